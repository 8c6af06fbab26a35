/*
 * Lays a growing or shrinking line of text over the grid cells that follow the cursor's starting
 * place. Draw compares the new line with the last one drawn, takes further rows as the text
 * reaches them, and writes the cells that need it. Positions become cells through arithmetic on
 * the start column and the list of rows taken, which is corrected whenever the grid scrolls.
 * PlaceCursor is to follow Draw, since Draw may move the grid's cursor and the rows.
 */
#include "console/LineOnGrid.h"

#include <algorithm>

namespace tolvek {

LineOnGrid::LineOnGrid(ScreenGrid& grid)
    : grid_(grid), startColumn_(grid.CursorColumn()), rows_{grid.CursorRow()} {}

// Counts from column 1 of the first row: from start column 78, position 3 gives (77 + 3) / 80 = 1,
// the second row, and ColumnOf gives 1.
std::size_t LineOnGrid::RowIndex(std::size_t position) const {
  return (static_cast<std::size_t>(startColumn_ - 1) + position) / ScreenColumns;
}

int LineOnGrid::ColumnOf(std::size_t position) const {
  return static_cast<int>((static_cast<std::size_t>(startColumn_ - 1) + position) % ScreenColumns) + 1;
}

void LineOnGrid::TakeNextRow() {
  // A line end from the last row taken: on row 24 or 25 it scrolls rows 1 to 24 up by one.
  const int last = rows_.back();
  grid_.MoveCursor(last, ScreenColumns + 1);
  grid_.LineEnd();
  if (last >= ScrollingRows) {
    for (int& row : rows_)
      if (row <= ScrollingRows) --row;
  }
  rows_.push_back(grid_.CursorRow());
}

void LineOnGrid::Draw(const Text& line) {
  const Cell style = grid_.Styled(' ');
  std::size_t first = 0;
  if (style == drawnStyle_) {
    if (line == drawn_) return;
    const std::size_t common = std::min(drawn_.size(), line.size());
    first = static_cast<std::size_t>(std::mismatch(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(common),
                                                   drawn_.begin()).first - line.begin());
  }
  const std::size_t covered = std::max(drawn_.size(), line.size());
  Cell cell = style;
  for (std::size_t position = first; position < covered; ++position) {
    while (RowIndex(position) >= rows_.size()) TakeNextRow();
    // When "abcd" shrinks to "ab", first is 2 and covered is 4, so positions 2 and 3 become
    // blanks.
    cell.code = position < line.size() ? static_cast<std::uint8_t>(line[position]) : std::uint8_t{' '};
    grid_.At(rows_[RowIndex(position)], ColumnOf(position)) = cell;
  }
  laid_ += covered - first;
  drawn_ = line;
  drawnStyle_ = style;
}

GridCell LineOnGrid::CellOf(std::size_t position, std::size_t length) const {
  // From column 1, position 80 of an 80-byte line maps to column 81 of the first row, so no new
  // row is needed.
  if (position > 0 && position == length && ColumnOf(position) == 1) {
    // Just past a byte in column 80: stay past the end of that row, as PrintText leaves it.
    return {rows_[std::min(RowIndex(position - 1), rows_.size() - 1)], ScreenColumns + 1};
  }
  return {rows_[std::min(RowIndex(position), rows_.size() - 1)], ColumnOf(position)};
}

void LineOnGrid::PlaceCursor(std::size_t position, std::size_t length) {
  const GridCell cell = CellOf(position, length);
  grid_.MoveCursor(cell.row, cell.column);
}

}  // namespace tolvek
