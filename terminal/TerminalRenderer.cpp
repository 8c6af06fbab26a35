#include "terminal/TerminalRenderer.h"

#include <algorithm>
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

int ForegroundSgr(int colour) { return colour < 8 ? 30 + AnsiColour(colour) : 90 + AnsiColour(colour - 8); }
int BackgroundSgr(int colour) { return 40 + AnsiColour(colour); }

// The background of cells the terminal shows in its own colours (a clear without bce).
constexpr std::uint8_t UnknownBackground = 0xFF;

const std::string& Shortest(const std::string& a, const std::string& b) { return b.size() < a.size() ? b : a; }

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
  pen_.reset();
  cursorKnown_ = false;
  pendingWrap_ = false;
  cursorVisible_.reset();
  shape_.reset();
}

std::string TerminalRenderer::Frame(const ScreenGrid& grid, const CursorView& cursor) {
  // A change on one row leaves no choice of order worth trying (an echoed key, a field).
  int rowsChanged = 0;
  for (int row = 1; row <= ScreenRows && rowsChanged < 2; ++row)
    if (!contentsKnown_ || !RowLooksSame(grid, row)) ++rowsChanged;
  if (rowsChanged < 2) return Draw(grid, cursor, Visit::RowsDown);
  const TerminalRenderer before = *this;
  std::string best = Draw(grid, cursor, Visit::RowsDown);
  for (Visit visit : {Visit::RowsUp, Visit::PensInTurn, Visit::PensNearestFirst}) {
    TerminalRenderer trial = before;
    std::string bytes = trial.Draw(grid, cursor, visit);
    if (bytes.size() < best.size()) {
      best = std::move(bytes);
      *this = std::move(trial);
    }
  }
  return best;
}

std::string TerminalRenderer::Draw(const ScreenGrid& grid, const CursorView& cursor, Visit visit) {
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
  return out;
}

// Draws the runs of changed cells that the pass takes, each time the run whose start the cursor
// reaches with the fewest bytes: down a column of short texts a move is a LF and a few BS. Runs a
// few cells apart on a row are drawn as one (the move between them is short), and a run that
// ends in column 80 is followed by the next row's run from column 1, which the wrap reaches free.
void TerminalRenderer::DrawNearestFirst(std::string& out, const ScreenGrid& grid, const Pen* pass) {
  struct Run {
    int row, first, last;
    int next = -1;         // the run drawn right after this one
    bool linked = false;   // another run's next
    bool drawn = false;
  };
  constexpr int ShortGap = 4;
  std::vector<Run> runs;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (RowLooksSame(grid, row)) continue;
    const Cell* shown = &shown_[static_cast<std::size_t>((row - 1) * ScreenColumns)];
    auto wanted = [&](int c) { return !Looks(shown[c - 1], grid.At(row, c)) && Takes(pass, grid.At(row, c)); };
    for (int c = 1; c <= ScreenColumns; ++c) {
      if (!wanted(c)) continue;
      const int first = c;
      while (c < ScreenColumns && wanted(c + 1)) ++c;
      if (!runs.empty() && runs.back().row == row && first - runs.back().last - 1 <= ShortGap)
        runs.back().last = c;
      else
        runs.push_back(Run{row, first, c});
    }
  }
  // Choosing costs a look at every run left for each run drawn: beyond a few hundred runs the
  // rows are simply taken in turn.
  if (runs.size() > 300) {
    for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row, pass);
    return;
  }
  for (std::size_t i = 0; i + 1 < runs.size(); ++i)
    if (runs[i].last == ScreenColumns && runs[i + 1].row == runs[i].row + 1 && runs[i + 1].first == 1) {
      runs[i].next = static_cast<int>(i + 1);
      runs[i + 1].linked = true;
    }
  // With few runs the choice also counts the move from the run's end on to the nearest run left,
  // so that a column is drawn downwards (LF) rather than upwards (CUU).
  const bool lookAhead = runs.size() <= 24;
  auto tail = [&runs](std::size_t i) {
    while (runs[i].next >= 0) i = static_cast<std::size_t>(runs[i].next);
    return runs[i];
  };
  for (;;) {
    std::size_t start = runs.size();
    std::size_t cheapest = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].drawn || runs[i].linked) continue;
      std::size_t cost = 0;
      if (!WrapsInto(runs[i].row, runs[i].first)) {
        cost = cursorKnown_ ? static_cast<std::size_t>(EstimateMove(cursorRow_, cursorColumn_, pendingWrap_, runs[i].row, runs[i].first))
                            : MoveBytes(runs[i].row, runs[i].first).size();
        // A few cells ahead on the row the move may write them again instead.
        const int gap = runs[i].first - cursorColumn_;
        if (cursorKnown_ && !pendingWrap_ && runs[i].row == cursorRow_ && gap > 0 && gap <= 4)
          cost = std::min(cost, MoveBytes(runs[i].row, runs[i].first).size());
      }
      if (lookAhead) {
        const Run end = tail(i);
        int onward = -1;
        for (std::size_t j = 0; j < runs.size(); ++j) {
          if (j == i || runs[j].drawn || runs[j].linked) continue;
          const int move = end.last == ScreenColumns ? EstimateMove(end.row, ScreenColumns, true, runs[j].row, runs[j].first)
                                                     : EstimateMove(end.row, end.last + 1, false, runs[j].row, runs[j].first);
          if (onward < 0 || move < onward) onward = move;
        }
        if (onward > 0) cost += static_cast<std::size_t>(onward);
      }
      if (start == runs.size() || cost < cheapest) {
        start = i;
        cheapest = cost;
      }
    }
    if (start == runs.size()) break;
    for (int k = static_cast<int>(start); k >= 0; k = runs[static_cast<std::size_t>(k)].next) {
      Run& run = runs[static_cast<std::size_t>(k)];
      run.drawn = true;
      DrawRow(out, grid, run.row, pass, run.first, run.last);
    }
  }
}

bool TerminalRenderer::Takes(const Pen* pass, const Cell& cell) {
  if (pass == nullptr) return true;
  if (IsBlankGlyph(cell.code)) return cell.background == pass->background;
  return cell.foreground == pass->foreground && cell.background == pass->background && cell.blink == pass->blink;
}

std::vector<TerminalRenderer::Pen> TerminalRenderer::PassPens(const ScreenGrid& grid) {
  std::vector<Pen> pens;
  bool currentUsed = false;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (RowLooksSame(grid, row)) continue;
    for (int c = 1; c <= ScreenColumns; ++c) {
      const Cell& cell = grid.At(row, c);
      if (IsBlankGlyph(cell.code) || Looks(shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + c - 1)], cell))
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
  std::string move;
  MoveTo(move, row, std::clamp(column, 1, ScreenColumns));
  std::string out = RestoreWith(move);
  Invalidate();
  shapeSent_ = false;
  return out;
}

std::string TerminalRenderer::RestoreWith(const std::string& move) const {
  std::string out = "\x1b[0m";  // SGR 0: the terminal's own colours
  out += move;
  if (shapeSent_) out += ShapeReset();
  out += "\x1b[?25h";  // DECTCEM on
  return out;
}

TerminalRenderer::HandlerRestore TerminalRenderer::HandlerRestores(const CursorView* cursor) const {
  if (cursor == nullptr) return {RestoreWith({}), RestoreWith({})};
  // CUP with both parameters, whatever the cursor's place now.
  const std::string place =
      "\x1b[" + Number(cursor->row) + ";" + Number(std::clamp(cursor->column, 1, ScreenColumns)) + "H";
  return {RestoreWith(place), RestoreWith("\x1b[" + Number(ScreenRows) + "H\r\n")};
}

std::string TerminalRenderer::RepeatQuestion() const {
  std::string question = "\x1b[?25l\x1b[?6l\x1b[" + Number(RepeatQuestionRow) + "Hx\x1b[b";
  AppendGlyph(question, 0xC4);  // the box-drawing horizontal line
  question += "\x1b[b\x1b[6n\x1b[" + Number(RepeatQuestionRow) + "H\x1b[4X";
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
                       fitted("Please make the window at least 80x25; it is " + Number(columns) + "x" + Number(rows) + ".",
                              "Need 80x25");
  if (rows >= 2) notice += "\x1b[2H" + fitted("Keys typed meanwhile wait until then.", "Keys wait.");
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
// First it undoes what another program may have left set and would garble every frame: SI and
// ESC ( B select ASCII in G0, IRM off (write over, not insert), DECOM off and DECSTBM without
// parameters (the whole screen, counted from the top; this also homes the cursor), and DECAWM
// on, since a glyph after column 80 is meant to continue on the next row.
void TerminalRenderer::ClearTerminal(std::string& out) {
  out += "\x0f\x1b(B\x1b[4l\x1b[?6l\x1b[r\x1b[?7h";
  cursorKnown_ = true;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  pendingWrap_ = false;
  SetBackground(out, 0);
  out += "\x1b[2J";  // ED 2, in the current background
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
  Cell* shown = &shown_[static_cast<std::size_t>((row - 1) * ScreenColumns)];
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
  if (from == 1 && to == ScreenColumns && RowLooksSame(grid, row)) return;
  Cell* shown = &shown_[static_cast<std::size_t>((row - 1) * ScreenColumns)];
  int last = 0;
  for (int c = to; c >= from && last == 0; --c)
    if (!Looks(shown[c - 1], grid.At(row, c)) && Takes(pass, grid.At(row, c))) last = c;
  if (last == 0) return;

  // The row's blank tail: from tailStart to column 80 only blanks on one background.
  const Cell& end = grid.At(row, ScreenColumns);
  int tailStart = ScreenColumns + 1;
  if (IsBlankGlyph(end.code)) {
    tailStart = ScreenColumns;
    while (tailStart > 1 && IsBlankGlyph(grid.At(row, tailStart - 1).code) &&
           grid.At(row, tailStart - 1).background == end.background)
      --tailStart;
  }
  // EL fills up to the terminal's right edge: beyond column 80 only the black of the clear may go.
  const bool eraseAllowed = options_.eraseUsesBackground &&
                            (options_.terminalColumns <= ScreenColumns || end.background == 0);

  for (int c = from; c <= last; ++c) {
    const Cell& wanted = grid.At(row, c);
    if (Looks(shown[c - 1], wanted) || !Takes(pass, wanted)) continue;
    if (eraseAllowed && c >= tailStart && last - c + 1 > 3) {
      MoveTo(out, row, c);
      SetBackground(out, end.background);
      out += "\x1b[K";  // EL 0: erase to the end of the line
      for (int k = c; k <= ScreenColumns; ++k)
        shown[k - 1] = grid.At(row, k);  // blanks on that background, as the grid has them
      return;
    }
    if (options_.eraseUsesBackground && IsBlankGlyph(wanted.code)) {
      int runEnd = c;
      while (runEnd < ScreenColumns && IsBlankGlyph(grid.At(row, runEnd + 1).code) &&
             grid.At(row, runEnd + 1).background == wanted.background)
        ++runEnd;
      // Erasing costs the ECH and, when more follows on the row, a move past the run; writing
      // costs a blank for every cell up to the run's last changed one.
      int lastChanged = c;
      for (int k = c; k <= runEnd; ++k)
        if (!Looks(shown[k - 1], grid.At(row, k))) lastChanged = k;
      const int count = lastChanged - c + 1;
      const int eraseCost = 3 + static_cast<int>(Number(count).size()) + (last > lastChanged ? 4 : 0);
      // A blank and its REP draw the run and leave the cursor after it, with no move to follow.
      const int repeats = RepeatsAfter(grid, row, c, lastChanged);
      const int repeatCost = repeats == lastChanged - c ? 1 + RepeatCost(repeats) : count;
      if (eraseCost < count && eraseCost < repeatCost) {
        MoveTo(out, row, c);
        SetBackground(out, wanted.background);
        out += "\x1b[" + Number(count) + "X";  // ECH: blanks in the background, cursor stays
        runEnd = lastChanged;
        for (int k = c; k <= runEnd; ++k)
          shown[k - 1] = grid.At(row, k);
        c = runEnd;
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
    shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + k - 1)] = grid.At(row, k);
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
      const Cell& shown = shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + c - 1)];
      return Looks(shown, cell) || !Takes(pass, cell) ? nullptr : &cell;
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
  shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)] = cell;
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
  if (!pen_) {
    params = "0";  // unknown attributes: start from the reset
    add(ForegroundSgr(wanted.foreground));
    add(BackgroundSgr(wanted.background));
    if (wanted.blink) add(5);
  } else {
    if (pen_->foreground != wanted.foreground) add(ForegroundSgr(wanted.foreground));
    if (pen_->background != wanted.background) add(BackgroundSgr(wanted.background));
    if (pen_->blink != wanted.blink) add(wanted.blink ? 5 : 25);
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
  pen_ = wanted;
}

// A glyph written while the terminal waits to wrap after column 80 lands in column 1 of the next
// row: on an 80-column terminal whose width was measured, with no sequence in between.
bool TerminalRenderer::WrapsInto(int row, int column) const {
  return cursorKnown_ && pendingWrap_ && options_.lineFeedMovesDown && options_.terminalColumns == ScreenColumns &&
         column == 1 && row == cursorRow_ + 1 && row <= ScreenRows;
}

void TerminalRenderer::SetBackground(std::string& out, int background) {
  if (!pen_) {
    // Unknown attributes: reset them with the background; the foreground stays unknown.
    out += "\x1b[0;" + Number(BackgroundSgr(background)) + "m";
    pen_ = Pen{-1, background, false};
    return;
  }
  if (pen_->background == background) return;
  out += "\x1b[" + Number(BackgroundSgr(background)) + "m";
  pen_->background = background;
}

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  out += MoveBytes(row, column);
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  pendingWrap_ = false;
}

std::string TerminalRenderer::MoveBytes(int row, int column) const {
  if (cursorKnown_ && !pendingWrap_ && row == cursorRow_ && column == cursorColumn_) return {};
  // CUP with its defaults left out: ESC [ H is row 1, column 1.
  std::string best = "\x1b[" + CountParameter(row);
  if (column != 1) {
    best += ';';
    best += Number(column);
  }
  best += 'H';
  if (cursorKnown_) {
    const std::string vertical = VerticalMove(row);
    const std::string horizontal = HorizontalMove(column);
    // A pending wrap is ended by the (absolute) horizontal move before anything else.
    best = Shortest(best, pendingWrap_ ? horizontal + vertical : vertical + horizontal);
    if (!pendingWrap_ && row == cursorRow_ && column > cursorColumn_) {
      const std::string rewrite = RewriteMove(column);
      if (!rewrite.empty()) best = Shortest(best, rewrite);
    }
  }
  return best;
}

int TerminalRenderer::EstimateMove(int fromRow, int fromColumn, bool wrapPending, int row, int column) const {
  if (!wrapPending && fromRow == row && fromColumn == column) return 0;
  auto digits = [](int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; };
  auto count = [&digits](int n) { return n == 1 ? 0 : digits(n); };
  const int cup = 3 + count(row) + (column == 1 ? 0 : 1 + digits(column));
  int vertical = 0;
  if (row != fromRow) {
    const int n = row - fromRow;
    vertical = std::min(3 + count(row), 3 + count(std::abs(n)));
    if (n > 0 && options_.lineFeedMovesDown) vertical = std::min(vertical, n);
  }
  int horizontal = std::min(3 + count(column), 1 + (column == 1 ? 0 : 3 + count(column - 1)));
  if (!wrapPending) {
    const int n = column - fromColumn;
    if (n == 0) horizontal = 0;
    else if (n > 0) horizontal = std::min(horizontal, 3 + count(n));
    else horizontal = std::min({horizontal, 3 + count(-n), -n});
  }
  return std::min(cup, vertical + horizontal);
}

std::string TerminalRenderer::VerticalMove(int row) const {
  if (row == cursorRow_) return {};
  std::string best = "\x1b[" + CountParameter(row) + "d";  // VPA
  const int n = row - cursorRow_;
  if (n > 0) {
    best = Shortest(best, "\x1b[" + CountParameter(n) + "B");  // CUD
    if (options_.lineFeedMovesDown) best = Shortest(best, std::string(static_cast<std::size_t>(n), '\n'));
  } else {
    best = Shortest(best, "\x1b[" + CountParameter(-n) + "A");  // CUU
  }
  return best;
}

std::string TerminalRenderer::HorizontalMove(int column) const {
  std::string best = "\x1b[" + CountParameter(column) + "G";  // CHA
  std::string carriageReturn = "\r";
  if (column != 1) carriageReturn += "\x1b[" + CountParameter(column - 1) + "C";
  best = Shortest(best, carriageReturn);
  if (pendingWrap_) return best;
  if (column == cursorColumn_) return {};
  const int n = column - cursorColumn_;
  if (n > 0) return Shortest(best, "\x1b[" + CountParameter(n) + "C");  // CUF
  best = Shortest(best, "\x1b[" + CountParameter(-n) + "D");           // CUB
  return Shortest(best, std::string(static_cast<std::size_t>(-n), '\b'));
}

// Moving right by writing again the few cells in between, when they show in the current pen.
std::string TerminalRenderer::RewriteMove(int column) const {
  if (!pen_ || column - cursorColumn_ > 4) return {};
  std::string bytes;
  for (int c = cursorColumn_; c < column; ++c) {
    const Cell& cell = shown_[static_cast<std::size_t>((cursorRow_ - 1) * ScreenColumns + c - 1)];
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
