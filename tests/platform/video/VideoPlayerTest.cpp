// The video player: its clock is game time since Play, it decodes only when a picture is asked
// for and at most once a frame, and a clip that ends without looping keeps its last picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/video/VideoPlayer.h"

namespace gc {
namespace {

constexpr float kFrame = 1.0f / 60;

class VideoPlayerTest : public ::testing::Test {
protected:
    // An intro player on an inactive object, so activation is what starts it.
    VideoPlayer* Player(const std::string& clip, bool loop = false) {
        holder = engine.world().CreateObject("Intro");
        holder->SetActive(false);
        auto* p = holder->AddComponent<VideoPlayer>();
        // Set while the object is still inactive, so the clip and loop choice are in place when
        // activation starts play.
        p->clip = clip;
        p->loop = loop;
        return p;
    }
    // Rounds to the nearest whole number of frames. As a float, 1/60 is slightly too large, so 1 s
    // divided by it comes just under 60 and plain truncation would run 59 frames.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine.Frame(kFrame);
    }
    Engine engine;
    // The object made by the latest Player call, owned by the engine's world.
    GameObject* holder = nullptr;
};

TEST_F(VideoPlayerTest, PlaysOnActivationOnGameTimeAndStopsWithItsObject) {
    VideoPlayer* p = Player("intro.mp4");
    Run(0.5);
    EXPECT_FALSE(p->isPlaying());
    holder->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->clipLength(), 5.5, 0.1);
    Run(1);
    // Reads 1.0 and not 1.5, because the half second run before activation does not count.
    EXPECT_NEAR(p->time(), 1.0, 1e-3);
    engine.time().timeScale = 0;  // a paused game holds the clip
    Run(1);
    EXPECT_NEAR(p->time(), 1.0, 1e-3);
    holder->SetActive(false);
    EXPECT_FALSE(p->isPlaying());
    int w = 0, h = 0;
    EXPECT_EQ(p->FrameForDrawing(w, h), nullptr);
}

TEST_F(VideoPlayerTest, DecodesOnlyWhenAPictureIsAskedForAndOnceAFrame) {
    VideoPlayer* p = Player("intro.mp4");
    holder->SetActive(true);
    Run(1);
    EXPECT_EQ(p->decodeCount(), 0) << "nothing drawn, nothing decoded";
    int w = 0, h = 0;
    const std::vector<uint8_t>* a = p->FrameForDrawing(w, h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(a->size(), 540u * 960u * 4u);
    // A second request in the same engine frame reuses the picture, so the count stays at 1 until
    // the next Frame call.
    p->FrameForDrawing(w, h);
    EXPECT_EQ(p->decodeCount(), 1);
    engine.Frame(kFrame);
    p->FrameForDrawing(w, h);
    EXPECT_EQ(p->decodeCount(), 2);
}

TEST_F(VideoPlayerTest, TheEndOfTheClipHoldsOrLoops) {
    struct Case {
        bool loop;
        bool playingAfter;
        double timeAfter;  // at 6.5 s of play
    };
    // 6.5 s of play runs past the 5.5 s clip: without looping the clock stops at 5.5, with looping
    // it wraps to 6.5 - 5.5 = 1.0.
    for (const Case c : {Case{false, false, 5.5}, Case{true, true, 1.0}}) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        VideoPlayer* p = Player("intro.mp4", c.loop);
        holder->SetActive(true);
        Run(6.5);
        EXPECT_EQ(p->isPlaying(), c.playingAfter);
        EXPECT_NEAR(p->time(), c.timeAfter, 0.05);
        int w = 0, h = 0;
        EXPECT_NE(p->FrameForDrawing(w, h), nullptr) << "a picture stays in view";
        // Taken after a picture has been fetched, so a finished clip has already done its last
        // decode and the next frame adds none.
        const int decodes = p->decodeCount();
        engine.Frame(kFrame);
        p->FrameForDrawing(w, h);
        EXPECT_EQ(p->decodeCount(), decodes + (c.loop ? 1 : 0)) << "a finished clip decodes no more";
        // Removes this case's player before the next case puts a new object in holder on the same
        // engine.
        engine.world().Destroy(holder);
        engine.Frame(kFrame);
    }
}

TEST_F(VideoPlayerTest, AFinishedClipPlaysAgainFromItsStart) {
    VideoPlayer* p = Player("intro.mp4");
    holder->SetActive(true);
    Run(6);
    int w = 0, h = 0;
    ASSERT_NE(p->FrameForDrawing(w, h), nullptr);
    ASSERT_FALSE(p->isPlaying());
    engine.Frame(kFrame);
    p->Play();  // its decoder was let go at the end
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->clipLength(), 5.5, 0.1);
    // Read after Play and before the fetch, so the one extra decode shows that the picture kept
    // from the first run is not handed out again.
    const int decodes = p->decodeCount();
    const std::vector<uint8_t>* picture = p->FrameForDrawing(w, h);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(p->decodeCount(), decodes + 1);
    EXPECT_EQ(picture->size(), 540u * 960u * 4u);
    Run(1);
    EXPECT_TRUE(p->isPlaying());
    // The clock restarted at Play; carrying on from the first run would give a time past the
    // clip's end.
    EXPECT_NEAR(p->time(), 1.0, 1e-3);
}

TEST_F(VideoPlayerTest, AMissingClipLogsOnceAndShowsNothingWhileItsClockRuns) {
    // The log is shared by the whole process, so older lines are dropped before counting. Echo is
    // off only while the expected error is logged.
    Log::Clear();
    Log::SetEcho(false);
    VideoPlayer* p = Player("no-such-clip.mp4");
    holder->SetActive(true);
    // Activation has already started play once; this second start must not log the missing clip
    // again.
    p->Play();
    Run(1);
    Log::SetEcho(true);
    const auto& lines = Log::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no-such-clip.mp4") != std::string::npos; }),
              1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 1.0, 1e-3);
    int w = 0, h = 0;
    EXPECT_EQ(p->FrameForDrawing(w, h), nullptr);
}

}  // namespace
}  // namespace gc
