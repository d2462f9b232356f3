#pragma once
// The vehicle, and the hub of a running level: the counters and flags that bullets, gates,
// enemies, the level manager and the UI read and write through PlayerManager::instance.
// Per frame it fires, eases the camera, keeps the vehicle in the lane, follows the pointer
// with its animation and wheels, and starts the sequences that decide the level. Pick-ups that
// enter its trigger are taken in PlayerManagerPickups.cpp.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/UiImage.h"

namespace game {

class CoinCollect;
class ShotController;

class PlayerManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerManager";
    using ObjectRef = gc::Ref<gc::GameObject>;
    using ObjectList = std::vector<ObjectRef>;

    static constexpr float kCameraEase = 1.5f;  // fraction of the remaining distance per second
    static constexpr float kLaneLimit = 5.0f;
    static constexpr float kLaneClamp = 4.99f;
    static constexpr float kMuzzleLifetime = 1.0f;
    static constexpr float kSplitSpread = 0.4f;
    static constexpr int kRewardBonusMin = 10, kRewardBonusMax = 20;  // [min, max)
    // The level end: how long each check lags its start, and the win panel's animation.
    static constexpr float kNormalFightDelay = 3, kBossFightDelay = 5;
    static constexpr float kCelebrationDelay = 2, kConfettiSeconds = 1, kNextButtonDelay = 5;
    static constexpr float kEffectLifetime = 3;  // boss explosion clones and boss drops
    static constexpr int kBossBoomedCount = 80;  // what the win panel shows after a boss
    static constexpr float kCoinPopWait = 0.1f, kCoinPopSeconds = 0.1f, kCoinPopScale = 0.2f;
    static constexpr float kCoinFlightWait = 0.05f, kCoinShrinkSeconds = 1.5f, kCoinFlightEase = 6;
    static constexpr float kCounterRest = 0.23f, kCounterThrob = 0.3f, kCounterSeconds = 0.2f;
    // Pick-ups: the pop-up above the vehicle, the freeze and power-up times, the coin's worth.
    static constexpr gc::Vec3 kPopUpOffset{1.2f, 2, 0}, kPopUpRise{2, 2, 0};
    static constexpr float kPopUpRate = 0.5f, kPopUpFlash = 0.4f;  // lives 2 s, flashes every 0.8 s
    static constexpr float kFreezeRate = 0.5f, kFreezeSeconds = 2, kPowerSeconds = 4;
    static constexpr int kCoinValue = 2;
    static constexpr int kNoPowerUpLevel = 3;  // a stored "Level" of 3 takes no power-up

    static inline gc::Instance<PlayerManager> instance;

    float Speed = 0;        // not used
    float swerveSpeed = 0;  // not used: steering has its own
    float lerpSpeed = 0;    // not used: the camera eases at kCameraEase
    int collectedCoin = 0;  // not used
    bool isStart = false;   // the level is running
    ObjectRef cameraPos;    // camera target while running
    ObjectRef cameraPos1;   // camera target while waiting, from level 2 on
    bool lastFinish = false;  // not used
    ObjectList Boss;          // entry 0 is the boss
    ObjectRef freeze;         // pick-up templates
    ObjectRef PowerUp;        // not used
    ObjectRef TripleUp;
    ObjectRef splitObject;
    int objectCount = 0;  // not used
    bool flag1 = false;   // not used
    bool flag2 = false, flag3 = false, flag4 = false, flag5 = false, flag6 = false;  // boss coin drops
    ObjectRef firePos;   // centre: normal mode, middle of split mode
    ObjectRef firePos1;  // multi-shot
    ObjectRef firePos2;  // multi-shot
    ObjectRef firePos3;  // split, angled to -x
    ObjectRef firePos4;  // split, angled to +x
    ObjectRef firePos5;  // multi-shot with multi >= 2
    gc::Ref<ShotController> ShootController;
    float fireRate = 0.5f;  // seconds of game time between shots
    float nextFire = 0;     // game time after which the next shot may leave
    bool isFire = false;    // multi-shot mode
    ObjectList pixelSize;   // the boss's remaining cubes ("pixel")
    ObjectList randomObject;  // not used
    ObjectRef coin;           // template
    ObjectList cube;          // every "Cube" object
    bool Deneme1 = false, Deneme2 = false, Deneme3 = false;  // boss pick-up drop latches
    ObjectRef handle;  // hint shown while waiting for the start
    bool isCube = false;  // CubeStart has run in this level
    bool isPumkin = false;  // not used
    bool isCamera = false;  // not used
    int randomPumpkin = 0;  // index into pixelSize
    float wheelSpinSpeed = 0;  // 0 to 5
    ObjectRef wheel1;
    ObjectRef wheel2;
    gc::Vec3 wheel1Vector;  // degrees per second about the wheel's own axes
    gc::Vec3 wheel2Vector;
    int destroyCube = 0;  // blocks destroyed in this level
    int dieCube = 0;      // blocks the level requires
    float oldPositionX = 0;
    ObjectRef freezeUi;
    gc::Ref<gc::UiImage> image;  // fills of the freeze timer
    gc::Ref<gc::UiImage> image1;
    ObjectRef coinUI;  // pick-up pop-up templates
    ObjectRef powerUpUI;
    ObjectRef TimeFreezerUI;
    ObjectRef doubleShootUI;
    ObjectRef SplitUI;
    ObjectRef WorldSpaceCanvas;
    gc::Ref<CoinCollect> coinCollect;  // the coin fly-to-counter script
    ObjectRef confetti;
    bool final = false;  // the level is decided, won or lost
    int bulletCount = 0;  // not used
    int goldSayi = 0;     // coins picked up
    int randomsayi = 0;   // reward bonus drawn on the first frame
    bool money = false;   // the level reward has been paid
    ObjectRef finalCoinUI;
    ObjectList finalCoin;
    float fail = 0;  // completion percentage of a lost level
    bool isFail = false;  // request to fill the fail panel
    bool exp = true;  // the boss's explosion has happened
    bool isSplipShot = false;  // split mode
    int multi = 0;  // triple pick-ups taken in this level
    bool levelfinal = false;  // the win has been registered
    bool ınc = false;  // cleared on next level; not used otherwise
    bool NormalFightFlag = false;  // while set, NormalFight ends at once
    ObjectList pixelObject;  // not used
    bool basbool = false;
    int bossSize = 0;  // the boss's cube count at placement
    bool bossSizeFlag = false;  // not used
    ObjectList finalCoinTransform;  // home positions of the reward coins
    gc::Ref<gc::Component> AtesEtme;  // audio source; not used
    ObjectRef finalSound;
    ObjectRef failSound;
    bool tripleBool = false, tripleBool1 = false, splitBool = false;  // drop latches
    bool bossBool = false;
    bool pixelSizeBool = false;  // not used
    bool nflag = false;  // not used
    bool mflag = false;  // not used

    void Fields(gc::FieldVisitor& v) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void Bind(gc::Bindings& b) override;
    // A pick-up entering the vehicle: recognised by its tag, removed, shown, applied.
    void OnTriggerEntry(gc::Collider& other) override;

    // Frees the level's "Cube" objects to move (but not to turn) when the level starts.
    void CubeStart();
    // Tween callback of the win panel's coin counter: back to its resting size after a throb.
    void FinalCoinUiRest();
    // Kept from the vehicle's first design; nothing calls them.
    void DoDelayAction(float delayTime);
    void updateWheel(const gc::WheelCollider& col, gc::Transform& trans);

    // The pick-up pop-up's animation (started with the pop-up's clone) and the freeze of the
    // "Cube" objects; both are started from the sequence value.
    gc::Sequence coinUiBehavior(ObjectRef coinUI);
    gc::Sequence Cube();
    gc::Sequence DelayAction(float delayTime);

    // The level's blocks are all gone (what a win waits for).
    bool AllRequiredDestroyed() const;

private:
    // Started by name from the trigger entry.
    gc::Sequence Win();
    gc::Sequence cubeDestroy();
    gc::Sequence Triple();
    gc::Sequence Split();
    void ShowPopUp(const ObjectRef& tmpl);
    bool TakenAlready(gc::GameObject& pickUp);
    // Started by name ("NormalFight", "BossFight" every frame; "Final" by those two on a win).
    gc::Sequence NormalFight();
    gc::Sequence BossFight();
    gc::Sequence Final();
    // Parts of BossFight and Final without waits.
    gc::GameObject* ActiveBoss() const;
    void BossExplodes();
    void BossDrops();
    void CoinDrop(gc::Vec3 at);
    void WinCounters();
    void StepCoinTowards(size_t m, gc::Vec3 target);
    void FailDisplay();
    void Refresh();
    void Firing();
    void CameraAndWaiting();
    void StartLevelEndSequence();
    void KeepInLane();
    void AnimationAndWheels();
    void MuzzleEffect(const ObjectRef& at);
    void EaseCameraTowards(const ObjectRef& target);

    // Pick-ups taken but not yet removed: the vehicle's two trigger volumes may both report one.
    ObjectList taken_;
};

}  // namespace game
