#pragma once
// The day's full board from the collector (GET /v1/daily/DATE/board: the top 100 and this
// install's own row), through the same HTTP client the analytics use: asked for when the board
// view opens, answered in a later frame, never waited for. The last board of the day is kept in
// the daily store ("daily.board"), so offline the view shows what it last had and says so.
// Asked for only under the same terms as sending results: a collector known and the player's yes.
#include <functional>
#include <memory>
#include <string>

#include "app/DailyUploader.h"
#include "game/level/DailyCard.h"
#include "game/level/DailyChallenge.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpPost.h"

namespace gc {

class DailyBoard : public Subsystem {
public:
    static constexpr const char* kBoardKey = "daily.board";  // {"date", "at": unix seconds, "board": the answer}
    static constexpr std::size_t kMaxBytes = 64 * 1024;      // a hundred rows take about 8 KiB
    static constexpr int kMaxRows = 100;
    // Runs a function with the daily store as the settings store.
    using WithStore = std::function<void(const std::function<void()>&)>;
    using UnixClock = std::function<long long()>;

    DailyBoard(DailyUploader::Link link, std::unique_ptr<net::HttpPost> http, WithStore withStore, UnixClock now = {});

    // Shows what the store kept of that day's board and asks the collector for it anew.
    void Fetch(game::DailyDate date);
    // Before the frame's behaviours: the card shows a reply in the frame that takes it.
    void OnInput(Engine&) override { Step(); }
    void Step();
    const game::DailyBoardView& view() const { return view_; }

    // The collector's answer into the view's rows; false when it is no board.
    static bool Parse(const std::string& body, game::DailyBoardView& out);

private:
    enum class State { Off, Asking, Fresh, Offline, Refused };
    void Show();

    DailyUploader::Link link_;
    std::unique_ptr<net::HttpPost> http_;
    WithStore withStore_;
    UnixClock now_;
    std::string date_;
    State state_ = State::Off;
    std::string why_;          // the collector's reason when it refused
    bool have_ = false;        // a board of the day to show (fresh or kept)
    long long at_ = 0;         // when that board came
    game::DailyBoardView board_;  // its rows
    game::DailyBoardView view_;
};

}  // namespace gc
