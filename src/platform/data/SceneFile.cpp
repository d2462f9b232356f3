/*
 * Loads scene and template files: text is read within a size limit, parsed to JSON and given to a
 * SceneBuilder. A scene's trees are instantiated and then destroyed with the builder, while a
 * template's tree is released to the caller. InstallAssets connects these loaders to the engine,
 * after which a template placed inside a file leads back into LoadAsset, so loads can nest. The
 * catalog's `loading` set stops such nesting from running in circles.
 */
#include "platform/data/SceneFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/data/AssetCatalog.h"
#include "platform/data/JsonValues.h"
#include "platform/data/PlainJson.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneFileRead.h"

namespace gc {
using nlohmann::json;
namespace scenefile {

// Every refusal leaves through here. It is one line even when the names and keys it quotes
// hold line breaks.
bool SetError(std::string* error, std::string message) {
    // The size is read anew on each turn because a replacement makes the text longer: a line break
    // becomes a backslash and a letter.
    for (size_t i = 0; i < message.size(); ++i)
        if (message[i] == '\n' || message[i] == '\r') message.replace(i, 1, message[i] == '\n' ? "\\n" : "\\r");
    if (error) *error = std::move(message);
    return false;
}

// Reads the whole file into `text`. The size limit is checked before any memory is taken for it.
bool ReadFile(const std::string& path, std::string& text, std::string* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return SetError(error, path + ": cannot read: " + ec.message());
    if (size > kMaxFileBytes) return SetError(error, path + ": file larger than 64 MiB");
    // Plain stdio: a stream and a string stream per file cost more than reading the file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return SetError(error, path + ": cannot open");
    text.clear();
    // The spare byte lets an unchanged file end the loop after one read: 100 bytes into a buffer
    // of 101 come up short. A full buffer means that the file has grown, and it is doubled.
    text.resize(static_cast<size_t>(size) + 1);
    size_t got = 0;
    for (;;) {  // the file may have grown since its size was read
        got += std::fread(text.data() + got, 1, text.size() - got, in.get());
        // Leaving with a full buffer above the limit yields a text longer than kMaxFileBytes,
        // which Parse then refuses.
        if (got < text.size() || text.size() > kMaxFileBytes) break;
        text.resize(text.size() * 2);
    }
    // A short read means either the end of the file or a failure; only this tells them apart.
    if (std::ferror(in.get())) return SetError(error, path + ": cannot read");
    text.resize(got);
    return true;
}

// Drops the folders, so "assets/scenes/game.json" appears as "game.json" in messages.
std::string FileLabel(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// An asset name is a file name under its folder, nothing more.
bool ValidAssetName(std::string_view name) {
    // The name is joined into a path, so separators and a leading dot, hence also "..", are
    // refused. A dot further on, as in "Boss.v2", is fine.
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.front() != '.';
}

}  // namespace scenefile

using namespace scenefile;

namespace {

// The parser keeps nesting on the stack of the values it builds: refuse deep files up front.
int NestingDepth(std::string_view text) {
    // Counts brackets outside strings only: [{}] gives 2 and {"a": "[[["} gives 1. Unbalanced
    // closing brackets may take the count below zero; reporting those is left to the parser.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Tries the quick reader first; the checks after it run only for text it gave up on. `out` may
// hold anything after a refusal, so callers must not use it then.
bool Parse(std::string_view text, const std::string& label, json& out, std::string* error) {
    if (text.size() > kMaxFileBytes) return SetError(error, label + ": file larger than 64 MiB");
    if (ReadPlainJson(text, out, kMaxNesting)) return true;  // the library reads what it does not
    // The JSON reader takes a NUL byte for the end of the text and would ignore what follows;
    // JSON text never holds one raw.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        return SetError(error, label + ": a NUL byte at offset " + std::to_string(nul));
    // Has to come before json::parse, which is given no depth limit of its own.
    if (NestingDepth(text) > kMaxNesting)
        return SetError(error, label + ": nested deeper than " + std::to_string(kMaxNesting) + " levels");
    try {
        out = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return SetError(error, label + ": malformed JSON: " + e.what());
    }
    return true;
}

// Loads one template or resource by name, with its path made from the kind: "template" and "Coin"
// lead to templates/Coin.json.
GameObject* LoadAsset(Engine& engine, const std::string& assetDir, const std::string& kind,
                      std::string_view name, std::string* error) {
    AssetCatalog& catalog = AssetCatalog::Of(engine);
    std::string key(name);
    const std::string folder = kind + "s";
    // Leaves the reason in the catalog as well, where SceneBuilder picks it up to explain an
    // unknown template. The copy must be made before the message is moved away.
    auto refuse = [&](std::string message) -> GameObject* {
        catalog.lastLoadError = message;
        SetError(error, std::move(message));
        return nullptr;
    };
    if (!ValidAssetName(name)) return refuse("not a " + kind + " name: \"" + key + "\"");
    std::string path = assetDir + "/" + folder + "/" + key + ".json";
    std::string label = folder + "/" + key + ".json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return refuse("no " + kind + " file " + label);
    // A template that places itself, directly or through others, would never finish.
    const std::string loadingKey = kind + ":" + key;
    // If A places B and B places A, the second request for A finds "template:A" still in the set
    // and is refused.
    if (catalog.loading.count(loadingKey)) return refuse(label + ": contains itself");
    std::string text, err;
    if (!ReadFile(path, text, &err)) return refuse(err);
    catalog.loading.insert(loadingKey);
    GameObject* root = LoadTemplateText(engine, text, label, kind == "template" ? key : "", &err);
    // Removed whether or not the load succeeded; a key left behind would make every later attempt
    // look like a template containing itself.
    catalog.loading.erase(loadingKey);
    if (!root) return refuse(err);
    catalog.Remember(*root, kind, key);
    return root;
}

}  // namespace

bool LoadSceneText(Engine& engine, std::string_view text, const std::string& label, std::string* error) {
    json doc;
    if (!Parse(text, label, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("objects"))
        return SetError(error, label + ": expected {\"objects\": [...]}");
    // "objects" is the only key allowed at the top level.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") return SetError(error, label + ": unknown key \"" + it.key() + "\"");
    // Declared after `doc`, so it is destroyed first; its pending entries point into that
    // document.
    SceneBuilder builder(engine, label);
    if (!builder.Build(doc["objects"])) return SetError(error, builder.error());
    std::vector<const GameObject*> roots(builder.roots().begin(), builder.roots().end());
    // Reached only when the whole file has been built and its references resolved, so a refused
    // file adds nothing to the active scene.
    engine.world().InstantiateScene(roots);
    return true;  // the builder's trees go with it
}

bool LoadSceneFile(Engine& engine, const std::string& path, std::string* error) {
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    return LoadSceneText(engine, text, FileLabel(path), error);
}

GameObject* LoadTemplateText(Engine& engine, std::string_view text, const std::string& label,
                             const std::string& assetName, std::string* error) {
    json doc;
    if (!Parse(text, label, doc, error)) return nullptr;
    // Either {"objects": [one]} like a scene, or the one object itself.
    json objects;
    // An object that has other keys beside "objects" is not taken for the wrapper; it goes to the
    // builder as the root object itself.
    if (doc.is_object() && doc.contains("objects") && doc.size() == 1) objects = doc["objects"];
    else objects = json::array({doc});
    // Exactly one entry also guarantees that roots().front() below exists after a successful
    // build.
    if (!objects.is_array() || objects.size() != 1) {
        SetError(error, label + ": a template file holds exactly one root object");
        return nullptr;
    }
    SceneBuilder builder(engine, label);
    if (!builder.Build(objects, assetName)) {
        SetError(error, builder.error());
        return nullptr;
    }
    GameObject* root = builder.roots().front();
    // Without this the builder's destructor would destroy the tree being returned. It empties
    // roots_, so the root has to be taken first.
    builder.Release();
    return root;
}

GameObject* LoadTemplateFile(Engine& engine, const std::string& path, const std::string& assetName,
                             std::string* error) {
    std::string text;
    if (!ReadFile(path, text, error)) return nullptr;
    return LoadTemplateText(engine, text, FileLabel(path), assetName, error);
}

// Reads and checks the whole of build.json before it changes anything in the engine, so a refusal
// leaves the earlier setup in place. The scene files themselves are not opened here.
bool InstallAssets(Engine& engine, const std::string& assetDir, std::string* error) {
    const std::string buildPath = assetDir + "/scenes/build.json";
    std::string text;
    if (!ReadFile(buildPath, text, error)) return false;
    json doc;
    if (!Parse(text, "build.json", doc, error)) return false;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return SetError(error, "build.json: expected {\"scenes\": [\"name.json\", ...]}");
    std::vector<std::string> paths;
    for (const json& s : doc["scenes"]) {
        if (!s.is_string() || s.get_ref<const std::string&>().empty())
            return SetError(error, "build.json: scenes: expected file names, got " + DescribeJson(s));
        paths.push_back(assetDir + "/scenes/" + s.get<std::string>());
    }
    // The staged scene loader builds its asset paths from this, so it is set along with the
    // loaders.
    AssetCatalog::Of(engine).assetDir = assetDir;
    // The engine gets two ways to load a scene: one at once, and one that prepares it over several
    // frames.
    engine.scenes().SetBuild(
        std::move(paths),
        [](Engine& e, const std::string& path, std::string* err) { return LoadSceneFile(e, path, err); },
        [](Engine& e, const std::string& path) { return PrepareSceneFile(e, path); });
    // The loaders belong to the engine, so they may hold it by reference.
    engine.world().SetTemplateLoader(
        [&engine, assetDir](std::string_view name, std::string* err) {
            return LoadAsset(engine, assetDir, "template", name, err);
        },
        [&engine, assetDir](std::string_view name, std::string* err) {
            return LoadAsset(engine, assetDir, "resource", name, err);
        });
    return true;
}

}  // namespace gc
