#pragma once
// The daily card of the start screen: today's level and loadout, the day's best, the streak and
// the rank, with PLAY and WATCH BEST; and, during a daily run, the strip naming the day with its
// way back to the game. The app owns the stores and the runs, so what the card shows and what
// its buttons ask for pass through the engine's DailyLink, which the app fills in.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiText.h"

namespace game {

struct DailyView {
    std::string date;      // YYYY-MM-DD
    int level = 0;
    bool boss = false;
    int armor = 0, power = 0, stamina = 0;
    std::string best;      // how the day's best try ended, or that there is none yet
    bool hasBest = false;  // a best try to watch
    int tries = 0, streak = 0, bestStreak = 0;
    std::string rank;      // the service's answer for the best, empty when there is none
    std::vector<std::string> board;  // the head of the day's board, as the service last answered
    bool inDaily = false;  // this run plays (or shows) the daily challenge
    bool watching = false; // this run shows the best try
};

// The day's full board as the collector last gave it, ready to show.
struct DailyBoardView {
    std::string date;
    long long players = 0;
    std::vector<std::string> rows;  // the top, in rank order, one line a player
    std::string you;                // this install's row, or that it is not on the board
    std::string status;             // loading, how many played, or offline with the board's time
    int version = 0;                // changes whenever anything above does
};

// One per engine, filled in by the app that runs it.
struct DailyLink {
    // Unset (a scene without the app, a sandbox): the card shows nothing and asks for nothing.
    // Without `full` only the day and the run's mode are filled in (the records of the daily
    // store are read only for the card itself, outside a daily run).
    std::function<DailyView(bool full)> view;
    // "play", "watch", "exit", "share" or "board"; acted on by the app after the frame.
    std::function<void(std::string_view)> request;
    // What became of the last clip asked for ("CLIP SAVED: ..."), read every frame.
    std::function<std::string()> note;
    // The board view's contents, read every frame while it is open (after a "board" request).
    std::function<DailyBoardView()> board;

    static DailyLink& Of(gc::Engine& engine) { return engine.Own<DailyLink>(); }
};

class DailyCard : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "DailyCard";
    using ObjectRef = gc::Ref<gc::GameObject>;
    using TextRef = gc::Ref<gc::UiText>;

    ObjectRef panel;        // the card, opened from the start screen
    ObjectRef openButton;   // the start screen's DAILY button
    ObjectRef watchButton;  // hidden while the day has no best try
    ObjectRef bar;          // the strip shown during a daily run
    ObjectRef shareWin, shareFail;  // SHARE on the win and fail panels, in a daily run
    TextRef dateText, levelText, loadoutText, bestText, streakText, rankText, barText;
    TextRef board1, board2, board3;
    TextRef noteText;
    // The full board, opened from the card.
    ObjectRef boardPanel, prevButton, nextButton;
    TextRef boardDate, boardStatus, boardPage, boardYou, boardStreak;
    std::vector<TextRef> boardRows;  // one page

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

    void Open();
    void Close();
    void Play();
    void Watch();
    void Exit();
    void Share();
    void OpenBoard();
    void CloseBoard();
    void PrevPage();
    void NextPage();

private:
    void Refresh();
    void ShowBoard(const DailyBoardView& b);

    int page_ = 0;
    int shownVersion_ = -1;  // of the board view on screen
    std::string streak_;     // read when the board opens
};

}  // namespace game
