/*
 * Reapplies the stored settings late in every frame, then derives the music from the state of the
 * level and its panels. The first frame records the rig's position and the confetti's values,
 * which the reduce-motion branches later build on. Sounds and ducking depend on changes between
 * frames, so running_ and loud_ hold the previous frame's answers.
 */
#include "game/feel/FeelDirector.h"

#include "game/feel/Settings.h"
#include "game/feel/Shown.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/SceneRenderer.h"

namespace game {

void FeelDirector::Fields(gc::FieldVisitor& v) {
    v("rig", rig);
    v("confetti", confetti);
    v("startSound", startSound);
    v("winSound", winSound);
    v("failSound", failSound);
    v("duckSeconds", duckSeconds);
    v("playMusic", playMusic);
    v("menuMusic", menuMusic);
}

void FeelDirector::OnFirstFrame() {
    if (gc::GameObject* r = rig.Get()) {
        rigHome_ = r->transform().position();
        homeKnown_ = true;
    }
    // These must be read before the first Apply, which overwrites them on the burst itself.
    if (gc::ParticleBurst* c = confetti.Get()) {
        confettiCount_ = c->count;
        confettiSpeedMax_ = c->speedMax;
        confettiGravity_ = c->gravity;
    }
    Apply();
}

void FeelDirector::Apply() {
    if (gc::AudioSystem* a = gc::Engine::Current().Service<gc::AudioSystem>()) {
        a->mixer().SetBusGain(gc::AudioMixer::kEffects, AppSettings::Effects() ? 1.f : 0.f);
        a->mixer().SetBusGain(gc::AudioMixer::kMusic, AppSettings::Music() ? 1.f : 0.f);
    }
    gc::Haptics::SetAllowed(AppSettings::Vibration());
    gc::SceneRenderer::SetHighContrast(AppSettings::HighContrast());
    // Works from the saved values, so running every frame never shrinks the burst further: a count
    // of 30 gives 10 each time, and 30 again when the setting is off. A saved count of 0, as
    // before the first frame, leaves the burst alone.
    if (gc::ParticleBurst* c = confetti.Get(); c && confettiCount_ > 0) {
        const bool gentle = AppSettings::ReduceMotion();
        c->count = gentle ? confettiCount_ / 3 : confettiCount_;
        c->speedMax = gentle ? confettiSpeedMax_ * 0.5f : confettiSpeedMax_;
        c->gravity = gentle ? confettiGravity_ * 0.5f : confettiGravity_;
    }
}

void FeelDirector::OnLateFrame() {
    Apply();
    // No shake with reduce motion: the rig is put back where it rests before the frame is drawn.
    if (homeKnown_ && AppSettings::ReduceMotion())
        if (gc::GameObject* r = rig.Get()) r->transform().SetPosition(rigHome_);

    gc::AudioSystem* audio = gc::Engine::Current().Service<gc::AudioSystem>();
    PlayerManager* pm = PlayerManager::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    if (!pm || !ui) {  // the intro: the menu music, which goes on into the start screen
        if (audio) {
            audio->music().SetTrack(menuMusic);
            audio->music().SetPaused(false);
            audio->music().SetDucked(false);
        }
        return;
    }
    const bool running = pm->isStart && !pm->final && !Shown(ui->winPanel) && !Shown(ui->failPanel);
    // Only the change from not running to running plays the start sound, not each running frame.
    if (running && !running_)
        if (gc::AudioSource* s = startSound.Get()) s->Play();
    running_ = running;
    // Timed by the frame, not by the sound's voice, so a run without a sound device ducks alike.
    const bool loud = Shown(winSound) || Shown(failSound);
    // The first loud frame counts as 0 and later ones add real time, so ducking lasts until the
    // sum reaches duckSeconds, even while game time is scaled. Hiding both objects resets it for
    // the next sound.
    loudFor_ = loud && loud_ ? loudFor_ + gc::Time::unscaledDeltaTime() : 0;
    loud_ = loud;
    if (audio) {
        gc::MusicPlayer& music = audio->music();
        music.SetTrack(running ? playMusic : menuMusic);
        music.SetPaused(ui->flag1);
        music.SetDucked(loud && loudFor_ < duckSeconds);
    }
}

}  // namespace game
