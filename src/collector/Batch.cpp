/*
 * Checks an events request's body and converts between calendar text and counts of days or
 * milliseconds since 1970. A body passes the size limit, a JSON parse with a depth limit, the
 * top-level fields and then each event in turn, and the first failed check returns its reason. The
 * calendar helpers index fixed positions without testing the length, so a caller must test it
 * first.
 */
#include "collector/Batch.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace gc::collector {
namespace {

using json = nlohmann::json;

// Reads exactly n digits from position at, taking no sign or space. The caller must know that s
// reaches at + n, and value may hold a partial number when this returns false.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// Howard Hinnant's days_from_civil.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. 2024-02-29 becomes year 2023, era 5, yoe 23, doy 365 and doe 8765.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 from 0000-03-01 to
    // 1970-01-01. For 2024-02-29 that is 730485 + 8765 - 719468 = 19782.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// m indexes the table, so it must already be known to lie in 1 to 12.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads the first ten characters and ignores what follows, so ParseDay and ParseUtc can share it.
// Both test the length before calling.
std::optional<std::int64_t> DayAt(std::string_view s) {
    int y, mo, d;
    if (s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) ||
        !Digits(s, 8, 2, d))
        return std::nullopt;
    // The month's range has to be tested before DaysInMonth is called, which would otherwise read
    // outside its table.
    if (y < 2000 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    return DaysFromCivil(y, mo, d);
}

// Seven characters at most keep the sum below ten million, so the int cannot overflow. Refusing a
// leading zero leaves one spelling per level. On false, level may hold a partial number.
bool IsLevelName(const std::string& s, int& level) {
    if (s.empty() || s.size() > 7 || s[0] == '0') return false;
    level = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        level = level * 10 + (c - '0');
    }
    return level >= 1 && level <= kMaxLevel;
}

// Uppercase hex is refused, so the same id cannot arrive in two spellings and count as two
// installs.
bool IsInstall(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsBuild(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '+' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Our documents are an object of arrays of objects; anything deeper is refused while parsing,
// so a body of nested brackets costs no stack.
struct TooDeep {};

}  // namespace

std::optional<std::int64_t> ParseDay(std::string_view s) {
    if (s.size() != 10) return std::nullopt;
    return DayAt(s);
}

// The inverse of DaysFromCivil, through the same March-based year. Day 19782 gives era 5, doe
// 8765, yoe 23, doy 365 and mp 11, which is 2024-02-29.
std::string FormatDay(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: doe 146096 gives 145999 / 365 = 399, where without it the result would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
    return buf;
}

std::string FormatUtc(std::int64_t ms) {
    constexpr std::int64_t kDayMs = 86400000;
    std::int64_t day = ms / kDayMs, in = ms % kDayMs;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder. -1 ms
    // becomes day -1 with 86399999 ms, which prints as 1969-12-31T23:59:59.999Z.
    if (in < 0) {
        in += kDayMs;
        --day;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%03dZ", FormatDay(day).c_str(), static_cast<int>(in / 3600000),
                  static_cast<int>(in / 60000 % 60), static_cast<int>(in / 1000 % 60), static_cast<int>(in % 1000));
    return buf;
}

std::optional<std::int64_t> ParseUtc(std::string_view s) {
    // The length test must come first, since it makes every fixed index below valid.
    if (s.size() != 24 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != '.' ||
        s[23] != 'Z')
        return std::nullopt;
    auto day = DayAt(s);
    int h, mi, sec, ms;
    // Hour 24 and a leap second written as :60 are both refused.
    if (!day || !Digits(s, 11, 2, h) || !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, sec) ||
        !Digits(s, 20, 3, ms) || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    return ((*day * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL + ms;
}

std::optional<std::string> ParseBatch(std::string_view body, std::int64_t nowUnixMs, Batch& out) {
    if (body.size() > kMaxBodyBytes) return "body larger than 64 KiB";
    json doc;
    try {
        doc = json::parse(body.begin(), body.end(), [](int depth, json::parse_event_t, json&) {
            // The batch object is reported at depth 0, the events array at 1, an event at 2 and
            // its fields at 3. Only the contents of a nested field reach 4.
            if (depth > 3) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        return "JSON nested deeper than a batch";
    } catch (const json::exception&) {
        return "body is not valid JSON";
    }
    if (!doc.is_object()) return "body is not a JSON object";
    for (auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "install" && key != "build" && key != "platform" && key != "events")
            return "unknown field in batch";
    }
    // Gives a pointer into doc, or null for an absent field, so a missing field and one of the
    // wrong type get the same reason.
    auto field = [&](const char* name) -> const json* {
        auto it = doc.find(name);
        return it == doc.end() ? nullptr : &*it;
    };
    const json* install = field("install");
    if (!install || !install->is_string() || !IsInstall(install->get_ref<const std::string&>()))
        return "install must be 32 lowercase hex digits";
    const json* build = field("build");
    if (!build || !build->is_string() || !IsBuild(build->get_ref<const std::string&>()))
        return "build must be 1 to 32 of A-Z a-z 0-9 . _ + -";
    const json* platform = field("platform");
    if (!platform || !platform->is_string() ||
        (*platform != "desktop" && *platform != "web"))
        return "platform must be \"desktop\" or \"web\"";
    const json* events = field("events");
    if (!events || !events->is_array()) return "events must be an array";
    if (events->empty()) return "events is empty";
    if (events->size() > kMaxEvents) return "more than 100 events in one batch";

    // Filled locally and moved to out at the end, so a refused body leaves the caller's batch
    // untouched.
    Batch batch;
    batch.install = install->get<std::string>();
    batch.build = build->get<std::string>();
    batch.platform = platform->get<std::string>();
    batch.events.reserve(events->size());
    std::unordered_set<std::int64_t> seqs;
    for (const json& e : *events) {
        if (!e.is_object()) return "an event is not an object";
        // Four members with these four names leave no room for a fifth. It also makes the lookups
        // below valid, because operator[] on a const object requires the key to exist.
        if (e.size() != 4 || !e.contains("seq") || !e.contains("utc") || !e.contains("status") ||
            !e.contains("name"))
            return "an event must have exactly seq, utc, status and name";
        Event ev;
        const json& seq = e["seq"];
        // Only a plain non-negative integer is parsed as unsigned, so -1, 1.0 and "1" are all
        // refused. The limit is tested before narrowing to a signed type.
        if (seq.is_number_unsigned()) {
            auto v = seq.get<std::uint64_t>();
            if (v < 1 || v > static_cast<std::uint64_t>(kMaxSeq))
                return "seq must be an integer from 1 to 9007199254740991";
            ev.seq = static_cast<std::int64_t>(v);
        } else {
            return "seq must be an integer from 1 to 9007199254740991";
        }
        // Two events with one seq would share the key (install, seq), and the store would keep
        // just one of them.
        if (!seqs.insert(ev.seq).second) return "a seq appears twice in the batch";
        const json& utc = e["utc"];
        std::optional<std::int64_t> when;
        if (utc.is_string()) when = ParseUtc(utc.get_ref<const std::string&>());
        if (!when) return "utc must be YYYY-MM-DDTHH:MM:SS.mmmZ";
        ev.utc = utc.get<std::string>();
        // A time exactly 24 hours ahead is kept as sent, and one a millisecond later is replaced.
        // The device's text must be moved out before utc is overwritten.
        if (*when > nowUnixMs + kMaxAheadMs) {
            ev.deviceUtc = std::move(ev.utc);
            ev.utc = FormatUtc(nowUnixMs);
        }
        const json& status = e["status"];
        // Comparing JSON of another type with a string gives false, so a number or null ends in
        // the refusal below.
        if (status == "start") {
            ev.status = EventStatus::Start;
        } else if (status == "complete") {
            ev.status = EventStatus::Complete;
        } else if (status == "fail") {
            ev.status = EventStatus::Fail;
        } else {
            return "status must be \"start\", \"complete\" or \"fail\"";
        }
        const json& name = e["name"];
        if (!name.is_string() || !IsLevelName(name.get_ref<const std::string&>(), ev.level))
            return "name must be a level number from 1 to 1000000";
        batch.events.push_back(std::move(ev));
    }
    out = std::move(batch);
    return std::nullopt;
}

// These words must stay equal to those ParseBatch accepts and to the CHECK constraint on the
// PostgreSQL events table.
const char* StatusName(EventStatus status) {
    switch (status) {
        case EventStatus::Start: return "start";
        case EventStatus::Complete: return "complete";
        case EventStatus::Fail: return "fail";
    }
    return "start";
}

}  // namespace gc::collector
