// What the game sounds and feels like around its rules: the music for each moment of a level,
// the settings applied to the sound buses, and reduce motion keeping the camera still.
#include <gtest/gtest.h>

#include "game/enemies/CameraShake.h"
#include "game/feel/AppKeys.h"
#include "game/feel/FeelDirector.h"
#include "game/level/UiFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"

namespace game {
namespace {

// The fixture adds a director, a shakeable rig and two sound objects to the UI scene its base
// class has already built.
class FeelTest : public testing::UiTest {
protected:
    // The base class owns the engine, so it exists before this member is built and is still there
    // when it is destroyed.
    gc::AudioSystem audio{engine, GATECRASH_SOURCE_DIR "/assets/sounds"};
    FeelDirector* feel = nullptr;
    gc::GameObject* rig = nullptr;
    gc::GameObject* winSound = nullptr;
    gc::GameObject* failSound = nullptr;

    // The director gets its rig and sounds before the closing frame, so they are in place when it
    // first runs. The rig rests at (0, 0, -5), the point the shake test measures from.
    FeelTest() {
        rig = engine.world().CreateObject("CameraRig");
        rig->transform().SetPosition({0, 0, -5});
        rig->AddComponent<CameraShake>()->shakePower = 0.5f;
        winSound = engine.world().CreateObject("FinalSound");
        winSound->SetActive(false);
        failSound = engine.world().CreateObject("FailSound");
        failSound->SetActive(false);
        gc::GameObject* o = engine.world().CreateObject("Feel");
        feel = o->AddComponent<FeelDirector>();
        feel->rig = rig;
        feel->winSound = winSound;
        feel->failSound = failSound;
        Frames(1);
    }
    gc::MusicPlayer& music() { return audio.music(); }
};

// The rows are one continuous story: each starts from the state the row before left behind, so
// they can't be reordered or run alone.
TEST_F(FeelTest, TheMusicFollowsTheLevelFromTheStartScreenToItsEnd) {
    struct Moment {
        const char* what;
        std::function<void()> act;
        const char* track;
        bool paused, ducked;
    };
    // The 80 frames of the row where the win sound ends are about 1.33 s of real time. Only the
    // ducking changes there, since the win sound's object and the panel are still on.
    const std::vector<Moment> moments = {
        {"the start screen and the shop", [] {}, "menu", false, false},
        {"the level starts", [this] { pm->isStart = true; }, "play", false, false},
        {"paused", [this] { uim->flag1 = true; }, "play", true, false},
        {"resumed", [this] { uim->flag1 = false; }, "play", false, false},
        {"won: the win sound and panel",
         [this] {
             winSound->SetActive(true);
             uim->winPanel->SetActive(true);
             pm->final = true;
         },
         "menu", false, true},
        {"the win sound is over", [this] { Frames(80); }, "menu", false, false},
        {"the next level starts",
         [this] {
             // Undoing the win is enough to bring back "play", because isStart has stayed true
             // since the second row.
             winSound->SetActive(false);
             uim->winPanel->SetActive(false);
             pm->final = false;
         },
         "play", false, false},
        {"lost: the fail sound and panel",
         [this] {
             failSound->SetActive(true);
             uim->failPanel->SetActive(true);
         },
         "menu", false, true},
    };
    for (const Moment& m : moments) {
        m.act();
        Frames(1);
        EXPECT_EQ(music().track(), m.track) << m.what;
        EXPECT_EQ(music().paused(), m.paused) << m.what;
        EXPECT_EQ(music().ducked(), m.ducked) << m.what;
    }
}

TEST_F(FeelTest, TheSettingsSwitchTheBusesAndTheVibration) {
    gc::AudioMixer& mixer = audio.mixer();
    EXPECT_EQ(mixer.BusGain(gc::AudioMixer::kEffects), 1.f) << "on while never set";
    EXPECT_EQ(mixer.BusGain(gc::AudioMixer::kMusic), 1.f);
    gc::StoredSettings::SetInt(appkey::kEffects, 0);
    gc::StoredSettings::SetInt(appkey::kMusic, 0);
    gc::StoredSettings::SetInt(appkey::kVibration, 0);
    // A changed setting reaches the buses and the vibration on a frame, so one has to run before
    // the checks.
    Frames(1);
    EXPECT_EQ(mixer.BusGain(gc::AudioMixer::kEffects), 0.f);
    EXPECT_EQ(mixer.BusGain(gc::AudioMixer::kMusic), 0.f);
    // The count is shared and keeps growing, so the test compares it with this reading.
    const int felt = gc::Haptics::count();
    gc::Haptics::Vibrate({30});
    EXPECT_EQ(gc::Haptics::count(), felt) << "vibration off: nothing felt";
    gc::StoredSettings::SetInt(appkey::kVibration, 1);
    Frames(1);
    gc::Haptics::Vibrate({30});
    EXPECT_EQ(gc::Haptics::count(), felt + 1);
}

TEST_F(FeelTest, ReduceMotionLeavesNoShakeOffsetInAnyDrawnFrame) {
    // The pass without reduce motion proves that the measurement can see a shake. It must also
    // leave the rig exactly at rest, or the second pass could not read 0.
    for (bool reduce : {false, true}) {
        gc::StoredSettings::SetInt(appkey::kReduceMotion, reduce ? 1 : 0);
        CameraShake::instance->duration = 0.5f;
        CameraShake::instance->start = true;
        float furthest = 0;
        // 40 frames are 0.8 s of game time, longer than the 0.5 s shake.
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            furthest = std::max(furthest, (rig->transform().position() - gc::Vec3{0, 0, -5}).Length());
        }
        if (reduce)
            EXPECT_EQ(furthest, 0.f) << "the rig stays where it rests";
        else
            EXPECT_GT(furthest, 0.05f) << "the shake moves the rig";
    }
}

}  // namespace
}  // namespace game
