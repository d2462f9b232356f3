#pragma once
// The half that flies off towards +x (Child1 of a splitting block). Kicked up and to +x on its
// first frame; may drop the split shot (below 5); splits again only when `childSpawn` is set.
#include "game/enemies/BlockScript.h"

namespace game {

class SpawnRight : public BlockScript<SpawnRight> {
public:
    static constexpr const char* kTypeName = "SpawnRight";

    static constexpr BlockRules kRules{.hitLifetime = 2,
                                       .pulseUp = 3.2f,
                                       .pulseRest = 3.0f,
                                       .bulletDelay = 0.21f,
                                       .groundTorque = -4,
                                       .groundForce = {20, 0, 0},
                                       .flash = Flash::Long};
    static constexpr float kKick = -150;               // x the block's forward: up when placed
    static constexpr gc::Vec3 kStartVelocity{1.2f, 0, 0};
    static constexpr float kSplitBelow = 5;
    static constexpr int kNoDropLevel = 10;
    static constexpr float kSplitLifetime = 5;
    static constexpr float kConsLifetime = 2;
    static constexpr float kDieLifetime = 1;           // "Die"
    static constexpr float kChildRise = 2;

    static inline gc::Instance<SpawnRight> instance;

    // rb, health, textHealth, textHealth1, jumpForce, rightSpeed, lefttSpeed: the skeleton's.
    bool flag2 = false;       // while set, every hit costs exactly 5
    bool flagDie = false;     // latch: counted in destroyCube
    bool flag1 = false;       // latch: split shot dropped
    int i = 0;                // flash cycles done
    gc::Ref<gc::Material> Cannon;
    float Dmg = 0;
    bool isPower = false;     // not used
    gc::Ref<gc::GameObject> Child1;  // a SpawnRight
    gc::Ref<gc::GameObject> Child2;  // a SpawnLeft
    bool childSpawn = false;  // whether death clones Child1 and Child2

    void Fields(gc::FieldVisitor& v) override;
    void OnFirstFrame() override;

protected:
    virtual void Die();

private:
    friend class BlockScript<SpawnRight>;
    void DropPickUps(PlayerManager* pm);
};

}  // namespace game
