// A lower bound for the bytes of one step of a session: what any renderer must send at least to
// turn one screen into the next, whatever sequences it uses.
#pragma once

#include "bench/ScreenState.h"

namespace tolvek::bench {

// Any stream that turns screen `before` into `after` on this terminal, with the pen `pen` at the
// start, sends at least this many bytes (`fresh`: a terminal that has printed nothing yet, so no
// REP can repeat a glyph from before). The stream may use any cursor move, SGR, REP (`repeats`:
// the terminal has it), ECH, EL and ED; glyphs go in UTF-8 (no other character set). The cells are
// taken in reading order, row after row (the terminal's wrap goes on from column 80 to the next
// row). Every changed cell is set by the last operation that reaches it: a printed glyph, a REP
// of the glyph printed last, or an erase (blanks only). The parts:
// - glyphs: a glyph that changed cells show must be printed at least once (its UTF-8 bytes);
//   without REP every changed cell with a glyph other than a blank must be printed. With REP,
//   each further run of changed cells that show that glyph in one colour pair costs a byte: a
//   print of its own, a REP of its own, or, when one REP sets it together with an earlier run,
//   the move back to the cells between the two, which must be set again after that REP. Blanks of
//   one background cost at least the least of their number (one byte each) and one erase
//   (3 bytes: CSI K or CSI J). When every changed cell is an ASCII character or a blank, and
//   none has a neighbour (in reading order) that must show the same, each changed cell costs a
//   byte: a REP or an erase sets only cells of one kind, so one that sets m such cells also
//   crosses the m-1 stretches between them, each of which must be set again afterwards with the
//   cursor brought back, a byte at least each time, besides its own 3 bytes or more.
// - colours: every colour pair that changed cells show, other than the pen at the start, is set
//   by an SGR: 3 bytes for the terminal's own colours (CSI m), 4 or more for any other (a
//   parameter at least); a blank needs a pen of its background, which the start's or another
//   needed pen may be.
// - moves: between two runs of changed cells that the cursor must visit (runs that hold a glyph;
//   every run where each changed cell costs a byte) lies a cell that does not change; the cursor
//   crosses it by a move, by printing over it, or by a REP that something must repair, at least
//   a byte each time.
// - the cursor: shown where it was hidden, or the other way round, CSI ?25h or ?25l, 6 bytes.
// It is no minimum: moves and repeats can cost more than the byte counted for them.
long long LowerBound(const ScreenState& before, const ScreenState& after, const StateCell& pen, bool repeats,
                     bool fresh);

}  // namespace tolvek::bench
