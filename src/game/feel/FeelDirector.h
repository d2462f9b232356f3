#pragma once
// What the game sounds and feels like beside its rules: applies the player's settings (sound
// effects and music buses, vibration, reduce motion, high contrast), picks the music for the
// moment (play while a level runs, the menu music around it; ducked under the win and fail
// sounds, paused with the game) and sounds the level's start.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/ParticleBurst.h"

namespace game {

class FeelDirector : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "FeelDirector";
    static inline gc::Instance<FeelDirector> instance;

    gc::Ref<gc::GameObject> rig;            // the camera rig the shake moves
    gc::Ref<gc::ParticleBurst> confetti;    // the win's confetti, gentler with reduce motion
    gc::Ref<gc::AudioSource> startSound;    // played as a level starts
    gc::Ref<gc::GameObject> winSound;       // the music ducks for a while as these are shown
    gc::Ref<gc::GameObject> failSound;
    float duckSeconds = 1.2f;               // as long as the win and fail sounds
    std::string playMusic = "play";
    std::string menuMusic = "menu";

    void Fields(gc::FieldVisitor& v) override;
    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnLateFrame() override;

    // The settings as they are stored, applied now; every frame does, so a switch in the menus
    // (or a store that changes under the game) shows in the same frame.
    void Apply();

private:
    bool homeKnown_ = false;
    gc::Vec3 rigHome_;
    int confettiCount_ = 0;
    float confettiSpeedMax_ = 0, confettiGravity_ = 0;
    bool running_ = false;
    bool loud_ = false;     // the win or fail sound's object is shown
    float loudFor_ = 0;     // seconds it has been
};

}  // namespace game
