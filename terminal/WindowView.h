// What a window of fewer than 25 rows (23 or 24, the grid's MinimumRows and up) shows of the
// grid. Rows 24 and 25 hold nothing as a rule, so the grid's first rows are shown and the rows
// that do not fit are left off while they are blank. When such a row holds something (a line end
// at the bottom scrolled text onto row 24; a text placed on row 25), the view moves down just far
// enough to show it and the visible cursor, and back up once it is blank again.
#pragma once

#include "console/ConsoleDevice.h"
#include "console/ScreenGrid.h"

namespace tolvek {

// The number of grid rows above a window of `rows` rows: 0 for a window of 25 rows or more.
int ViewTop(const ScreenGrid& grid, const CursorView& cursor, int rows);

// The grid as such a window shows it from grid row top + 1: those rows at the top, blank rows
// (in black) below the last grid row.
ScreenGrid ViewRows(const ScreenGrid& grid, int top);

}  // namespace tolvek
