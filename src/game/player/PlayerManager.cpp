/*
 * Runs the player's vehicle frame by frame: firing, camera, lane limits, wheels and the start of
 * the level-end sequences. OnFrame's order matters, because Refresh fetches the fire rate and the
 * tagged objects that the later steps use, and CameraAndWaiting settles the waiting flags before a
 * fight sequence is started. The UI scripts steer it from outside through isStart, final, isFire
 * and isSplipShot, which decide what the steps do.
 */
#include "game/player/PlayerManager.h"

#include "game/effects/CoinCollect.h"
#include "game/player/ShotController.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"

namespace game {
namespace {

float GameTime() { return static_cast<float>(gc::Time::time()); }

void CopyInto(PlayerManager::ObjectList& out, const std::vector<gc::GameObject*>& found) {
    // assign replaces the whole list, so objects that the latest search did not find drop out.
    out.assign(found.begin(), found.end());
}

}  // namespace

// nextFire, oldPositionX and randomsayi go through State; the code below gives each of them a new
// value while the game runs.
void PlayerManager::Fields(gc::FieldVisitor& v) {
    v("Speed", Speed);
    v("swerveSpeed", swerveSpeed);
    v("lerpSpeed", lerpSpeed);
    v("isStart", isStart);
    v("cameraPos", cameraPos);
    v("cameraPos1", cameraPos1);
    v("Boss", Boss);
    v.Asset("freeze", freeze);
    v.Asset("PowerUp", PowerUp);
    v.Asset("TripleUp", TripleUp);
    v.Asset("splitObject", splitObject);
    v("objectCount", objectCount);
    v("flag2", flag2);
    v("flag3", flag3);
    v("flag4", flag4);
    v("flag5", flag5);
    v("flag6", flag6);
    v("firePos", firePos);
    v("firePos1", firePos1);
    v("firePos2", firePos2);
    v("firePos3", firePos3);
    v("firePos4", firePos4);
    v("firePos5", firePos5);
    v("ShootController", ShootController);
    v("fireRate", fireRate);
    v.State("nextFire", nextFire);
    v("isFire", isFire);
    v("pixelSize", pixelSize);
    v("randomObject", randomObject);
    v.Asset("coin", coin);
    v("cube", cube);
    v("Deneme1", Deneme1);
    v("Deneme2", Deneme2);
    v("Deneme3", Deneme3);
    v("handle", handle);
    v("isCube", isCube);
    v("isPumkin", isPumkin);
    v("isCamera", isCamera);
    v("randomPumpkin", randomPumpkin);
    v("wheelSpinSpeed", wheelSpinSpeed);
    v("wheel1", wheel1);
    v("wheel2", wheel2);
    v("wheel1Vector", wheel1Vector);
    v("wheel2Vector", wheel2Vector);
    v("destroyCube", destroyCube);
    v("dieCube", dieCube);
    v.State("oldPositionX", oldPositionX);
    v("freezeUi", freezeUi);
    v("image", image);
    v("image1", image1);
    v.Asset("coinUI", coinUI);
    v.Asset("powerUpUI", powerUpUI);
    v.Asset("TimeFreezerUI", TimeFreezerUI);
    v.Asset("doubleShootUI", doubleShootUI);
    v.Asset("SplitUI", SplitUI);
    v("WorldSpaceCanvas", WorldSpaceCanvas);
    v("coinCollect", coinCollect);
    v("confetti", confetti);
    v("final", final);
    v.State("goldSayi", goldSayi);  // a count of this run only
    v.State("randomsayi", randomsayi);
    v("money", money);
    v("finalCoinUI", finalCoinUI);
    v("finalCoin", finalCoin);
    v("fail", fail);
    v("isFail", isFail);
    v("exp", exp);
    v("isSplipShot", isSplipShot);
    v("multi", multi);
    v("levelfinal", levelfinal);
    v("ınc", ınc);
    v("NormalFightFlag", NormalFightFlag);
    v("pixelObject", pixelObject);
    v("basbool", basbool);
    v("bossSize", bossSize);
    v("bossSizeFlag", bossSizeFlag);
    v("finalCoinTransform", finalCoinTransform);
    v("finalSound", finalSound);
    v("failSound", failSound);
    v("tripleBool", tripleBool);
    v("tripleBool1", tripleBool1);
    v("splitBool", splitBool);
    v("bossBool", bossBool);
    v("pixelSizeBool", pixelSizeBool);
    v("nflag", nflag);
    v("mflag", mflag);
}

void PlayerManager::Bind(gc::Bindings& b) {
    // data() drops the length of the name, so each constant must end in a zero, as a string
    // literal does. StartLevelEndSequence starts the fights by these same constants, so the
    // binding and the start cannot drift apart.
    b.Seq(seq::kNormalFight.data(), &PlayerManager::NormalFight);
    b.Seq(seq::kBossFight.data(), &PlayerManager::BossFight);
    b.Seq(seq::kFinal.data(), &PlayerManager::Final);
    b.Seq(seq::kWin.data(), &PlayerManager::Win);
    b.Seq(seq::kCubeDestroy.data(), &PlayerManager::cubeDestroy);
    b.Seq(seq::kTriple.data(), &PlayerManager::Triple);
    b.Seq(seq::kSplit.data(), &PlayerManager::Split);
    b.Op("FinalCoinUiRest", &PlayerManager::FinalCoinUiRest);
}

void PlayerManager::OnCreate() { instance = this; }

void PlayerManager::OnFirstFrame() {
    if (freezeUi) freezeUi->SetActive(false);
    // This is the same pace as UIManager::kPlayTimeScale, which StopPause sets on resuming, so
    // change the two together. Retry sets the scale to 1 before it reloads the scene, and this
    // line brings the normal pace back.
    gc::Time::SetTimeScale(1.2f);
    SeedFloat(key::kFireRate, key::kFireRateSeed);
    oldPositionX = transform()->position().x;
    randomsayi = gc::Random::Range(kRewardBonusMin, kRewardBonusMax);
}

void PlayerManager::OnFrame() {
    if (isFail) FailDisplay();
    Refresh();
    Firing();
    CameraAndWaiting();
    StartLevelEndSequence();
    // Taken before KeepInLane, so it holds the x that movement reached and not the clamped one.
    oldPositionX = transform()->position().x;
    KeepInLane();
    AnimationAndWheels();
}

void PlayerManager::Refresh() {
    // ArmorUpgrade writes the new rate to storage only, and this read brings it into play. An
    // armor count of 5, for instance, stores 5 / -100 * 3 + 0.5 = 0.35 seconds between shots.
    fireRate = game::StoredFloat(key::kFireRate);
    auto& engine = gc::Engine::Current();
    CopyInto(cube, engine.world().FindWithTag(tag::kCube));
    if (IsBossLevel()) {
        CopyInto(pixelSize, engine.world().FindWithTag(tag::kPixel));
        // Drawn after the list is refilled, because its size is the upper bound. On other levels
        // both the list and the number keep their last values.
        randomPumpkin = gc::Random::Range(0, static_cast<int>(pixelSize.size()));
    }
}

void PlayerManager::Firing() {
    const bool held = gc::Input::GetButton(button::kFire1);
    // Read per mode: a shot in an earlier mode this step moves nextFire on.
    auto ready = [&] { return held && GameTime() > nextFire; };
    // Rereads the rate and blocks further shots until it has passed: at time 10 with a rate of
    // 0.35, ready() stays false up to and including 10.35.
    auto startInterval = [&] {
        fireRate = game::StoredFloat(key::kFireRate);
        nextFire = GameTime() + fireRate;
    };
    auto at = [](const ObjectRef& point) { return point->transform().position(); };
    const gc::Vec3 up{0, 1, 0};

    bool fired = false;
    // Single shot, the only mode that tests isStart itself. NextLevel clears isFire and
    // isSplipShot together with isStart, so after a won level the other two modes are off as well.
    if (ready() && !isFire && isStart && !final && !isSplipShot) {
        startInterval();
        ShootController->Shoot(up, at(firePos));
        MuzzleEffect(firePos);
        fired = true;
    }
    // Twin shot. fired keeps it from following a single shot in the same frame, whatever that shot
    // did to the flags.
    if (!fired && ready() && isFire && !final && !isSplipShot) {
        startInterval();
        ShootController->Shoot1(up, at(firePos1));
        ShootController->Shoot1(up, at(firePos2));
        // From a multi of 2 on, a third bullet leaves from firePos5; it gets no muzzle burst of
        // its own.
        if (multi >= 2) ShootController->Shoot(up, at(firePos5));
        MuzzleEffect(firePos1);
        MuzzleEffect(firePos2);
    }
    if (ready() && isSplipShot && !final) {
        startInterval();
        const gc::Vec3 right{1, 0, 0};
        ShootController->Shoot(up, at(firePos));
        // The side shots lean left and right by kSplitSpread. Their directions are not normalized
        // here, so they are slightly longer than the straight one for any spread other than 0.
        ShootController->Shoot(up - right * kSplitSpread, at(firePos3));
        ShootController->Shoot(up + right * kSplitSpread, at(firePos4));
        MuzzleEffect(firePos3);
        MuzzleEffect(firePos4);
    }
}

void PlayerManager::MuzzleEffect(const ObjectRef& at) {
    auto& engine = gc::Engine::Current();
    const gc::GameObject* tmpl = engine.world().LoadResource(resource::kExplosion);
    // Without the template the bullet still flies, only the burst is left out.
    if (!tmpl) return;
    gc::GameObject* burst = engine.world().Clone(*tmpl, at->transform().position(), gc::Quat::Identity());
    // Each shot clones a new burst, so the timed destroy is what keeps them from piling up.
    engine.world().Destroy(burst, kMuzzleLifetime);
}

void PlayerManager::EaseCameraTowards(const ObjectRef& target) {
    gc::Camera* cam = gc::Camera::main();
    if (!cam) return;
    // The camera covers a share of the remaining gap, so it slows as it gets near: with a share of
    // 0.05, a gap of 10 shrinks to 9.5 and then to 9.025. The clamp stops a long frame from
    // carrying it past the target.
    const float t = gc::Clamp01(gc::Time::deltaTime() * kCameraEase);
    gc::Transform& ct = *cam->transform();
    ct.SetPosition(gc::Lerp(ct.position(), target->transform().position(), t));
}

void PlayerManager::CameraAndWaiting() {
    if (isStart) {
        EaseCameraTowards(cameraPos);
        if (handle) handle->SetActive(false);
        // isCube makes this happen once per start; NextLevel clears it again for the following
        // level.
        if (!isCube) CubeStart();
    } else {
        // Both flags are set again on each waiting frame. The start operations clear
        // NormalFightFlag as they set isStart, so from then on this branch no longer raises it.
        NormalFightFlag = true;
        levelfinal = false;
        // On level 1 the camera stays where the scene put it until the start.
        if (game::StoredInt(key::kLevelCount) >= 2) EaseCameraTowards(cameraPos1);
    }
}

void PlayerManager::StartLevelEndSequence() {
    // A new instance every frame; each decides for itself when it has nothing to do.
    StartSequence(IsBossLevel() ? seq::kBossFight : seq::kNormalFight);
}

// Crossing kLaneLimit puts the vehicle at kLaneClamp on that side. Only x changes, and p is a
// copy, so nothing moves until SetPosition.
void PlayerManager::KeepInLane() {
    gc::Transform& t = *transform();
    gc::Vec3 p = t.position();
    if (p.x < -kLaneLimit) {
        p.x = -kLaneClamp;
        t.SetPosition(p);
    }
    if (p.x > kLaneLimit) {
        p.x = kLaneClamp;
        t.SetPosition(p);
    }
}

void PlayerManager::AnimationAndWheels() {
    if (!isStart || final) return;
    gc::Animator* animator = GetComponent<gc::Animator>();
    // The two animator flags are switched as a pair on the press and the release, so one is on
    // while the other is off. A missing animator skips only them; the wheels still turn.
    if (gc::Input::GetMouseButtonDown(0) && animator) {
        animator->SetBool(anim::kInput1, true);
        animator->SetBool(anim::kInput0, false);
    }
    if (gc::Input::GetMouseButton(0)) {
        const float dt = gc::Time::deltaTime();
        // Scaling by the frame time makes the turning speed independent of the frame rate: a
        // component of 360 adds 7.2 in a frame of 0.02 seconds.
        wheel1->transform().Rotate(wheel1Vector * dt);
        wheel2->transform().Rotate(wheel2Vector * dt);
    }
    if (gc::Input::GetMouseButtonUp(0) && animator) {
        animator->SetBool(anim::kInput1, false);
        animator->SetBool(anim::kInput0, true);
    }
}

// Releases the cubes when a level starts. It works on the list Refresh filled earlier in the same
// frame; empty references and objects without a body are passed over.
void PlayerManager::CubeStart() {
    for (const ObjectRef& c : cube) {
        gc::GameObject* o = c.Get();
        gc::RigidBody* rb = o ? o->GetComponent<gc::RigidBody>() : nullptr;
        if (!rb) continue;
        rb->SetConstraints(gc::RigidbodyConstraints::None);
        // This is the state that remains: the cubes may move in any direction but not rotate.
        rb->SetConstraints(gc::RigidbodyConstraints::FreezeRotation);
    }
    isCube = true;
}

}  // namespace game
