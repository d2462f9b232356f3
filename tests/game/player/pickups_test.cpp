// Pick-ups entering the vehicle: each tag's effect and pop-up, the coin's payment, the freeze
// timer, the cube freeze, the power-up window and the split rule. Game time runs 0.02 s per frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VehicleFixture.h"
#include "game/effects/CoinCollect.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/ui/UiImage.h"

namespace game::testing {
namespace {

using Constraints = gc::RigidbodyConstraints;

// Every channel is below 1, so a blend towards white shows in each of them, alpha included.
constexpr gc::Color kPopUpColour{0.2f, 0.4f, 0.6f, 0.5f};

// Gives the vehicle what its pick-up handling touches: a canvas that receives the pop-ups, one
// template per kind, the freeze display with its two images, and the shared block instances whose
// flag2 marks the power-up. Tests then hand pick-ups to the vehicle with Enter and read the
// results back.
class PickUpTest : public VehicleTest {
protected:
    gc::GameObject* canvas = nullptr;
    gc::GameObject* freezeUi = nullptr;
    EnemyManager* enemy = nullptr;
    SpawnLeft* left = nullptr;
    SpawnRight* right = nullptr;
    Spawn3* spawn3 = nullptr;

    PickUpTest() {
        canvas = engine.world().CreateObject("WorldSpaceCanvas");
        pm->WorldSpaceCanvas = canvas;
        pm->coinUI = PopUpTemplate("coinUI");
        pm->powerUpUI = PopUpTemplate("powerUpUI");
        pm->TimeFreezerUI = PopUpTemplate("TimeFreezerUI");
        pm->doubleShootUI = PopUpTemplate("doubleShootUI");
        pm->SplitUI = PopUpTemplate("SplitUI");
        freezeUi = engine.world().CreateObject("freezeUi");
        pm->freezeUi = freezeUi;
        pm->image = engine.world().CreateObject("ring", &freezeUi->transform())->AddComponent<gc::UiImage>();
        pm->image1 = engine.world().CreateObject("bar", &freezeUi->transform())->AddComponent<gc::UiImage>();
        pm->image->fillMethod = pm->image1->fillMethod = gc::FillMethod::Horizontal;
        // The blocks' shared instances only lend their flags: their objects stay off.
        enemy = Hidden<EnemyManager>("EnemyManager");
        left = Hidden<SpawnLeft>("SpawnLeft");
        right = Hidden<SpawnRight>("SpawnRight");
        spawn3 = Hidden<Spawn3>("Spawn3");
        EnemyManager::instance = enemy;
        SpawnLeft::instance = left;
        SpawnRight::instance = right;
        Spawn3::instance = spawn3;
        // Runs last, so the vehicle's first frame finds all the fields and instances above in
        // place.
        Frames(1);  // the vehicle's first frame
    }

    template <class T>
    T* Hidden(const char* name) {
        gc::GameObject* o = engine.world().CreateObject(name);
        // Switched off before the component is added, so T never becomes active and only its
        // fields are used.
        o->SetActive(false);
        return o->AddComponent<T>();
    }

    gc::GameObject* PopUpTemplate(const char* name) {
        gc::GameObject* t = engine.world().CreateTemplate(name);
        auto* label = t->AddComponent<gc::TextLabel3D>();
        // The label holds the template's name, and the colour is the starting point the
        // brightening test measures from.
        label->text = name;
        label->color = kPopUpColour;
        return t;
    }

    gc::GameObject* PickUp(const std::string& tag, gc::Vec3 at = {0.5f, 2, 0}) {
        gc::GameObject* o = engine.world().CreateObject(tag + "PickUp");
        o->SetTag(tag);
        o->transform().SetPosition(at);
        o->AddComponent<gc::SphereCollider>();
        return o;
    }

    // Delivers the trigger entry straight to the vehicle, so no physics world or real overlap is
    // needed. The immediate effects can be checked as soon as it returns; timed ones need Frames
    // afterwards.
    void Enter(gc::GameObject* pickUp) { engine.DeliverTriggerEntry(*vehicle, *pickUp->GetComponent<gc::Collider>()); }

    // Pop-ups are found as children of the canvas. The result is a separate list, so a caller can
    // destroy the objects while looping over it.
    std::vector<gc::GameObject*> PopUps() {
        std::vector<gc::GameObject*> out;
        for (int i = 0; i < canvas->transform().childCount(); ++i)
            out.push_back(canvas->transform().GetChild(i)->gameObject());
        return out;
    }

    // The order is enemy, left, right, spawn3. Comparing with four equal values checks that the
    // flags switch together.
    std::vector<bool> PowerFlags() const { return {enemy->flag2, left->flag2, right->flag2, spawn3->flag2}; }

    gc::RigidBody* CubeBody(const char* name, int constraints) {
        gc::GameObject* o = engine.world().CreateObject(name);
        // The vehicle finds cubes by this tag, so each body can have a name of its own.
        o->SetTag("Cube");
        auto* rb = o->AddComponent<gc::RigidBody>();
        rb->SetConstraints(constraints);
        return rb;
    }
};

TEST_F(PickUpTest, EachTagIsTakenWithItsPopUpAndItsEffectAndOtherTagsAreLeftAlone) {
    struct Case {
        const char* tag;
        const char* popUp;  // null: no reaction at all
    };
    for (const Case& c : {Case{"freeze", "TimeFreezerUI(Clone)"}, Case{"PowerAmount", "powerUpUI(Clone)"},
                          Case{"TripleAmount", "doubleShootUI(Clone)"}, Case{"Coin", "coinUI(Clone)"},
                          Case{"SplitShot", "SplitUI(Clone)"}, Case{"Bullet", nullptr}, Case{"Untagged", nullptr}}) {
        SCOPED_TRACE(c.tag);
        // Clears the previous case's pop-up. The frame after it lets the destruction take effect,
        // so the count below starts from zero.
        for (gc::GameObject* p : PopUps()) engine.world().Destroy(p);
        Frames(1);
        gc::GameObject* pickUp = PickUp(c.tag);
        // The Ref turns false once the object is destroyed, which a plain pointer could not show.
        gc::Ref<gc::GameObject> ref = pickUp;
        Enter(pickUp);
        const auto shown = PopUps();
        if (!c.popUp) {
            EXPECT_TRUE(shown.empty());
            // A frame passes before the check because a taken pick-up disappears only at the end
            // of its frame; checking at once would prove nothing.
            Frames(1);
            EXPECT_TRUE(ref);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->name(), c.popUp);
        EXPECT_TRUE(ref) << "still readable until the end of the frame";
        Frames(1);
        EXPECT_FALSE(ref);
    }
}

TEST_F(PickUpTest, EffectsOfFreezePowerAndTriple) {
    // The power effect depends on the stored level: on level 3 the flags stay off, so a different
    // level is stored here.
    gc::StoredSettings::SetInt(key::kLevel, 1);
    Enter(PickUp("freeze"));
    EXPECT_TRUE(freezeUi->activeSelf());

    Enter(PickUp("PowerAmount"));
    EXPECT_EQ(PowerFlags(), std::vector<bool>(4, true));

    Enter(PickUp("TripleAmount"));
    EXPECT_EQ(pm->multi, 1);
    EXPECT_TRUE(pm->isFire) << "the triple sequence's first step runs inside the entry";
}

TEST_F(PickUpTest, APowerPickUpOnStoredLevelThreeOnlyShowsItsPopUp) {
    // This is key::kLevel, a separate setting from the key::kLevelCount that decides whether a
    // level has a boss.
    gc::StoredSettings::SetInt(key::kLevel, 3);
    gc::GameObject* power = PickUp("PowerAmount");
    gc::Ref<gc::GameObject> ref = power;
    Enter(power);
    EXPECT_EQ(PowerFlags(), std::vector<bool>(4, false));
    EXPECT_EQ(PopUps().size(), 1u);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(PickUpTest, ThePowerUpLastsFourSecondsOnTheSharedInstancesOnly) {
    gc::StoredSettings::SetInt(key::kLevel, 1);
    // A second EnemyManager that is not the shared instance. Its flag must stay off, since the
    // power-up reaches blocks only through the instance pointers.
    EnemyManager* other = Hidden<EnemyManager>("AnotherBlock");
    Enter(PickUp("PowerAmount"));
    EXPECT_FALSE(other->flag2);
    Frames(199);  // 3.98 s
    EXPECT_EQ(PowerFlags(), std::vector<bool>(4, true));
    // The 200th frame brings the total to 4.00 s and clears the four flags.
    Frames(1);
    EXPECT_EQ(PowerFlags(), std::vector<bool>(4, false));
}

TEST_F(PickUpTest, ACoinPaysTwoOnTopOfTheBalanceCountsOnceAndFliesFromWhereItWas) {
    gc::StoredSettings::SetInt(key::kCoin, 5);
    gc::GameObject* flyObject = engine.world().CreateObject("CoinCollect");
    auto* fly = flyObject->AddComponent<CoinCollect>();
    fly->coinTemplate = engine.world().CreateTemplate("FlyingCoin");
    fly->target = engine.world().CreateObject("Counter");
    fly->speed = 0;  // stays where it starts, so the start can be read
    pm->coinCollect = fly;

    Enter(PickUp("Coin", {-2, 3, 0}));
    // The coin adds 2 to the stored balance, 5 + 2 = 7, while goldSayi counts coins and goes up by
    // 1. The second coin gives 9 and 2.
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 7);
    EXPECT_EQ(pm->goldSayi, 1);
    // The flying coin is created under the CoinCollect object, and its position must be the
    // pick-up's, not the vehicle's.
    ASSERT_EQ(flyObject->transform().childCount(), 1);
    EXPECT_EQ(flyObject->transform().GetChild(0)->position(), (gc::Vec3{-2, 3, 0}));

    Enter(PickUp("Coin"));
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 9);
    EXPECT_EQ(pm->goldSayi, 2);
}

// Without the fly-to-counter script the coin is still paid (it is only decoration).
TEST_F(PickUpTest, ACoinIsPaidEvenWithoutTheFlyAnimation) {
    pm->coinCollect = nullptr;
    Enter(PickUp("Coin"));
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 2);
    EXPECT_EQ(pm->goldSayi, 1);
}

// The cannon's trigger sits under the vehicle's body, so the vehicle hears a coin twice when
// it falls into both volumes in one step; it is one coin.
TEST_F(PickUpTest, ACoinReportedByBothVehicleVolumesIsPaidOnce) {
    // A real physics world is used here instead of Enter, because the double report comes from two
    // trigger volumes overlapping the coin.
    gc::PhysicsWorld world(engine);
    auto* body = vehicle->AddComponent<gc::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* own = vehicle->AddComponent<gc::BoxCollider>();
    own->isTrigger = true;
    own->size = {2.4f, 2.8f, 2};
    gc::GameObject* cannon = engine.world().CreateObject("Cannon", &vehicle->transform());
    auto* cannonBox = cannon->AddComponent<gc::BoxCollider>();
    cannonBox->isTrigger = true;
    cannonBox->size = {2.6f, 2.6f, 2};

    // The coin sits at the centre of both volumes, so it enters them in the same step. Gravity is
    // off to keep it there.
    gc::GameObject* coin = PickUp("Coin", vehicle->transform().position());
    auto* rb = coin->AddComponent<gc::RigidBody>();
    rb->useGravity = false;
    // The frames after the first contact must not pay again: a second payment would make the
    // balance 4 and goldSayi 2.
    Frames(3);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 2);
    EXPECT_EQ(pm->goldSayi, 1);
}

TEST_F(PickUpTest, SplitModeNeedsTwoTriplePickUpsFirst) {
    for (int triples : {0, 1, 2, 3}) {
        SCOPED_TRACE(triples);
        // Each round runs on the same vehicle, so the count and the split flag left by the round
        // before must be cleared.
        pm->multi = 0;
        pm->isSplipShot = false;
        for (int i = 0; i < triples; ++i) Enter(PickUp("TripleAmount"));
        gc::GameObject* split = PickUp("SplitShot");
        gc::Ref<gc::GameObject> ref = split;
        Enter(split);
        // With 0 or 1 triple pick-ups multi is below 2 and split stays off; with 2 or 3 it
        // switches on.
        EXPECT_EQ(pm->isSplipShot, triples >= 2);
        Frames(1);
        EXPECT_FALSE(ref) << "taken either way";
    }
}

TEST_F(PickUpTest, APopUpRisesFromAboveTheVehicleBrightensInStepsAndGoesAfterTwoSeconds) {
    vehicle->transform().SetPosition({0, 1.8f, 0});
    Enter(PickUp("Coin"));
    ASSERT_EQ(PopUps().size(), 1u);
    gc::Ref<gc::GameObject> popUp = PopUps()[0];
    auto* label = popUp->GetComponent<gc::TextLabel3D>();
    // The pop-up starts 1.2 to the side of the vehicle and 2 above it: 1.8 + 2 = 3.8.
    EXPECT_EQ(popUp->transform().position(), (gc::Vec3{1.2f, 3.8f, 0}));
    EXPECT_EQ(label->color, kPopUpColour) << "k is 0: the template's own colour";

    // Each end of frame moves k on by 0.01. After 30 frames k is 0.3 (u = 0.75); after 42 it
    // has passed 0.4 and snapped back towards the template's colour.
    Frames(30);
    // The position moves 2 * k from its start, so x is 1.8 here. The colour goes towards white by
    // u = k / 0.4: red reaches 0.8 and alpha 0.875.
    EXPECT_NEAR(popUp->transform().position().x, 1.2f + 2 * 0.3f, 1e-3);
    EXPECT_NEAR(label->color.r, 0.2f + 0.8f * 0.75f, 1e-3);
    EXPECT_NEAR(label->color.a, 0.5f + 0.5f * 0.75f, 1e-3);
    Frames(12);
    // At k = 0.42 the colour cycle has begun again with u = 0.02 / 0.4 = 0.05, so red is back near
    // 0.24.
    EXPECT_NEAR(label->color.r, 0.2f + 0.8f * 0.05f, 1e-2);

    Frames(56);  // k 0.98
    ASSERT_TRUE(popUp);
    // These bring the total to 101 frames, just past k = 1, where the pop-up is removed.
    Frames(3);
    ASSERT_FALSE(popUp);
}

TEST_F(PickUpTest, ThePopUpReachesItsEndPointBeforeItGoes) {
    vehicle->transform().SetPosition({0, 1.8f, 0});
    Enter(PickUp("Coin"));
    gc::Ref<gc::GameObject> popUp = PopUps()[0];
    gc::Vec3 last;
    while (popUp) {
        // Saved before each frame, because the object can no longer be read once the frame has
        // destroyed it.
        last = popUp->transform().position();
        Frames(1);
    }
    // The full path is 2 in x and y, from (1.2, 3.8) to (3.2, 5.8). One frame moves 0.02, so the
    // tolerance accepts a last reading one step short.
    EXPECT_NEAR(last.x, 3.2f, 0.03f);
    EXPECT_NEAR(last.y, 5.8f, 0.03f);
}

TEST_F(PickUpTest, TheFreezeTimerFillsForTwoSecondsAndHoldsTheBossOnlyOnABossLevel) {
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        gc::StoredSettings::SetInt(key::kLevelCount, level);
        gc::GameObject* boss = engine.world().CreateObject("Boss");
        auto* bossBody = boss->AddComponent<gc::RigidBody>();
        // Neither the hold nor the release sets this value, so on level 4 it shows that the boss
        // was left alone.
        bossBody->SetConstraints(Constraints::FreezePositionZ);
        pm->Boss = {boss};

        Enter(PickUp("freeze"));
        EXPECT_TRUE(freezeUi->activeSelf());
        EXPECT_EQ(bossBody->constraints, level == 5 ? Constraints::FreezeAll : Constraints::FreezePositionZ);
        Frames(50);  // 1 s: half full
        // One second of two gives 0.5. One frame adds 0.01, so the tolerance allows for being a
        // single step out.
        EXPECT_NEAR(pm->image->fillAmount(), 0.5f, 0.011f);
        EXPECT_FLOAT_EQ(pm->image->fillAmount(), pm->image1->fillAmount());
        Frames(51);
        EXPECT_FALSE(freezeUi->activeSelf());
        EXPECT_FLOAT_EQ(pm->image->fillAmount(), 1.0f);
        // The release does not restore the old constraints: on level 5 the boss ends with
        // FreezeRotation, not the FreezePositionZ it had.
        EXPECT_EQ(bossBody->constraints, level == 5 ? Constraints::FreezeRotation : Constraints::FreezePositionZ);
        engine.world().Destroy(boss);
        Frames(1);
    }
}

// Left open by the design: a boss level with no boss placed yet still runs the timer.
TEST_F(PickUpTest, AFreezeOnABossLevelWithoutABossStillRunsTheTimer) {
    gc::StoredSettings::SetInt(key::kLevelCount, 5);
    // With level 5 stored the freeze takes the boss path, and an empty list must neither stop the
    // timer nor leave the display on.
    pm->Boss.clear();
    Enter(PickUp("freeze"));
    Frames(101);
    EXPECT_FALSE(freezeUi->activeSelf());
    EXPECT_FLOAT_EQ(pm->image->fillAmount(), 1.0f);
}

TEST_F(PickUpTest, AFreezeHoldsTheCubesForTwoSecondsThenLetsThemMoveButNotTurn) {
    // The two cubes start with different constraints, so the shared values checked later can only
    // come from the freeze and its release.
    gc::RigidBody* a = CubeBody("CubeA", Constraints::FreezePosition);
    gc::RigidBody* b = CubeBody("CubeB", Constraints::None);
    Frames(1);  // the vehicle lists them
    Enter(PickUp("freeze"));
    EXPECT_EQ(a->constraints, Constraints::FreezeAll);
    EXPECT_EQ(b->constraints, Constraints::FreezeAll);
    // Created after the freeze began, so it was never held, yet the release at 2 s reaches it too:
    // the cubes are looked up again at that moment.
    gc::RigidBody* late = CubeBody("CubeLate", Constraints::FreezePosition);
    Frames(99);
    EXPECT_EQ(a->constraints, Constraints::FreezeAll);
    Frames(1);
    for (gc::RigidBody* rb : {a, b, late}) EXPECT_EQ(rb->constraints, Constraints::FreezeRotation);
}

TEST_F(PickUpTest, TwoPickUpsOfOneKindRunSideBySide) {
    gc::StoredSettings::SetInt(key::kLevel, 1);
    Enter(PickUp("PowerAmount"));
    Frames(100);  // 2 s
    // Each entry starts its own four-second wait. The second does not extend the first, so the
    // flags go off at 4 s, although its own wait would run until 6 s.
    Enter(PickUp("PowerAmount"));
    Frames(100);  // the first ends and clears the flags while the second still waits
    EXPECT_EQ(PowerFlags(), std::vector<bool>(4, false));
}

}  // namespace
}  // namespace game::testing
