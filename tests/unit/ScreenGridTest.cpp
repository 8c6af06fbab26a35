// The print rules of the screen grid: fit, wrap, the past-the-end column, line ends, scrolling
// of rows 1 to 24 with row 25 fixed, and the colours a written cell gets.
#include <gtest/gtest.h>

#include "console/ScreenGrid.h"

namespace tolvek {
namespace {

// Puts fresh grids through cursor moves and prints, then checks the cursor and the cells. The
// table cases share one parameterised body that prints a run of one byte; the tests after it cover
// scrolling, colours, clearing and printing without the fit rule. Rows and columns count from 1,
// and column 81 means a full row whose break is still due.
struct PrintCase {
  const char* name;
  int row, column;       // cursor before
  std::size_t length;    // text of this many 'x'
  PrintEnding ending;
  int endRow, endColumn;  // cursor after
  int firstRow, firstColumn;  // where the first byte landed
};

class PrintRule : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintRule, PlacesTextAndCursor) {
  const PrintCase& c = GetParam();
  ScreenGrid grid;
  grid.MoveCursor(c.row, c.column);
  grid.Print(Text(c.length, 'x'), c.ending);
  EXPECT_EQ(grid.CursorRow(), c.endRow);
  EXPECT_EQ(grid.CursorColumn(), c.endColumn);
  // An empty text lands nowhere, and its case gives column 81, which is no cell.
  if (c.length > 0) {
    EXPECT_EQ(grid.At(c.firstRow, c.firstColumn).code, 'x');
  }
}

// A text short enough for one row is not split: ten bytes at column 75 would end at 84, so they
// start on the next row, while at column 71 they end at 80 and the cursor waits at 81. A hundred
// bytes fit no row, so they fill 80 cells and leave 20 for the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRule,
    testing::Values(
        PrintCase{"EightyThenNewLineGivesOneBreak", 4, 1, 80, PrintEnding::NewLine, 5, 1, 4, 1},
        PrintCase{"TenAtColumn75MovesToNextRow", 5, 75, 10, PrintEnding::Stay, 6, 11, 6, 1},
        PrintCase{"TenAtColumn71EndsPastTheEnd", 5, 71, 10, PrintEnding::Stay, 5, 81, 5, 71},
        PrintCase{"EmptyAtColumn81StaysPut", 5, 81, 0, PrintEnding::Stay, 5, 81, 5, 81},
        PrintCase{"HundredFromColumn1Wraps", 3, 1, 100, PrintEnding::Stay, 4, 21, 3, 1},
        PrintCase{"LongTextStartsOnFreshRow", 3, 5, 100, PrintEnding::Stay, 5, 21, 4, 1},
        PrintCase{"NewLineOnRow24Scrolls", 24, 1, 3, PrintEnding::NewLine, 24, 1, 23, 1},
        PrintCase{"NewLineOnRow25Scrolls", 25, 1, 3, PrintEnding::NewLine, 24, 1, 25, 1},
        PrintCase{"ByteAtColumn81OnRow24Scrolls", 24, 81, 1, PrintEnding::Stay, 24, 2, 24, 1}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST(ScreenGrid, ScrollKeepsRow25AndBlanksRow24InCurrentColours) {
  ScreenGrid grid;
  grid.MoveCursor(1, 1);
  grid.Print("top", PrintEnding::Stay);
  grid.MoveCursor(2, 1);
  grid.Print("second", PrintEnding::Stay);
  grid.MoveCursor(25, 1);
  grid.Print("bottom", PrintEnding::Stay);
  // Changing colours after the texts are written tells the new blanks, 14 on 3, from row 25, which
  // keeps foreground 7.
  grid.SetColours(14, 3);
  grid.MoveCursor(24, 1);
  grid.LineEnd();
  EXPECT_EQ(grid.RowText(1).substr(0, 6), "second");
  EXPECT_EQ(grid.RowText(25).substr(0, 6), "bottom");
  EXPECT_EQ(grid.At(24, 40), (Cell{' ', 14, false, 3}));
  EXPECT_EQ(grid.At(25, 1).foreground, 7);
}

TEST(ScreenGrid, ColoursTakeModuloAndBlink) {
  ScreenGrid grid;
  grid.SetColours(27, 12);  // 27 = 16 + 11: light cyan, blinking; background 12 shows as 4
  grid.Print("a", PrintEnding::Stay);
  EXPECT_EQ(grid.At(1, 1), (Cell{'a', 11, true, 4}));
}

TEST(ScreenGrid, ClearFillsWithCurrentBackgroundAndHomesCursor) {
  ScreenGrid grid;
  grid.SetColours(7, 1);
  grid.MoveCursor(10, 10);
  grid.Clear();
  EXPECT_EQ(grid.CursorRow(), 1);
  EXPECT_EQ(grid.CursorColumn(), 1);
  for (int row : {1, 13, 25})
    for (int column : {1, 80}) EXPECT_EQ(grid.At(row, column), (Cell{' ', 7, false, 1}));
}

TEST(ScreenGrid, PrintWithoutFitRuleWrapsInPlace) {
  ScreenGrid grid;
  grid.MoveCursor(22, 70);
  // Columns 70 to 80 take 11 bytes and the other 9 go to row 23; with the fit rule all 20 would
  // start on row 23.
  grid.Print(Text(20, 'p'), PrintEnding::Stay, false);
  EXPECT_EQ(grid.At(22, 70).code, 'p');
  EXPECT_EQ(grid.At(22, 80).code, 'p');
  EXPECT_EQ(grid.At(23, 9).code, 'p');
  EXPECT_EQ(grid.At(23, 10).code, ' ');
}

}  // namespace
}  // namespace tolvek
