#pragma once
// Numbers in the "#.0" form of the fail panel: rounded to one decimal place (halves away from
// zero), the point always ".", and no digit before it when the whole part is 0, so 66.666...
// gives "66.7", 75 gives "75.0", 0 gives ".0" and 0.5 gives ".5".
#include <cmath>
#include <cstdlib>
#include <string>

namespace game {

inline std::string OneDecimal(float value) {
    if (!std::isfinite(value)) return ".0";
    const long long tenths = std::llround(static_cast<double>(value) * 10.0);
    const long long whole = std::llabs(tenths) / 10, decimal = std::llabs(tenths) % 10;
    std::string out = tenths < 0 ? "-" : "";
    if (whole != 0) out += std::to_string(whole);
    return out + "." + std::to_string(decimal);
}

}  // namespace game
