#include "terminal/WindowView.h"

#include <algorithm>

namespace tolvek {

int ViewTop(const ScreenGrid& grid, const CursorView& cursor, int rows) {
  if (rows >= ScreenRows) return 0;
  int lowest = grid.LowestRowHoldingSomething();
  // A cursor that is seen (or followed) must be in the window as well.
  if (cursor.visible || cursor.placed) lowest = std::max(lowest, std::min(cursor.row, ScreenRows));
  return std::clamp(lowest - rows, 0, ScreenRows - rows);
}

ScreenGrid ViewRows(const ScreenGrid& grid, int top) {
  if (top <= 0) return grid;
  ScreenGrid view = grid;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      view.At(row, column) = row + top <= ScreenRows ? grid.At(row + top, column) : Cell{};
  return view;
}

}  // namespace tolvek
