/*
 * Parses a JSON text in one forward pass by recursive descent. Document reads a single value and
 * requires the text to end there; Value chooses a routine by the first byte, and Object and Array
 * call it again for what they contain. They share the cursor p_, which after a success stands just
 * past what was read. A failure goes straight up to ReadPlainJson with no rewinding, so neither
 * the cursor nor the partial output means anything afterwards.
 */
#include "platform/data/PlainJson.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace gc {
namespace {
using nlohmann::json;

// Reads the caller's bytes in place, so they must outlive the reader. They need no terminating
// zero, because the cursor is compared with end_ before a byte is read.
class Reader {
public:
    Reader(std::string_view text, int maxDepth) : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool Document(json& out) {
        Space();
        if (!Value(out, 0)) return false;
        Space();
        return p_ == end_;
    }

private:
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // `depth` is the number of containers around the value. With a maxDepth of 2, [[1]] is read
    // and [[[1]]] is refused, which also bounds the recursion.
    bool Value(json& out, int depth) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Word("true", out, json(true));
            case 'f': return Word("false", out, json(false));
            case 'n': return Word("null", out, json(nullptr));
            default: return Number(out);
        }
    }

    bool Word(std::string_view word, json& out, json value) {
        // The length is compared first so that the view cannot reach past the end. What follows
        // the word is left to the caller: in "truex" the x fails as neither a separator nor the
        // end.
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    bool Object(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        Space();
        if (p_ < end_ && *p_ == '}') return ++p_, true;
        for (;;) {
            Space();
            if (p_ >= end_ || *p_ != '"') return false;
            std::string key;
            if (!String(key)) return false;
            Space();
            if (p_ >= end_ || *p_ != ':') return false;
            ++p_;
            Space();
            // A key given twice keeps its last value, as the library's reader does.
            if (!Value(members[std::move(key)], depth)) return false;
            Space();
            if (p_ >= end_) return false;
            // Going round again demands another key, so {"a":1,} is refused.
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }

    bool Array(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        Space();
        if (p_ < end_ && *p_ == ']') return ++p_, true;
        for (;;) {
            Space();
            // The element is parsed in its final place. The reference stays good during the call
            // because nested values append only to their own arrays.
            items.emplace_back();
            if (!Value(items.back(), depth)) return false;
            Space();
            if (p_ >= end_) return false;
            // In [1,] the next Value meets the bracket and passes it to Number, which refuses it.
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }

    static bool Cont(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

    // The bytes of one well-formed UTF-8 sequence starting at p_ (well-formed as in Unicode's
    // table: no overlong forms, no surrogates, nothing above U+10FFFF); 0 for anything else.
    size_t Utf8Length() const {
        const auto* s = reinterpret_cast<const unsigned char*>(p_);
        const size_t left = static_cast<size_t>(end_ - p_);
        const unsigned char c = s[0];
        // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
        if (c >= 0xC2 && c <= 0xDF) return left >= 2 && Cont(s[1]) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3 || !Cont(s[2])) return 0;
            // Only the second byte has a range that depends on the first: after E0 anything below
            // A0 would be overlong, and after ED anything above 9F would be a surrogate, as ED A0
            // 80 is U+D800.
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return s[1] >= lo && s[1] <= hi ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !Cont(s[2]) || !Cont(s[3])) return 0;
            // The same idea for four bytes: below 90 after F0 is overlong, and above 8F after F4
            // passes U+10FFFF.
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return s[1] >= lo && s[1] <= hi ? 4 : 0;
        }
        return 0;
    }

    // Expects p_ on the opening quote and leaves it past the closing one. Text without escapes is
    // copied in a single append; each escape ends the current run, adds its one character and
    // starts a new run behind it.
    bool String(std::string& out) {
        ++p_;
        const char* run = p_;  // bytes copied as they stand, up to an escape or the end
        for (;;) {
            if (p_ >= end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, static_cast<size_t>(p_ - run));
                ++p_;
                return true;
            }
            // JSON allows control characters in strings only as escapes, so a raw line break or
            // tab is refused.
            if (c < 0x20) return false;
            if (c < 0x80 && c != '\\') {
                ++p_;
                continue;
            }
            if (c >= 0x80) {
                const size_t n = Utf8Length();
                if (n == 0) return false;
                p_ += n;
                continue;
            }
            out.append(run, static_cast<size_t>(p_ - run));
            if (++p_ >= end_) return false;
            switch (*p_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u and anything else: the library's business
            }
            run = ++p_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ >= end_ || !Digit(*p_)) return false;
        // The value is mantissa * 10^exponent; the mantissa keeps the first 19 significant digits.
        uint64_t mantissa = 0;
        // Counts significant digits only, so leading zeros use up none of the 19. Any 19 digits
        // fit in 64 unsigned bits, so the mantissa cannot overflow.
        int digits = 0;
        int exponent = 0;
        bool inexact = false;  // digits were dropped
        if (*p_ == '0') {
            ++p_;
            if (p_ < end_ && Digit(*p_)) return false;  // no leading zeros
        } else {
            for (; p_ < end_ && Digit(*p_); ++p_) {
                if (digits < 19) {
                    mantissa = mantissa * 10 + static_cast<uint64_t>(*p_ - '0');
                    ++digits;
                } else {
                    inexact = true;
                    // A dropped digit before the point still makes the number ten times larger, so
                    // the exponent takes it over. One dropped after the point changes no magnitude
                    // and only sets `inexact`.
                    ++exponent;
                }
            }
        }
        bool isFloat = false;
        if (p_ < end_ && *p_ == '.') {
            isFloat = true;
            if (++p_ >= end_ || !Digit(*p_)) return false;
            for (; p_ < end_ && Digit(*p_); ++p_) {
                // Zeros between the point and the first other digit only move the exponent: 0.0025
                // ends with mantissa 25 and exponent -4.
                if (digits == 0 && *p_ == '0') {
                    --exponent;
                } else if (digits < 19) {
                    mantissa = mantissa * 10 + static_cast<uint64_t>(*p_ - '0');
                    ++digits;
                    --exponent;
                } else {
                    inexact = true;
                }
            }
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            bool minus = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
            if (p_ >= end_ || !Digit(*p_)) return false;
            int e = 0;
            while (p_ < end_ && Digit(*p_)) {
                // Stops growing at six digits, so an absurdly long exponent cannot overflow the
                // int; its remaining digits are still consumed.
                if (e < 100000) e = e * 10 + (*p_ - '0');
                ++p_;
            }
            exponent += minus ? -e : e;
        }
        if (!isFloat) {
            // Integers as the library keeps them: unsigned unless negative; long ones it turns
            // into floats are left to it.
            if (p_ - start - (negative ? 1 : 0) > 18) return false;
            // At most 18 digits get here, well inside the signed 64-bit range, so neither the cast
            // nor the negation can overflow.
            if (negative) out = -static_cast<int64_t>(mantissa);
            else out = mantissa;
            return true;
        }
        // Exact when the digits and the power of ten are both exact doubles (one rounding);
        // otherwise the C library's conversion, which is what the library itself uses.
        static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double value;
        // 1.25 has mantissa 125 and exponent -2 and becomes 125 / 100. Dividing matters: 0.01 is
        // not an exact double, so multiplying by it would round twice. Integers are exact up to
        // 2^53, and powers of ten up to 10^22.
        if (!inexact && mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
            value = static_cast<double>(mantissa);
            value = exponent >= 0 ? value * kPow10[exponent] : value / kPow10[-exponent];
            if (negative) value = -value;
        } else {
            char buffer[64];
            const size_t n = static_cast<size_t>(p_ - start);
            // strtod needs a terminated string, hence the copy; a number of 64 characters or more
            // is given up.
            if (n >= sizeof buffer) return false;
            // strtod expects the decimal point of the current locale. Where that is a comma, it
            // would stop at the point in "1.5" and return 1.
            const char point = *std::localeconv()->decimal_point;
            for (size_t i = 0; i < n; ++i) buffer[i] = start[i] == '.' ? point : start[i];
            buffer[n] = '\0';
            char* stop = nullptr;
            value = std::strtod(buffer, &stop);
            if (stop != buffer + n || !std::isfinite(value)) return false;  // the library refuses overflows
        }
        out = value;
        return true;
    }

    const char* p_;
    const char* const end_;
    const int maxDepth_;
};

}  // namespace

bool ReadPlainJson(std::string_view text, json& out, int maxDepth) {
    // Building the document can throw, for example when memory runs out; that counts as not read,
    // too.
    try {
        Reader reader(text, maxDepth);
        return reader.Document(out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace gc
