#include "app/DailySession.h"

#include "app/DailyUploader.h"

#include <cstdio>

#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

#include <nlohmann/json.hpp>

namespace gc {

DailySession::DailySession(Engine& engine, const Setup& setup) : engine_(engine), setup_(setup) {
    recorder_.Open("", setup.challenge.seed, setup.width, setup.height);
    engine_.AddSubsystem(this);
}

DailySession::~DailySession() { engine_.RemoveSubsystem(this); }

void DailySession::BeginFirstTry() {
    game::ApplyDailyKeys(setup_.challenge);
    engine_.random().Seed(setup_.challenge.seed);
    const game::DailyChallenge& c = setup_.challenge;
    Log::Notice("daily " + c.date.Text() + ": level " + std::to_string(c.level) + (c.boss() ? " (boss)" : "") +
               ", armor " + std::to_string(c.armor) + ", power " + std::to_string(c.power) + ", stamina " +
               std::to_string(c.stamina));
}

void DailySession::Sample(long long frame, RawInput& raw) {
    if (inner_) inner_->Sample(frame, raw);
    // The finger that tapped retry or next is still down as the try begins: to the try (which
    // starts with no pointer held, as a fresh run does) it is up until it is lifted.
    if (liftFirst_) {
        if (raw.pointerHeld || raw.fire1) {
            raw.pointerHeld = false;
            raw.fire1 = false;
        } else {
            liftFirst_ = false;
        }
    }
    recorder_.Add(raw);
}

// As a fresh run begins: keys, clock and seed first, then the scene, whose scripts read them as
// they are created.
void DailySession::StartTry() {
    game::ApplyDailyKeys(setup_.challenge);
    engine_.RestartClock();
    engine_.random().Seed(setup_.challenge.seed);
    recorder_.Clear();
    liftFirst_ = true;
    std::string err;
    if (!engine_.scenes().LoadNow(game::scene::kGame, &err)) Log::Error("daily: " + err);
    phase_ = Phase::Ready;
    sceneUi_ = game::UIManager::instance;
}

void DailySession::Decide(const game::DailyResult& r) {
    phase_ = Phase::Decided;
    last_ = r;
    char line[128];
    if (r.won) std::snprintf(line, sizeof line, "daily: won in %d frames", r.frames);
    else std::snprintf(line, sizeof line, "daily: lost at %.1f%% after %d frames", static_cast<double>(r.percent), r.frames);
    Log::Notice(line);
    // The input up to and including the deciding frame re-plays the whole try.
    lastReplay_ = recorder_.Text();
    if (setup_.keepRecords) {
        const std::string& replay = lastReplay_;
        if (game::DailyRecords::NoteResult(setup_.challenge.date, r, replay)) {
            Log::Notice("daily: a new best of the day");
            DailyUploader::Enqueue(setup_.challenge.date, r, replay);  // for the board, when it can go
        }
    }
    if (setup_.quitWhenDecided) engine_.RequestQuit();
}

void DailySession::OnFrameEnd(Engine&) {
    game::PlayerManager* pm = game::PlayerManager::instance.Get();
    game::UIManager* ui = game::UIManager::instance.Get();
    if (!pm || !ui) return;
    if (phase_ == Phase::Ready && !sceneUi_.Get()) sceneUi_ = game::UIManager::instance;
    switch (phase_) {
    case Phase::Ready:
        if (!pm->isStart) return;
        phase_ = Phase::Playing;
        startFrame_ = engine_.time().frameCount;
        ++tries_;
        Log::Notice("daily: try " + std::to_string(tries_) + " begins");
        if (setup_.keepRecords) game::DailyRecords::NoteTry(setup_.challenge.date, setup_.today);
        return;
    case Phase::Playing: {
        GameObject* failPanel = ui->failPanel.Get();
        // A loss shows its share once the vehicle's frame has filled the panel.
        if (failPanel && failPanel->activeSelf()) {
            if (pm->isFail) return;
            game::DailyResult r;
            r.percent = pm->fail;
            r.frames = static_cast<int>(engine_.time().frameCount - startFrame_);
            Decide(r);
        } else if (pm->isStart && pm->AllRequiredDestroyed()) {
            game::DailyResult r;
            r.won = true;
            r.frames = static_cast<int>(engine_.time().frameCount - startFrame_);
            r.percent = 100;
            Decide(r);
        }
        return;
    }
    case Phase::Decided:
        // Retry has loaded the scene again, or next has moved to the level after: the same
        // level once more, from the start.
        if (sceneUi_.Get() != ui || game::StoredInt(game::key::kLevelCount) != setup_.challenge.level) StartTry();
        return;
    }
}

std::string DailySession::ResultJson() const {
    nlohmann::json j;
    j["date"] = setup_.challenge.date.Text();
    j["level"] = setup_.challenge.level;
    j["decided"] = last_.has_value();
    if (last_) {
        j["won"] = last_->won;
        j["frames"] = last_->frames;
        j["percent"] = last_->percent;
    }
    return j.dump();
}

}  // namespace gc
