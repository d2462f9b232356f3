#pragma once
// The half that flies off towards -x (Child2 of a splitting block), and the whole object of
// the kind that does not split. Kicked up and to -x on its first frame; may drop a triple shot
// (below 5) and, once per scene load, a freeze (at exactly 12); splits again only when
// `childSpawn` is set. Drops no coins.
#include "game/enemies/BlockScript.h"

namespace game {

class SpawnLeft : public BlockScript<SpawnLeft> {
public:
    static constexpr const char* kTypeName = "SpawnLeft";

    static constexpr BlockRules kRules{.hitLifetime = 2,
                                       .pulseUp = 3.2f,
                                       .pulseRest = 3.0f,
                                       .bulletDelay = 0.21f,
                                       .leftLog = nullptr,
                                       .groundTorque = -4,
                                       .groundForce = {-20, 0, 0},
                                       .flash = Flash::Long};
    static constexpr float kKick = -150;               // x the block's forward: up when placed
    static constexpr gc::Vec3 kStartVelocity{-1.2f, 0, 0};
    static constexpr float kTripleBelow = 5;
    static constexpr int kNoDropLevel = 10;
    static constexpr float kTripleLifetime = 5;
    static constexpr float kFreezeAt = 12;             // exactly: health after the hit
    static constexpr float kFreezeLifetime = 4;
    static constexpr float kConsLifetime = 2;
    static constexpr float kDieLifetime = 1;           // "Die"
    static constexpr float kChildRise = 2;

    static inline gc::Instance<SpawnLeft> instance;

    // rb, health, textHealth, textHealth1, jumpForce, rightSpeed, lefttSpeed: the skeleton's.
    bool flag1 = false;       // latch: triple shot dropped
    bool flagfreeze = false;  // latch: freeze dropped
    bool flag2 = false;       // while set, every hit costs exactly 5
    bool flagDie = false;     // latch: counted in destroyCube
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
    friend class BlockScript<SpawnLeft>;
    void DropPickUps(PlayerManager* pm);
};

}  // namespace game
