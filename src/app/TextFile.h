#pragma once
// Small helpers for the files and values a user hands the game: a read with a size cap (a
// device or a huge file is refused, not read until memory runs out) and message text with
// control bytes escaped (a binary file must not drive the terminal it is reported on).
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace gc {

// Reads at most `cap` bytes; false when the file cannot be opened or holds more.
inline bool ReadCapped(const std::string& path, std::size_t cap, std::string& text, bool& tooLarge) {
    tooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.clear();
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > cap) {
            tooLarge = true;
            text.clear();
            return false;
        }
    }
    return true;
}

// Line breaks as \n and \r, other control bytes and DEL as \xNN; everything else as it is.
inline std::string EscapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace gc
