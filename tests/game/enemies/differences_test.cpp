// The four block classes side by side: one row per class, every row checked the same way.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

constexpr float kNever = -1;

struct Row {
    const char* name;
    bool labelsOnFirstFrame;
    bool seedsDamage;
    bool kicked;             // force -150 x forward, then the sideways velocity
    float sideways;          // first-frame velocity x (the basic block's is random, see below)
    bool bullet1Hits;
    float hitLifetime;       // "Hit1"
    float pulseUp, pulseRest;
    float bulletDelay;       // 0: at the end of the frame
    const char* leftWallLog; // nullptr: none
    float torqueFactor;
    gc::Vec3 groundForce;
    float consLifetime;
    float dieLifetime;       // the second death effect, kNever: none
    int coins;
    float coinLifetime;
};

const Row kRows[] = {
    {"EnemyManager", true, true, false, 0, true, 5, 3.7f, 3.5f, 0.21f, "Left", -2, {4, 0, 0}, 2, kNever, 4, 3},
    {"SpawnLeft", true, false, true, -1.2f, true, 2, 3.2f, 3.0f, 0.21f, nullptr, -4, {-20, 0, 0}, 2, 1, 0, 0},
    {"SpawnRight", true, true, true, 1.2f, true, 2, 3.2f, 3.0f, 0.21f, "Left", -4, {20, 0, 0}, 2, 1, 0, 0},
    {"Spawn3", false, true, false, 0, false, kNever, 4.2f, 4.0f, 0, "Left", -2, {50, 0, 0}, kNever, kNever, 4, kNever},
};

class Differences : public BlockTest {
protected:
    // Frames until `seconds` of game time have passed since now, and one more.
    void Past(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f) + 1); }
    void Before(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f) - 1); }

    template <class B>
    void Check(const Row& row) {
        SCOPED_TRACE(row.name);
        gc::Log::Clear();
        FreshStore();  // no "Damage" yet
        gc::StoredSettings::SetInt(key::kLevelCount, 3);

        gc::GameObject* tmpl = BlockTemplate<B>(row.name, 40);
        tmpl->template GetComponent<B>()->textHealth->text = "scene";
        B* b = Place<B>(tmpl, {2, 10, 0});
        Frames(2);  // the first frame, then the physics step that applies its force
        EXPECT_EQ(b->textHealth->text, row.labelsOnFirstFrame ? "40" : "scene");
        EXPECT_EQ(gc::StoredSettings::HasKey(key::kDamage), row.seedsDamage);
        const gc::Vec3 v = b->rb->velocity();
        if (row.kicked) {
            EXPECT_NEAR(v.x, row.sideways, 1e-5f);
            EXPECT_NEAR(v.y, 150 * kStep, 1e-4f) << "the kick of -150 x forward is upwards";
        } else if (std::string(row.name) == "EnemyManager") {
            EXPECT_TRUE(v.x <= 0 && v.x >= -1.9f && v.y == 0) << v.x;
        } else {
            EXPECT_EQ(v, gc::Vec3{});
        }
        gc::StoredSettings::SetFloat(key::kDamage, 1.0f);
        Frames(1);

        // Bullets.
        b->transform()->SetLocalScale(gc::Vec3::One() * row.pulseRest);
        gc::Collider* bullet = Other("Bullet", {2, 30, 0});
        gc::Ref<gc::GameObject> bulletObject = bullet->gameObject();
        Enter(*b, *bullet);
        EXPECT_FLOAT_EQ(b->health, 39);
        EXPECT_EQ(Count("Hit1"), 1u);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(bulletObject), row.bulletDelay > 0);
        Frames(9);
        EXPECT_NEAR(b->transform()->localScale().y, row.pulseUp, 1e-4f);
        EXPECT_EQ(static_cast<bool>(bulletObject), row.bulletDelay > 0) << "still there at 0.2 s";
        Frames(1);
        EXPECT_FALSE(bulletObject);
        Frames(10);
        EXPECT_NEAR(b->transform()->localScale().y, row.pulseRest, 1e-5f);
        if (row.hitLifetime > 0) {
            Before(row.hitLifetime - 0.42f);
            EXPECT_EQ(Count("Hit1"), 1u);
            Frames(3);
        } else {
            Frames(300);
        }
        EXPECT_EQ(Count("Hit1"), row.hitLifetime > 0 ? 0u : 1u);

        gc::Collider* bullet1 = Other("Bullet1", {2, 30, 0});
        gc::Ref<gc::GameObject> bullet1Object = bullet1->gameObject();
        Enter(*b, *bullet1);
        EXPECT_FLOAT_EQ(b->health, row.bullet1Hits ? 38 : 39);
        Frames(12);
        EXPECT_EQ(static_cast<bool>(bullet1Object), !row.bullet1Hits) << "Bullet1 removed only where it hits";

        // Walls: the +x side logs "Right" for every class.
        gc::Log::Clear();
        b->transform()->SetPosition({2, 10, 0});
        Enter(*b, *Other("wall"));
        b->transform()->SetPosition({-2, 10, 0});
        Enter(*b, *Other("wall"));
        std::vector<std::string> logs{"Right"};
        if (row.leftWallLog) logs.emplace_back(row.leftWallLog);
        EXPECT_EQ(gc::Log::Lines(), logs);
        Frames(1);

        // Ground: torque factor x angular velocity, then the class's force (mass 1).
        b->rb->SetConstraints(gc::RigidbodyConstraints::None);
        b->rb->angularDrag = 0;
        b->rb->SetVelocity({0.5f, -3, 0});
        b->rb->SetAngularVelocity({0, 0, 1});
        Enter(*b, *Other("ground"));
        Frames(1);
        EXPECT_NEAR(b->rb->velocity().x, 0.5f + row.groundForce.x * kStep, 1e-4f);
        angularDrops.push_back(1 - b->rb->angularVelocity().z);

        // Death, held still so that the effects' place is known.
        b->rb->SetConstraints(gc::RigidbodyConstraints::FreezeAll);
        const gc::Vec3 at = b->transform()->position();
        b->health = 0;
        Frames(1);
        EXPECT_EQ(Count("Cons"), 1u);
        EXPECT_EQ(Clones("Cons")[0]->transform().position(), at);
        EXPECT_EQ(Count("Die"), row.dieLifetime > 0 ? 1u : 0u);
        EXPECT_EQ(Count("coin"), static_cast<size_t>(row.coins));
        if (row.dieLifetime > 0) {
            Past(row.dieLifetime);
            EXPECT_EQ(Count("Die"), 0u);
            EXPECT_EQ(Count("Cons"), 1u);
        }
        if (row.consLifetime > 0) {
            Past(row.consLifetime);
            EXPECT_EQ(Count("Cons"), 0u);
        }
        if (row.coinLifetime > 0) {
            Past(row.coinLifetime);
            EXPECT_EQ(Count("coin"), 0u);
        }
        Frames(300);
        EXPECT_EQ(Count("Cons"), row.consLifetime > 0 ? 0u : 1u) << "never removed by the block";
        EXPECT_EQ(Count("coin"), row.coinLifetime > 0 ? 0u : static_cast<size_t>(row.coins));
        EXPECT_EQ(pm->destroyCube, 1);

        for (gc::GameObject* o : engine.world().Roots())
            if (o->name().find("(Clone)") != std::string::npos) engine.world().Destroy(o);
        pm->destroyCube = 0;
        Frames(1);
    }

    std::vector<float> angularDrops;
};

TEST_F(Differences, OneRowPerBlockClass) {
    Check<EnemyManager>(kRows[0]);
    Check<SpawnLeft>(kRows[1]);
    Check<SpawnRight>(kRows[2]);
    Check<Spawn3>(kRows[3]);
    // Same body, same step: the spin lost is proportional to the class's torque factor.
    ASSERT_EQ(angularDrops.size(), 4u);
    EXPECT_GT(angularDrops[0], 0);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(angularDrops[k] / angularDrops[0], kRows[k].torqueFactor / kRows[0].torqueFactor, 1e-3f) << kRows[k].name;
}

}  // namespace
}  // namespace game::testing
