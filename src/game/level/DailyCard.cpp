/*
 * Shows the daily challenge's card, run strip and paged board, all drawn from views fetched
 * through DailyLink. Buttons that need the app only send it a word, and the result comes back
 * through a later view or note. The first frame sets which parts are visible, and opening the card
 * refreshes its text. The board is polled while open and redrawn when its version differs from the
 * one on screen, so paging only changes the page and marks the board stale.
 */
#include "game/level/DailyCard.h"

#include <algorithm>

namespace game {
namespace {

void SetText(const gc::Ref<gc::UiText>& t, const std::string& s) {
    if (gc::UiText* label = t.Get()) label->text = s;
}

void Show(const gc::Ref<gc::GameObject>& o, bool on) {
    if (gc::GameObject* g = o.Get()) g->SetActive(on);
}

const DailyLink& Link() { return DailyLink::Of(gc::Engine::Current()); }

// Without a request handler the button does nothing, as calling an empty std::function would
// throw.
void Ask(std::string_view what) {
    if (Link().request) Link().request(what);
}

}  // namespace

void DailyCard::Fields(gc::FieldVisitor& v) {
    v("panel", panel);
    v("openButton", openButton);
    v("watchButton", watchButton);
    v("bar", bar);
    v("dateText", dateText);
    v("levelText", levelText);
    v("loadoutText", loadoutText);
    v("bestText", bestText);
    v("streakText", streakText);
    v("rankText", rankText);
    v("barText", barText);
    v("board1", board1);
    v("board2", board2);
    v("board3", board3);
    v("shareWin", shareWin);
    v("shareFail", shareFail);
    v("noteText", noteText);
    v("boardPanel", boardPanel);
    v("boardDate", boardDate);
    v("boardStatus", boardStatus);
    v("boardRows", boardRows);
    v("boardPage", boardPage);
    v("boardYou", boardYou);
    v("boardStreak", boardStreak);
    v("prevButton", prevButton);
    v("nextButton", nextButton);
}

void DailyCard::Bind(gc::Bindings& b) {
    b.Op("Open", &DailyCard::Open);
    b.Op("Close", &DailyCard::Close);
    b.Op("Play", &DailyCard::Play);
    b.Op("Watch", &DailyCard::Watch);
    b.Op("Exit", &DailyCard::Exit);
    b.Op("Share", &DailyCard::Share);
    b.Op("OpenBoard", &DailyCard::OpenBoard);
    b.Op("CloseBoard", &DailyCard::CloseBoard);
    b.Op("PrevPage", &DailyCard::PrevPage);
    b.Op("NextPage", &DailyCard::NextPage);
}

void DailyCard::OnFirstFrame() {
    Show(panel, false);
    Show(boardPanel, false);
    const bool linked = static_cast<bool>(Link().view);
    // With no app linked the default view has inDaily false, so the strip and share buttons are
    // hidden by the same lines as in a normal run.
    const DailyView v = linked ? Link().view(false) : DailyView{};
    Show(openButton, linked && !v.inDaily);
    Show(bar, v.inDaily);
    Show(shareWin, v.inDaily && !v.watching);
    Show(shareFail, v.inDaily && !v.watching);
    if (v.inDaily)
        SetText(barText, v.watching ? "YOUR BEST OF " + v.date + "  -  tap EXIT to leave"
                                    : "DAILY " + v.date + "  -  try " + std::to_string(v.tries + 1));
}

void DailyCard::Refresh() {
    if (!Link().view) return;
    // Asks for the full view, which the first frame does without.
    const DailyView v = Link().view(true);
    SetText(dateText, v.tries > 0 ? v.date + "  -  " + std::to_string(v.tries) + (v.tries == 1 ? " try" : " tries") : v.date);
    SetText(levelText, "LEVEL " + std::to_string(v.level) + (v.boss ? "  BOSS" : ""));
    SetText(loadoutText, "Armor " + std::to_string(v.armor) + "   Power " + std::to_string(v.power) + "   Stamina " +
                             std::to_string(v.stamina));
    SetText(bestText, v.best);
    SetText(streakText, "STREAK " + std::to_string(v.streak) + "   BEST " + std::to_string(v.bestStreak));
    SetText(rankText, v.rank);
    const TextRef* rows[] = {&board1, &board2, &board3};
    // Rows past the end of the board are blanked, so a shorter board leaves no old lines behind.
    for (size_t i = 0; i < 3; ++i) SetText(*rows[i], i < v.board.size() ? v.board[i] : std::string());
    Show(watchButton, v.hasBest);
}

void DailyCard::Open() {
    Refresh();
    Show(panel, true);
}

void DailyCard::Close() { Show(panel, false); }
void DailyCard::Play() { Ask("play"); }
void DailyCard::Watch() { Ask("watch"); }
void DailyCard::Exit() { Ask("exit"); }
void DailyCard::Share() { Ask("share"); }

// The board asked for anew; the card waits behind it.
void DailyCard::OpenBoard() {
    if (!Link().view || !Link().board) return;
    const DailyView v = Link().view(true);
    // Kept as text because the board view has no streak of its own; ShowBoard writes it on each
    // redraw.
    streak_ = "STREAK " + std::to_string(v.streak) + "   BEST " + std::to_string(v.bestStreak);
    page_ = 0;
    // Versions start at 0, so -1 makes the next late frame draw the board even if its contents
    // have not changed.
    shownVersion_ = -1;
    Ask("board");
    Show(panel, false);
    Show(boardPanel, true);
}

// Goes through Open, so the card comes back with fresh figures.
void DailyCard::CloseBoard() {
    Show(boardPanel, false);
    Open();
}

void DailyCard::PrevPage() {
    if (page_ > 0) --page_;
    shownVersion_ = -1;
}

void DailyCard::NextPage() {
    ++page_;  // held to the last page when shown
    shownVersion_ = -1;
}

void DailyCard::ShowBoard(const DailyBoardView& b) {
    const int perPage = static_cast<int>(boardRows.size());
    // With no row labels there is no page size, and the division below would be by zero.
    if (perPage == 0) return;
    const int rows = static_cast<int>(b.rows.size());
    // Rounds up: 23 rows at 10 a page make 3 pages. An empty board still has one page, which keeps
    // the clamp's range valid.
    const int pages = rows == 0 ? 1 : (rows + perPage - 1) / perPage;
    // Brings back a step past the end, and also a page that no longer exists because the board got
    // shorter.
    page_ = std::clamp(page_, 0, pages - 1);
    SetText(boardDate, b.date);
    SetText(boardStatus, b.status);
    for (int i = 0; i < perPage; ++i) {
        const int at = page_ * perPage + i;
        SetText(boardRows[static_cast<size_t>(i)], at < rows ? b.rows[static_cast<size_t>(at)] : std::string());
    }
    // Counted from 1 for the reader: the third page of 23 rows at 10 a page reads 21 - 23 OF 23.
    SetText(boardPage, rows == 0 ? std::string()
                                 : std::to_string(page_ * perPage + 1) + " - " +
                                       std::to_string(std::min(rows, (page_ + 1) * perPage)) + "  OF  " +
                                       std::to_string(rows));
    SetText(boardYou, rows == 0 && b.you.empty() ? std::string() : b.you);
    SetText(boardStreak, streak_);
    Show(prevButton, page_ > 0);
    Show(nextButton, page_ + 1 < pages);
}

void DailyCard::OnLateFrame() {
    const gc::GameObject* board = boardPanel.Get();
    if (board && board->activeSelf() && Link().board) {
        const DailyBoardView b = Link().board();
        // Fetching happens every frame the panel is open, but the labels are rewritten only for a
        // new version or after a page step.
        if (b.version != shownVersion_) {
            shownVersion_ = b.version;
            ShowBoard(b);
        }
    }
    if (!Link().note) return;
    gc::UiText* t = noteText.Get();
    if (!t) return;
    std::string n = Link().note();
    // Assigned only on a change, so an unchanged note leaves the label untouched.
    if (t->text != n) t->text = std::move(n);
}

}  // namespace game
