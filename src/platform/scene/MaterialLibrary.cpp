/*
 * Loads named materials from JSON and keeps them registered as engine objects. LoadFile hands its
 * text to LoadJson, which checks each entry and passes the good ones to Add. materials_ owns the
 * objects and byName_ points at the same ones, so both have to change together.
 */
#include "platform/scene/MaterialLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes out only on success. An array of three numbers leaves alpha at 1, and the numbers get no
// range check here.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) return MaterialLibrary::ParseColor(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}
}  // namespace

MaterialLibrary::MaterialLibrary(Engine& engine) : engine_(engine) { engine_.SetService<MaterialLibrary>(this); }

MaterialLibrary::~MaterialLibrary() {
    // The handles are removed while the materials still exist; the vector frees them only after
    // this body. The service is cleared only if it is still this library, so another one
    // registered since keeps its place.
    for (auto& m : materials_) engine_.world().objects().Remove(m->GetHandle());
    if (engine_.Service<MaterialLibrary>() == this) engine_.SetService<MaterialLibrary>(nullptr);
}

MaterialLibrary* MaterialLibrary::Find() {
    return Engine::HasCurrent() ? Engine::Current().Service<MaterialLibrary>() : nullptr;
}

// The length check guarantees that s[i + 1] exists for each pair. "#ff8000" gives 1, 128 / 255
// (about 0.502) and 0, with alpha left at 1.
bool MaterialLibrary::ParseColor(std::string_view s, Color& out) {
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

Material& MaterialLibrary::Add(const std::string& name, Color color, float emissive) {
    // Updating in place keeps the object and its address, so existing pointers see the new values.
    if (Material* m = Get(name)) {
        m->color = color;
        m->emissive = emissive;
        return *m;
    }
    // Growing the vector moves the unique_ptrs, not the materials, so the raw pointers in byName_
    // and references returned earlier stay valid.
    materials_.push_back(std::make_unique<Material>(name, color, emissive));
    engine_.world().objects().Add(materials_.back().get());
    byName_.emplace(name, materials_.back().get());
    return *materials_.back();
}

Material* MaterialLibrary::Get(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool MaterialLibrary::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        std::string msg = "materials: cannot read " + path;
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadJson(ss.str(), error, path);
}

bool MaterialLibrary::LoadJson(std::string_view text, std::string* error, std::string_view source) {
    auto fail = [&](const std::string& msg) {
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    };
    // The false turns off parse exceptions; malformed text comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return fail(std::string(source) + ": not a JSON object of materials");
    for (auto& [name, entry] : doc.items()) {
        // Defaults start afresh for each entry, so reloading a known material without "emissive"
        // sets it back to 0.
        Color color = Color::White();
        float emissive = 0;
        bool ok = entry.is_object();
        if (ok && entry.contains("color")) ok = ReadColor(entry["color"], color);
        if (ok && entry.contains("emissive")) {
            ok = entry["emissive"].is_number();
            if (ok) emissive = Clamp01(entry["emissive"].get<float>());
        }
        // A rejected entry never reaches Add, so a material already known by that name keeps its
        // values, and the load still returns true.
        if (!ok) {
            Log::Error(std::string(source) + ": material \"" + name + "\" is not valid, skipped");
            continue;
        }
        Add(name, color, emissive);
    }
    return true;
}

}  // namespace gc
