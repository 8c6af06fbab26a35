/*
 * Holds the screen as an array of cells and applies the print rules to it. Print may start a fresh
 * row, then passes each byte to PutByte, which wraps through LineEnd, which scrolls at the bottom.
 * Written and blanked cells take the current colours.
 */
#include "console/ScreenGrid.h"

#include <algorithm>

namespace tolvek {

ScreenGrid::ScreenGrid() { cells_.fill(Cell{}); }

void ScreenGrid::MoveCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenGrid::SetColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

// Foreground 27 becomes colour 11 with blinking; background 9 becomes 1.
Cell ScreenGrid::Styled(std::uint8_t code) const {
  return Cell{code, static_cast<std::uint8_t>(foreground_ % 16), foreground_ >= 16,
              static_cast<std::uint8_t>(background_ % 8)};
}

void ScreenGrid::Clear() {
  cells_.fill(Styled(' '));
  MoveCursor(1, 1);
}

void ScreenGrid::ScrollUp() {
  auto rowStart = [this](int row) { return cells_.begin() + Index(row, 1); };
  // The copy ends where row 25 begins, so that row keeps its contents.
  std::copy(rowStart(2), rowStart(ScrollingRows + 1), rowStart(1));
  std::fill(rowStart(ScrollingRows), rowStart(ScrollingRows + 1), Styled(' '));
}

void ScreenGrid::LineEnd() {
  if (cursorRow_ >= ScrollingRows) {
    ScrollUp();
    MoveCursor(ScrollingRows, 1);
  } else {
    MoveCursor(cursorRow_ + 1, 1);
  }
}

void ScreenGrid::PutByte(std::uint8_t code) {
  // The wrap waits for the next byte, so filling column 80 of row 24 does not scroll by itself.
  if (cursorColumn_ > ScreenColumns) LineEnd();
  At(cursorRow_, cursorColumn_) = Styled(code);
  ++cursorColumn_;
}

void ScreenGrid::Print(const Text& text, PrintEnding ending, bool fitRule) {
  const auto roomLeft = static_cast<std::size_t>(ScreenColumns + 1 - cursorColumn_);
  // At column 75 six columns are left, so seven characters move down; a text over 80 still wraps
  // in PutByte.
  if (fitRule && text.size() > roomLeft && cursorColumn_ != 1) LineEnd();
  for (char c : text) PutByte(static_cast<std::uint8_t>(c));
  switch (ending) {
    case PrintEnding::Stay:
      break;
    case PrintEnding::NextZone: {
      // Zero-based, so a cursor on a zone's first column writes a whole zone of blanks.
      const int column = std::min(cursorColumn_, ScreenColumns + 1) - 1;
      for (int n = PrintZoneWidth - column % PrintZoneWidth; n > 0; --n) PutByte(' ');
      break;
    }
    case PrintEnding::NewLine:
      LineEnd();
      break;
  }
}

Text ScreenGrid::RowText(int row) const {
  Text text(ScreenColumns, ' ');
  for (int column = 1; column <= ScreenColumns; ++column) text[column - 1] = static_cast<char>(At(row, column).code);
  return text;
}

bool ScreenGrid::RowHoldsSomething(int row) const {
  for (int column = 1; column <= ScreenColumns; ++column) {
    const Cell& cell = At(row, column);
    if ((cell.code != 0 && cell.code != ' ' && cell.code != 255) || cell.background != 0) return true;
  }
  return false;
}

// After Clear with background 1 the result is 25, since coloured blanks count.
int ScreenGrid::LowestRowHoldingSomething() const {
  for (int row = ScreenRows; row >= 1; --row)
    if (RowHoldsSomething(row)) return row;
  return 0;
}

}  // namespace tolvek
