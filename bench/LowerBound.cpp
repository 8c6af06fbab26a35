/*
 * Adds up the least output that could turn one screen into another, in passes over the cells as
 * one flat sequence. The first pass decides whether every changed cell stands apart from like
 * neighbours, which alters how glyphs, blanks and cursor visits are charged later. The second
 * gathers glyph bytes, blank counts and needed pens; colours are charged only after the blanks
 * have added theirs.
 */
#include "bench/LowerBound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/Cp437.h"

namespace tolvek::bench {

long long LowerBound(const ScreenState& before, const ScreenState& after, const StateCell& pen, bool repeats,
                     bool fresh) {
  const std::size_t n = after.cells.size();
  auto changed = [&](std::size_t i) { return VisiblyDifferent(before.cells[i], after.cells[i]); };
  auto alike = [](const StateCell& a, const StateCell& b) { return !VisiblyDifferent(a, b); };
  auto bytesOf = [](std::uint32_t ch) {
    std::string s;
    AppendUtf8(s, static_cast<char32_t>(ch));
    return static_cast<long long>(s.size());
  };
  // Is every changed cell an ASCII character or blank with no neighbour that must show the same?
  bool singles = true;
  for (std::size_t i = 0; i < n && singles; ++i) {
    if (!changed(i)) continue;
    const StateCell& cell = after.cells[i];
    // Unchanged neighbours count too: changed A B A passes, A A B fails at its first cell.
    singles = cell.ch < 128 && !(i > 0 && alike(after.cells[i - 1], cell)) &&
              !(i + 1 < n && alike(after.cells[i + 1], cell));
  }
  long long glyphs = 0;
  std::vector<std::uint32_t> printed;
  long long blanks[8] = {};
  struct Pen {
    int foreground, background, blink;
    bool operator==(const Pen&) const = default;
  };
  std::vector<Pen> pens;
  auto need = [&](const Pen& p) {
    if (std::find(pens.begin(), pens.end(), p) == pens.end()) pens.push_back(p);
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!changed(i)) continue;
    const StateCell& cell = after.cells[i];
    if (cell.ch == ' ') {
      if (cell.background < 8) ++blanks[cell.background];
      continue;
    }
    need(Pen{cell.foreground, cell.background, cell.blink});
    // With REP, changed cells A A A B B A in one pen cost 3: the first A, the first B and the
    // second run of A. Without REP they cost 6.
    if (!repeats || singles) glyphs += bytesOf(cell.ch);
    else if (std::find(printed.begin(), printed.end(), cell.ch) == printed.end())
      printed.push_back(cell.ch), glyphs += bytesOf(cell.ch);
    else if (!(i > 0 && changed(i - 1) && alike(after.cells[i - 1], cell)))
      ++glyphs;  // a further run of a glyph already counted
  }
  // On a terminal that printed before, a REP may repeat the glyph printed last: one glyph of
  // those counted may need no print.
  if (!fresh && !printed.empty()) {
    // The widest glyph is dropped because the one printed last is unknown, and a smaller discount
    // could overstate the bound.
    long long widest = 0;
    for (std::uint32_t ch : printed) widest = std::max(widest, bytesOf(ch));
    glyphs -= widest;
  }
  const Pen start{pen.foreground, pen.background, pen.blink};
  for (int background = 0; background < 8; ++background) {
    if (blanks[background] == 0) continue;
    // Unless singles holds, two blanks cost 2 and forty cost 3.
    glyphs += singles ? blanks[background] : std::min(blanks[background], 3LL);
    const bool served = start.background == background ||
                        std::any_of(pens.begin(), pens.end(), [&](const Pen& p) { return p.background == background; });
    if (!served) need(Pen{7, background, 0});
  }
  long long colours = 0;
  // The starting pen is free, since it needs no SGR.
  for (const Pen& p : pens)
    if (!(p == start)) colours += p == Pen{7, 0, 0} ? 3 : 4;
  // Runs of changed cells the cursor must visit.
  long long runs = 0;
  for (std::size_t i = 0; i < n;) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    bool visit = singles;
    for (; i < n && changed(i); ++i) visit = visit || after.cells[i].ch != ' ';
    runs += visit;
  }
  // The first run is free because the cursor may already be there.
  const long long moves = std::max(0LL, runs - 1);
  const long long cursor = (before.cursorVisible != 0) != (after.cursorVisible != 0) ? 6 : 0;
  return glyphs + colours + moves + cursor;
}

}  // namespace tolvek::bench
