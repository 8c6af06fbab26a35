// The console's screen model: 25 rows by 80 columns of code page 437 cells with colours, a
// cursor and the print rules (fit, wrap, line end, scrolling). It knows nothing of terminals.
//
// Coordinates are 1-based: row 1 is the top row, column 1 the leftmost. The cursor column runs
// to 81, the past-the-end position after a character has been written in column 80.
// Rows 1 to 24 scroll; row 25 never does.
#pragma once

#include <array>
#include <cstdint>

#include "console/Text.h"

namespace tolvek {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScrollingRows = 24;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;  // 0 to 15
  bool blink = false;
  std::uint8_t background = 0;  // 0 to 7
  bool operator==(const Cell&) const = default;
};

class ScreenGrid {
 public:
  ScreenGrid();

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }

  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  // Unchecked move; callers validate (TextConsole::Locate refuses bad positions).
  void MoveCursor(int row, int column);

  int Foreground() const { return foreground_; }  // 0 to 31; 16 and above blink
  int Background() const { return background_; }  // 0 to 15
  void SetColours(int foreground, int background);
  // The cell a byte written now would get: foreground mod 16, blink, background mod 8.
  Cell Styled(std::uint8_t code) const;

  // Every cell blank in the current colours; cursor to row 1, column 1.
  void Clear();
  // Column 1 of the next row; on row 24 or 25 rows 1 to 24 scroll up instead.
  void LineEnd();
  // Writes one byte at the cursor; a byte due in column 81 goes to the next row first.
  void PutByte(std::uint8_t code);
  // Writes a text at the cursor. With fitRule a text longer than the rest of the row starts
  // on a fresh row unless the cursor is in column 1.
  void Print(const Text& text, PrintEnding ending, bool fitRule = true);

  // The 80 character codes of a row, as a text.
  Text RowText(int row) const;
  // True when a cell of the row shows something: a glyph other than a blank (codes 0, 32 and
  // 255 show none) or a background other than black.
  bool RowHoldsSomething(int row) const;
  // The lowest row that holds something, or 0 when the whole grid is blank and black.
  int LowestRowHoldingSomething() const;

  bool operator==(const ScreenGrid&) const = default;

 private:
  static int Index(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }
  void ScrollUp();

  std::array<Cell, ScreenRows * ScreenColumns> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace tolvek
