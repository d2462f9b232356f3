#pragma once
// The strings through which scripts and scene data find each other: tags, clone names,
// resource templates, animation booleans, the fire button, sequences started by name and
// scene build indices. All are compared exactly; a scene that spells one differently simply
// gets no reaction.
#include <string_view>

namespace game::tag {
inline constexpr std::string_view kBullet = "Bullet";
inline constexpr std::string_view kBullet1 = "Bullet1";
inline constexpr std::string_view kOutLine = "OutLine";
inline constexpr std::string_view kGate = "Gate";
inline constexpr std::string_view kCannon = "cannon";
inline constexpr std::string_view kWall = "wall";
inline constexpr std::string_view kGround = "ground";
inline constexpr std::string_view kMissile = "missile";
inline constexpr std::string_view kFreeze = "freeze";
inline constexpr std::string_view kPowerAmount = "PowerAmount";
inline constexpr std::string_view kTripleAmount = "TripleAmount";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kSplitShot = "SplitShot";
inline constexpr std::string_view kCube = "Cube";
inline constexpr std::string_view kPixel = "pixel";
inline constexpr std::string_view kBoss = "Boss";
}  // namespace game::tag

// Names of pixel-object clones (template name + "(Clone)").
namespace game::clone {
inline constexpr std::string_view kDordeBolunen = "DordeBolunen(Clone)";
// The third character is U+FFFD, exactly as the template is named.
inline constexpr std::string_view kIkiyeBolunen = "Ik\xEF\xBF\xBDyeBolunen(Clone)";
inline constexpr std::string_view kBolunemeyen = "Bolunemeyen(Clone)";
}  // namespace game::clone

// Resource templates loaded by name.
namespace game::resource {
inline constexpr std::string_view kExplosion = "Explosion";
inline constexpr std::string_view kHit1 = "Hit1";
inline constexpr std::string_view kCons = "Cons";
inline constexpr std::string_view kDie = "Die";
inline constexpr std::string_view kExp = "exp";
inline constexpr std::string_view kConsss = "Consss";
}  // namespace game::resource

// Booleans of the vehicle's animation controller.
namespace game::anim {
inline constexpr std::string_view kInput0 = "Input0";
inline constexpr std::string_view kInput1 = "Input1";
}  // namespace game::anim

namespace game::button {
inline constexpr std::string_view kFire1 = "Fire1";
}  // namespace game::button

// Timed sequences started by name, and the one delayed call by name.
namespace game::seq {
inline constexpr std::string_view kCustomTimeSpawner = "CustomTimeSpawner";
inline constexpr std::string_view kLoadSceneAsync = "LoadSceneAsync";
inline constexpr std::string_view kSplitMechanic = "SplitMechanic";
inline constexpr std::string_view kSetActive = "SetActive";
inline constexpr std::string_view kSetActive1 = "SetActive1";
inline constexpr std::string_view kSetActive2 = "SetActive2";
inline constexpr std::string_view kSetActive3 = "SetActive3";  // factor two, "Bullet1" only
inline constexpr std::string_view kColorChange = "ColorChange";
inline constexpr std::string_view kRigidChange = "RigidChange";
inline constexpr std::string_view kNormalFight = "NormalFight";
inline constexpr std::string_view kBossFight = "BossFight";
inline constexpr std::string_view kWin = "Win";
inline constexpr std::string_view kCubeDestroy = "cubeDestroy";
inline constexpr std::string_view kTriple = "Triple";
inline constexpr std::string_view kSplit = "Split";
inline constexpr std::string_view kFinal = "Final";
inline constexpr std::string_view kFadeOutStartVideo = "FadeOutStartVideo";  // a delayed call
}  // namespace game::seq

// Scene build indices.
namespace game::scene {
inline constexpr int kGame = 1;  // vehicle, level manager, UI
}  // namespace game::scene
