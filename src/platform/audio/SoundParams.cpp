/*
 * Turns a JSON sound description into SoundParams, strictly: an unknown key, a wrong type or a
 * value out of range rejects the whole sound. Keys that are absent keep the defaults of
 * SoundParams. LoadSound reads and parses the file, then hands the result to ParseSoundParams,
 * which builds a local copy and assigns it at the very end, so a failure leaves the caller's
 * object as it was.
 */
#include "platform/audio/SoundParams.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace gc {
namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Ties a JSON key to the member it fills and to its inclusive limits. The parser works from this
// table, so a plain number field needs just one more row.
struct FloatField {
    const char* key;
    float SoundParams::*member;
    float min, max;
};

constexpr FloatField kFloatFields[] = {
    {"frequency", &SoundParams::frequency, 1.f, 20000.f},
    {"frequencyEnd", &SoundParams::frequencyEnd, -1.f, 20000.f},
    {"duration", &SoundParams::duration, 0.001f, 30.f},
    {"attack", &SoundParams::attack, 0.f, 30.f},
    {"decay", &SoundParams::decay, 0.f, 30.f},
    {"sustain", &SoundParams::sustain, 0.f, 1.f},
    {"release", &SoundParams::release, 0.f, 30.f},
    {"volume", &SoundParams::volume, 0.f, 1.f},
    {"noise", &SoundParams::noise, 0.f, 1.f},
    {"vibrato", &SoundParams::vibrato, 0.f, 24.f},
    {"vibratoRate", &SoundParams::vibratoRate, 0.f, 100.f},
};

bool IsWaveform(const std::string& w) {
    return w == "sine" || w == "square" || w == "saw" || w == "triangle" || w == "noise";
}

}  // namespace

bool ParseSoundParams(const nlohmann::json& j, SoundParams& out, std::string* error) {
    if (!j.is_object()) return Fail(error, "sound: expected an object");
    SoundParams p;
    for (const auto& [key, value] : j.items()) {
        if (key == "waveform") {
            if (!value.is_string()) return Fail(error, "sound: 'waveform' must be a string");
            p.waveform = value.get<std::string>();
            if (!IsWaveform(p.waveform))
                return Fail(error, "sound: 'waveform' must be sine, square, saw, triangle or noise");
            continue;
        }
        if (key == "notes") {
            if (!value.is_array()) return Fail(error, "sound: 'notes' must be an array of numbers");
            // The given list replaces any default notes instead of being added to them.
            p.notes.clear();
            for (const auto& n : value) {
                if (!n.is_number()) return Fail(error, "sound: 'notes' must be an array of numbers");
                p.notes.push_back(n.get<float>());
            }
            continue;
        }
        if (key == "loop") {
            if (!value.is_boolean()) return Fail(error, "sound: 'loop' must be true or false");
            p.loop = value.get<bool>();
            continue;
        }
        const FloatField* field = nullptr;
        for (const auto& f : kFloatFields)
            if (key == f.key) field = &f;
        // Rejecting unknown keys turns a misspelt name into an error rather than a silent default.
        if (!field) return Fail(error, "sound: unknown key '" + key + "'");
        if (!value.is_number()) return Fail(error, "sound: '" + key + "' must be a number");
        float v = value.get<float>();
        // Written as a negated range test so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(v >= field->min && v <= field->max))
            return Fail(error, "sound: '" + key + "' out of range [" + std::to_string(field->min) + ", " +
                                   std::to_string(field->max) + "]");
        p.*(field->member) = v;
    }
    // The table's range for this key runs from -1 to 20000 and so admits values in between that
    // are not allowed: 0.5 passes there and is refused here. -1 itself is accepted as a special
    // value.
    if (p.frequencyEnd != -1.f && p.frequencyEnd < 1.f)
        return Fail(error, "sound: 'frequencyEnd' must be -1 or at least 1");
    out = std::move(p);
    return true;
}

bool LoadSound(const std::string& path, SoundParams& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "sound: cannot open " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(error, "sound: " + path + " is not valid JSON");
    // Collected locally because error may be null, and so that the path can be put in front: the
    // caller sees the path, then the message naming the key.
    std::string why;
    if (!ParseSoundParams(j, out, &why)) return Fail(error, path + ": " + why);
    return true;
}

}  // namespace gc
