#include "game/level/LevelManager.h"

#include <algorithm>
#include <string>

#include "game/enemies/EnemyManager.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/level/Analytics.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/core/Log.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {
using gc::StoredSettings;

int Stored(std::string_view key) { return StoredInt(key); }

// The block script on the object a Child1/Child2 template reference names, or nullptr.
template <class Block>
Block* BlockOn(const gc::Ref<gc::GameObject>& child) {
    gc::GameObject* o = child.Get();
    return o ? o->GetComponent<Block>() : nullptr;
}

// A level set-up write: health and, when asked, both labels as a decimal integer. A block
// the object lacks is skipped, so one malformed template cannot stop the level's build.
template <class Block>
void SetHealth(Block* block, int health, bool labels) {
    if (!block) return;
    block->health = static_cast<float>(health);
    if (!labels) return;
    const std::string text = std::to_string(health);
    if (auto* t = block->textHealth.Get()) t->text = text;
    if (auto* t = block->textHealth1.Get()) t->text = text;
}

// The halves a splitting block clones on death: SpawnRight on Child1, SpawnLeft on Child2.
template <class Block>
SpawnRight* RightHalf(Block* block) { return block ? BlockOn<SpawnRight>(block->Child1) : nullptr; }
template <class Block>
SpawnLeft* LeftHalf(Block* block) { return block ? BlockOn<SpawnLeft>(block->Child2) : nullptr; }

// Pieces that die when one object of each kind is fully destroyed: 7, 3, 1.
int PiecesOf(int kind) { return kind == 0 ? 7 : kind == 1 ? 3 : 1; }

void SetDieCube(int n) {
    if (auto* pm = PlayerManager::instance.Get()) pm->dieCube = n;
}
}  // namespace

void LevelManager::Fields(gc::FieldVisitor& v) {
    v("levelCount", levelCount);
    v("pixelObject", pixelObject);
    v("bossObject", bossObject);
    v("backgroundObject", backgroundObject);
    v("lv1F", lv1F);
}

void LevelManager::Bind(gc::Bindings& b) {
    b.Seq("CustomTimeSpawner", &LevelManager::CustomTimeSpawner);
    b.Op("UltimateNexter", &LevelManager::UltimateNexter);
    b.Op("ChangeBg", &LevelManager::ChangeBg);
}

void LevelManager::OnCreate() {
    instance = this;
    // Seeding already at creation: every script of the scene is created before any first
    // frame runs, so the UI's first frame reads "levelCount" 1 on a first run whatever the
    // order of the scene's objects. Seeds never overwrite, so the first frame's repeat is free.
    SeedLevelKeys();
}

void LevelManager::SeedLevelKeys() {
    SeedInt(key::kLevelCount, key::kLevelCountSeed);
    SeedInt(key::kLevelPower, key::kLevelPowerSeed);
    SeedInt(key::kBoss, key::kBossSeed);
    SeedInt(key::kBackGround, key::kBackGroundSeed);
}

void LevelManager::OnFirstFrame() {
    SeedLevelKeys();
    int index = Stored(key::kBackGround);
    if (index < 0 || index >= static_cast<int>(backgroundObject.size())) {
        gc::Log::Error("LevelManager: stored BackGround " + std::to_string(index) + " is not one of the " +
                       std::to_string(backgroundObject.size()) + " backgrounds; showing background 0");
        index = 0;
    }
    ShowBackground(index);
}

void LevelManager::ShowBackground(int index) {
    for (auto& bg : backgroundObject)
        if (auto* o = bg.Get()) o->SetActive(false);
    if (index >= 0 && index < static_cast<int>(backgroundObject.size()))
        if (auto* o = backgroundObject[index].Get()) o->SetActive(true);
}

void LevelManager::StoreActiveBackground() {
    // Ascending order: with several active, the highest index is the one kept.
    for (size_t i = 0; i < backgroundObject.size(); ++i)
        if (auto* o = backgroundObject[i].Get(); o && o->activeSelf())
            StoredSettings::SetInt(key::kBackGround, static_cast<int>(i));
}

void LevelManager::OnFrame() {
    levelCount = Stored(key::kLevelCount);
    if (Stored(key::kLevelCount) == 1 && gc::Input::GetButton(button::kFire1) && !lv1F) PlaceLevelOneBlock();
}

void LevelManager::PlaceLevelOneBlock() {
    gc::GameObject* block = Place(pixelObject, 1, {0, kRaise, 0});
    const int power = Stored(key::kLevelPower);
    if (block) {
        auto* whole = block->GetComponent<EnemyManager>();
        SetHealth(whole, power, false);
        SetHealth(RightHalf(whole), power / 2, false);
        SetHealth(LeftHalf(whole), power / 2, false);
    }
    SetDieCube(3);  // the block and its two halves
    lv1F = true;
}

void LevelManager::OnAppQuit() { StoreActiveBackground(); }

void LevelManager::UltimateNexter() { StartSequence(seq::kCustomTimeSpawner); }

void LevelManager::ChangeBg() {
    if (Stored(key::kLevelCount) % 2 != 0) return;
    // A scene with fewer backdrops than choices still always shows one.
    const int choices = std::min(kBackgroundChoices, static_cast<int>(backgroundObject.size()));
    ShowBackground(gc::Random::Range(0, choices));
    StoreActiveBackground();
}

gc::GameObject* LevelManager::Place(const std::vector<ObjectRef>& list, int index, gc::Vec3 offset) {
    const gc::GameObject* tmpl = index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
    if (!tmpl) {
        gc::Log::Error("LevelManager: no template at index " + std::to_string(index) + " to place");
        return nullptr;
    }
    const gc::Vec3 at = transform()->position() + offset;
    return gc::Engine::Current().world().Clone(*tmpl, at, gc::Quat::Euler(kPlaceX, kPlaceY, kPlaceZ));
}

void LevelManager::CustomObjectSpawn(gc::GameObject& pixObj, int powerLevel) {
    const int p = powerLevel;
    const std::string& name = pixObj.name();
    if (name == clone::kDordeBolunen) {
        gc::Log::Write("4 e DENK GELD\xEF\xBF\xBDN");
        auto* whole = pixObj.GetComponent<EnemyManager>();
        SpawnRight* right = RightHalf(whole);
        SpawnLeft* left = LeftHalf(whole);
        SetHealth(whole, 2 * p, true);
        SetHealth(right, p, true);
        SetHealth(left, p, true);
        SetHealth(RightHalf(right), p / 2, true);
        SetHealth(LeftHalf(right), p / 2, true);
        SetHealth(RightHalf(left), p / 2, true);
        SetHealth(LeftHalf(left), p / 2, true);
    }
    if (name == clone::kIkiyeBolunen) {
        gc::Log::Write("2 e DENK GELD\xEF\xBF\xBDN");
        auto* whole = pixObj.GetComponent<EnemyManager>();
        SetHealth(whole, 2 * p, true);
        SetHealth(RightHalf(whole), p, true);
        SetHealth(LeftHalf(whole), p, true);
    }
    if (name == clone::kBolunemeyen) {
        gc::Log::Write("0 e DENK GELD\xEF\xBF\xBDN");
        SetHealth(pixObj.GetComponent<SpawnLeft>(), 2 * p, true);
    }
}

void LevelManager::PlaceBoss(int randomObj) {
    SetDieCube(1);
    const int b = Stored(key::kBoss);
    gc::GameObject* boss = nullptr;
    if (b >= 1 && b <= kBossesInOrder) boss = Place(bossObject, b - 1, {});
    else if (b > kBossesInOrder) boss = Place(bossObject, randomObj, {});
    if (boss) {
        if (auto* pm = PlayerManager::instance.Get()) {
            gc::Engine& engine = gc::Engine::Current();
            pm->bossSize = static_cast<int>(engine.world().FindWithTag(tag::kPixel).size());
            const auto& bosses = engine.world().FindWithTag(tag::kBoss);
            pm->Boss.assign(bosses.begin(), bosses.end());
        }
    }
    StoredSettings::SetInt(key::kBoss, SaturatingAdd(b, 1));
}

gc::Sequence LevelManager::CustomTimeSpawner() {
    Analytics::LevelStarted(Stored(key::kLevelCount));
    int randomObj = 0;
    if (Stored(key::kLevelCount) == 2) {
        randomObj = gc::Random::Range(1, 3);  // level 2 never uses the four-way kind
        gc::Log::Write(std::to_string(randomObj) + "randomobj");
    } else {
        randomObj = gc::Random::Range(0, 3);
    }
    // The scan of levels 0, 1, 2, ... builds the level whose number the stored "levelCount"
    // holds when the scan gets there, read anew at each step, so a level advanced during the
    // placement waits is built as well; it reaches every stored level (from 100 on too). The
    // steps between two matches match nothing and are skipped: the number is only changed
    // during the waits, and counting up to a huge stored level would take seconds in one frame.
    for (int i = 0;; ++i) {
        const int level = Stored(key::kLevelCount);  // at most kMaxLevelCount, so ++i stays an int
        if (level < i) break;
        i = level;
        if (IsBossLevel()) {
            PlaceBoss(randomObj);
            co_return;
        }
        const int randomObjCount = gc::Random::Range(2, 4);
        gc::Log::Write(std::to_string(randomObjCount));
        if (randomObjCount == 2) {
            for (int j = 0; j < 2; ++j) {
                ObjectRef pixObj = Place(pixelObject, randomObj, {j + 2.0f, kRaise, 0});
                co_await gc::Wait(kPlacementDelay);
                SetDieCube(PiecesOf(randomObj) * 2);
                // An object destroyed during its wait is skipped; the rest are still placed.
                if (auto* o = pixObj.Get()) CustomObjectSpawn(*o, Stored(key::kLevelPower) / 4);
            }
        }
        if (randomObjCount == 3) {
            for (int j = 0; j < 3; ++j) {
                ObjectRef pixObj = Place(pixelObject, randomObj, {j + 1.5f, kRaise, 0});
                co_await gc::Wait(kPlacementDelay);
                SetDieCube(PiecesOf(randomObj) * 3);
                if (auto* o = pixObj.Get()) CustomObjectSpawn(*o, Stored(key::kLevelPower) / 6);
            }
        }
    }
}

}  // namespace game
