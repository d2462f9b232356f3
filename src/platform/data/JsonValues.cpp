/*
 * Converts between JSON values and the engine's plain types. The Read functions check the shape
 * first, return false with an "expected ..., got ..." message on a mismatch, and leave the output
 * untouched in that case. The Json functions go the other way for the state dump, choosing forms
 * that stay readable and keep a float's exact value.
 */
#include "platform/data/JsonValues.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gc {
using nlohmann::json;

namespace {

// Returns false so that callers can report and leave in one statement; a null err just drops the
// message.
bool Fail(std::string* err, const char* expected, const json& got) {
    if (err) *err = std::string("expected ") + expected + ", got " + DescribeJson(got);
    return false;
}

// Reads each element of a fixed-size array of numbers.
bool ReadFloats(const json& j, float* out, size_t minN, size_t maxN, const char* expected, std::string* err) {
    // The out array needs room for maxN floats. Slots past the JSON's length keep what the caller
    // put there, which is how a colour gets its default alpha. A bad element can leave out half
    // filled, so callers pass a local array.
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return Fail(err, expected, j);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Fail(err, expected, j);
        out[i] = j[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DescribeJson(const json& j) {
    constexpr size_t kMax = 40;
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw while an error is being reported.
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > kMax) s = s.substr(0, kMax) + "...";
    return s;
}

bool ReadBool(const json& j, bool& out, std::string* err) {
    // Strict: 0 and 1 are not taken as booleans.
    if (!j.is_boolean()) return Fail(err, "true or false", j);
    out = j.get<bool>();
    return true;
}

bool ReadInt(const json& j, int& out, std::string* err) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Unsigned values are compared as unsigned, because one above the int64 range would turn
        // negative in get<int64_t>() and could pass as small.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(hi)
                                   : (j.get<int64_t>() < lo || j.get<int64_t>() > hi))
            return Fail(err, "an integer in range", j);
        out = static_cast<int>(j.get<int64_t>());
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole numbers written as floats are fine: 3.0 and 1e3 are read as 3 and 1000, while 3.5
        // is refused. The range test has to precede the cast, which is undefined for values an int
        // can't hold.
        if (d != std::floor(d) || d < lo || d > hi) return Fail(err, "an integer", j);
        out = static_cast<int>(d);
        return true;
    }
    return Fail(err, "an integer", j);
}

bool ReadDouble(const json& j, double& out, std::string* err) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    // The state dump writes what JSON cannot hold as these words.
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
        if (s == "Infinity") return out = std::numeric_limits<double>::infinity(), true;
        if (s == "-Infinity") return out = -std::numeric_limits<double>::infinity(), true;
    }
    return Fail(err, "a number", j);
}

bool ReadFloat(const json& j, float& out, std::string* err) {
    double d = 0;
    if (!ReadDouble(j, d, err)) return false;
    // Refuses finite values such as 1e39 that don't fit a float, but lets through the infinities
    // that ReadDouble accepts as words.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return Fail(err, "a number in the range of a float", j);
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const json& j, std::string& out, std::string* err) {
    if (!j.is_string()) return Fail(err, "a string", j);
    out = j.get<std::string>();
    return true;
}

bool ReadVec2(const json& j, Vec2& out, std::string* err) {
    float f[2];
    if (!ReadFloats(j, f, 2, 2, "[x, y]", err)) return false;
    out = {f[0], f[1]};
    return true;
}

bool ReadVec3(const json& j, Vec3& out, std::string* err) {
    float f[3];
    if (!ReadFloats(j, f, 3, 3, "[x, y, z]", err)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool ReadEuler(const json& j, Quat& out, std::string* err) {
    float f[3];
    if (!ReadFloats(j, f, 3, 3, "Euler degrees [x, y, z]", err)) return false;
    // The file holds angles in degrees, but the field only keeps the resulting quaternion.
    out = Quat::Euler(f[0], f[1], f[2]);
    return true;
}

bool ReadColor(const json& j, Color& out, std::string* err) {
    constexpr const char* kExpected = "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Fail(err, kExpected, j);
        float c[4] = {0, 0, 0, 1};
        // Takes two digits per channel: "#FF8000" gives 1, 128/255 (about 0.5) and 0, and alpha
        // stays 1 without a fourth pair.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return Fail(err, kExpected, j);
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Array components are used as written, with no division by 255.
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, f, 3, 4, kExpected, err)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Accepts a name, an integer or an array of either. Integers are not checked against the names, so
// values that EnumJson could only write as numbers can be read again.
bool ReadEnum(const json& j, const EnumNames& names, int& out, std::string* err) {
    auto one = [&](const json& e, int& v) {
        if (e.is_number_integer()) return ReadInt(e, v, err);
        if (!e.is_string()) return Fail(err, "a name", e);
        const auto& s = e.get_ref<const std::string&>();
        for (auto& [name, value] : names.values)
            if (s == name) return v = value, true;
        if (err) {
            *err = "unknown name " + DescribeJson(e) + " (one of";
            for (size_t i = 0; i < names.values.size(); ++i)
                *err += std::string(i ? ", " : " ") + names.values[i].first;
            *err += ")";
        }
        return false;
    };
    if (!j.is_array()) return one(j, out);
    // Array entries are combined as flags, so names worth 1 and 4 give 5, and an empty array gives
    // 0. The sum is built aside so that a bad entry leaves out unchanged.
    int bits = 0;
    for (const json& e : j) {
        int v = 0;
        if (!one(e, v)) return false;
        bits |= v;
    }
    out = bits;
    return true;
}

json FloatJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // The shortest digits that read back as this float; JSON holds them as a double, which
    // prints them the same way again.
    char buf[32];
    // Widening 0.1f directly would print as 0.10000000149011612; going through the text "0.1"
    // gives the double 0.1. to_chars writes no terminator, and strtod needs one.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    double d = std::strtod(buf, nullptr);
    // Falls back to the exact widening if the text did not read back as the same float, for
    // example where the locale's decimal sign is a comma and strtod stops at the point.
    if (static_cast<float>(d) != f) d = f;
    return d;
}

json Vec2Json(Vec2 v) { return json::array({FloatJson(v.x), FloatJson(v.y)}); }
json Vec3Json(Vec3 v) { return json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }
// Writes the array form that ReadColor takes, as hex digits could not hold components outside 0 to
// 1 or between two steps of 1/255.
json ColorJson(Color c) {
    return json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
}

// An exact match wins, so a name for a combination is preferred over its parts. Otherwise 5
// becomes the names worth 1 and 4, which ReadEnum joins again.
json EnumJson(int value, const EnumNames& names) {
    for (auto& [name, v] : names.values)
        if (v == value) return name;
    // A flag set: the names whose bits make up the value, if they do exactly.
    json parts = json::array();
    // Collects the bits the chosen names account for. With names for 1 and 4 only, 7 covers just 5
    // and is written as the number 7, so no bit is lost.
    int covered = 0;
    for (auto& [name, v] : names.values)
        if (v != 0 && (value & v) == v) {
            parts.push_back(name);
            covered |= v;
        }
    // The empty test matters for a 0 without a name: nothing is covered, which equals the value,
    // yet it should come out as 0 rather than an empty list.
    if (covered == value && !parts.empty()) return parts;
    return value;
}

}  // namespace gc
