// InputLine on the console model: where the prompt and the typed line land, wrapping and
// scrolling, the blanking of freed cells, the cursor while editing, "Redo from start", the
// value returned, and the break key ending the program.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/MemoryDevice.h"
#include "console/PcKeys.h"
#include "console/TextConsole.h"

namespace tolvek {
namespace {

using namespace PcKey;  // Left, Right, Home, Ins, Del, Backspace, Tab, Enter, Esc, CtrlC, ...

const Text ConfirmPrompt = "Are all of the above entries correct (Y/N): ";

std::vector<Text> Keys(const Text& typed, std::vector<Text> after = {}) {
  std::vector<Text> keys;
  for (char c : typed) keys.emplace_back(1, c);
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

std::vector<Text> Repeat(const Text& key, int times) { return std::vector<Text>(times, key); }

class InputLineTest : public testing::Test {
 protected:
  // Reads one line at (row, column) with the keys scripted so far. Empty when the keys ran out
  // while the line was still being edited; the device then holds what was shown last.
  std::optional<Text> ReadAt(int row, int column, const Text& prompt = "") {
    console.Locate(row, column);
    try {
      return console.InputLine(prompt);
    } catch (const TerminalGone&) {
      return std::nullopt;
    }
  }
  Text Shown(int row, int column, std::size_t count) const {
    return device.shown.RowText(row).substr(column - 1, count);
  }
  Text OnGrid(int row, int column, std::size_t count) const {
    return console.Grid().RowText(row).substr(column - 1, count);
  }
  void ExpectCursorAt(int row, int column) const {
    EXPECT_EQ(console.Grid().CursorRow(), row);
    EXPECT_EQ(console.Grid().CursorColumn(), column);
  }

  MemoryDevice device;
  TextConsole console{device};
};

// What stands on the grid while a line is being edited, and where the cursor is shown.
struct RowText {
  int row, column;
  Text text;
};

struct EditingCase {
  const char* name;
  int row, column;
  Text prompt;
  std::vector<Text> keys;
  std::vector<RowText> rows;
  int cursorRow, cursorColumn;
};
void PrintTo(const EditingCase& c, std::ostream* out) { *out << c.name; }


class EditingOnGrid : public InputLineTest, public testing::WithParamInterface<EditingCase> {};

TEST_P(EditingOnGrid, ShowsLineAndCursor) {
  const EditingCase& c = GetParam();
  device.Type(c.keys);
  ASSERT_FALSE(ReadAt(c.row, c.column, c.prompt).has_value());
  for (const RowText& expected : c.rows)
    EXPECT_EQ(Shown(expected.row, expected.column, expected.text.size()), expected.text) << "row " << expected.row;
  EXPECT_TRUE(device.shownCursor.visible);
  EXPECT_EQ(device.shownCursor.row, c.cursorRow);
  EXPECT_EQ(device.shownCursor.column, c.cursorColumn);
}

const Text Alphabet = "abcdefghijklmnopqrstuvwxyz";

INSTANTIATE_TEST_SUITE_P(
    Table, EditingOnGrid,
    testing::Values(
        EditingCase{"ReplyAfter44CharacterPromptFromColumn3", 22, 3, ConfirmPrompt, Keys("y"),
                    {{22, 3, ConfirmPrompt + "y"}}, 22, 48},
        EditingCase{"PromptIsNotMovedToAFreshRow", 5, 75, "0123456789", Keys("ab"),
                    {{5, 75, "012345"}, {6, 1, "6789ab"}}, 6, 7},
        EditingCase{"PromptEndingInColumn80PutsReplyOnNextRow", 5, 71, "0123456789", Keys("ab"),
                    {{5, 71, "0123456789"}, {6, 1, "ab"}}, 6, 3},
        EditingCase{"EmptyPromptWritesNothing", 7, 30, "", Keys("ab"), {{7, 29, " ab "}}, 7, 32},
        EditingCase{"LineWrapsPastColumn80", 5, 70, "", Keys(Alphabet.substr(0, 20)),
                    {{5, 70, "abcdefghijk"}, {6, 1, "lmnopqrst "}}, 6, 10},
        EditingCase{"LineEndingInColumn80LeavesCursorPastTheEnd", 5, 71, "", Keys("0123456789"),
                    {{5, 71, "0123456789"}, {6, 1, "  "}}, 5, 81},
        EditingCase{"ShrinkingBlanksFreedCells", 5, 70, "", Keys(Alphabet.substr(0, 20), Repeat(Backspace, 12)),
                    {{5, 70, "abcdefgh   "}, {6, 1, "          "}}, 5, 78},
        EditingCase{"DelInWrappedLinePullsNextRowBack", 5, 75, "", Keys("abcdefghij", {Home, Del}),
                    {{5, 75, "bcdefg"}, {6, 1, "hij  "}}, 5, 75},
        EditingCase{"InsertPushesAcrossTheRowEnd", 5, 76, "", Keys("abcde", {Home, Ins, "X"}),
                    {{5, 76, "Xabcd"}, {6, 1, "e "}}, 5, 77},
        EditingCase{"CursorCanGoBackToTheFirstRow", 5, 75, "", Keys("abcdefghij", Repeat(Left, 8)),
                    {{5, 75, "abcdef"}, {6, 1, "ghij"}}, 5, 77},
        EditingCase{"WrappingFromRow24ScrollsTheLineUp", 24, 60, "", Keys(Alphabet + "0123"),
                    {{23, 60, Alphabet.substr(0, 21)}, {24, 1, Alphabet.substr(21) + "0123 "}}, 24, 10},
        EditingCase{"PromptAndLineScrollTogether", 24, 50, "Name: ", Keys(Alphabet + Alphabet),
                    {{23, 50, "Name: " + Alphabet.substr(0, 25)}, {24, 1, Alphabet.substr(25) + Alphabet}}, 24, 28},
        // Row 25 never scrolls: past column 80 the line goes on in row 24, as PrintText's text would.
        EditingCase{"LineFromRow25GoesOnInRow24", 25, 75, "", Keys("abcdefghij"),
                    {{25, 75, "abcdef"}, {24, 1, "ghij "}}, 24, 5},
        EditingCase{"RightAtTheEndAddsBlanks", 5, 1, "", Keys("ab", {Right, Right, "c"}), {{5, 1, "ab  c"}}, 5, 6},
        EditingCase{"TabCountsLinePositionsNotColumns", 5, 3, "", Keys("ab", {Tab, "c"}), {{5, 3, "ab      c"}}, 5,
                    12},
        EditingCase{"EscBlanksTheWholeLine", 5, 75, "", Keys("abcdefghij", {Esc}), {{5, 75, "      "}, {6, 1, "    "}},
                    5, 75},
        EditingCase{"ControlKeysShowNothing", 5, 1, "",
                    Keys("a", {CharacterKey(KeyCode::CtrlA), CharacterKey(KeyCode::CtrlZ), CharacterKey(KeyCode::CtrlT),
                               "b"}),
                    {{5, 1, "ab "}}, 5, 3}),
    [](const testing::TestParamInfo<EditingCase>& info) { return std::string(info.param.name); });

TEST_F(InputLineTest, EnterEndsTheLineBelowTheEditingCursorRow) {
  struct Case {
    int row, column;
    std::vector<Text> keys;
    Text value;
    int cursorRow;
  };
  const Case cases[] = {
      {22, 10, Keys("answer", {Enter}), "answer", 23},       // fits on row 22: column 1 of row 23
      {5, 71, Keys("0123456789", {Enter}), "0123456789", 6},  // ends in column 80: no empty row
      {5, 70, Keys(Alphabet, {Enter}), Alphabet, 7},           // wrapped: below its last row
      {5, 70, Keys(Alphabet, {Home, Enter}), Alphabet, 6},     // editing cursor on the first row
      {24, 1, Keys("last", {Enter}), "last", 24},              // on row 24 the screen scrolls
  };
  for (const Case& c : cases) {
    MemoryDevice device;
    TextConsole console(device);
    device.Type(c.keys);
    console.Locate(c.row, c.column);
    EXPECT_EQ(console.InputLine(""), c.value);
    EXPECT_EQ(console.Grid().CursorRow(), c.cursorRow) << c.value;
    EXPECT_EQ(console.Grid().CursorColumn(), 1) << c.value;
    EXPECT_FALSE(console.Cursor().visible);
  }
}

TEST_F(InputLineTest, ReturnsTheValueOfTheLine) {
  const std::pair<Text, Text> cases[] = {
      {"      ", ""},
      {"   word   ", "word"},
      {"\"one, two\"", "one, two"},
      {"  \"  kept  \"  ", "  kept  "},
  };
  for (const auto& [typed, value] : cases) {
    device.TypeLine(typed);
    EXPECT_EQ(ReadAt(10, 5), value) << typed;
  }
}

TEST_F(InputLineTest, RefusedLineIsAskedForAgainBelowRedoFromStart) {
  device.TypeLine("one,two");
  device.TypeLine("one two");
  EXPECT_EQ(ReadAt(10, 5, "> "), "one two");
  EXPECT_EQ(OnGrid(10, 1, 16), "    > one,two   ");
  EXPECT_EQ(OnGrid(11, 1, 80), Text(80, ' '));  // the empty row between
  EXPECT_EQ(OnGrid(12, 1, 16), "Redo from start ");
  EXPECT_EQ(OnGrid(13, 1, 16), "> one two       ");  // the prompt again, in column 1
  ExpectCursorAt(14, 1);
}

TEST_F(InputLineTest, RedoFromStartOnRow22ScrollsTheScreen) {
  console.Locate(2, 1);
  console.PrintText("top row", PrintEnding::Stay);
  device.TypeLine("y,n");
  device.TypeLine("y");
  EXPECT_EQ(ReadAt(22, 3, ConfirmPrompt), "y");
  // "Redo from start" lands on row 24 and the new prompt's line end scrolls once; the answer's
  // line end on row 24 scrolls once more.
  EXPECT_EQ(OnGrid(20, 3, 47), ConfirmPrompt + "y,n");
  EXPECT_EQ(OnGrid(21, 1, 80), Text(80, ' '));
  EXPECT_EQ(OnGrid(22, 1, 15), "Redo from start");
  EXPECT_EQ(OnGrid(23, 1, 46), ConfirmPrompt + "y ");
  EXPECT_EQ(OnGrid(24, 1, 80), Text(80, ' '));
  EXPECT_EQ(OnGrid(1, 1, 7), "       ");  // "top row" scrolled off the top
  ExpectCursorAt(24, 1);
}

TEST_F(InputLineTest, LongestLineIs255AndTheNextCharacterRingsTheBell) {
  device.TypeLine(Text(255, 'a') + "b");
  EXPECT_EQ(ReadAt(5, 1), Text(255, 'a'));
  EXPECT_EQ(device.bells, 1);
  EXPECT_EQ(OnGrid(7, 1, 80), Text(80, 'a'));
  EXPECT_EQ(OnGrid(8, 1, 16), Text(15, 'a') + " ");
  ExpectCursorAt(9, 1);
}

// Keys refused at the full line change nothing on the grid; a Tab that rings there after typing
// blanks over the last characters (overwrite mode) shows those blanks.
TEST_F(InputLineTest, RefusedKeysLeaveTheGridAndATabThatRingsShowsItsBlanks) {
  std::vector<Text> keys = Keys(Text(255, 'a'), {"b", "c", Right});
  for (int i = 0; i < 5; ++i) keys.push_back(Left);
  keys.push_back(Tab);
  device.Type(keys);
  ASSERT_FALSE(ReadAt(5, 1).has_value());
  EXPECT_EQ(device.bells, 4);  // b, c, Right and the Tab
  EXPECT_EQ(OnGrid(8, 1, 16), Text(10, 'a') + Text(5, ' ') + " ");
  ExpectCursorAt(8, 16);
}

TEST_F(InputLineTest, BellKeysRingAndFunctionKeysDoNot) {
  device.Type(Keys("ab", {Up, F1, CharacterKey(KeyCode::CtrlG), ExtendedKey(ScanCode::AltX),
                          CharacterKey(KeyCode::CtrlA), Enter}));
  EXPECT_EQ(ReadAt(5, 1), "ab");
  EXPECT_EQ(device.bells, 4);
}

TEST_F(InputLineTest, LineScrolledOnceDoesNotScrollAgainWhenItRegrows) {
  console.Locate(10, 1);
  console.PrintText("MARK", PrintEnding::Stay);
  std::vector<Text> keys = Keys(Alphabet + "0123", Repeat(Backspace, 15));
  for (char c : Text("ABCDEFGHIJKLMNO")) keys.emplace_back(1, c);
  device.Type(keys);
  ASSERT_FALSE(ReadAt(24, 60).has_value());
  EXPECT_EQ(OnGrid(9, 1, 4), "MARK");
  EXPECT_EQ(OnGrid(23, 60, 21), "abcdefghijklmnoABCDEF");
  EXPECT_EQ(OnGrid(24, 1, 10), "GHIJKLMNO ");
}

TEST_F(InputLineTest, DrawsInCurrentColoursOverOldTextAndBlanksFreedCells) {
  console.Locate(6, 10);
  console.PrintText("old answer", PrintEnding::Stay);
  console.SetColour(15, 1);
  device.Type(Keys("new", {Backspace}));
  ASSERT_FALSE(ReadAt(6, 10).has_value());
  // Typed bytes replace what stood there; cells the line never reached keep the old text.
  EXPECT_EQ(Shown(6, 10, 10), "ne  answer");
  EXPECT_EQ(device.shown.At(6, 10), (Cell{'n', 15, false, 1}));
  EXPECT_EQ(device.shown.At(6, 12), (Cell{' ', 15, false, 1}));  // freed: blank in the current colours
  EXPECT_EQ(device.shown.At(6, 13), (Cell{' ', 7, false, 0}));   // never part of the line
}

TEST_F(InputLineTest, CursorShapeFollowsInsertModeAndHidesAfterEnter) {
  struct Step {
    Text key;
    bool visible;
    CursorShape shape;
  };
  const Step steps[] = {
      {"a", true, CursorShape::Underline},  {Ins, true, CursorShape::Block},
      {"b", true, CursorShape::Block},      {Backspace, true, CursorShape::Block},
      {Left, true, CursorShape::Underline}, {CharacterKey(KeyCode::CtrlR), true, CursorShape::Block},
      {CharacterKey(KeyCode::CtrlJ), true, CursorShape::Underline},
  };
  std::vector<CursorView> seen;
  struct Recorder : MemoryDevice {
    std::vector<CursorView>* seen;
    void Present(const ScreenGrid& grid, const CursorView& cursor) override {
      MemoryDevice::Present(grid, cursor);
      seen->push_back(cursor);
    }
  };
  // Each key arrives alone, so each state is presented; the first present is before any key.
  Recorder recorder;
  recorder.seen = &seen;
  for (const Step& step : steps) recorder.Type({step.key});
  recorder.Type({Enter});
  TextConsole recorded(recorder);
  recorded.Locate(5, 1);
  EXPECT_EQ(recorded.InputLine(""), "a");
  ASSERT_EQ(seen.size(), std::size(steps) + 1);
  EXPECT_TRUE(seen[0].visible);
  EXPECT_EQ(seen[0].shape, CursorShape::Underline);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(seen[i + 1].visible, steps[i].visible) << i;
    EXPECT_EQ(seen[i + 1].shape, steps[i].shape) << i;
  }
  EXPECT_FALSE(recorded.Cursor().visible);
}

TEST_F(InputLineTest, KeysArrivingTogetherAreDrawnOnce) {
  device.TypeText("hello");
  ASSERT_FALSE(ReadAt(5, 1).has_value());
  EXPECT_EQ(device.presents, 2);  // before the keys came, and once after all five
  EXPECT_EQ(Shown(5, 1, 5), "hello");

  MemoryDevice slow;
  TextConsole slowConsole(slow);
  for (char c : Text("hello")) slow.Type({Text(1, c)});
  try {
    slowConsole.InputLine("");
  } catch (const TerminalGone&) {
  }
  EXPECT_EQ(slow.presents, 6);  // one per key typed alone
}

// Ctrl-C: the typed text stays, "*Break*" follows its end, and the program ends with status 0
// after the report's closing wait.
TEST(InputLineBreak, WritesBreakAfterTheTextAndEndsTheProgram) {
  struct Case {
    int row, column;
    std::vector<Text> keys;
    std::vector<RowText> rows;
    int reportRow;
  };
  const Case cases[] = {
      {10, 5, Keys("abc", {Left, Left, CtrlC, "x"}), {{10, 1, "    abc*Break*  "}}, 11},
      {10, 71, Keys("abcdefgh", {Home, CtrlC}), {{10, 71, "abcdefgh*B"}, {11, 1, "reak*  "}}, 12},
      // The text ends in column 80 of row 24: "*Break*" scrolls onto a fresh row 24, and the
      // report's line ends scroll twice more.
      {24, 71, Keys("0123456789", {CtrlC}), {{21, 71, "0123456789"}, {22, 1, "*Break*  "}}, 23},
  };
  for (const Case& c : cases) {
    MemoryDevice device;
    device.interactive = true;
    TextConsole console(device);
    device.Type(c.keys);
    device.Type({"k"});  // the key that ends the closing wait
    bool returned = false;
    const int status = console.Run([&] {
      console.Locate(c.row, c.column);
      console.InputLine("");
      returned = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(returned);
    for (const RowText& expected : c.rows)
      EXPECT_EQ(device.shown.RowText(expected.row).substr(expected.column - 1, expected.text.size()), expected.text);
    EXPECT_EQ(device.shown.RowText(c.reportRow).substr(0, 31), "Hit any key to return to system");
    EXPECT_TRUE(device.closed);
  }
}

}  // namespace
}  // namespace tolvek
