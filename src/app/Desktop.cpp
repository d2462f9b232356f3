#include "app/Desktop.h"

#include "level/UIManager.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"

namespace gc {

namespace {
constexpr const char* kPauseOperation = "StopPause";  // the pause and resume buttons
}

Desktop::Desktop(Engine& engine, AppRuntime& runtime) : engine_(engine), runtime_(runtime) {
    muted_ = StoredSettings::GetInt(kMuteKey) != 0;
    runtime_.SetOutputSilenced(muted_);
}

bool Desktop::LevelRunning() const {
    game::PlayerManager* pm = game::PlayerManager::instance.Get();
    return pm && pm->isStart && !pm->final;
}

bool Desktop::Paused() const {
    game::UIManager* ui = game::UIManager::instance.Get();
    return ui && ui->flag1;
}

bool Desktop::TogglePause() {
    // A replay line holds only so many; no player presses more within one frame.
    if (actions_.pauses >= DesktopToggles::kMaxPerFrame) return false;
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

void Desktop::ToggleMute() {
    if (actions_.mutes >= DesktopToggles::kMaxPerFrame) return;
    muted_ = !muted_;
    ++actions_.mutes;
    runtime_.SetOutputSilenced(muted_);
    runtime_.Store(kMuteKey, "int", muted_ ? "1" : "0");
}

void Desktop::SetAway(bool away) {
    if (away == away_) return;
    away_ = away;
    runtime_.SetOutputPaused(away);
    // Back in the middle of a level: the player resumes when ready.
    if (!away && LevelRunning() && !Paused()) TogglePause();
}

}  // namespace gc
