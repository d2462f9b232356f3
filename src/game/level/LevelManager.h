#pragma once
// The level's content: seeds the level keys, shows the stored background, places the one
// block of level 1 at the first held fire button, builds every later level (two or three
// pixel objects of one kind, or a boss every fifth level) in the "CustomTimeSpawner"
// sequence, and re-chooses the background between levels. The level manager's own object is
// the spawn origin.
#include <vector>

#include "platform/core/Engine.h"

namespace game {

class LevelManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelManager";
    using ObjectRef = gc::Ref<gc::GameObject>;

    static constexpr float kPlacementDelay = 0.4f;  // seconds between a clone and its health
    static constexpr float kRaise = 2;              // objects appear this far above the origin
    static constexpr int kBackgroundChoices = 3;    // ChangeBg draws from [0, 3)
    static constexpr int kBossesInOrder = 5;        // "Boss" 1..5 picks bossObject[Boss - 1]
    // Every placed object is rotated by these Euler angles (degrees).
    static constexpr float kPlaceX = 90, kPlaceY = 180, kPlaceZ = 0;

    static inline gc::Instance<LevelManager> instance;

    int levelCount = 0;                     // copy of the stored "levelCount"; nothing reads it
    std::vector<ObjectRef> pixelObject;     // templates: 0 four-way, 1 two-way, 2 no split
    std::vector<ObjectRef> bossObject;      // templates: at least five bosses
    std::vector<ObjectRef> backgroundObject;  // scene objects, at least three
    bool lv1F = false;                      // the level-1 block is placed in this scene

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAppQuit() override;

    // Starts the level's build; called by the level start from level 2 on.
    void UltimateNexter();
    // Re-chooses the background on leaving an even level.
    void ChangeBg();
    // Writes the health of a placed pixel object and its split children, chosen by its name.
    void CustomObjectSpawn(gc::GameObject& pixObj, int powerLevel);
    gc::Sequence CustomTimeSpawner();

private:
    void SeedLevelKeys();
    void ShowBackground(int index);
    void StoreActiveBackground();
    void PlaceLevelOneBlock();
    gc::GameObject* Place(const std::vector<ObjectRef>& list, int index, gc::Vec3 offset);
    void PlaceBoss(int randomObj);
};

}  // namespace game
