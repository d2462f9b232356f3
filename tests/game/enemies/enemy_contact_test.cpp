// The basic block against the walls, the ground and the cannon.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

using EnemyContact = BlockTest;

TEST_F(EnemyContact, WallsPushTowardsTheMiddleWithTheContinuousForceRule) {
    // The forces are the template's rightSpeed 300 and lefttSpeed 250. One step with mass 2 gives
    // 300 / 2 * 0.02 = 3 towards -x, or 2.5 towards +x.
    const struct {
        float x;
        const char* log;
        float dvx;  // F / m * 0.02 with mass 2
    } cases[] = {
        {3, "Right", -300 / 2.0f * kStep},
        {0, "Left", 250 / 2.0f * kStep},  // x = 0 counts as the left
        {-3, "Left", 250 / 2.0f * kStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        gc::Log::Clear();
        auto* b = NewBlock<EnemyManager>(40, {c.x, 10, 0});
        b->rb->mass = 2;
        Frames(1);  // first frame: the drift
        // The drift is random, so the push is measured as a difference from the velocity just
        // before the contact.
        const gc::Vec3 v0 = b->rb->velocity();
        Enter(*b, *Other("wall"));
        EXPECT_EQ(gc::Log::Lines(), std::vector<std::string>{c.log});
        Frames(1);
        EXPECT_NEAR(b->rb->velocity().x - v0.x, c.dvx, 1e-4f);
        engine.world().Destroy(b->gameObject());
    }
}

TEST_F(EnemyContact, ABlockLeavingTooFastForItsPushStillTurnsBack) {
    // The wall is only a trigger: a block the push could not turn went through it and fell for
    // ever. Mass 2: the push is worth 3 on the right and 2.5 on the left.
    const struct {
        // In the second row the push alone would end at -2.5 + 2.5 = 0, so the outward speed has
        // to be cancelled first, leaving 2.5. In the third row -1 + 2.5 = 1.5 already points
        // inwards and nothing is cancelled; in the last, -5 - 3 = -8.
        float x, vx, after;
    } cases[] = {
        {3, 10, -3},        // going out fast: stopped, then pushed
        {-3, -2.5f, 2.5f},  // exactly as fast as the push: it would stand in the wall
        {-3, -1, 1.5f},     // slow enough: the push alone turns it
        {3, -5, -8},        // already coming back: pushed on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vx);
        auto* b = NewBlock<EnemyManager>(40, {c.x, 10, 0});
        b->rb->mass = 2;
        // The first frame brings the random drift, so it has to be over before the test sets its
        // own velocity.
        Frames(1);
        b->rb->SetVelocity({c.vx, 4, 0});
        Enter(*b, *Other("wall"));
        Frames(1);
        EXPECT_NEAR(b->rb->velocity().x, c.after, 1e-4f);
        engine.world().Destroy(b->gameObject());
    }
}

TEST_F(EnemyContact, LandingBouncesShakesTheCameraAndDrops_Z) {
    auto* b = NewBlock<EnemyManager>(40);
    b->rb->mass = 2;
    Frames(1);
    b->rb->SetVelocity({-1, -6, 2});
    Enter(*b, *Other("ground"));
    EXPECT_TRUE(shake->start);
    // No frame has run since the contact, so the bounce is written straight into the velocity: y
    // becomes jumpForce, z becomes 0 and x is kept. The sideways force of 4 only shows after the
    // next step, as 4 / 2 * 0.02 = 0.04.
    EXPECT_EQ(b->rb->velocity(), (gc::Vec3{-1, 12, 0}));
    Frames(1);
    EXPECT_NEAR(b->rb->velocity().x, -1 + 4 / 2.0f * kStep, 1e-4f);
}

TEST_F(EnemyContact, FirstFrameDriftsTowardsMinusXWithinRange) {
    // The drift is drawn at random, so one block could meet the limits by luck; twenty are tried.
    for (int k = 0; k < 20; ++k) {
        auto* b = NewBlock<EnemyManager>(7);
        Frames(1);
        const gc::Vec3 v = b->rb->velocity();
        EXPECT_LE(v.x, 0);
        EXPECT_GE(v.x, -1.9f);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(b->textHealth->text, "7");
        engine.world().Destroy(b->gameObject());
    }
    // The fixture has already stored a damage value, so seeding can only be seen with an empty
    // store.
    FreshStore();
    NewBlock<EnemyManager>(7);
    Frames(1);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kDamage), 1.0f) << "seeded when absent";
}

TEST_F(EnemyContact, ReachingTheCannonLosesTheLevel) {
    // These start as the opposite of what losing sets, so that each check below proves a change.
    animator->SetBool("Input1", true);
    animator->SetBool("Input0", false);
    swerve->swerveSpeed = 0.5f;
    auto* b = NewBlock<EnemyManager>(40);
    Enter(*b, *cannon->GetComponent<gc::Collider>());
    EXPECT_TRUE(gc::Log::Contains("gameover"));
    EXPECT_TRUE(pm->isFail);
    EXPECT_TRUE(ui->failPanel->activeSelf());
    EXPECT_FALSE(ui->inGame->activeSelf());
    EXPECT_EQ(b->RunningSequenceCount(), 2) << "ColorChange and RigidChange";
    EXPECT_EQ(swerve->swerveSpeed, 0);
    EXPECT_FALSE(animator->GetBool("Input1"));
    EXPECT_TRUE(animator->GetBool("Input0"));
    EXPECT_TRUE(pm->final);
}

TEST_F(EnemyContact, TheFlashTimelineInGameTime) {
    // One cycle is red, normal, red at 0.2 s each, and the closing red of a cycle runs into the
    // opening red of the next, which makes the 0.4 s stretches. Four cycles take 4 * 0.6 = 2.4 s,
    // or 120 frames; the last 20 samples show that the colour stays normal.
    auto* b = NewBlock<EnemyManager>(40);
    // red 0.2, normal 0.2, then red 0.4 and normal 0.2 three times, then red 0.2; then normal.
    const std::string body = Repeat('R', 10) + Repeat('n', 10) + Repeat('R', 20) + Repeat('n', 10) + Repeat('R', 20) + Repeat('n', 10) +
                             Repeat('R', 20) + Repeat('n', 10) + Repeat('R', 10) + Repeat('n', 20);
    const Timeline got = FlashTimeline(*b, static_cast<int>(body.size()));
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.label.back(), 'w');
    EXPECT_EQ(b->i, 4);
    EXPECT_EQ(cannonMaterial->color, kBodyBlue) << "the shared material is never written";
}

TEST_F(EnemyContact, TheBlockFreezesForThreeSecondsThenMovesUpright) {
    auto* b = NewBlock<EnemyManager>(40);
    Frames(1);
    Enter(*b, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeAll);
    // The checks at 2.98 s and 3.02 s lie one frame on either side of the release, so rounding in
    // the summed frame times cannot tip them.
    Frames(149);  // 2.98 s
    EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeAll);
    Frames(2);
    EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeRotation);
}

TEST_F(EnemyContact, AfterFourCyclesAContactNeitherFlashesNorFreezes) {
    auto* b = NewBlock<EnemyManager>(40);
    // The counter starts at its limit, as if this block had already flashed four times.
    b->i = 4;
    Enter(*b, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(BodyColor(), kBodyBlue);
    EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::None);
    EXPECT_TRUE(pm->final) << "the level is lost all the same";
}

TEST_F(EnemyContact, TwoBlocksFlashTheSameVehicleEachCountingItsOwnCycles) {
    auto* first = NewBlock<EnemyManager>(40, {-3, 10, 0});
    auto* second = NewBlock<EnemyManager>(40, {3, 10, 0});
    // Two cycles are left for this block, 1.2 s, while the first needs its full 2.4 s. Both are
    // over after the 15 + 120 frames below, which are 2.7 s.
    second->i = 2;
    Enter(*first, *cannon->GetComponent<gc::Collider>());
    Frames(15);  // 0.3 s: the second joins while the first shows normal
    Enter(*second, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(BodyColor(), gc::Color::Red());
    Frames(120);
    EXPECT_EQ(second->i, 4) << "two cycles of its own";
    EXPECT_EQ(first->i, 4);
    Frames(60);
    EXPECT_EQ(BodyColor(), kBodyBlue);
}

TEST_F(EnemyContact, ACannonWithoutABodyColourFlashesOnlyTheLabelAndSaysSoOnce) {
    // From here on the fixture's body pointer leads to a destroyed renderer, so BodyColor must not
    // be called in this test.
    engine.world().Destroy(body->gameObject());
    Frames(1);
    auto* b = NewBlock<EnemyManager>(40);
    Frames(1);
    gc::Log::Clear();
    Enter(*b, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(b->textHealth->color, gc::Color::Red());
    // 150 frames are 3 s: well past the 2.4 s of flashing and just long enough for the freeze to
    // end.
    Frames(150);
    EXPECT_EQ(b->textHealth->color, gc::Color::White());
    EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeRotation) << "the freeze still happens";
    int lines = 0;
    // Matching lines are counted, not merely looked for, because a message repeated at every
    // colour change would also be found.
    for (const std::string& l : gc::Log::Lines()) lines += l.find("only the label flashes") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace game::testing
