// The frame every screen starts from, cell by cell.
#include "console/ScreenFrame.h"

#include <gtest/gtest.h>

#include "tests/support/MemoryDevice.h"

namespace tolvek {
namespace {

// Checks the drawn frame against whole 80-column rows and selected cells. The two helpers build
// the expected rows, an edge line and an empty line between side borders; each test draws through
// a console, then reads its grid back for the text, the colours and where the cursor was left.
Text Edge(char left, char right) { return Text(1, left) + Text(78, '\xC4') + Text(1, right); }
Text Side() { return "\xB3" + Text(78, ' ') + "\xB3"; }

TEST(ScreenFrame, ClearAndFrameDrawsTheThreeBoxesAndTheTitle) {
  MemoryDevice device;
  TextConsole console(device);
  // Text is left on rows 20 and 25 first, so the blank rows expected below prove that the old
  // contents were cleared, the bottom row included.
  console.Locate(20, 4);
  console.SetColour(9);
  console.PrintText("a menu message that must be gone", PrintEnding::NewLine);
  console.Locate(25, 1);
  console.PrintText("bottom row", PrintEnding::Stay);
  console.SetColour(7, 0);

  ClearAndFrame(console);
  const ScreenGrid& grid = console.Grid();
  EXPECT_EQ(grid.RowText(1), Edge('\xDA', '\xBF'));
  // One border, 4 blanks, 69 bytes of title, 5 blanks and a border make 80, so the title covers
  // columns 6 to 74.
  EXPECT_EQ(grid.RowText(2), "\xB3    " + ProgramTitle + Text(5, ' ') + "\xB3");
  EXPECT_EQ(grid.RowText(3), Edge('\xC3', '\xB4'));
  for (int row = 4; row <= 20; ++row) EXPECT_EQ(grid.RowText(row), Side()) << "row " << row;
  EXPECT_EQ(grid.RowText(21), Edge('\xC3', '\xB4'));
  EXPECT_EQ(grid.RowText(22), Side());
  EXPECT_EQ(grid.RowText(23), Edge('\xC0', '\xD9'));
  EXPECT_EQ(grid.RowText(24), Text(80, ' '));
  EXPECT_EQ(grid.RowText(25), Text(80, ' '));

  EXPECT_EQ(ProgramTitle.size(), 69u);
  EXPECT_EQ(grid.At(2, 6), (Cell{'T', 11, false, 0}));
  EXPECT_EQ(grid.At(2, 74).foreground, 11);
  for (auto [row, column] : {std::pair{1, 1}, {3, 40}, {12, 80}, {23, 80}}) EXPECT_EQ(grid.At(row, column).foreground, 8);
  EXPECT_EQ(grid.CursorRow(), 3);
  EXPECT_EQ(grid.CursorColumn(), 1);
  EXPECT_EQ(grid.Foreground(), 11);
  EXPECT_EQ(grid.Background(), 0);
}

TEST(ScreenFrame, DrawBoxLeavesTheInteriorAndMovesOneRowPerLine) {
  MemoryDevice device;
  TextConsole console(device);
  console.Locate(6, 30);
  console.PrintText("inside", PrintEnding::Stay);
  DrawBox(console, 1, 78, BandCorners, 5, 1, 8);
  EXPECT_EQ(console.Grid().RowText(5), Edge('\xC3', '\xB4'));
  EXPECT_EQ(console.Grid().RowText(6).substr(29, 6), "inside");
  EXPECT_EQ(console.Grid().At(6, 1).code, 0xB3);
  EXPECT_EQ(console.Grid().At(6, 80).code, 0xB3);
  EXPECT_EQ(console.Grid().RowText(7), Edge('\xC3', '\xB4'));
  // Two edges and one inner row fill rows 5 to 7, which leaves the cursor on row 8.
  EXPECT_EQ(console.Grid().CursorRow(), 8);
  EXPECT_EQ(console.Grid().RowText(8), Text(80, ' '));
}

}  // namespace
}  // namespace tolvek
