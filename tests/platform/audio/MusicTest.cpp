// Music: scores rendered into seamless loops, and the player's cross-fades, ducking and pause.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/Music.h"
#include "support/TempPath.h"

namespace gc {
namespace {

const char* kTone = R"({"waveform": "sine", "frequency": 440, "attack": 0.001, "decay": 0, "sustain": 1, "release": 0.001, "volume": 0.5})";

std::string TinyScore(int key) {
    return std::string(R"({"bpm": 120, "beats": 2, "instruments": {"tone": )") + kTone + R"(}, "notes": [["tone", 0, )" +
           std::to_string(key) + R"(, 1, 1], ["tone", 1.5, 0, 1, 0.5]]})";
}

TEST(Score, RefusesWhatItCannotPlayAndWrapsATailRoundTheLoop) {
    Score s;
    std::string why;
    for (const char* bad : {R"({"bpm": 120})", R"({"bpm": 120, "beats": 4, "instruments": {}, "notes": [["drum", 0, 0, 1, 1]]})",
                            R"({"bpm": 120, "beats": 4, "instruments": {}, "notes": [[0, 0, 0, 1, 1]]})",
                            R"({"bpm": 120, "beats": 4, "instruments": {"t": {"waveform": "oboe"}}, "notes": []})",
                            R"({"bpm": 120, "beats": 4, "instruments": {"t": {}}, "notes": [["t", 4, 60, 1, 1]]})"})
        EXPECT_FALSE(ParseScore(bad, s, &why)) << bad;
    ASSERT_TRUE(ParseScore(TinyScore(69), s, &why)) << why;
    ScoreRender render(s, 1000);
    while (!render.Done()) render.Run(1);
    const std::vector<float> out = render.Take();
    ASSERT_EQ(out.size(), 1000u) << "two beats at 120 bpm";
    // The second note starts at beat 1.5 (sample 750) and lasts a beat: its second half is
    // heard at the loop's start, over the first note.
    float lastQuarter = 0, firstQuarter = 0, middle = 0;
    for (size_t i = 760; i < 990; ++i) lastQuarter = std::max(lastQuarter, std::fabs(out[i]));
    for (size_t i = 10; i < 240; ++i) firstQuarter = std::max(firstQuarter, std::fabs(out[i]));
    for (size_t i = 510; i < 740; ++i) middle = std::max(middle, std::fabs(out[i]));
    EXPECT_GT(lastQuarter, 0.2f);
    EXPECT_LT(middle, 1e-3f) << "the first note has ended, the second not begun";
    EXPECT_GT(firstQuarter, lastQuarter) << "both notes at once";
}

// The game's own scores: made ahead (a worker on the desktop), with repeated notes kept, they
// are bit for bit the samples of a sliced render that synthesises every note, and the slices
// counted ahead are the frames the sliced render takes.
TEST(Score, MadeAheadIsTheSlicedRenderAndTakesTheCountedSlices) {
    for (const char* name : {"menu", "play"}) {
        Score s;
        std::string why;
        ASSERT_TRUE(LoadScore(std::string(GATECRASH_ASSET_DIR) + "/music/" + name + ".json", s, &why)) << why;
        ScoreRender sliced(s, 48000, 0);
        int calls = 0;
        for (; !sliced.Done(); ++calls) sliced.Run(24000);
        EXPECT_EQ(ScoreRender::Slices(s, 48000, 24000), calls) << name;
        ScoreAhead ahead(s, 48000);
        ahead.Step(24000);
        EXPECT_TRUE(ahead.Take() == sliced.Take()) << name;
    }
    Score empty;
    ASSERT_TRUE(ParseScore(R"({"bpm": 120, "beats": 2, "instruments": {}, "notes": []})", empty, nullptr));
    EXPECT_EQ(ScoreRender::Slices(empty, 48000, 24000), 1) << "an empty loop is done at once";
}

TEST(MusicPlayer, CrossFadesDucksAndPausesOnTheMusicBus) {
    const auto dir = test::OwnTempPath("music");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.json") << TinyScore(69);
    std::ofstream(dir / "b.json") << TinyScore(72);
    AudioMixer mixer;
    MusicPlayer music(mixer, dir.string());
    const float frame = 1.0f / 60;
    music.SetTrack("a");
    music.Update(frame, false);
    EXPECT_EQ(music.voice(), 0) << "nothing listens: nothing rendered or played";
    for (int i = 0; i < 10 && music.voice() == 0; ++i) music.Update(frame, true);  // rendered a slice a frame
    const int a = music.voice();
    ASSERT_GT(a, 0);
    for (int i = 0; i < 90; ++i) music.Update(frame, true);  // faded in
    music.SetDucked(true);
    for (int i = 0; i < 30; ++i) music.Update(frame, true);
    std::vector<float> out(2 * 8000);
    mixer.Mix(out.data(), 8000);
    float ducked = 0;
    for (size_t i = 2 * 4000; i < out.size(); ++i) ducked = std::max(ducked, std::fabs(out[i]));
    EXPECT_NEAR(ducked, 0.75f * MusicPlayer::kVolume * MusicPlayer::kDuckLevel, 0.005f) << "the loudest moment: both notes";

    music.SetTrack("b");
    for (int i = 0; i < 10 && music.voice() == 0; ++i) music.Update(frame, true);
    const int b = music.voice();
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer.IsPlaying(a)) << "fading out";
    music.SetPaused(true);
    for (int i = 0; i < 200; ++i) music.Update(frame, true);
    EXPECT_TRUE(mixer.IsPlaying(a)) << "a fade waits with the paused music";
    music.SetPaused(false);
    for (int i = 0; i < 80; ++i) music.Update(frame, true);
    EXPECT_FALSE(mixer.IsPlaying(a)) << "faded out within the cross-fade";
    EXPECT_TRUE(mixer.IsPlaying(b));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc
