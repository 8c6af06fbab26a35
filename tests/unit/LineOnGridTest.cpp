// LineOnGrid's drawing: the grid ends up as if the whole line were laid again after every key,
// while only the cells from the first changed byte on are written; a key that leaves the line
// as it was (a refused one) writes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "console/LineEditor.h"
#include "console/LineOnGrid.h"
#include "console/ScreenGrid.h"

namespace tolvek {
namespace {

constexpr int StartRow = 3, StartColumn = 70;

// The grid before the line: text in other colours, so that a cell the line never reaches, or
// one left unwritten, shows.
ScreenGrid Backdrop() {
  ScreenGrid grid;
  grid.SetColours(2, 5);
  for (int row = StartRow; row < StartRow + 5; ++row) {
    grid.MoveCursor(row, 1);
    grid.Print(Text(80, static_cast<char>('0' + row)), PrintEnding::Stay, false);
  }
  grid.MoveCursor(StartRow, StartColumn);
  return grid;
}

// The whole line laid again in the grid's colours, with blanks over every cell that a longer
// line covered before (rows 3 to 7 hold 255 bytes from column 70 without scrolling).
void LayAll(ScreenGrid& grid, const Text& line, std::size_t covered) {
  for (std::size_t position = 0; position < covered; ++position) {
    const std::size_t offset = static_cast<std::size_t>(StartColumn - 1) + position;
    const auto code = position < line.size() ? static_cast<std::uint8_t>(line[position]) : std::uint8_t{' '};
    grid.At(StartRow + static_cast<int>(offset / ScreenColumns), static_cast<int>(offset % ScreenColumns) + 1) =
        grid.Styled(code);
  }
}

// The cells of both grids alike (the cursor is LineOnGrid's caller's business).
bool SameCells(const ScreenGrid& a, const ScreenGrid& b) {
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      if (!(a.At(row, column) == b.At(row, column))) return false;
  return true;
}

struct DrawStep {
  Text line;
  std::size_t laid;  // cells Draw is to write for it
  int foreground = 15;
};

struct DrawCase {
  const char* name;
  std::vector<DrawStep> steps;
};
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class LineOnGridDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(LineOnGridDraw, WritesOnlyFromTheFirstChangedByte) {
  ScreenGrid grid = Backdrop();
  ScreenGrid expected = grid;
  LineOnGrid onGrid(grid);
  std::size_t previous = 0;
  for (const DrawStep& step : GetParam().steps) {
    SCOPED_TRACE(step.line);
    grid.SetColours(step.foreground, 1);
    expected.SetColours(step.foreground, 1);
    const std::size_t before = onGrid.CellsLaid();
    onGrid.Draw(step.line);
    EXPECT_EQ(onGrid.CellsLaid() - before, step.laid);
    LayAll(expected, step.line, std::max(previous, step.line.size()));
    previous = step.line.size();
    EXPECT_TRUE(SameCells(grid, expected));
  }
}

const Text Long(200, 'q');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineOnGridDraw,
    testing::Values(DrawCase{"TypedAtTheEnd", {{"a", 1}, {"ab", 1}, {"abc", 1}}},
                    DrawCase{"SameLineAgain", {{"abc", 3}, {"abc", 0}, {"abc", 0}}},
                    DrawCase{"FullLineAgain", {{Text(255, 'z'), 255}, {Text(255, 'z'), 0}}},
                    DrawCase{"InsertedAtTheStartOfAWrappedLine", {{Long, 200}, {"x" + Long, 201}}},
                    DrawCase{"ChangedInTheMiddle", {{"abcdef", 6}, {"abXdef", 4}, {"abXdefg", 1}}},
                    DrawCase{"ShortenedLeavesBlanks", {{"abcdef", 6}, {"abcd", 2}, {"ab", 2}, {"", 2}}},
                    DrawCase{"DeletedInTheMiddle", {{"abcdef", 6}, {"abdef", 4}}},
                    DrawCase{"EmptiedAndRetyped", {{Long, 200}, {"", 200}, {"q", 1}}},
                    DrawCase{"ColoursChangedLaysTheWholeLine", {{"abcdef", 6}, {"abcdef", 6, 14}, {"abcd", 2, 14}}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// Editing keys at random through the line editor, the line drawn after each as InputLine does:
// the grid always equals the line laid whole, and a key that leaves the line as it was writes
// no cell at all (the 255-byte limit is reached often, so refused keys are many).
TEST(LineOnGridEditing, RandomKeysMatchTheWholeLineAndRefusedKeysWriteNothing) {
  const Text extended[] = {Text{'\0', 75}, Text{'\0', 77}, Text{'\0', 71}, Text{'\0', 79},
                           Text{'\0', 82}, Text{'\0', 83}, Text{'\0', 115}, Text{'\0', 116}};
  std::mt19937 random(13);
  ScreenGrid grid = Backdrop();
  ScreenGrid expected = grid;
  grid.SetColours(15, 1);
  expected.SetColours(15, 1);
  LineOnGrid onGrid(grid);
  LineEditor editor;
  std::size_t previous = 0;
  int refused = 0;
  for (int n = 0; n < 3000; ++n) {
    const unsigned pick = random() % 20;
    Text key;
    if (pick < 12) key = Text(1, "abc d"[random() % 5]);
    else if (pick < 14) key = "\b";
    else if (pick == 14) key = "\t";
    else key = extended[random() % 8];
    const Text before = editor.Line();
    const KeyOutcome outcome = editor.Apply(key);
    ASSERT_NE(outcome, KeyOutcome::Enter);
    const std::size_t laidBefore = onGrid.CellsLaid();
    onGrid.Draw(editor.Line());
    if (editor.Line() == before) {
      if (outcome == KeyOutcome::Bell) ++refused;
      ASSERT_EQ(onGrid.CellsLaid(), laidBefore) << "key " << n;
    }
    LayAll(expected, editor.Line(), std::max(previous, editor.Line().size()));
    previous = editor.Line().size();
    ASSERT_TRUE(SameCells(grid, expected)) << "key " << n;
  }
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace tolvek
