/*
 * Draws line-character boxes through a TextConsole and builds the standard screen from them. The
 * title bar and status band go over the outer box, so the order matters: their tees must replace
 * its plain sides. Each line end carries a box to its next row.
 */
#include "console/ScreenFrame.h"

namespace tolvek {
namespace {

constexpr char TopLeft = '\xDA', TopRight = '\xBF', BottomLeft = '\xC0', BottomRight = '\xD9';
constexpr char LeftTee = '\xC3', RightTee = '\xB4', Horizontal = '\xC4', Vertical = '\xB3';

struct Corners {
  char topLeft, topRight, bottomLeft, bottomRight;
};

Corners CornersOf(int style) {
  switch (style) {
    case TitleBarCorners:
      return {TopLeft, TopRight, LeftTee, RightTee};
    case BandCorners:
      return {LeftTee, RightTee, LeftTee, RightTee};
    case StatusBandCorners:
      return {LeftTee, RightTee, BottomLeft, BottomRight};
    default:
      return {TopLeft, TopRight, BottomLeft, BottomRight};
  }
}

// The corners come on top of width, so 78 fills all 80 columns.
void PrintEdge(TextConsole& console, char left, int width, char right) {
  console.PrintText(Text(1, left), PrintEnding::Stay);
  for (int i = 0; i < width; ++i) console.PrintText(Text(1, Horizontal), PrintEnding::Stay);
  console.PrintText(Text(1, right), PrintEnding::NewLine);
}

}  // namespace

void DrawBox(TextConsole& console, int height, int width, int style, int row, int column, int colour) {
  console.SetColour(colour);
  console.Locate(row, column);
  const Corners corners = CornersOf(style);
  PrintEdge(console, corners.topLeft, width, corners.topRight);
  for (int side = 0; side < height; ++side) {
    console.PrintText(Text(1, Vertical), PrintEnding::Stay);
    // The cursor jumps over the interior, so a box leaves what is already inside it.
    console.Locate(std::nullopt, width + 2);
    console.PrintText(Text(1, Vertical), PrintEnding::NewLine);
  }
  PrintEdge(console, corners.bottomLeft, width, corners.bottomRight);
}

void ClearAndFrame(TextConsole& console) {
  console.ClearScreen();
  DrawBox(console, 21, 78, OuterCorners, 1, 1, 8);
  DrawBox(console, 1, 78, TitleBarCorners, 1, 1, 8);
  // Top edge on row 21, side on 22, bottom edge on 23, the same row where the outer box ends (1 +
  // 21 + 1).
  DrawBox(console, 1, 78, StatusBandCorners, 21, 1, 8);
  console.Locate(2, 6);
  console.SetColour(11, 0);
  console.PrintText(ProgramTitle, PrintEnding::NewLine);
}

}  // namespace tolvek
