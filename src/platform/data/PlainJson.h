#pragma once
// A quicker reader for the JSON our files are written in. It builds the same document the JSON
// library does (the same types, numbers to the last bit, the last of duplicate keys), without
// the library's character-by-character token copies. Anything it does not handle exactly (a
// \u escape, an error of any kind, a number it cannot convert exactly, nesting deeper than
// `maxDepth`) makes it give up, so that the library reads the text and words any refusal.
#include <string_view>

#include <nlohmann/json.hpp>

namespace gc {

// True with `out` set when the text was read; false leaves `out` unspecified.
bool ReadPlainJson(std::string_view text, nlohmann::json& out, int maxDepth);

}  // namespace gc
