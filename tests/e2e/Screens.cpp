/*
 * Builds the screens the tests expect and compares them, or single colours, with what a live
 * session shows. An expected screen is 25 rows of 80 bytes, one code page 437 byte per cell,
 * filled by Put calls in which later text overwrites earlier. FramedScreen lays the frame and
 * title, and MenuScreen writes the menu over it. The checks only read the session, and those that
 * return an assertion result say where the screen differs.
 */
#include "tests/e2e/Screens.h"

#include <sstream>

#include "tests/e2e/Cp437.h"

namespace tolvek::e2e {

// Codes run from 1 to 4. Code 0 stands for no message in MenuScreen and must not get here, as at()
// throws for it.
const MenuMessage& MenuMessageOf(int code) {
  static const std::array<MenuMessage, 4> messages = {{
      {"Please read the introduction and instructions before completing any app.", 4},
      {"You have already completed that form.", 20},
      {"Introduction must be read, and the personal info form must be completed!", 4},
      {"This option has not yet been implemented.  Coming in next version!", 7},
  }};
  return messages.at(static_cast<std::size_t>(code - 1));
}

ExpectedScreen::ExpectedScreen() : rows_(25, std::string(80, ' ')) {}

// Row and column count from 1. The text must fit before column 80 ends, or the row grows longer
// than the screen.
ExpectedScreen& ExpectedScreen::Put(int row, int column, const std::string& text) {
  rows_.at(static_cast<std::size_t>(row - 1)).replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return *this;
}

ExpectedScreen FramedScreen() {
  const std::string edge(78, '\xC4');
  ExpectedScreen screen;
  screen.Put(1, 1, "\xDA" + edge + "\xBF");
  // The sides go in first, because the tees in rows 3 and 21 replace two of them.
  for (int row = 2; row <= 22; ++row) screen.Put(row, 1, "\xB3").Put(row, 80, "\xB3");
  screen.Put(3, 1, "\xC3" + edge + "\xB4");
  screen.Put(21, 1, "\xC3" + edge + "\xB4");
  screen.Put(23, 1, "\xC0" + edge + "\xD9");
  screen.Put(2, 6, Title);
  return screen;
}

// The leading blank makes " No" as wide as "Yes", so either fully covers the same three cells.
std::array<std::string, 11> NothingCompleted() {
  std::array<std::string, 11> flags;
  flags.fill(" No");
  return flags;
}

// Item n stands in row 6 + n, so Quit, item 12, is in row 18. It has no flag, hence eleven entries
// in completed.
ExpectedScreen MenuScreen(const std::array<std::string, 11>& completed, int message) {
  ExpectedScreen screen = FramedScreen();
  if (message != 0) screen.Put(20, MenuMessageOf(message).column, MenuMessageOf(message).text);
  screen.Put(5, 11, "Available Applications").Put(5, 40, "Required").Put(5, 52, "Completed");
  screen.Put(22, 3, MenuInstruction);
  for (int item = 1; item <= 11; ++item) screen.Put(6 + item, 55, completed[static_cast<std::size_t>(item - 1)]);
  screen.Put(7, 42, "Yes").Put(8, 42, "Yes");
  for (int row = 9; row <= 17; ++row) screen.Put(row, 43, "No");
  for (int item = 1; item <= 12; ++item) screen.Put(6 + item, 14, MenuLabels[static_cast<std::size_t>(item - 1)]);
  return screen;
}


// All rows are compared before failing, so one report lists each row that differs.
testing::AssertionResult ShowsScreen(const VtermSession& session, const ExpectedScreen& expected) {
  std::ostringstream differences;
  for (int row = 1; row <= 25; ++row) {
    const std::string& want = expected.Rows()[static_cast<std::size_t>(row - 1)];
    const std::string got = session.Row(row);
    if (got != want) {
      // The walk is bounded by the wanted row, so the session's row must be at least as long. A
      // first difference at index 13 is reported as column 14.
      const auto column = std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin() + 1;
      differences << "row " << row << " differs from column " << column << ":\n  want |" << ShownAs(want)
                  << "|\n  got  |" << ShownAs(got) << "|\n";
    }
  }
  if (differences.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differences.str() << session.Dump();
}

// An item counts when both column 14 and column 28 have background 1. The result is 0 for no such
// item and -1 for more than one.
int HighlightedItem(const VtermSession& session) {
  int found = 0;
  for (int item = 1; item <= 12; ++item) {
    if (session.Background(6 + item, 14) == 1 && session.Background(6 + item, 28) == 1) {
      if (found != 0) return -1;
      found = item;
    }
  }
  return found;
}

// The instruction line must be there too, so a bar left on some other screen does not pass. Item 0
// asks for a menu with no bar.
bool MenuShowsHighlight(const VtermSession& session, int item) {
  return session.Text(22, 3, static_cast<int>(MenuInstruction.size())) == MenuInstruction &&
         HighlightedItem(session) == item;
}

// Checks columns column to column + length - 1 and stops at the first wrong cell.
testing::AssertionResult ColoursAre(const VtermSession& session, int row, int column, int length, int foreground,
                                    int background) {
  for (int c = column; c < column + length; ++c) {
    const CellView cell = session.Cell(row, c);
    // A blank shows no foreground, so only its background counts.
    if ((cell.code != ' ' && cell.foreground != foreground) || cell.background != background)
      return testing::AssertionFailure() << "row " << row << ", column " << c << " has colour " << cell.foreground
                                         << " on " << cell.background << ", want " << foreground << " on "
                                         << background;
  }
  return testing::AssertionSuccess();
}

}  // namespace tolvek::e2e
