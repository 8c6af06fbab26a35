#include "terminal/TerminalRenderer.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "terminal/Cp437.h"

namespace tolvek {
namespace {

std::string Number(int n) { return std::to_string(n); }
// A parameter that defaults to 1 is left out when it is 1.
std::string CountParameter(int n) { return n == 1 ? std::string() : Number(n); }
// The bytes of a REP of n cells.
int RepeatCost(int n) { return 3 + static_cast<int>(CountParameter(n).size()); }
// The bytes of a number, and of a parameter that defaults to 1 (see CountParameter).
int Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 1 + Digits(n / 10); }
int ParameterBytes(int n) { return n == 1 ? 0 : Digits(n); }
// ESC [, the parameter, the final byte.
int CsiBytes(int parameter) { return 3 + ParameterBytes(parameter); }

// The planner of DrawNearestFirst looks, for each run it draws, at every run left, and with the
// look ahead at every run left after that one too: the work grows with the square of the runs
// (cube with the look ahead). Up to MaxRunsPlanned runs (a screen full of short texts) that is
// quick; beyond, the rows are simply drawn in turn. The look ahead is taken up to
// MaxRunsLookedAhead runs: a menu's texts and a form's fields are fewer.
constexpr std::size_t MaxRunsPlanned = 300;
constexpr std::size_t MaxRunsLookedAhead = 24;
// Runs on a row at most this many unchanged cells apart are drawn as one: the unchanged cells
// written again cost about what the move between them would.
constexpr int JoinedGap = 4;
// A move right by up to this many cells may write them again instead (when they show in the
// current colours); further on, CUF (ESC [ n C, four bytes) is always shorter.
constexpr int MaxRewrittenCells = 4;
// EL (CSI K) is three bytes: a blank tail of more cells than that is erased, not written.
constexpr int EraseLineBytes = 3;
// What the move on past a run erased with ECH (which leaves the cursor at its start) is taken
// to cost when more of the row is drawn after it: a CUF.
constexpr int MovePastErasedRun = 4;

int ForegroundSgr(int colour) { return colour < 8 ? 30 + AnsiColour(colour) : 90 + AnsiColour(colour - 8); }
int BackgroundSgr(int colour) { return 40 + AnsiColour(colour); }

// The background of cells the terminal shows in its own colours (a clear without bce).
constexpr std::uint8_t UnknownBackground = 0xFF;

}  // namespace

int AnsiColour(int pcColour) {
  // PC order: black blue green cyan red magenta brown grey; ANSI swaps blue/red and cyan/brown.
  static constexpr int Map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Map[pcColour & 7];
}

TerminalRenderer::TerminalRenderer(RendererOptions options) : options_(options) {}

void TerminalRenderer::SetOptions(const RendererOptions& options) {
  options_ = options;
  Invalidate();
}

void TerminalRenderer::Invalidate() {
  contentsKnown_ = false;
  modesSet_ = false;
  pen_.reset();
  cursorKnown_ = false;
  pendingWrap_ = false;
  cursorVisible_.reset();
  shape_.reset();
}

std::string TerminalRenderer::Frame(const ScreenGrid& grid, const CursorView& cursor) {
  if (!options_.noColour) return FrameOf(grid, cursor);
  // Without colours a cell shows only its glyph, its blinking and whether its background is
  // black: the grid is reduced to that (light grey on black, or reversed), so that only what
  // can be seen counts as a change.
  ScreenGrid plain = grid;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) {
      Cell& cell = plain.At(row, column);
      cell.foreground = 7;
      cell.background = cell.background == 0 ? 0 : 7;
    }
  // The colours the program writes with next, reduced alike (a frame may end in them).
  plain.SetColours(grid.Foreground() >= 16 ? 23 : 7, grid.Background() % 8 == 0 ? 0 : 7);
  return FrameOf(plain, cursor);
}

std::string TerminalRenderer::FrameOf(const ScreenGrid& grid, const CursorView& cursor) {
  // A change on one row leaves no choice of order worth trying (an echoed key, a field).
  int rowsChanged = 0;
  for (int row = 1; row <= LastRow() && rowsChanged < 3; ++row)
    if (!contentsKnown_ || !RowLooksSame(grid, row)) ++rowsChanged;
  if (rowsChanged < 2) return Draw(grid, cursor, Visit::RowsDown, false);
  const bool screenful = rowsChanged > 2;
  const TerminalRenderer before = *this;
  std::string best = Draw(grid, cursor, Visit::RowsDown, screenful);
  for (Visit visit : {Visit::RowsUp, Visit::PensInTurn, Visit::PensNearestFirst}) {
    TerminalRenderer trial = before;
    std::string bytes = trial.Draw(grid, cursor, visit, screenful);
    if (bytes.size() < best.size()) {
      best = std::move(bytes);
      *this = std::move(trial);
    }
  }
  return best;
}

std::string TerminalRenderer::Draw(const ScreenGrid& grid, const CursorView& cursor, Visit visit, bool screenful) {
  std::string out;
  // Hide first, so that the cursor does not run along with the drawing.
  if (!cursor.visible && cursorVisible_ != false) {
    out += "\x1b[?25l";  // DECTCEM off
    cursorVisible_ = false;
  }
  if (!contentsKnown_) ClearTerminal(out);
  switch (visit) {
    case Visit::RowsDown:
      for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row);
      break;
    case Visit::RowsUp:
      for (int row = ScreenRows; row >= 1; --row) DrawRow(out, grid, row);
      break;
    case Visit::PensInTurn:
      for (const Pen& pen : PassPens(grid))
        for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row, &pen);
      // Whatever no pass took: blanks on a background that no changed glyph has.
      for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row);
      break;
    case Visit::PensNearestFirst:
      for (const Pen& pen : PassPens(grid)) DrawNearestFirst(out, grid, &pen);
      DrawNearestFirst(out, grid, nullptr);
      break;
  }
  if (cursor.visible) {
    ShowCursor(out, cursor);
  } else if (cursor.placed) {
    MoveTo(out, cursor.row, std::min(cursor.column, ScreenColumns));
  }
  // The frame ends in the colours the program writes with next (the grid's), where the next
  // change most likely starts from them: typing at a shown cursor; and after a screenful drawn
  // with the cursor hidden (a menu: its next change paints the highlighted row in the plain
  // colours again), whose drawing ended wherever its last row was. A frame of a row or two (an
  // echo, a highlight moved) keeps the colours it drew last, next to its change.
  if (cursor.visible || screenful) SetPen(out, grid.Styled(' '));
  return out;
}

// The cursor at its place (column 81, after a full field, shows in column 80), in its shape.
void TerminalRenderer::ShowCursor(std::string& out, const CursorView& cursor) {
  MoveTo(out, cursor.row, std::min(cursor.column, ScreenColumns));
  if (shape_ != cursor.shape) {
    const bool underline = cursor.shape == CursorShape::Underline;
    if (options_.cursorShapeControl == CursorShapeControl::LinuxConsole)
      out += underline ? "\x1b[?2c" : "\x1b[?4c";  // underline; lower half
    else
      out += underline ? "\x1b[3 q" : "\x1b[1 q";  // DECSCUSR, blinking as the PC cursor blinks
    shape_ = cursor.shape;
    shapeSent_ = true;
  }
  if (cursorVisible_ != true) {
    out += "\x1b[?25h";  // DECTCEM on
    cursorVisible_ = true;
  }
}

// Draws the runs of changed cells that the pass takes, each time the run whose start the cursor
// reaches with the fewest bytes: down a column of short texts a move is a LF and a few BS. Runs a
// few cells apart on a row are drawn as one (the move between them is short), and a run that
// ends in column 80 is followed by the next row's run from column 1, which the wrap reaches free.
void TerminalRenderer::DrawNearestFirst(std::string& out, const ScreenGrid& grid, const Pen* pass) {
  std::vector<Run> runs = ChangedRuns(grid, pass);
  if (runs.size() > MaxRunsPlanned) {
    for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row, pass);
    return;
  }
  LinkWrappedRuns(runs);
  for (std::size_t start; (start = CheapestRun(runs)) < runs.size();) {
    for (int k = static_cast<int>(start); k >= 0; k = runs[static_cast<std::size_t>(k)].next) {
      Run& run = runs[static_cast<std::size_t>(k)];
      run.drawn = true;
      DrawRow(out, grid, run.row, pass, run.first, run.last);
    }
  }
}

// The runs of changed cells the pass takes, row by row, those JoinedGap cells apart joined.
std::vector<TerminalRenderer::Run> TerminalRenderer::ChangedRuns(const ScreenGrid& grid, const Pen* pass) {
  std::vector<Run> runs;
  for (int row = 1; row <= LastRow(); ++row) {
    if (RowLooksSame(grid, row)) continue;
    auto wanted = [&](int c) { return !Looks(Shown(row, c), grid.At(row, c)) && Takes(pass, grid.At(row, c)); };
    for (int c = 1; c <= ScreenColumns; ++c) {
      if (!wanted(c)) continue;
      const int first = c;
      while (c < ScreenColumns && wanted(c + 1)) ++c;
      if (!runs.empty() && runs.back().row == row && first - runs.back().last - 1 <= JoinedGap)
        runs.back().last = c;
      else
        runs.push_back(Run{row, first, c});
    }
  }
  return runs;
}

// A run that ends in column 80 is followed by the next row's run from column 1.
void TerminalRenderer::LinkWrappedRuns(std::vector<Run>& runs) {
  for (std::size_t i = 0; i + 1 < runs.size(); ++i)
    if (runs[i].last == ScreenColumns && runs[i + 1].row == runs[i].row + 1 && runs[i + 1].first == 1) {
      runs[i].next = static_cast<int>(i + 1);
      runs[i + 1].linked = true;
    }
}

// The cost of a run is the move to its start (none where the wrap reaches it). With few runs
// it also counts the move from the run's end (its linked runs drawn too) on to the nearest run
// left, so that a column is drawn downwards (LF) rather than upwards (CUU). The first of the
// cheapest wins.
std::size_t TerminalRenderer::CheapestRun(const std::vector<Run>& runs) const {
  const bool lookAhead = runs.size() <= MaxRunsLookedAhead;
  auto left = [&runs](std::size_t i) { return !runs[i].drawn && !runs[i].linked; };
  auto onward = [&](std::size_t i) {
    std::size_t last = i;
    while (runs[last].next >= 0) last = static_cast<std::size_t>(runs[last].next);
    const Run& end = runs[last];
    // After column 80 the terminal waits to wrap.
    const Place after = end.last == ScreenColumns ? Place{end.row, ScreenColumns, true} : Place{end.row, end.last + 1, false};
    int cheapest = -1;
    for (std::size_t j = 0; j < runs.size(); ++j) {
      if (j == i || !left(j)) continue;
      const int move = PlanMove(after, runs[j].row, runs[j].first).bytes;
      if (cheapest < 0 || move < cheapest) cheapest = move;
    }
    return std::max(cheapest, 0);
  };
  std::size_t start = runs.size();
  std::size_t cheapest = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!left(i)) continue;
    std::size_t cost = 0;
    if (!WrapsInto(runs[i].row, runs[i].first))
      cost = static_cast<std::size_t>(MoveFromCursor(runs[i].row, runs[i].first).bytes);
    if (lookAhead) cost += static_cast<std::size_t>(onward(i));
    if (start == runs.size() || cost < cheapest) {
      start = i;
      cheapest = cost;
    }
  }
  return start;
}

bool TerminalRenderer::Takes(const Pen* pass, const Cell& cell) {
  if (pass == nullptr) return true;
  if (IsBlankGlyph(cell.code)) return cell.background == pass->background;
  return cell.foreground == pass->foreground && cell.background == pass->background && cell.blink == pass->blink;
}

std::vector<TerminalRenderer::Pen> TerminalRenderer::PassPens(const ScreenGrid& grid) {
  std::vector<Pen> pens;
  bool currentUsed = false;
  for (int row = 1; row <= LastRow(); ++row) {
    if (RowLooksSame(grid, row)) continue;
    for (int c = 1; c <= ScreenColumns; ++c) {
      const Cell& cell = grid.At(row, c);
      if (IsBlankGlyph(cell.code) || Looks(Shown(row, c), cell))
        continue;
      const Pen pen{cell.foreground, cell.background, cell.blink};
      if (pen_ && pen == *pen_) currentUsed = true;
      else if (std::find(pens.begin(), pens.end(), pen) == pens.end()) pens.push_back(pen);
    }
  }
  if (currentUsed) pens.insert(pens.begin(), *pen_);
  return pens;
}

std::string TerminalRenderer::Restore(int row, int column) {
  // The move goes after SGR 0, which leaves no cell of the grid in the terminal's colours: with
  // the colours unknown it never writes cells again on the way (they would lose theirs).
  pen_.reset();
  std::string move;
  if (row > LastRow()) {
    // Below the terminal's last row: a line end from there, which scrolls the terminal up.
    MoveTo(move, LastRow(), 1);
    move += "\r\n";
  } else {
    MoveTo(move, row, std::clamp(column, 1, ScreenColumns));
  }
  std::string out = RestoreWith(move);
  Invalidate();
  shapeSent_ = false;
  return out;
}

std::string TerminalRenderer::RestoreWith(const std::string& move) const {
  std::string out = "\x1b[0m";  // SGR 0: the terminal's own colours
  if (options_.keyModes) out += "\x1b[?1036l";  // xterm's Meta as it is by default
  out += move;
  if (shapeSent_) out += ShapeReset();
  out += "\x1b[?25h";  // DECTCEM on
  return out;
}

TerminalRenderer::HandlerRestore TerminalRenderer::HandlerRestores(const CursorView* cursor) const {
  if (cursor == nullptr) return {RestoreWith({}), RestoreWith({})};
  // CUP with both parameters, whatever the cursor's place now; below the last row, a line end
  // from there.
  const std::string place =
      cursor->row > LastRow()
          ? "\x1b[" + Number(LastRow()) + "H\r\n"
          : "\x1b[" + Number(cursor->row) + ";" + Number(std::clamp(cursor->column, 1, ScreenColumns)) + "H";
  return {RestoreWith(place), RestoreWith("\x1b[" + Number(ScreenRows) + "H\r\n")};
}

std::string TerminalRenderer::RepeatQuestion() {
  // The modes that the first frame's clear would set go out first, so that the glyphs land where
  // and as they should; that frame then leaves them out, and the cursor hidden.
  std::string question = "\x1b[?25l" + std::string(ModeResets);
  question += "\x1b[" + Number(RepeatQuestionRow) + "Hx\x1b[b";
  AppendGlyph(question, 0xC4);  // the box-drawing horizontal line
  question += "\x1b[b\x1b[6n\x1b[" + Number(RepeatQuestionRow) + "H\x1b[4X";
  cursorVisible_ = false;
  modesSet_ = true;
  cursorKnown_ = true;
  cursorRow_ = RepeatQuestionRow;
  cursorColumn_ = 1;
  pendingWrap_ = false;
  return question;
}

std::string TerminalRenderer::SizeNotice(int columns, int rows) {
  Invalidate();
  auto fitted = [columns](std::string line, const char* shorter) {
    if (static_cast<int>(line.size()) > columns) line = shorter;
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    return line;
  };
  std::string notice = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" +
                       fitted("Please make the window at least 80x" + Number(MinimumRows) + "; it is " + Number(columns) +
                                  "x" + Number(rows) + ".",
                              "Need 80x23");
  if (SizeNoticeRows(rows) == 2)
    notice += "\x1b[2H" + fitted("Keys do nothing until then; Ctrl-C ends the program.", "Ctrl-C ends.");
  return notice;
}

std::string TerminalRenderer::PlainText(const ScreenGrid& grid) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int lastRow = 0;
  for (int r = 1; r <= ScreenRows; ++r)
    if (grid.RowText(r).find_first_not_of(' ') != Text::npos) lastRow = r;
  for (int r = 1; r <= lastRow; ++r) {
    Text row = grid.RowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    for (char c : row) AppendGlyph(out, static_cast<std::uint8_t>(c));
    out += "\r\n";
  }
  out += "\x1b[?25h";
  Invalidate();
  return out;
}

std::string TerminalRenderer::ShapeReset() const {
  // The terminal's own shape: DECSCUSR 0, or the Linux console's default size.
  return options_.cursorShapeControl == CursorShapeControl::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

// Clears the whole terminal in black, so that every cell of the grid starts as a black blank.
// First it undoes what another program may have left set and would garble every frame
// (ModeResets), unless the REP question did so since the terminal became unknown.
void TerminalRenderer::ClearTerminal(std::string& out) {
  if (!modesSet_) {
    out += ModeResets;  // DECSTBM homes the cursor
    modesSet_ = true;
    cursorKnown_ = true;
    cursorRow_ = 1;
    cursorColumn_ = 1;
    pendingWrap_ = false;
  }
  SetBackground(out, 0);
  out += "\x1b[2J";  // ED 2, in the current background
  // Asked for again with every clear: a stop and resume gave the terminal back in between.
  if (options_.keyModes) out += "\x1b[?1036h";  // xterm's metaSendsEscape
  // Without bce the clear leaves the terminal's own background, which need not be black: then
  // every cell counts as unlike the grid's.
  const std::uint8_t background = options_.eraseUsesBackground ? 0 : UnknownBackground;
  shown_.fill(Cell{' ', static_cast<std::uint8_t>(pen_->foreground), false, background});
  contentsKnown_ = true;
}

bool TerminalRenderer::Looks(const Cell& shown, const Cell& wanted) const {
  // A blank shows only its background: its foreground and blinking cannot be seen.
  if (IsBlankGlyph(shown.code) && IsBlankGlyph(wanted.code)) return shown.background == wanted.background;
  return shown == wanted;
}

bool TerminalRenderer::RowLooksSame(const ScreenGrid& grid, int row) {
  Cell* shown = ShownRow(row);
  // Cells alike to the byte look alike: the usual case of a row left as it was.
  if (std::memcmp(shown, &grid.At(row, 1), ScreenColumns * sizeof(Cell)) == 0) return true;
  for (int c = 1; c <= ScreenColumns; ++c)
    if (!Looks(shown[c - 1], grid.At(row, c))) return false;
  // Only blanks' foregrounds differ, which cannot be seen: take the grid's, so that the next
  // look at this row is the quick one.
  std::memcpy(shown, &grid.At(row, 1), ScreenColumns * sizeof(Cell));
  return true;
}

void TerminalRenderer::DrawRow(std::string& out, const ScreenGrid& grid, int row, const Pen* pass, int from, int to) {
  // A row below the window is never drawn: a terminal would scroll to reach it.
  if (row > LastRow()) return;
  if (from == 1 && to == ScreenColumns && RowLooksSame(grid, row)) return;
  auto changed = [&](int c) { return !Looks(Shown(row, c), grid.At(row, c)) && Takes(pass, grid.At(row, c)); };
  int last = to;
  while (last >= from && !changed(last)) --last;
  if (last < from) return;

  const int tailStart = BlankTailStart(grid, row);
  // EL fills up to the terminal's right edge: beyond column 80 only the black of the clear may go.
  // Erasing takes a colour, never reverse video: without colours only black is erased.
  const bool eraseAllowed = options_.eraseUsesBackground &&
                            (options_.terminalColumns <= ScreenColumns || grid.At(row, ScreenColumns).background == 0) &&
                            (!options_.noColour || grid.At(row, ScreenColumns).background == 0);
  for (int c = from; c <= last; ++c) {
    if (!changed(c)) continue;
    const Cell& wanted = grid.At(row, c);
    if (eraseAllowed && c >= tailStart && last - c + 1 > EraseLineBytes) {
      EraseTail(out, grid, row, c);
      return;
    }
    if (options_.eraseUsesBackground && IsBlankGlyph(wanted.code) && (!options_.noColour || wanted.background == 0)) {
      if (const int erasedUpTo = EraseBlankRun(out, grid, row, c, last); erasedUpTo > 0) {
        c = erasedUpTo;
        continue;
      }
    }
    const int repeats = RepeatsAfter(grid, row, c, last);
    PutCell(out, wanted, row, c, IsBlankGlyph(wanted.code) ? NextGlyph(grid, row, c, pass) : nullptr);
    if (repeats > 0) {
      PutRepeats(out, grid, row, c, repeats);
      c += repeats;
    }
  }
}

int TerminalRenderer::BlankTailStart(const ScreenGrid& grid, int row) {
  const Cell& end = grid.At(row, ScreenColumns);
  if (!IsBlankGlyph(end.code)) return ScreenColumns + 1;
  int start = ScreenColumns;
  while (start > 1 && IsBlankGlyph(grid.At(row, start - 1).code) && grid.At(row, start - 1).background == end.background)
    --start;
  return start;
}

void TerminalRenderer::EraseTail(std::string& out, const ScreenGrid& grid, int row, int column) {
  MoveTo(out, row, column);
  SetBackground(out, grid.At(row, ScreenColumns).background);
  out += "\x1b[K";  // EL 0: erase to the end of the line
  for (int c = column; c <= ScreenColumns; ++c) Shown(row, c) = grid.At(row, c);  // blanks, as the grid has them
}

int TerminalRenderer::EraseBlankRun(std::string& out, const ScreenGrid& grid, int row, int column, int last) {
  const std::uint8_t background = grid.At(row, column).background;
  int runEnd = column;
  while (runEnd < ScreenColumns && IsBlankGlyph(grid.At(row, runEnd + 1).code) &&
         grid.At(row, runEnd + 1).background == background)
    ++runEnd;
  // Erasing costs the ECH and, when more follows on the row, a move past the run; writing
  // costs a blank for every cell up to the run's last changed one.
  int lastChanged = column;
  for (int c = column; c <= runEnd; ++c)
    if (!Looks(Shown(row, c), grid.At(row, c))) lastChanged = c;
  const int count = lastChanged - column + 1;
  const int eraseCost = 3 + Digits(count) + (last > lastChanged ? MovePastErasedRun : 0);
  // A blank and its REP draw the run and leave the cursor after it, with no move to follow.
  const int repeats = RepeatsAfter(grid, row, column, lastChanged);
  const int repeatCost = repeats == lastChanged - column ? 1 + RepeatCost(repeats) : count;
  if (eraseCost >= count || eraseCost >= repeatCost) return 0;
  MoveTo(out, row, column);
  SetBackground(out, background);
  out += "\x1b[" + Number(count) + "X";  // ECH: blanks in the background, cursor stays
  for (int c = column; c <= lastChanged; ++c) Shown(row, c) = grid.At(row, c);
  return lastChanged;
}

int TerminalRenderer::RepeatsAfter(const ScreenGrid& grid, int row, int column, int last) const {
  if (!options_.repeatGlyphs) return 0;
  const Cell& first = grid.At(row, column);
  // Cells drawn with the same bytes in the same colours; a blank shows only its background.
  auto same = [&first](const Cell& cell) {
    if (cell.code != first.code) return false;
    return IsBlankGlyph(cell.code) ? cell.background == first.background : cell == first;
  };
  int repeats = 0;
  while (column + repeats < last && same(grid.At(row, column + repeats + 1))) ++repeats;
  // A REP that stops in column 79 leaves some terminals (libvterm 0.1) waiting to wrap, as if it
  // had reached column 80: the run stops a cell earlier, and that cell is written plainly.
  if (column + repeats == ScreenColumns - 1) --repeats;
  if (repeats == 0) return 0;
  std::string glyph;
  AppendGlyph(glyph, first.code);
  return repeats * static_cast<int>(glyph.size()) > RepeatCost(repeats) ? repeats : 0;
}

void TerminalRenderer::PutRepeats(std::string& out, const ScreenGrid& grid, int row, int column, int repeats) {
  out += "\x1b[" + CountParameter(repeats) + "b";  // REP: the glyph just written, again
  for (int k = column + 1; k <= column + repeats; ++k)
    Shown(row, k) = grid.At(row, k);
  // As with a glyph written there, a run that ends in column 80 leaves the wrap pending.
  if (column + repeats == ScreenColumns) {
    pendingWrap_ = true;
  } else {
    cursorColumn_ = column + repeats + 1;
  }
}

// The next cell of the row that will be drawn with a visible glyph, if it comes before any
// cell of another background: a blank drawn before it can set its foreground in the same SGR.
const Cell* TerminalRenderer::NextGlyph(const ScreenGrid& grid, int row, int column, const Pen* pass) const {
  const std::uint8_t background = grid.At(row, column).background;
  for (int c = column + 1; c <= ScreenColumns; ++c) {
    const Cell& cell = grid.At(row, c);
    if (cell.background != background) return nullptr;
    if (!IsBlankGlyph(cell.code)) {
      return Looks(Shown(row, c), cell) || !Takes(pass, cell) ? nullptr : &cell;
    }
  }
  return nullptr;
}

void TerminalRenderer::PutCell(std::string& out, const Cell& cell, int row, int column, const Cell* nextGlyph) {
  const std::optional<Pen> before = pen_;
  std::string sgr;
  if (!IsBlankGlyph(cell.code))
    SetPen(sgr, cell);
  else if (nextGlyph != nullptr && pen_ && pen_->background != cell.background)
    SetPen(sgr, Cell{cell.code, nextGlyph->foreground, nextGlyph->blink, cell.background});
  else
    SetBackground(sgr, cell.background);
  if (sgr.empty() && WrapsInto(row, column)) {
    // The glyph itself takes the terminal's cursor on from column 80 to the next row.
    cursorRow_ = row;
    cursorColumn_ = 1;
    pendingWrap_ = false;
  } else {
    // A move that writes cells again does so in the colours the terminal has before the SGR.
    const std::optional<Pen> after = pen_;
    pen_ = before;
    MoveTo(out, row, column);
    pen_ = after;
  }
  out += sgr;
  AppendGlyph(out, cell.code);
  Shown(row, column) = cell;
  if (column == ScreenColumns) {
    // The terminal now waits to wrap; where its cursor counts as being differs between
    // terminals, so the next move is an absolute one.
    pendingWrap_ = true;
  } else {
    cursorColumn_ = column + 1;
  }
}

void TerminalRenderer::SetPen(std::string& out, const Cell& cell) {
  const Pen wanted{cell.foreground, cell.background, cell.blink};
  std::string params;
  auto add = [&params](int value) {
    if (!params.empty()) params += ';';
    params += Number(value);
  };
  auto addIf = [&add](int parameter) {
    if (parameter >= 0) add(parameter);
  };
  if (!pen_) {
    params = "0";  // unknown attributes: start from the reset
    addIf(ForegroundParameter(wanted.foreground));
    if (!options_.noColour || wanted.background != 0) add(BackgroundParameter(wanted.background));
    if (wanted.blink) add(5);
  } else {
    if (pen_->foreground != wanted.foreground) addIf(ForegroundParameter(wanted.foreground));
    if (pen_->background != wanted.background) add(BackgroundParameter(wanted.background));
    if (pen_->blink != wanted.blink) add(wanted.blink ? 5 : 25);
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
  pen_ = wanted;
}

// A glyph written while the terminal waits to wrap after column 80 lands in column 1 of the next
// row: on an 80-column terminal whose width was measured, with no sequence in between.
bool TerminalRenderer::WrapsInto(int row, int column) const {
  return cursorKnown_ && pendingWrap_ && options_.lineFeedMovesDown && options_.terminalColumns == ScreenColumns &&
         column == 1 && row == cursorRow_ + 1 && row <= LastRow();
}

void TerminalRenderer::SetBackground(std::string& out, int background) {
  if (!pen_) {
    // Unknown attributes: reset them with the background; the foreground stays unknown.
    if (options_.noColour && background == 0)
      out += "\x1b[0m";
    else
      out += "\x1b[0;" + Number(BackgroundParameter(background)) + "m";
    pen_ = Pen{-1, background, false};
    return;
  }
  if (pen_->background == background) return;
  out += "\x1b[" + Number(BackgroundParameter(background)) + "m";
  pen_->background = background;
}

// The SGR parameter of a foreground colour; none (-1) without colours.
int TerminalRenderer::ForegroundParameter(int colour) const { return options_.noColour ? -1 : ForegroundSgr(colour); }

// The SGR parameter of a background colour; without colours reverse video on (7) or off (27).
int TerminalRenderer::BackgroundParameter(int colour) const {
  if (options_.noColour) return colour == 0 ? 27 : 7;
  return BackgroundSgr(colour);
}

std::optional<TerminalRenderer::Place> TerminalRenderer::Cursor() const {
  if (!cursorKnown_) return std::nullopt;
  return Place{cursorRow_, cursorColumn_, pendingWrap_};
}

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  const Move move = MoveFromCursor(row, column);
  [[maybe_unused]] const std::size_t before = out.size();
  AppendMove(out, move, row, column);
  assert(out.size() - before == static_cast<std::size_t>(move.bytes));
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  pendingWrap_ = false;
}

TerminalRenderer::Move TerminalRenderer::PlanMove(const std::optional<Place>& from, int row, int column) const {
  if (from && !from->wrapPending && row == from->row && column == from->column) return {};
  // CUP with its defaults left out: ESC [ H is row 1, column 1.
  Move cup;
  cup.kind = Move::Kind::Cup;
  cup.bytes = 3 + ParameterBytes(row) + (column == 1 ? 0 : 1 + Digits(column));
  if (!from) return cup;
  Move steps;
  steps.kind = Move::Kind::Steps;
  steps.vertical = VerticalStep(from->row, row);
  steps.horizontal = HorizontalStep(*from, column);
  steps.horizontalFirst = from->wrapPending;
  steps.bytes = steps.vertical.bytes + steps.horizontal.bytes;
  return steps.bytes < cup.bytes ? steps : cup;
}

// At the terminal's cursor the cells up to the column and the colours are known, so writing the
// cells again is a move too. The planner looks ahead from places the cursor has not reached
// yet and counts PlanMove alone there: the cells and colours a rewrite would need are not yet
// those of the time (and a rewrite is never chosen where it saves more than a byte or two).
TerminalRenderer::Move TerminalRenderer::MoveFromCursor(int row, int column) const {
  Move move = PlanMove(Cursor(), row, column);
  if (cursorKnown_ && !pendingWrap_ && row == cursorRow_ && column > cursorColumn_) {
    const std::string rewrite = RewriteMove(column);
    if (!rewrite.empty() && static_cast<int>(rewrite.size()) < move.bytes) {
      move = Move{};
      move.kind = Move::Kind::Rewrite;
      move.bytes = static_cast<int>(rewrite.size());
    }
  }
  return move;
}

void TerminalRenderer::AppendMove(std::string& out, const Move& move, int row, int column) const {
  switch (move.kind) {
    case Move::Kind::Stay:
      break;
    case Move::Kind::Cup:
      out += "\x1b[" + CountParameter(row);
      if (column != 1) {
        out += ';';
        out += Number(column);
      }
      out += 'H';
      break;
    case Move::Kind::Steps:
      AppendStep(out, move.horizontalFirst ? move.horizontal : move.vertical);
      AppendStep(out, move.horizontalFirst ? move.vertical : move.horizontal);
      break;
    case Move::Kind::Rewrite:
      out += RewriteMove(column);
      break;
  }
}

TerminalRenderer::AxisMove TerminalRenderer::VerticalStep(int fromRow, int row) const {
  if (row == fromRow) return {};
  AxisMove best{Step::Vpa, row, CsiBytes(row)};
  const int n = row - fromRow;
  if (n > 0) {
    best = CheaperOf(best, AxisMove{Step::Cud, n, CsiBytes(n)});
    if (options_.lineFeedMovesDown) best = CheaperOf(best, AxisMove{Step::LineFeeds, n, n});
  } else {
    best = CheaperOf(best, AxisMove{Step::Cuu, -n, CsiBytes(-n)});
  }
  return best;
}

TerminalRenderer::AxisMove TerminalRenderer::HorizontalStep(const Place& from, int column) const {
  AxisMove best{Step::Cha, column, CsiBytes(column)};
  best = CheaperOf(best, AxisMove{Step::CarriageReturn, column - 1, 1 + (column == 1 ? 0 : CsiBytes(column - 1))});
  if (from.wrapPending) return best;
  if (column == from.column) return {};
  const int n = column - from.column;
  if (n > 0) return CheaperOf(best, AxisMove{Step::Cuf, n, CsiBytes(n)});
  best = CheaperOf(best, AxisMove{Step::Cub, -n, CsiBytes(-n)});
  return CheaperOf(best, AxisMove{Step::Backspaces, -n, -n});
}

void TerminalRenderer::AppendStep(std::string& out, const AxisMove& move) {
  auto csi = [&out, &move](char final) { out += "\x1b[" + CountParameter(move.count) + final; };
  switch (move.step) {
    case Step::None: break;
    case Step::Vpa: csi('d'); break;
    case Step::Cud: csi('B'); break;
    case Step::Cuu: csi('A'); break;
    case Step::LineFeeds: out.append(static_cast<std::size_t>(move.count), '\n'); break;
    case Step::Cha: csi('G'); break;
    case Step::CarriageReturn:
      out += '\r';
      if (move.count > 0) csi('C');
      break;
    case Step::Cuf: csi('C'); break;
    case Step::Cub: csi('D'); break;
    case Step::Backspaces: out.append(static_cast<std::size_t>(move.count), '\b'); break;
  }
}

std::string TerminalRenderer::RewriteMove(int column) const {
  if (!pen_ || column - cursorColumn_ > MaxRewrittenCells) return {};
  std::string bytes;
  for (int c = cursorColumn_; c < column; ++c) {
    const Cell& cell = Shown(cursorRow_, c);
    const bool matches = IsBlankGlyph(cell.code)
                             ? cell.background == pen_->background
                             : cell.foreground == pen_->foreground && cell.background == pen_->background &&
                                   cell.blink == pen_->blink;
    if (!matches) return {};
    AppendGlyph(bytes, cell.code);
  }
  return bytes;
}

void TerminalRenderer::AppendGlyph(std::string& out, std::uint8_t code) const {
  if (options_.utf8)
    AppendUtf8(out, Cp437ToUnicode(code));
  else
    out += AsciiStandIn(code);
}

}  // namespace tolvek
