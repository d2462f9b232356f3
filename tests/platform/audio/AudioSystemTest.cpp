#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundParams.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

namespace gc {
namespace {

// Frames warm the folder's clips a slice at a time; a clip asked for early is not made twice, one
// asked for half made is finished, and every clip holds exactly the samples Synthesize makes.
TEST(AudioSystem, FramesWarmEveryClipOnceWithTheSameSamples) {
    const std::string dir = GATECRASH_ASSET_DIR "/sounds";
    std::vector<std::pair<float, std::string>> sounds;  // duration, name
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        SoundParams p;
        ASSERT_TRUE(LoadSound(e.path().string(), p, nullptr));
        if (e.path().stem() != "shot") sounds.emplace_back(p.duration, e.path().stem().string());
    }
    ASSERT_GT(sounds.size(), 2u);
    std::sort(sounds.begin(), sounds.end());

    Engine engine;
    AudioSystem audio(engine, dir);
    AudioClip early = audio.Clip("shot");  // played before any frame ended
    ASSERT_TRUE(audio.WarmNext(1));         // one sample of the shortest clip still to make
    AudioClip half = audio.Clip(sounds.front().second);
    ASSERT_TRUE(half);
    int frames = 0;
    while (audio.WarmNext() && frames < 1000) engine.Frame(1.0f / 60), ++frames;
    EXPECT_LT(frames, 1000);
    EXPECT_GT(frames, static_cast<int>(sounds.size())) << "clips longer than a slice take several frames";
    EXPECT_EQ(audio.Clip("shot"), early) << "the early clip was not made again";
    EXPECT_EQ(audio.Clip(sounds.front().second), half);

    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        SoundParams p;
        ASSERT_TRUE(LoadSound(e.path().string(), p, nullptr));
        AudioClip clip = audio.Clip(e.path().stem().string());
        ASSERT_TRUE(clip);
        EXPECT_EQ(*clip, Synthesize(p, AudioDevice::kSampleRate)) << e.path();
    }
}

}  // namespace
}  // namespace gc
