#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundParams.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

namespace gc {
namespace {

// Frames warm the folder's clips one at a time; a clip asked for early is not made twice, and a
// warmed clip holds exactly the samples a clip made on demand would.
TEST(AudioSystem, FramesWarmEveryClipOnceWithTheSameSamples) {
    const std::string dir = GATECRASH_ASSET_DIR "/sounds";
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.path().extension() == ".json";
    ASSERT_GT(files, 2u);

    Engine engine;
    AudioSystem audio(engine, dir);
    AudioClip early = audio.Clip("shot");  // played before any frame ended
    for (size_t f = 0; f < files; ++f) engine.Frame(1.0f / 60);  // one clip per frame end
    EXPECT_FALSE(audio.WarmNext()) << "every clip is warm after as many frames as files";
    EXPECT_EQ(audio.Clip("shot"), early) << "the early clip was not made again";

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
