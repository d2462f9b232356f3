#include "app/HostControls.h"

#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gc {

namespace {
constexpr const char* kPauseOperation = "StopPause";  // the pause and resume buttons
}

HostControls::HostControls(Engine& engine, AppRuntime& runtime) : engine_(engine), runtime_(runtime) {
    muted_ = StoredSettings::GetInt(kMuteKey) != 0;
    runtime_.SetOutputSilenced(muted_);
}

bool HostControls::LevelRunning() const {
    game::PlayerManager* pm = game::PlayerManager::instance.Get();
    return pm && pm->isStart && !pm->final;
}

bool HostControls::Paused() const {
    game::UIManager* ui = game::UIManager::instance.Get();
    return ui && ui->flag1;
}

bool HostControls::TogglePause() {
    // A replay line holds only so many; no player presses more within one frame.
    if (actions_.pauses >= HostToggles::kMaxPerFrame) return false;
    if (!LevelRunning() && !Paused()) return false;
    UiSystem* ui = UiSystem::Find();
    if (!ui) return false;
    // The shown button of the pause operation: the pause button in a level, resume when paused.
    for (UiRect* r : ui->Elements()) {
        GameObject* o = r->gameObject();
        auto* b = o->GetComponent<UiButton>();
        if (b && b->enabled() && b->interactable && b->operation == kPauseOperation && o->activeInHierarchy()) {
            b->Click();
            ++actions_.pauses;
            return true;
        }
    }
    return false;
}

void HostControls::ToggleMute() {
    if (actions_.mutes >= HostToggles::kMaxPerFrame) return;
    muted_ = !muted_;
    ++actions_.mutes;
    runtime_.SetOutputSilenced(muted_);
    runtime_.Store(kMuteKey, "int", muted_ ? "1" : "0");
}

void HostControls::SetAway(bool away) {
    if (away == away_) return;
    away_ = away;
    runtime_.SetOutputPaused(away);
    // Back in the middle of a level: the player resumes when ready.
    if (!away && LevelRunning() && !Paused()) TogglePause();
}

}  // namespace gc
