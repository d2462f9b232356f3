// The boss level's meteor: walls graded by the boss's pixels left, the ground, bullets passing
// through, its damage rule, the cannon, and living inside its boss.
#include <algorithm>
#include <string>

#include "game/enemies/BlockFixture.h"
#include "game/enemies/Meteor.h"
#include "game/projectiles/BulletController.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/tween/Tween.h"

namespace game::testing {
namespace {

constexpr float kMass = 0.5f;
constexpr int kRight = 30, kLeft = 20;

class MeteorTest : public BlockTest {
protected:
    gc::GameObject* MeteorTemplate() {
        gc::GameObject* t = engine.world().CreateTemplate("Meteor");
        t->SetTag("Cube");
        auto* rb = t->AddComponent<gc::RigidBody>();
        rb->mass = kMass;
        auto* sphere = t->AddComponent<gc::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.6f;
        auto* m = t->AddComponent<Meteor>();
        m->rb = rb;
        m->health = 10;
        m->jumpForce = 11;
        m->rightSpeed = kRight;
        m->lefttSpeed = kLeft;
        m->Cannon = cannonMaterial;
        return t;
    }
    Meteor* NewMeteor(gc::Vec3 at = {0, 10, 0}) {
        return engine.world().Clone(*MeteorTemplate(), at)->GetComponent<Meteor>();
    }

    // The vehicle's list of the boss's remaining cubes, n entries long.
    void PixelsLeft(int n) {
        pm->pixelSize.clear();
        for (int k = 0; k < n; ++k) pm->pixelSize.emplace_back(engine.world().CreateObject("pixel"));
    }
};

TEST_F(MeteorTest, WallPushGrowsAsTheBossLosesPixels) {
    const struct {
        int pixels;
        float extra;  // added to the wall's own speed
    } grades[] = {{30, 0}, {29, 14}, {5, 14}, {4, 28}, {0, 28}};
    const struct {
        float x;
        const char* log;
        float sign;
        int speed;
    } sides[] = {{3, "Right", -1, kRight}, {-3, "Left", 1, kLeft}, {0, "Left", 1, kLeft}};
    for (const auto& g : grades) {
        for (const auto& s : sides) {
            SCOPED_TRACE(std::to_string(g.pixels) + " pixels at x " + std::to_string(s.x));
            PixelsLeft(g.pixels);
            Meteor* m = NewMeteor({s.x, 10, 0});
            Frames(1);  // first frame: the drift
            m->transform()->SetPosition({s.x, 10, 0});
            const gc::Vec3 v0 = m->rb->velocity();
            gc::Log::Clear();
            Enter(*m, *Other("wall"));
            EXPECT_EQ(gc::Log::Lines(), std::vector<std::string>{s.log});
            Frames(1);
            EXPECT_NEAR(m->rb->velocity().x - v0.x, s.sign * (s.speed + g.extra) / kMass * kStep, 1e-4f);
            engine.world().Destroy(m->gameObject());
            Frames(1);
        }
    }
}

TEST_F(MeteorTest, FirstFrameSetsOffTowardsPlusX) {
    Meteor* m = NewMeteor();
    Frames(1);
    EXPECT_EQ(m->rb->velocity(), (gc::Vec3{2, 0, 0}));
    EXPECT_TRUE(gc::Log::Lines().empty());
}

TEST_F(MeteorTest, LandingBouncesShakesTheCameraAndDriftsOn) {
    Meteor* m = NewMeteor();
    Frames(1);
    m->rb->SetVelocity({-1.5f, -8, 3});
    Enter(*m, *Other("ground"));
    EXPECT_TRUE(shake->start);
    EXPECT_EQ(m->rb->velocity(), (gc::Vec3{-1.5f, 11, 0}));
    Frames(1);
    EXPECT_NEAR(m->rb->velocity().x, -1.5f + 2 / kMass * kStep, 1e-4f);
}

TEST_F(MeteorTest, AMeteorGoingOutFasterThanOnePushTurnsInsideTheWall) {
    // Real walls, 1 unit thick, at the lane's edges. One push is worth 30 / 0.5 * 0.02 = 1.2:
    // at 8 units/s the meteor used to cross the wall and leave the lane.
    Solid("wall", {-6.5f, 15, 0}, {1, 40, 4});
    Solid("wall", {6.5f, 15, 0}, {1, 40, 4});
    PixelsLeft(30);
    Meteor* m = NewMeteor({4, 10, 0});
    Frames(1);
    m->rb->SetVelocity({8, 0, 0});
    float furthest = 0;
    for (int k = 0; k < 200; ++k) {
        Frames(1);
        furthest = std::max(furthest, m->transform()->position().x);
    }
    EXPECT_LT(furthest, 7.0f + 0.6f);  // never wholly past the wall's outer face
    EXPECT_LT(m->transform()->position().x, 5.4f);  // back in the lane
    EXPECT_LT(m->rb->velocity().x, 0);
}

TEST_F(MeteorTest, BulletsFlyThroughUnharmedAndUnharming) {
    gc::GameObject* bulletTemplate = engine.world().CreateTemplate("Bullet");
    bulletTemplate->AddComponent<BulletController>()->speed = 10;
    bulletTemplate->AddComponent<gc::SphereCollider>()->isTrigger = true;
    for (const char* tag : {"Bullet", "Bullet1"}) {
        SCOPED_TRACE(tag);
        bulletTemplate->SetTag(tag);
        Meteor* m = NewMeteor({0, 5, 0});
        Frames(1);
        // Fired from below, straight through the meteor, with physics finding the entries.
        auto* bullet = engine.world()
                           .Clone(*bulletTemplate, {m->transform()->position().x, 2, 0})
                           ->GetComponent<BulletController>();
        bullet->Fire({0, 1, 0});
        gc::Ref<gc::GameObject> shot = bullet->gameObject();
        Frames(40);  // 0.8 s: 8 units, well past the meteor
        ASSERT_TRUE(shot) << "the meteor does not remove bullets";
        EXPECT_GT(shot->transform().position().y, 8);
        EXPECT_EQ(m->health, 10);
        engine.world().Destroy(m->gameObject());
        engine.world().Destroy(shot.Get());
        Frames(1);
    }
}

TEST_F(MeteorTest, TakeDamageSubtractsUntilBelowTwoThenDestroys) {
    Meteor* m = NewMeteor();
    gc::Ref<gc::GameObject> rock = m->gameObject();
    m->health = 2;
    m->TakeDamage(5);
    Frames(1);
    EXPECT_EQ(m->health, -3) << "2 is not below 2: the damage is taken";
    ASSERT_TRUE(rock);
    m->TakeDamage(5);
    EXPECT_EQ(m->health, -3) << "dying takes nothing off";
    Frames(1);
    EXPECT_FALSE(rock);
}

TEST_F(MeteorTest, ReachingTheCannonLosesTheLevelFlashesAndFreezes) {
    animator->SetBool("Input1", true);
    swerve->swerveSpeed = 0.5f;
    Meteor* m = NewMeteor();
    Frames(1);
    auto* rb = m->GetComponent<gc::RigidBody>();
    Enter(*m, *cannon->GetComponent<gc::Collider>());
    EXPECT_TRUE(gc::Log::Contains("gameover"));
    EXPECT_TRUE(pm->isFail);
    EXPECT_TRUE(ui->failPanel->activeSelf());
    EXPECT_FALSE(ui->inGame->activeSelf());
    EXPECT_EQ(swerve->swerveSpeed, 0);
    EXPECT_FALSE(animator->GetBool("Input1"));
    EXPECT_TRUE(animator->GetBool("Input0"));
    EXPECT_TRUE(pm->final);
    EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezeAll);

    // Sampled once per 0.02-s frame: red 0.2 s, normal 0.2 s, then red 0.4 s, normal 0.2 s three
    // times, red 0.2 s, and the normal colour for good.
    std::string body;
    for (int k = 0; k < 170; ++k) {
        const gc::Color c = BodyColor();
        body += c == gc::Color::Red() ? 'R' : (c == kBodyBlue ? 'n' : '?');
        if (k == 148) {
            EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezeAll) << "held 3 s";
        }
        Frames(1);
    }
    std::string want = Repeat('R', 10) + Repeat('n', 10);
    for (int c = 0; c < 3; ++c) want += Repeat('R', 20) + Repeat('n', 10);
    want += Repeat('R', 10) + Repeat('n', 170 - 120);
    EXPECT_EQ(body, want);
    EXPECT_EQ(m->i, 4);
    EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezeRotation) << "free to move, not to turn";

    // After four cycles a further contact neither flashes nor freezes.
    Enter(*m, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(m->RunningSequenceCount(), 0);
    EXPECT_EQ(BodyColor(), kBodyBlue);
}

TEST_F(MeteorTest, FlashCountIsNotSceneData) {
    gc::GameObject* t = MeteorTemplate();
    t->GetComponent<Meteor>()->i = 9;  // a count left on the template is not copied
    Meteor* m = engine.world().Clone(*t, {0, 10, 0})->GetComponent<Meteor>();
    EXPECT_EQ(m->i, 0);
    Enter(*m, *cannon->GetComponent<gc::Collider>());
    EXPECT_EQ(m->RunningSequenceCount(), 2) << "ColorChange and RigidChange";
    EXPECT_EQ(BodyColor(), gc::Color::Red());
}

// The meteor rides inside its boss's tree but flies as a body of its own: the boss's hit pulse
// neither moves nor drags it, and switching the boss off takes it out of play.
TEST_F(MeteorTest, InsideTheBossItFliesOnItsOwnAndLeavesWithTheBoss) {
    physics.SetGravity({0, -9.81f, 0});
    gc::GameObject* bossTemplate = engine.world().CreateTemplate("Boss");
    bossTemplate->SetTag("Boss");
    bossTemplate->AddComponent<gc::RigidBody>()->useGravity = false;
    gc::GameObject* rock = MeteorTemplate();
    rock->transform().SetParent(&bossTemplate->transform(), false);
    rock->transform().SetLocalPosition({1.5f, 0, 7});
    gc::GameObject* boss = engine.world().Clone(*bossTemplate, {-2.5f, 13, 0}, gc::Quat::Euler(kPieceEuler));
    Meteor* m = boss->GetComponentInChildren<Meteor>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Meteor::instance.Get(), m);
    const gc::Vec3 start = m->transform()->position();

    // Free fall with the first frame's drift, whatever the boss does with its scale.
    gc::Tween::ScaleTo(boss->transform(), 1.06f, 0.2f);
    Frames(10);
    gc::Tween::ScaleTo(boss->transform(), 1.0f, 0.2f);
    Frames(10);
    const float t = 20 * kStep;
    const gc::Vec3 p = m->transform()->position();
    EXPECT_NEAR(p.x, start.x + 2 * t, 0.05f);
    EXPECT_NEAR(p.y, start.y - 0.5f * 9.81f * t * t, 0.05f);
    EXPECT_NEAR(p.z, start.z, 1e-3f);
    EXPECT_NEAR(m->transform()->lossyScale().x, 1, 1e-4f);

    boss->SetActive(false);
    const gc::Vec3 off = m->transform()->position();
    Frames(10);
    EXPECT_EQ(m->transform()->position(), off) << "out of the world while its boss is off";
}

}  // namespace
}  // namespace game::testing
