// Expected screens of tolvek for the end-to-end tests: the framed screen every page starts
// from, the application menu, and helpers that compare them with what the terminal shows.
// Texts are code page 437 bytes ("\xC4" is the horizontal box line).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {

inline const std::string Title = "Tolvek '97 \xFE Application Generator V1.0\xE1" "2 (3/20/97) by Ostra Marlquin";
inline const std::string MenuInstruction =
    "Make your selection(s): [Arrows Up/Down] \xFE Required Forms must be completed.";
inline const std::string ExitLine1 = "Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your";
inline const std::string ExitLine2 = "handle.app and send it to one of the seniors in #TOLVEK97 \xFE Marlquin";

// Menu items, 1 to 12.
enum MenuItem {
  Introduction = 1, PersonalInfo, SiteOp, BbsOp, Artist, Coders, Couriers, Crackers, Suppliers, WebMasters,
  OtherSkill, Quit
};
inline const std::array<std::string, 12> MenuLabels = {
    " Introduction  ", " Personal Info ", "  SiteOp Info  ", "  BBSOp Info   ", "    Artist     ", "    Coders     ",
    "   Couriers    ", "   Crackers    ", "   Suppliers   ", "  Web Masters  ", "  Other Skill  ", "     Quit      "};

// The menu's refusal messages 1 to 4 and the column each starts in, on row 20.
struct MenuMessage {
  std::string text;
  int column;
};
const MenuMessage& MenuMessageOf(int code);

// 25 rows of 80 blanks, written into by Put.
class ExpectedScreen {
 public:
  ExpectedScreen();
  ExpectedScreen& Put(int row, int column, const std::string& text);
  const std::vector<std::string>& Rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
};

// The frame and title drawn before every menu, introduction and form.
ExpectedScreen FramedScreen();
// The menu on its frame: the Completed entries (" No" or "Yes") for items 1 to 11 and the
// message shown (0 for none). The highlight is a colour and does not show in the text.
ExpectedScreen MenuScreen(const std::array<std::string, 11>& completed, int message = 0);
std::array<std::string, 11> NothingCompleted();

// Row by row comparison, naming each row that differs.
testing::AssertionResult ShowsScreen(const VtermSession& session, const ExpectedScreen& expected);

// The menu item shown highlighted (on blue), 0 when none is, -1 when several are.
int HighlightedItem(const VtermSession& session);
// True when the menu is on screen with the item highlighted.
bool MenuShowsHighlight(const VtermSession& session, int item);
// Checks the colours of every cell of a stretch of a row (of a blank, only the background).
testing::AssertionResult ColoursAre(const VtermSession& session, int row, int column, int length, int foreground,
                                    int background = 0);

}  // namespace tolvek::e2e
