#pragma once
// A run of the daily challenge (--daily). Every try starts as a fresh run would: the day's keys
// written into the daily store, the clock back at 0, the day's seed, the game scene loaded anew.
// So the input of one try, from its first frame, is a replay that re-plays that try alone, in
// another process or on the service. The session watches the try: it starts with the tap that
// starts the level, is won once the last block is gone and lost when a block reaches the
// vehicle; a try that beats the day's best is kept with its input. After a decided try, the
// win panel's next or the fail panel's retry starts the next try of the same level.
#include <optional>
#include <string>

#include "app/Replay.h"
#include "game/level/DailyChallenge.h"
#include "game/level/UIManager.h"
#include "platform/core/Engine.h"

namespace gc {

class DailySession : public Subsystem, public InputFeed {
public:
    struct Setup {
        game::DailyChallenge challenge;
        game::DailyDate today;  // for the streak: the clock's date, not the challenge's
        int width = 540, height = 960;  // of the picture, for the replay's header
        bool quitWhenDecided = false;   // a re-play of one try ends with its decision
        bool keepRecords = true;        // a re-play or a watched run changes no record
    };
    DailySession(Engine& engine, const Setup& setup);
    ~DailySession() override;

    // Before the first frame: the first try's keys and seed; the caller then loads the scene.
    void BeginFirstTry();
    // A try from the start, in a running app: keys, clock, seed and the scene loaded now.
    void StartTry();
    void SetInner(InputFeed* feed) { inner_ = feed; }
    // The host's pause and mute toggles made before the frame recorded next.
    void NoteHost(const HostToggles& t) { recorder_.NoteHost(t); }

    void Sample(long long frame, RawInput& raw) override;
    void OnFrameEnd(Engine& engine) override;

    // The last decided try, if any.
    const std::optional<game::DailyResult>& lastResult() const { return last_; }
    int tries() const { return tries_; }
    // The input of the last decided try, a replay of it alone (for its clip).
    const std::string& lastTryReplay() const { return lastReplay_; }
    // {"date", "level", "decided", "won", "frames", "percent"} of the last decided try.
    std::string ResultJson() const;

private:
    enum class Phase { Ready, Playing, Decided };
    void Decide(const game::DailyResult& r);

    Engine& engine_;
    Setup setup_;
    InputFeed* inner_ = nullptr;
    ReplayRecorder recorder_;
    Phase phase_ = Phase::Ready;
    long long startFrame_ = 0;
    bool liftFirst_ = false;  // the run's frames before the clock of this try began
    Ref<game::UIManager> sceneUi_;  // the UI of the try's scene: empty once it is reloaded
    std::optional<game::DailyResult> last_;
    int tries_ = 0;
    std::string lastReplay_;
};

}  // namespace gc
