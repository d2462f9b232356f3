#pragma once
// The pieces the block scripts (EnemyManager, SpawnLeft, SpawnRight, Spawn3) and the meteor
// are made of: the health text, the loss on reaching the cannon, the wall and ground pushes,
// the hit pulse, clones, and the cannon's flashing body colour. BlockScript.h puts them
// together in the order every block follows; the numbers come from each class.
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {
class Collider;
class Material;
class MeshRenderer;
class RigidBody;
class TextLabel3D;
}  // namespace gc

namespace game {
class PlayerManager;
}

namespace game::block {

inline constexpr gc::Vec3 kPieceEuler{90, 180, 0};   // placement of halves, quarters, triple pick-ups
inline constexpr gc::Vec3 kPickupEuler{90, 0, 0};    // coins, freeze and split pick-ups
inline constexpr float kBulletHitCost = 5;           // one hit while the vehicle's power-up runs
inline constexpr float kPulseSeconds = 0.2f;         // each half of the hit pulse
inline constexpr gc::Color kFlashRed{1, 0, 0, 1};
inline constexpr gc::Color kLabelWhite{1, 1, 1, 1};
inline constexpr int kFlashCycles = 3;               // flash and freeze stop once `i` exceeds it
inline constexpr int kCannonBodySlot = 3;            // the cannon body colour on its first child
inline constexpr float kCannonFreezeSeconds = 3;

// The vehicle, or null in a scene that has none (an enemy sandbox): blocks there still take
// hits, show them and break, with nothing counted or dropped.
PlayerManager* Vehicle();

// The shortest text that reads back as the same float, always with a "." ("12", "2.5", "-2").
std::string HealthText(float health);
void ShowHealth(const gc::Ref<gc::TextLabel3D>& first, const gc::Ref<gc::TextLabel3D>& second,
                float health);
void SetLabelColor(const gc::Ref<gc::TextLabel3D>& label, gc::Color c);

// The level is lost: logs "gameover", requests the fail panel, shows it and hides the in-game
// UI, starts the block's "ColorChange" (with the cannon) and "RigidChange" by name, stops the
// steering, sets the vehicle idle and marks the level decided.
void ReachCannon(gc::Behaviour& block, gc::Collider& cannon);

// Pushes a block back towards the middle: -rightSpeed on the +x side, +lefttSpeed otherwise
// (x = 0 counts as the left). With turnBack, a block going out too fast for that push to turn
// it stops going out first. A null log writes nothing.
void WallPush(const gc::Transform& block, gc::RigidBody& rb, int rightSpeed, int lefttSpeed,
              const char* rightLog, const char* leftLog, bool turnBack = true);

// While a block stays in the ground and falls, or stays in a wall and heads out of the lane,
// its landing or wall push is due again. Both are triggers, so one push on entry is all a
// block gets: one frozen in the step it landed came out of the freeze at rest inside the
// ground and fell through it, and one released in a wall could drift out of the lane.
bool PushedAgain(const gc::Transform& block, const gc::RigidBody& rb, const gc::GameObject& other);

// Landing: asks for a camera shake (when the scene has one), bounces up with jumpForce losing any z motion, damps the
// spin by torqueFactor x angular velocity and gives the block its sideways force.
void Land(gc::RigidBody& rb, float jumpForce, float torqueFactor, gc::Vec3 force);

// The hit pulse: local scale to `up`, then back to `rest`, uniformly, 0.2 s each.
void Pulse(gc::Transform& block, float up, float rest);

// Clones a template at a position rotated by Euler degrees; destroyed `lifetime` seconds later
// when it is not negative. An empty template is logged and skipped, so a death always finishes.
gc::GameObject* Spawn(const gc::Ref<gc::GameObject>& tmpl, gc::Vec3 position, gc::Vec3 euler,
                      float lifetime);
// Clones the named resource template with no rotation; destroyed after `lifetime` as above.
gc::GameObject* SpawnResource(std::string_view name, gc::Vec3 position, float lifetime);
inline constexpr float kKeep = -1;  // lifetime: never destroyed by the block

// The body colour of the vehicle, which the flash turns red and back. It writes the renderer's
// own copy of slot 3 on the cannon's first child, never the shared material that `normal`
// names, so restoring that material's colour really restores the vehicle. The renderer is
// looked up anew at each use; when the cannon has none, only the label flashes and one line
// says why.
class CannonBody {
public:
    CannonBody(gc::Collider* cannon, const gc::Ref<gc::Material>& normal);
    void Red();
    void Normal();

private:
    gc::MeshRenderer* Find();
    gc::Ref<gc::Collider> cannon_;
    gc::Ref<gc::Material> normal_;
    bool reported_ = false;
};

// The freeze on reaching the cannon: the rigid body on the block's own object (looked up, not
// the `rb` field) is held still, then freed to move but not to turn.
void FreezeAll(gc::Behaviour& block);
void FreeMoveKeepUpright(gc::Behaviour& block);

}  // namespace game::block
