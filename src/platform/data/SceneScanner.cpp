/*
 * Walks a scene file's text from quote to quote and collects the assets it names, without checking
 * that the text is valid JSON. A string counts as a key when NamedAssetKind knows it and a colon
 * follows, and its value is taken when that is a plain string.
 */
#include "platform/data/SceneScanner.h"

namespace gc::scenefile {

void FindNamedAssets(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
    // The string at i, stepping over escapes; false when it has any (or no end).
    auto quoted = [&](size_t& i, std::string_view& raw) {
        bool escaped = false;
        size_t end = i + 1;
        for (; end < text.size() && text[end] != '"'; ++end)
            if (text[end] == '\\') {
                escaped = true;
                ++end;
            }
        if (end >= text.size()) {
            i = text.size();
            return false;
        }
        raw = text.substr(i + 1, end - i - 1);
        i = end + 1;
        return !escaped;
    };
    // When no quote is left, find gives npos, which is not below the size and ends the loop.
    for (size_t i = text.find('"'); i < text.size(); i = text.find('"', i)) {
        std::string_view key;
        if (!quoted(i, key)) continue;
        const char* kind = NamedAssetKind(key);
        if (!kind) continue;
        size_t j = i;
        while (j < text.size() && IsJsonSpace(text[j])) ++j;
        // Without a colon the word was a value, as in "tag": "prefab".
        if (j >= text.size() || text[j] != ':') continue;
        for (++j; j < text.size() && IsJsonSpace(text[j]); ++j) {}
        std::string_view name;
        if (j < text.size() && text[j] == '"' && quoted(j, name)) {
            out.emplace_back(kind, std::string(name));
            i = j;
        }
    }
}

}  // namespace gc::scenefile
