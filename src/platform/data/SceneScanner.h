#pragma once
// The scene file's scanner: reads the text's shape without building anything, so that the
// preparer can cut a big scene into pieces and cost its assets before reading them.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/SceneFileRead.h"

namespace gc::scenefile {

inline bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The kind of asset a key names by a string ("resource" or "template"), or nullptr.
inline const char* NamedAssetKind(std::string_view key) {
    if (key == "resource") return "resource";
    return key == "template" || key == "prefab" || key == "cubeTemplate" ? "template" : nullptr;
}

// One pass over a scene file's text that builds nothing: where its objects are and their
// children (so big objects can be parsed child by child), and the asset names it spells out
// (to cost them before they are read). Any "false" means "not plain enough to cut up": such
// a file is parsed whole instead, which gives a refusal its usual words.
class Outline {
public:
    struct Node {
        size_t begin = 0, end = 0;
        size_t childrenBegin = 0, childrenEnd = 0;  // the "children" array's text
        int childrenKeys = 0;                       // how often "children" is a key (1 to cut)
        std::vector<Node> kids;
    };
    std::vector<Node> roots;
    std::vector<std::pair<std::string, std::string>> names;  // kind, name

    explicit Outline(std::string_view text) : t_(text) {}

    // {"objects": [{...}, ...]} and nothing else.
    bool Read() {
        std::string_view key;
        if (t_.size() > kMaxFileBytes || !Eat('{') || !Peek('"') || !String(key) || key != "objects" || !Eat(':') ||
            !Eat('['))
            return false;
        if (Peek(']')) {
            ++i_;
        } else {
            for (;;) {
                if (!Peek('{')) return false;
                roots.emplace_back();
                if (!Object(3, &roots.back())) return false;  // in {"objects": [...]}
                if (Eat(',')) continue;
                if (!Eat(']')) return false;
                break;
            }
        }
        if (!Eat('}')) return false;
        Space();
        return i_ == t_.size();
    }

private:
    void Space() {
        while (i_ < t_.size() && IsJsonSpace(t_[i_])) ++i_;
    }
    bool Eat(char c) {
        Space();
        if (i_ >= t_.size() || t_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool Peek(char c) {
        Space();
        return i_ < t_.size() && t_[i_] == c;
    }
    // A string at i_; `raw` is its text between the quotes, empty-handed when it has escapes
    // (a key spelt with them could be a second "children").
    bool String(std::string_view& raw, bool* escaped = nullptr) {
        const size_t from = ++i_;
        bool esc = false;
        for (; i_ < t_.size() && t_[i_] != '"'; ++i_) {
            if (t_[i_] == '\\') {
                esc = true;
                ++i_;
            } else if (t_[i_] == '\0') {
                return false;
            }
        }
        if (i_ >= t_.size()) return false;
        raw = t_.substr(from, i_ - from);
        ++i_;
        if (escaped) *escaped = esc;
        return !esc || escaped;
    }
    bool Value(int depth) {
        Space();
        if (i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '{') return Object(depth + 1, nullptr);
        if (c == '[') {
            if (depth + 1 > kMaxNesting) return false;
            ++i_;
            if (Peek(']')) return ++i_, true;
            for (;;) {
                if (!Value(depth + 1)) return false;
                if (Eat(',')) continue;
                return Eat(']');
            }
        }
        std::string_view unused;
        bool escaped;
        if (c == '"') return String(unused, &escaped);
        const size_t from = i_;
        while (i_ < t_.size() && !IsJsonSpace(t_[i_]) && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' &&
               t_[i_] != '\0')
            ++i_;
        return i_ > from;
    }
    // An object at i_; with `node`, one of the file's objects, whose children are outlined too.
    bool Object(int depth, Node* node) {
        if (depth > kMaxNesting) return false;
        if (node) node->begin = i_;
        ++i_;
        if (!Peek('}')) {
            for (;;) {
                if (!Peek('"')) return false;
                std::string_view key;
                bool escaped = false;
                if (!String(key, &escaped) || !Eat(':')) return false;
                if (node && escaped) node->childrenKeys = 2;  // not plain: never cut
                Space();
                const char* kind = escaped ? nullptr : NamedAssetKind(key);
                if (kind && i_ < t_.size() && t_[i_] == '"') {
                    std::string_view name;
                    bool nameEscaped = false;
                    if (!String(name, &nameEscaped)) return false;
                    if (!nameEscaped) names.emplace_back(kind, std::string(name));
                } else if (node && key == "children" && i_ < t_.size() && t_[i_] == '[') {
                    ++node->childrenKeys;
                    node->childrenBegin = i_++;
                    if (depth + 1 > kMaxNesting) return false;
                    if (!Peek(']')) {
                        for (;;) {
                            if (Peek('{')) {
                                node->kids.emplace_back();
                                if (!Object(depth + 2, &node->kids.back())) return false;
                            } else {
                                node->childrenKeys = 2;  // not all objects: the builder refuses it whole
                                if (!Value(depth + 1)) return false;
                            }
                            if (Eat(',')) continue;
                            if (!Eat(']')) return false;
                            break;
                        }
                    } else {
                        ++i_;
                    }
                    node->childrenEnd = i_;
                } else if (!Value(depth)) {
                    return false;
                }
                if (Eat(',')) continue;
                if (!Eat('}')) return false;
                break;
            }
        } else {
            ++i_;
        }
        if (node) node->end = i_;
        return true;
    }

    std::string_view t_;
    size_t i_ = 0;
};

// The assets a file names as `"prefab": "Name"` and the like, from its text alone.
void FindNamedAssets(std::string_view text, std::vector<std::pair<std::string, std::string>>& out);

}  // namespace gc::scenefile
