// Where a line being edited stands on the screen grid, and its drawing there.
//
// The line starts at the cell where the cursor stood when editing began (column 1 to 80) and
// runs on over the following rows, wrapping as PrintText does: a byte due past column 80 goes to
// column 1 of the next row, and a line that passes row 24 scrolls rows 1 to 24 up, which moves
// the rows it already covers up with them (row 25 never scrolls). Rows once taken stay taken
// while the line is edited, so a line that shrinks and grows again does not scroll twice.
// Rows and columns are 1-based; column 81 is the past-the-end cell after column 80.
#pragma once

#include <cstddef>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/Text.h"

namespace tolvek {

struct GridCell {
  int row = 1;
  int column = 1;
  bool operator==(const GridCell&) const = default;
};

class LineOnGrid {
 public:
  // The line starts at the grid's cursor, which must be in column 1 to 80.
  explicit LineOnGrid(ScreenGrid& grid);

  // Brings the grid in line with the line: its bytes in the current colours, and blanks (also
  // in the current colours) in the cells that an earlier, longer line covered. Only the cells
  // from the first byte that differs from the line drawn before are laid again (all of them
  // when the colours changed since), so a key that changes nothing, a refused one, lays none.
  void Draw(const Text& line);

  // Cells laid by Draw so far.
  std::size_t CellsLaid() const { return laid_; }

  // The cell of a position 0 to length in a line of that length. The end of a line that
  // fills its last row to column 80 is column 81 of that row, as after PrintText.
  GridCell CellOf(std::size_t position, std::size_t length) const;

  // Puts the grid's cursor on the cell of a position (the terminal shows the cursor there).
  void PlaceCursor(std::size_t position, std::size_t length);

  int StartRow() const { return rows_.front(); }

 private:
  std::size_t RowIndex(std::size_t position) const;
  int ColumnOf(std::size_t position) const;
  void TakeNextRow();

  ScreenGrid& grid_;
  int startColumn_;
  std::vector<int> rows_;  // the grid row of each row of the line, first row first
  Text drawn_;             // the line now on the grid
  Cell drawnStyle_{};      // the colours it was laid in
  std::size_t laid_ = 0;
};

}  // namespace tolvek
