/*
 * Runs a camera rig through engine frames of chosen lengths and checks where it stands and how
 * many shake sequences are alive. A test raises the start flag; the next frame takes it down and
 * begins a sequence that offsets the rig around the position it had at that moment, then puts it
 * back once the elapsed time reaches the duration. Engine, rig and shake are built anew for each
 * test, so no displacement carries over.
 */
#include <gtest/gtest.h>

#include "game/enemies/CameraShake.h"
#include "platform/core/Engine.h"

namespace game {
namespace {

class CameraShakeTest : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::GameObject* rig = engine.world().CreateObject("CameraRig");
    CameraShake* shake = nullptr;
    const gc::Vec3 home{0, 8, -12};

    CameraShakeTest() {
        rig->transform().SetPosition(home);
        shake = rig->AddComponent<CameraShake>();
        shake->shakePower = 0.1f;
    }

    gc::Vec3 pos() const { return rig->transform().position(); }
};

TEST_F(CameraShakeTest, CreationPublishesTheSharedInstance) {
    EXPECT_EQ(CameraShake::instance.Get(), shake);
}

TEST_F(CameraShakeTest, SeveralLandingsInOneFrameGiveOneShake) {
    // The request is a single bool, so raising it three times before a frame leaves nothing to
    // queue.
    for (int i = 0; i < 3; ++i) shake->start = true;
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(shake->start);
    EXPECT_EQ(shake->RunningSequenceCount(), 1);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(shake->RunningSequenceCount(), 1) << "no further request, no further shake";
}

TEST_F(CameraShakeTest, DisplacesOneFramePerFrameTimeUntilTheDurationIsReached) {
    shake->duration = 1.0f;
    shake->shakePower = 0.5f;
    shake->start = true;
    engine.Frame(0.5f);  // elapsed 0.5: displaced
    EXPECT_NE(pos(), home);
    engine.Frame(0.5f);  // elapsed 1.0: displaced
    EXPECT_NE(pos(), home);
    engine.Frame(0.5f);  // 1.0 is not below 1.0: restored
    EXPECT_EQ(pos(), home);
    EXPECT_EQ(shake->RunningSequenceCount(), 0);
}

TEST_F(CameraShakeTest, ZeroDurationRestoresAtOnceWithoutAnyOffset) {
    shake->duration = 0;
    shake->start = true;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(pos(), home);
    EXPECT_EQ(shake->RunningSequenceCount(), 0);
}

TEST_F(CameraShakeTest, OffsetsStayWithinShakePowerAndZeroPowerStillRuns) {
    shake->duration = 0.2f;
    shake->start = true;
    // 15 frames are 0.25 s against a duration of 0.2 s, so the loop also covers the restoring
    // frame.
    for (int f = 0; f < 15; ++f) {
        engine.Frame(1.0f / 60);
        EXPECT_LE(gc::Distance(pos(), home), shake->shakePower + 1e-5f) << "frame " << f;
    }
    EXPECT_EQ(pos(), home);

    shake->shakePower = 0;
    shake->start = true;
    engine.Frame(1.0f / 60);
    EXPECT_EQ(pos(), home);
    EXPECT_EQ(shake->RunningSequenceCount(), 1) << "runs for its duration even with no offset";
}

TEST_F(CameraShakeTest, AnOverlappingShakeIsCentredOnTheDisplacedPosition) {
    shake->duration = 0.1f;  // 5 frames of 0.02 s
    shake->start = true;
    engine.Frame(0.02f);
    const gc::Vec3 displaced = pos();
    ASSERT_NE(displaced, home);
    shake->start = true;  // taken next frame, before the first shake moves again
    for (int f = 0; f < 10; ++f) {
        engine.Frame(0.02f);
        // The first shake still moves around home, and the new centre is itself up to shakePower
        // away from home, hence twice the power.
        EXPECT_LE(gc::Distance(pos(), displaced), 2 * shake->shakePower + 1e-5f);
    }
    EXPECT_EQ(shake->RunningSequenceCount(), 0);
    EXPECT_EQ(pos(), displaced) << "the later shake ends last and restores its own centre";
}

}  // namespace
}  // namespace game
