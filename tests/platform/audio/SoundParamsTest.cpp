/*
 * Checks the path from a sound's JSON text to audible samples: parsing a JSON value into
 * SoundParams, loading it from a file, then synthesising it at the device's sample rate. The
 * parsing tests hand over JSON built in memory, so faulty keys are tested apart from faulty files.
 * The last test sends the real sound folder through loading and synthesis, so adding or editing a
 * sound there can make it fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Synth.h"
#include "support/TempPath.h"

namespace gc {
namespace {

TEST(SoundParams, ParsesEveryKey) {
    auto j = nlohmann::json::parse(R"({"waveform":"saw","frequency":220,"frequencyEnd":110,"duration":0.5,
        "attack":0.01,"decay":0.1,"sustain":0.5,"release":0.2,"volume":0.6,"noise":0.25,
        "vibrato":0.5,"vibratoRate":6,"notes":[0,4,7],"loop":true})");
    SoundParams p;
    std::string error;
    ASSERT_TRUE(ParseSoundParams(j, p, &error)) << error;
    EXPECT_EQ(p.waveform, "saw");
    EXPECT_FLOAT_EQ(p.frequency, 220);
    EXPECT_FLOAT_EQ(p.frequencyEnd, 110);
    EXPECT_FLOAT_EQ(p.duration, 0.5f);
    EXPECT_FLOAT_EQ(p.sustain, 0.5f);
    EXPECT_FLOAT_EQ(p.release, 0.2f);
    EXPECT_FLOAT_EQ(p.noise, 0.25f);
    EXPECT_FLOAT_EQ(p.vibratoRate, 6);
    EXPECT_EQ(p.notes, (std::vector<float>{0, 4, 7}));
    EXPECT_TRUE(p.loop);
}

// Each case pairs one faulty object with the key its message must contain: an unknown key, wrong
// types, an unknown waveform, numbers out of range. One bad element refuses the whole notes list,
// and loop takes a boolean, not 1.
TEST(SoundParams, RefusesBadKeysNamingThem) {
    struct Case { const char* json; const char* key; };
    const Case cases[] = {
        {R"({"volum":0.5})", "volum"},
        {R"({"frequency":"high"})", "frequency"},
        {R"({"loop":1})", "loop"},
        {R"({"notes":[0,"up"]})", "notes"},
        {R"({"waveform":"pulse"})", "waveform"},
        {R"({"waveform":3})", "waveform"},
        {R"({"volume":2})", "volume"},
        {R"({"duration":0})", "duration"},
    };
    for (const auto& c : cases) {
        SoundParams p;
        // A marker value: a parser that wrote results or defaults into p before it found the fault
        // would lose the 123.
        p.frequency = 123;
        std::string error;
        EXPECT_FALSE(ParseSoundParams(nlohmann::json::parse(c.json), p, &error)) << c.json;
        EXPECT_NE(error.find(c.key), std::string::npos) << c.json << " -> " << error;
        EXPECT_FLOAT_EQ(p.frequency, 123) << "left untouched on failure: " << c.json;
    }
    SoundParams p;
    std::string error;
    EXPECT_FALSE(ParseSoundParams(nlohmann::json::array(), p, &error));
}

TEST(SoundParams, LoadReportsMissingAndBrokenFiles) {
    SoundParams p;
    std::string error;
    EXPECT_FALSE(LoadSound(GATECRASH_ASSET_DIR "/sounds/no_such_sound.json", p, &error));
    EXPECT_NE(error.find("no_such_sound.json"), std::string::npos);

    auto broken = test::OwnTempPath("broken_sound.json");
    { std::ofstream(broken) << "{ \"frequency\": 440, "; }
    // Cleared so that the message left by the missing file cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(LoadSound(broken.string(), p, &error));
    EXPECT_FALSE(error.empty());
}

TEST(SoundAssets, EveryShippedSoundLoadsAndIsAudible) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(GATECRASH_ASSET_DIR "/sounds")) {
        if (entry.path().extension() != ".json") continue;
        SoundParams p;
        std::string error;
        ASSERT_TRUE(LoadSound(entry.path().string(), p, &error)) << error;
        auto samples = Synthesize(p, AudioDevice::kSampleRate);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << entry.path();
        EXPECT_LE(p.duration, 1.5f) << entry.path();
        found.insert(entry.path().stem().string());
    }
    // A file missing from the folder goes unnoticed by the loop above, so these names are looked
    // up separately.
    for (const char* name : {"shot", "hit", "explosion", "coin", "powerup", "win", "fail", "boom", "click", "thud"})
        EXPECT_TRUE(found.count(name)) << name;
}

}  // namespace
}  // namespace gc
