// The real program in the windows terminal emulators open by default (80x24, and 80x23 under
// tmux's status line), without colours (NO_COLOR), with the key modes it asks the terminal for,
// and with letters typed that code page 437 lacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

SessionOptions Window(int rows) {
  SessionOptions options;
  options.rows = rows;
  options.columns = 80;
  return options;
}

class ShortWindow : public testing::TestWithParam<int> {};

// The menu, the introduction, a form and Quit: all as at 80x25, the grid at the top of the window.
TEST_P(ShortWindow, TheMenuAFormAndQuitWorkAsInAFullWindow) {
  VtermSession session(Window(GetParam()));
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  EXPECT_FALSE(session.ScreenContains("at least"));
  ExpectedScreen menu = MenuScreen(NothingCompleted());
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(session.Row(row), menu.Rows()[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_EQ(HighlightedItem(session), 1);
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  session.Send("Night");
  ASSERT_TRUE(session.WaitUntil(
      [&] { return session.Text(8, 36, 5) == "Night" && session.Cursor().visible && session.Cursor().row == 8; },
      "the typed answer at its field"));
  session.Send("jar" + Enter);
  applicant.Answer({"", "", "3", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
  EXPECT_EQ(session.FileBytes(), PersonalBytes + TrailerBytes);
  EXPECT_TRUE(session.ScreenContains("Thank for for your interest in Tolvek!"));
  EXPECT_TRUE(session.TerminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortWindow, testing::Values(24, 23),
                         [](const testing::TestParamInfo<int>& info) { return "80x" + std::to_string(info.param); });

// A refused reply at the bottom of an 80x23 window: "Redo from start" scrolls the question onto
// row 24, and the view moves down one row to show it and the cursor; back up once the menu is
// drawn again.
TEST(ShortWindow, ARedoAtTheBottomMovesTheViewDownAndBack) {
  VtermSession session(Window(23));
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  applicant.Answer(PersonalAnswers);
  ASSERT_TRUE(applicant.WaitForConfirmation());
  session.Send("Y,N" + Enter);
  // The line ends scrolled the grid up by one (its title is gone); the window shows grid rows 2
  // to 24: the refused reply on grid row 21, the refusal on row 23, the question again on 24.
  ASSERT_TRUE(session.WaitForText(22, 1, "Redo from start"));
  EXPECT_TRUE(session.WaitForText(23, 1, ConfirmationPrompt));
  EXPECT_EQ(session.Cursor().row, 23);
  EXPECT_EQ(session.Cursor().column, static_cast<int>(ConfirmationPrompt.size()) + 1);
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_EQ(session.Text(20, 3, 47), ConfirmationPrompt + "Y,N") << session.Dump();
  EXPECT_EQ(session.Text(1, 1, 1), "\xC3") << "the title bar's separator at the top";
  EXPECT_EQ(session.Text(21, 1, 1), "\xC0") << "the frame's bottom";
  session.Send("y" + Enter);
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, PersonalInfo); }, "the menu at the top"));
  EXPECT_EQ(session.Text(1, 1, 1), "\xDA");
  EXPECT_EQ(session.Text(7, 55, 3), "Yes");
  EXPECT_EQ(session.Text(8, 55, 3), "Yes");
}

// No colour: not one colour parameter, the highlight in reverse video, moving with Down.
TEST(NoColour, TheHighlightIsReverseVideoAndNoColourIsSent) {
  SessionOptions options;
  options.environment = {"NO_COLOR=1"};
  VtermSession session(options);
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  auto reversedRow = [&] {
    int found = 0;
    for (int row = 7; row <= 18; ++row)
      if (session.Cell(row, 14).reverse && session.Cell(row, 28).reverse) found = found == 0 ? row : -1;
    return found;
  };
  EXPECT_TRUE(session.WaitUntil([&] { return reversedRow() == 7; }, "item 1 reversed"));
  session.Send(Down + Down);
  EXPECT_TRUE(session.WaitUntil([&] { return reversedRow() == 9; }, "item 3 reversed"));
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const CellView cell = session.Cell(row, column);
      ASSERT_EQ(cell.foreground, DefaultColour) << row << "," << column;
      ASSERT_EQ(cell.background, DefaultColour) << row << "," << column;
      ASSERT_EQ(cell.reverse, row == 9 && column >= 14 && column <= 28) << row << "," << column;
    }
  ASSERT_TRUE(applicant.Quit());
  // Every SGR: reset, reverse video on and off, blinking on and off; no colour.
  const std::string& output = session.Output();
  for (std::size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    const std::string parameters = output.substr(at + 2, end - at - 2);
    EXPECT_EQ(parameters.find_first_not_of("0257;"), std::string::npos) << "SGR " << parameters;
    EXPECT_EQ(parameters.find("57"), std::string::npos) << "SGR " << parameters;
  }
  EXPECT_TRUE(session.TerminalGivenBack());
}

// NO_COLOR set but empty does not count (no-color.org): the colours are there.
TEST(NoColour, AnEmptyValueKeepsTheColours) {
  SessionOptions options;
  options.environment = {"NO_COLOR="};
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  EXPECT_TRUE(session.WaitUntil([&] { return HighlightedItem(session) == 1; }, "item 1 on blue"));
  EXPECT_EQ(session.Foreground(5, 11), 9);
}

// xterm's Meta sending ESC, asked for at the start, reset at the end; with keys from a script it
// is not sent. The keypad's mode is left alone.
TEST(KeyModes, AskedForWhileRunningAndResetAtTheEnd) {
  {
    VtermSession session;
    Applicant applicant(session);
    session.Start();
    ASSERT_TRUE(applicant.WaitForFirstMenu());
    const std::size_t on = session.Output().find("\x1b[?1036h");
    EXPECT_NE(on, std::string::npos);
    ASSERT_TRUE(applicant.Quit());
    const std::string& output = session.Output();
    const std::size_t off = output.rfind("\x1b[?1036l");
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, output.rfind("\x1b[?1036h"));
    EXPECT_EQ(output.find("\x1b="), std::string::npos);
    EXPECT_EQ(output.find("\x1b>"), std::string::npos);
    EXPECT_TRUE(session.TerminalGivenBack());
  }
  {
    SessionOptions options;
    options.pipedInput = Times(11, Down) + Enter;
    VtermSession session(options);
    session.Start();
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.Output().find("1036"), std::string::npos);
  }
}

// st's editing keys as it sends them in its normal keypad mode, and an Alt key as xterm sends it
// with Meta sending ESC: Del, Ins (the block cursor) and Ctrl-End work in a field, Alt-A rings
// the bell and enters nothing.
TEST(KeyModes, StsEditingKeysAndAnAltKeyInAField) {
  VtermSession session;
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  session.Send("abcdef" + Times(4, Left) + "\x1b[P");  // Del: "abdef"
  ASSERT_TRUE(session.WaitForText(8, 36, "abdef "));
  session.Send("\x1b[4h");  // Ins: insert mode, the block cursor
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().shape == 1; }, "the block cursor"));
  session.Send("X" + Right + "\x1b[J");  // Ctrl-End cuts the rest
  ASSERT_TRUE(session.WaitForText(8, 36, "abXd   "));
  const int bells = session.Bells();
  session.Send("\x1b" "a");
  EXPECT_TRUE(session.WaitUntil([&] { return session.Bells() > bells; }, "the bell for Alt-A"));
  session.Send(Enter);
  applicant.Answer({"", "", "3", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  EXPECT_NE(session.FileBytes()->find("Handle           :          abXd\r\n"), std::string::npos);
}

// Letters that code page 437 lacks come as their plain letter; ones it has stay as they are.
TEST(TypedLetters, ThePlainLetterWhereTheCodePageLacksOne) {
  VtermSession session;
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  session.Send("Bj\xc3\xb8rn \xc5\x81\xc3\xb3" "d\xc5\xba" + Enter);  // Bjørn Łódź
  applicant.Answer({"", "", "3", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  EXPECT_EQ(session.Text(8, 36, 10), "Bjorn L\xA2" "dz");
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  EXPECT_NE(session.FileBytes()->find("Handle           :          Bjorn L\xA2" "dz\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvek::e2e
