// What the scripts expect of the objects they reach by child index, by template reference or by
// tag, checked on the shipped files: every template, every resource and every scene under
// assets/, as the game loads them. One broken expectation names the file, the object and the
// script that would trip over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/AppRuntime.h"
#include "game/effects/CoinCollect.h"
#include "game/enemies/EnemyBlock.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/ShotController.h"
#include "game/projectiles/BulletController.h"
#include "game/projectiles/GateManager.h"
#include "game/projectiles/GateManager1.h"
#include "game/projectiles/Missiles.h"
#include "game/state/vocabulary.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Lifetime.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/TextLabel3D.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using gc::GameObject;

// Loads the templates, resources and scenes from the assets folder and checks that each object has
// the children, tags, components and references its scripts rely on. The test hands each loaded
// root to Contracts::Tree, which notes the file name and walks down the tree; Walk picks the
// checks by the components and tags it finds. Expect records a failure and carries on, so one run
// lists the broken expectations together, and the test compares that list with an empty one at the
// end. No frame is run in between: the objects are judged as loaded.
constexpr int kGroupSize = 4;  // children a factor-five gate switches on

// Judges by the one collider that GetComponent returns; an object without a collider counts as
// having no trigger.
bool HasTrigger(const GameObject& o) {
    const auto* c = o.GetComponent<gc::Collider>();
    return c && c->isTrigger;
}

// Climbs from the object through its parents until it meets root or runs out. The root counts as
// part of its own tree, so Bullet rules that out separately, and a null object gives false.
bool InTree(const GameObject& root, const GameObject* o) {
    for (; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
        if (o == &root) return true;
    return false;
}

// Four scripts make a block, and any one of them is enough. Null gives false, so callers that
// allow an unset reference must test for that first.
bool IsBlock(const GameObject* o) {
    return o && (o->GetComponent<EnemyManager>() || o->GetComponent<SpawnLeft>() || o->GetComponent<SpawnRight>() ||
                 o->GetComponent<Spawn3>());
}

class Contracts {
public:
    std::vector<std::string> broken;
    // Counts passed checks as well, so the test can tell a clean run from one that hardly looked
    // at anything.
    int checked = 0;

    // Every object of the tree under `root`, with the file it came from.
    void Tree(const GameObject& root, const std::string& file) {
        // Must be set before the walk, because Expect puts it in front of each message.
        file_ = file;
        Walk(root, root);
    }

    // The condition is worked out before the call and a failure does not stop the caller, so each
    // condition has to guard its own pointers, as in t && t->CompareTag(...).
    void Expect(bool ok, const GameObject& o, const std::string& what) {
        ++checked;
        if (!ok) broken.push_back(file_ + ": " + o.name() + ": " + what);
    }

private:
    std::string file_;

    // The branches are separate ifs, so an object with several of these scripts gets the checks
    // for each. Children are visited after their parent.
    void Walk(const GameObject& o, const GameObject& root) {
        if (auto* b = o.GetComponent<BulletController>()) Bullet(o, *b);
        if (auto* s = o.GetComponent<ShotController>()) Shots(o, *s);
        if (auto* pm = o.GetComponent<PlayerManager>()) Vehicle(o, *pm);
        // Cannons are recognised by tag, not by a script.
        if (o.CompareTag(tag::kCannon)) Cannon(o);
        if (auto* e = o.GetComponent<EnemyManager>()) {
            // The level set-up reaches the halves' scripts through these two references.
            Expect(e->Child1 && e->Child1->GetComponent<SpawnRight>(), o, "EnemyManager.Child1 carries no SpawnRight");
            Expect(e->Child2 && e->Child2->GetComponent<SpawnLeft>(), o, "EnemyManager.Child2 carries no SpawnLeft");
            Labels(o, e->textHealth, e->textHealth1, e->rb);
        }
        // An unset child is allowed here and for SpawnRight, but one that is set must be a block.
        if (auto* l = o.GetComponent<SpawnLeft>()) {
            for (const auto* c : {&l->Child1, &l->Child2})
                Expect(!*c || IsBlock(c->Get()), o, "SpawnLeft child template is not a block");
            Labels(o, l->textHealth, l->textHealth1, l->rb);
        }
        if (auto* r = o.GetComponent<SpawnRight>()) {
            for (const auto* c : {&r->Child1, &r->Child2})
                Expect(!*c || IsBlock(c->Get()), o, "SpawnRight child template is not a block");
            Labels(o, r->textHealth, r->textHealth1, r->rb);
        }
        // Unlike the two halves, Spawn3 needs its four parts set: IsBlock is false for an empty
        // reference.
        if (auto* s = o.GetComponent<Spawn3>()) {
            for (const auto* c : {&s->Child1, &s->Child2, &s->Child3, &s->Child4})
                Expect(IsBlock(c->Get()), o, "Spawn3 part template is not a block");
            Labels(o, s->textHealth, s->textHealth1, s->rb);
        }
        if (auto* m = o.GetComponent<Meteor>()) Expect(static_cast<bool>(m->rb), o, "Meteor.rb is not set");
        if (auto* m = o.GetComponent<Missiles>()) {
            // May be null; the two checks on it then both fail and are reported, without a crash.
            const GameObject* t = m->missileTemplate.Get();
            Expect(t && t->CompareTag(tag::kMissile), o, "Missiles.missileTemplate is not tagged \"missile\"");
            Expect(t && t->GetComponent<gc::RigidBody>(), o, "the missile template has no rigid body");
            Expect(HasTrigger(o), o, "the launcher has no trigger to take missiles back");
        }
        if (auto* g = o.GetComponent<GateManager>()) {
            Expect(g->texts && g->transformGate, o, "GateManager.texts or transformGate is not set");
            Expect(HasTrigger(o), o, "the gate has no trigger");
        }
        if (auto* l = o.GetComponent<LevelManager>()) {
            // Levels pick their objects by index: [0, 3) for pixel objects and backgrounds,
            // "Boss" - 1 for the first five bosses.
            Expect(l->pixelObject.size() >= 3 && l->backgroundObject.size() >= LevelManager::kBackgroundChoices &&
                       l->bossObject.size() >= LevelManager::kBossesInOrder,
                   o, "LevelManager has fewer pixel objects, backgrounds or bosses than the levels index");
            // Narrower than IsBlock: a SpawnRight or a Spawn3 on its own does not pass as a
            // level's pixel object.
            for (const auto& p : l->pixelObject)
                Expect(p && (p->GetComponent<EnemyManager>() || p->GetComponent<SpawnLeft>()), o,
                       "a pixel object carries neither EnemyManager nor SpawnLeft");
            for (const auto& b : l->bossObject) Expect(b && b->CompareTag(tag::kBoss), o, "a boss is not tagged \"Boss\"");
            for (const auto& b : l->backgroundObject) Expect(static_cast<bool>(b), o, "a background is not set");
        }
        if (auto* ui = o.GetComponent<UIManager>()) {
            // The level flow shows gate 0 (the multiplier) and gate 1 (the split gate); the
            // shop locks lockedButton 0 to 2.
            Expect(ui->gate.size() >= 2 && ui->gate[0] && ui->gate[0]->GetComponent<GateManager>() && ui->gate[1] &&
                       ui->gate[1]->GetComponent<GateManager1>(),
                   o, "UIManager.gate is not the multiplier gate then the split gate");
            // The size is tested first, so the indexing that follows stays within the vector.
            Expect(ui->lockedButton.size() >= 3 && ui->lockedButton[0] && ui->lockedButton[1] && ui->lockedButton[2], o,
                   "UIManager.lockedButton has fewer than three locks");
        }
        if (auto* c = o.GetComponent<CoinCollect>()) Expect(static_cast<bool>(c->coinTemplate), o, "CoinCollect.coinTemplate is not set");
        for (gc::Transform* c : o.transform().children()) Walk(*c->gameObject(), root);
    }

    // The four block scripts keep these references in fields of their own, so the callers pass
    // them in and share one check.
    void Labels(const GameObject& o, const gc::Ref<gc::TextLabel3D>& a, const gc::Ref<gc::TextLabel3D>& b,
                const gc::Ref<gc::RigidBody>& rb) {
        Expect(a && b, o, "a block's health labels are not set");
        Expect(static_cast<bool>(rb), o, "a block's rb is not set");
    }

    // Gates switch on children 0 to 3 by index; the split releases ammo1 and ammo2.
    void Bullet(const GameObject& o, const BulletController& b) {
        // The gate children are compared with this tag, so a Bullet1 with children tagged Bullet
        // fails.
        const std::string tag = o.tag();
        Expect(tag == tag::kBullet || tag == tag::kBullet1, o, "a bullet tagged neither Bullet nor Bullet1");
        Expect(HasTrigger(o), o, "the bullet has no trigger");
        Expect(b.speed > 0, o, "BulletController.speed is not set");
        const gc::Transform& t = o.transform();
        Expect(t.childCount() >= kGroupSize, o, "fewer than four children for the gates");
        // Bounded by both counts: with two children the check above fails once, and the loop still
        // examines those two without asking for a third.
        for (int i = 0; i < kGroupSize && i < t.childCount(); ++i) {
            const GameObject& c = *t.GetChild(i)->gameObject();
            const std::string at = "child " + std::to_string(i) + " (" + c.name() + ") ";
            Expect(!c.activeSelf(), o, at + "is active from the start: a gate adds nothing with it");
            Expect(c.CompareTag(tag), o, at + "is not a bullet of the same tag");
            Expect(HasTrigger(c), o, at + "has no trigger: it would hit nothing");
            // If a split piece sat among children 0 to 3, a gate would switch on the same object
            // that the split is meant to release. Pieces therefore come after these four or deeper
            // in the tree.
            Expect(&c != b.ammo1.Get() && &c != b.ammo2.Get(), o, at + "is a split piece");
        }
        for (const auto* piece : {&b.ammo1, &b.ammo2}) {
            const GameObject* p = piece->Get();
            // InTree accepts the bullet itself as part of its tree, hence the extra comparison
            // with &o.
            Expect(p && p != &o && InTree(o, p), o, "a split piece is not part of the bullet");
            // Nothing more can be asked of an unset piece; the failure is already recorded.
            if (!p) continue;
            Expect(!p->activeSelf(), o, "split piece " + p->name() + " is active from the start");
            Expect(p->GetComponent<gc::RigidBody>() != nullptr, o, "split piece " + p->name() + " has no rigid body");
            // The split detaches the pieces from the bullet, so they no longer vanish with it and
            // need a Lifetime with a positive time.
            const auto* end = p->GetComponent<gc::Lifetime>();
            Expect(end && end->seconds > 0, o, "split piece " + p->name() + " has no end of its own");
        }
        Expect(b.ammo1.Get() != b.ammo2.Get(), o, "ammo1 and ammo2 are the same piece");
    }

    void Shots(const GameObject& o, const ShotController& s) {
        // Either template may be unset, so both are tested before anything is read from them.
        const GameObject* a = s.bulletTemplates.Get();
        const GameObject* b = s.bulletTemplates1.Get();
        Expect(a && a->GetComponent<BulletController>() && b && b->GetComponent<BulletController>(), o,
               "a shot template is not a bullet");
        // Gates and blocks tell the two apart by tag.
        Expect(a && b && a->tag() != b->tag(), o, "both shot templates carry the same tag");
    }

    void Vehicle(const GameObject& o, const PlayerManager& pm) {
        // The vehicle's trigger tells pick-ups apart by tag.
        const struct {
            const char* field;
            // Holds a reference to the manager's own field, so the table copies no Ref and lives
            // only within this call.
            const gc::Ref<GameObject>& ref;
            std::string_view tag;
        } pickups[] = {{"freeze", pm.freeze, tag::kFreeze},
                       {"PowerUp", pm.PowerUp, tag::kPowerAmount},
                       {"TripleUp", pm.TripleUp, tag::kTripleAmount},
                       {"splitObject", pm.splitObject, tag::kSplitShot},
                       {"coin", pm.coin, tag::kCoin}};
        for (const auto& p : pickups) {
            // A vehicle may leave a pick-up unset; only those it names must have the right tag and
            // a rigid body.
            if (!p.ref) continue;
            Expect(p.ref->CompareTag(p.tag), o, std::string("PlayerManager.") + p.field + " is not tagged " + std::string(p.tag));
            Expect(p.ref->GetComponent<gc::RigidBody>() != nullptr, o, std::string("PlayerManager.") + p.field + " has no rigid body");
        }
        // Pop-ups flash the first world text in their tree.
        for (const auto* ui : {&pm.coinUI, &pm.powerUpUI, &pm.TimeFreezerUI, &pm.doubleShootUI, &pm.SplitUI})
            if (*ui) Expect((*ui)->GetComponentInChildren<gc::TextLabel3D>(true) != nullptr, o,
                            "a pick-up pop-up has no world text: " + (*ui)->name());
    }

    // A block on the cannon flashes the material slot of the cannon's first child.
    void Cannon(const GameObject& o) {
        Expect(o.GetComponent<gc::Collider>() != nullptr, o, "the cannon has no collider");
        // Tested for null before use, so a cannon without a body fails the slot check below and
        // does not crash.
        const gc::Transform* body = o.transform().GetChild(0);
        const auto* r = body ? body->gameObject()->GetComponent<gc::MeshRenderer>() : nullptr;
        Expect(r && r->HasSlot(block::kCannonBodySlot), o, "the cannon's first child has no body colour slot");
    }
};

class TemplateContract : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    // Built from the source directory fixed at compile time, so finding the files to check does
    // not depend on where the test is started.
    const fs::path assets = fs::path(GATECRASH_SOURCE_DIR) / "assets";

    TemplateContract() {
        std::string err;
        // Not an ASSERT, which cannot be used in a constructor; a failed start is reported and the
        // test body still runs.
        EXPECT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    }
    // Stops the runtime while it and the engine still exist; the members are destroyed after this
    // body.
    ~TemplateContract() override { runtime.Stop(); }

    // Looks at one folder without going into subfolders. A missing folder throws, so it cannot
    // pass for an empty one.
    static std::vector<fs::path> Files(const fs::path& dir) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") out.push_back(e.path());
        // Directory order is unspecified; sorting makes the failures come out in the same order on
        // each machine.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TemplateContract, EveryShippedTemplateResourceAndSceneGivesItsScriptsWhatTheyAddress) {
    Contracts contracts;
    int bullets = 0;
    for (const char* kind : {"templates", "resources"}) {
        for (const fs::path& f : Files(assets / kind)) {
            const std::string name = f.stem().string();
            gc::ObjectWorld& world = engine.world();
            // Both loaders take the bare name: templates/Bullet.json is asked for as Bullet.
            GameObject* root = std::string(kind) == "templates" ? world.LoadTemplate(name) : world.LoadResource(name);
            ASSERT_NE(root, nullptr) << f;
            // Counts only bullets at the root of a file, not the ones nested inside another
            // object.
            bullets += root->GetComponent<BulletController>() ? 1 : 0;
            contracts.Tree(*root, std::string(kind) + "/" + f.filename().string());
        }
    }
    // Fails when a bullet file is added or goes missing, so the expected number must change along
    // with the assets.
    EXPECT_EQ(bullets, 2);
    // These are loaded by constant, so a file renamed without its constant fails here even though
    // the loop above, which goes by file names, still passes.
    for (std::string_view r : {resource::kExplosion, resource::kHit1, resource::kCons, resource::kDie, resource::kExp,
                               resource::kConsss})
        EXPECT_NE(engine.world().LoadResource(r), nullptr) << r;
    for (const fs::path& f : Files(assets / "scenes")) {
        if (f.filename() == "build.json") continue;
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadFileNow(f.string(), &err)) << f << ": " << err;
        for (GameObject* root : engine.world().Roots()) contracts.Tree(*root, "scenes/" + f.filename().string());
    }
    // A floor that keeps the test from passing when the walk found little or nothing to check.
    EXPECT_GT(contracts.checked, 100);
    // Comparing the whole vector, not just its size, makes a failure print the recorded messages.
    EXPECT_EQ(contracts.broken, std::vector<std::string>{});
}

}  // namespace
}  // namespace game
