// Coins flying to the counter: the vehicle's one-coin flight and the pooled reward variant.
#include <gtest/gtest.h>

#include <vector>

#include "game/effects/CoinCollect.h"
#include "game/effects/CoinsManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace game {
namespace {

// These tests send coins in two ways: CoinCollect flies a coin to an end point worked out through
// the camera, and CoinsManager reuses a fixed pool and counts its coins as they arrive. Each
// fixture owns an engine and a tween system, and time passes only through Engine::Frame, at time
// scale 1, so a flight's length can be counted in frames. Positions that come out of projection or
// interpolation are compared within a tolerance, while resting places and clamped ends must match
// exactly.
void ExpectNear(gc::Vec3 a, gc::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CoinCollectTest : public ::testing::Test {
protected:
    gc::Engine engine;
    // Built from the engine, so it has to stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    gc::TweenSystem tweens{engine};
    gc::Camera* camera = nullptr;
    CoinCollect* collect = nullptr;

    CoinCollectTest() {
        engine.time().timeScale = 1;
        gc::GameObject* cam = engine.world().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 1, -19});
        cam->transform().SetRotation(gc::Quat::Euler({-24, 0, 0}));
        camera = cam->AddComponent<gc::Camera>();

        collect = engine.world().CreateObject("CoinCollect")->AddComponent<CoinCollect>();
        gc::GameObject* coin = engine.world().CreateTemplate("FlyingCoin");
        engine.world().CreateObject("Face", &coin->transform());
        collect->coinTemplate = coin;
        collect->target = engine.world().CreateObject("Counter");
        collect->target->transform().SetPosition({120, 700, 5});
    }

    // Coins in flight are found as children of the collector's transform, which has no others in
    // this fixture.
    std::vector<gc::GameObject*> Flying() {
        std::vector<gc::GameObject*> out;
        for (int i = 0; i < collect->transform()->childCount(); ++i)
            out.push_back(collect->transform()->GetChild(i)->gameObject());
        return out;
    }
};

// The counter's screen point at the depth of the camera's distance from the lane.
TEST_F(CoinCollectTest, TheFlightEndsUnderTheCounterAndTheCameraDefaultsToTheMainOne) {
    // The fixture leaves the collector's camera unset; it is filled in by the time this frame
    // ends.
    engine.Frame(0.02f);
    EXPECT_EQ(collect->cam.Get(), camera);
    // The depth is 19 because the camera stands at z -19 and the lane at z 0. The target's own z
    // of 5 must not enter the result.
    ExpectNear(collect->EndPoint(), camera->ScreenToWorldPoint({120, 700, 19}));

    // A UI element's transform only offsets its layout: its laid-out centre is its screen point.
    gc::GameObject* canvas = engine.world().CreateObject("Canvas");
    canvas->AddComponent<gc::Canvas>();  // 1080x1920 on the 540x960 window: half a pixel a unit
    gc::GameObject* icon = engine.world().CreateObject("CoinIcon", &canvas->transform());
    auto* rect = icon->AddComponent<gc::UiRect>();
    // With both anchors in the corner, the anchored position is the centre in canvas units: (200,
    // 300) at half a pixel a unit is the screen point (100, 150).
    rect->SetAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = {200, 300};
    collect->target = icon;
    ExpectNear(collect->EndPoint(), camera->ScreenToWorldPoint({100, 150, 19}));
}

// Progress per step is speed times the frame's seconds, 2 * 0.125 = 0.25. The first pass of the
// loop finds the coin at 0.25 before any further frame has run, so the start itself takes the
// first step. The fourth pass sees it at 1, it outlives the next frame, and the one after that
// removes it.
TEST_F(CoinCollectTest, ACoinMovesAQuarterAFrameAtSpeedTwoAndGoesOneFrameAfterArriving) {
    collect->speed = 2;
    engine.Frame(0.125f);
    const gc::Vec3 start{-2, 3, 0}, end = collect->EndPoint();
    collect->StartCoinMovie(start);
    ASSERT_EQ(Flying().size(), 1u);
    // A Ref tests false once its object is destroyed, which lets the last check ask about a coin
    // that is gone; a raw pointer would dangle.
    gc::Ref<gc::GameObject> coin = Flying()[0];
    for (float p : {0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(coin);
        ExpectNear(coin->transform().position(), gc::Lerp(start, end, p));
        engine.Frame(0.125f);
    }
    EXPECT_TRUE(coin) << "one frame after the fourth step";
    EXPECT_LT(coin->transform().localScale().x, 1.0f) << "shrinking on the way";
    engine.Frame(0.125f);
    EXPECT_FALSE(coin);
}

// Steps are 3 * 0.125 = 0.375: one at the start and two frames make 1.125. The comparison is
// exact, so progress has to be clamped to 1; an unclamped interpolation would end an eighth of the
// way past the target.
TEST_F(CoinCollectTest, AnOvershootLandsExactlyOnTheEndPoint) {
    collect->speed = 3;
    engine.Frame(0.125f);
    const gc::Vec3 end = collect->EndPoint();
    collect->StartCoinMovie({4, 2, 0});
    gc::Ref<gc::GameObject> coin = Flying()[0];
    engine.Frame(0.125f);
    engine.Frame(0.125f);  // progress 1.125
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->transform().position(), end);
}

class CoinsManagerTest : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::TweenSystem tweens{engine};
    gc::GameObject* managerObject = nullptr;
    CoinsManager* manager = nullptr;
    gc::UiText* label = nullptr;

    // The manager's object is made inactive so its creation runs once the fields are set.
    CoinsManagerTest() {
        engine.time().timeScale = 1;
        managerObject = engine.world().CreateObject("CoinsManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<CoinsManager>();
        label = engine.world().CreateObject("CoinText")->AddComponent<gc::UiText>();
        label->text = "scene text";
        manager->coinUIText = label;
        gc::GameObject* coin = engine.world().CreateTemplate("AnimatedCoin");
        coin->transform().SetPosition({0, -50, 0});
        manager->animatedCoinTemplate = coin;
        manager->target = engine.world().CreateObject("Target");
        manager->target->transform().SetPosition({3, 9, 0});
        manager->maxCoins = 3;
        manager->minAnimDuration = 0.5f;
        manager->maxAnimDuration = 0.9f;
        manager->easeType = gc::Easing::Linear;
        // Creation runs here: it reads the target's position and fills the pool from maxCoins and
        // the template, so a field set after this line would come too late for it.
        managerObject->SetActive(true);
    }

    // Pool coins stay children of the manager whether idle or flying; only the active flag tells
    // them apart.
    int Active() {
        int n = 0;
        for (int i = 0; i < managerObject->transform().childCount(); ++i)
            n += managerObject->transform().GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    // Adding 0.5 rounds to the nearest whole frame, since a quotient such as 0.48 / 0.02 may fall
    // just under 24 and truncation would lose a frame.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine.Frame(0.02f);
    }
};

TEST_F(CoinsManagerTest, ThePoolIsMadeOnceOnCreationAllIdle) {
    EXPECT_EQ(manager->targetPosition, (gc::Vec3{3, 9, 0}));
    EXPECT_EQ(managerObject->transform().childCount(), 3);
    EXPECT_EQ(manager->coinsQueue.size(), 3u);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(managerObject->transform().GetChild(0)->position(), (gc::Vec3{0, -50, 0}));
}

// Five coins are asked of a pool of three, so two are dropped: neither queued for later nor added
// to the total.
TEST_F(CoinsManagerTest, ARewardLargerThanThePoolSendsAndCountsOnlyTheIdleCoins) {
    manager->Animate({0, 0, 0}, 5);
    EXPECT_EQ(Active(), 3);
    EXPECT_TRUE(manager->coinsQueue.empty());
    EXPECT_EQ(label->text, "scene text") << "the label waits for the first arrival";
    Seconds(1);  // longer than the longest flight
    EXPECT_EQ(manager->Coins(), 3);
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(manager->coinsQueue.size(), 3u);
    // A coin that has arrived goes back to the queue where it landed, at the target, not at the
    // template's position.
    EXPECT_EQ(managerObject->transform().GetChild(0)->position(), (gc::Vec3{3, 9, 0}));
    EXPECT_EQ(managerObject->transform().childCount(), 3) << "a reward makes no objects";
}

TEST_F(CoinsManagerTest, NothingIsSentForNoCoinsAndWithoutSpreadCoinsStartAtThePickUp) {
    manager->AddCoins({1, 2, 0}, 0);
    EXPECT_EQ(Active(), 0);
    manager->spread = 0;
    manager->AddCoins({1, 2, 0}, 2);
    // Which pool coins are sent is left open, so the idle one is skipped by its flag instead of by
    // its index.
    for (int i = 0; i < 3; ++i) {
        gc::GameObject* c = managerObject->transform().GetChild(i)->gameObject();
        if (c->activeSelf()) {
            EXPECT_EQ(c->transform().position(), (gc::Vec3{1, 2, 0}));
        }
    }
    EXPECT_EQ(Active(), 2);
}

// The first wait is 24 frames, 0.48 s, just under the minimum of 0.5 s, so no coin may have
// arrived. Another 22 frames bring the total to 0.92 s, just over the maximum of 0.9 s, so all
// three must have. Longer frames in Seconds could step over either margin.
TEST_F(CoinsManagerTest, CoinsSpreadSidewaysWithinTheSpreadAndArriveWithinTheDurationBounds) {
    manager->spread = 1.5f;
    manager->Animate({1, 2, 0}, 3);
    for (int i = 0; i < 3; ++i) {
        const gc::Vec3 p = managerObject->transform().GetChild(i)->position();
        // The small addition absorbs float rounding for a coin drawn at the very edge of the
        // spread.
        EXPECT_NEAR(p.x, 1, 1.5f + 1e-5f);
        EXPECT_EQ(p.y, 2);
    }
    Seconds(0.48f);
    EXPECT_EQ(manager->Coins(), 0) << "no flight is shorter than the minimum";
    Seconds(0.44f);
    EXPECT_EQ(manager->Coins(), 3);
}

}  // namespace
}  // namespace game
