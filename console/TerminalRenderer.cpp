#include "console/TerminalRenderer.h"

#include <algorithm>

#include "console/Cp437.h"

namespace tolvek {
namespace {

std::string Number(int n) { return std::to_string(n); }
// A parameter that defaults to 1 is left out when it is 1.
std::string CountParameter(int n) { return n == 1 ? std::string() : Number(n); }

int ForegroundSgr(int colour) { return colour < 8 ? 30 + AnsiColour(colour) : 90 + AnsiColour(colour - 8); }
int BackgroundSgr(int colour) { return 40 + AnsiColour(colour); }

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
  std::string out;
  // Hide first, so that the cursor does not run along with the drawing.
  if (!cursor.visible && cursorVisible_ != false) {
    out += "\x1b[?25l";  // DECTCEM off
    cursorVisible_ = false;
  }
  if (!contentsKnown_) ClearTerminal(out);
  for (int row = 1; row <= ScreenRows; ++row) DrawRow(out, grid, row);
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

std::string TerminalRenderer::Restore(int row, int column) {
  std::string out = "\x1b[0m";  // SGR 0: the terminal's own colours
  MoveTo(out, row, std::clamp(column, 1, ScreenColumns));
  if (shapeSent_) out += ShapeReset();
  out += "\x1b[?25h";
  Invalidate();
  shapeSent_ = false;
  return out;
}

std::string TerminalRenderer::ShapeReset() const {
  // The terminal's own shape: DECSCUSR 0, or the Linux console's default size.
  return options_.cursorShapeControl == CursorShapeControl::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

// Clears the whole terminal in black, so that every cell of the grid starts as a black blank.
// First it undoes what another program may have left set and would garble every frame: SI and
// ESC ( B select ASCII in G0, IRM off (write over, not insert), DECOM off and DECSTBM without
// parameters (the whole screen, counted from the top; this also homes the cursor).
void TerminalRenderer::ClearTerminal(std::string& out) {
  out += "\x0f\x1b(B\x1b[4l\x1b[?6l\x1b[r";
  cursorKnown_ = false;
  SetBackground(out, 0);
  out += "\x1b[2J";  // ED 2, in the current background
  shown_.fill(Cell{' ', static_cast<std::uint8_t>(pen_->foreground), false, 0});
  contentsKnown_ = true;
}

bool TerminalRenderer::Looks(const Cell& shown, const Cell& wanted) const {
  // A blank shows only its background: its foreground and blinking cannot be seen.
  if (IsBlankGlyph(shown.code) && IsBlankGlyph(wanted.code)) return shown.background == wanted.background;
  return shown == wanted;
}

void TerminalRenderer::DrawRow(std::string& out, const ScreenGrid& grid, int row) {
  Cell* shown = &shown_[static_cast<std::size_t>((row - 1) * ScreenColumns)];
  int last = 0;
  for (int c = ScreenColumns; c >= 1 && last == 0; --c)
    if (!Looks(shown[c - 1], grid.At(row, c))) last = c;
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

  for (int c = 1; c <= last; ++c) {
    const Cell& wanted = grid.At(row, c);
    if (Looks(shown[c - 1], wanted)) continue;
    if (eraseAllowed && c >= tailStart && last - c + 1 > 3) {
      MoveTo(out, row, c);
      SetBackground(out, end.background);
      out += "\x1b[K";  // EL 0: erase to the end of the line
      for (int k = c; k <= ScreenColumns; ++k)
        shown[k - 1] = Cell{' ', static_cast<std::uint8_t>(pen_->foreground), false, end.background};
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
      if (eraseCost < count) {
        MoveTo(out, row, c);
        SetBackground(out, wanted.background);
        out += "\x1b[" + Number(count) + "X";  // ECH: blanks in the background, cursor stays
        runEnd = lastChanged;
        for (int k = c; k <= runEnd; ++k)
          shown[k - 1] = Cell{' ', static_cast<std::uint8_t>(pen_->foreground), false, wanted.background};
        c = runEnd;
        continue;
      }
    }
    PutCell(out, wanted, row, c, IsBlankGlyph(wanted.code) ? NextGlyph(grid, row, c) : nullptr);
  }
}

// The next cell of the row that will be drawn with a visible glyph, if it comes before any
// cell of another background: a blank drawn before it can set its foreground in the same SGR.
const Cell* TerminalRenderer::NextGlyph(const ScreenGrid& grid, int row, int column) const {
  const std::uint8_t background = grid.At(row, column).background;
  for (int c = column + 1; c <= ScreenColumns; ++c) {
    const Cell& cell = grid.At(row, c);
    if (cell.background != background) return nullptr;
    if (!IsBlankGlyph(cell.code)) {
      const Cell& shown = shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + c - 1)];
      return Looks(shown, cell) ? nullptr : &cell;
    }
  }
  return nullptr;
}

void TerminalRenderer::PutCell(std::string& out, const Cell& cell, int row, int column, const Cell* nextGlyph) {
  MoveTo(out, row, column);
  if (!IsBlankGlyph(cell.code))
    SetPen(out, cell);
  else if (nextGlyph != nullptr && pen_ && pen_->background != cell.background)
    SetPen(out, Cell{cell.code, nextGlyph->foreground, nextGlyph->blink, cell.background});
  else
    SetBackground(out, cell.background);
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

void TerminalRenderer::SetBackground(std::string& out, int background) {
  if (!pen_) {
    SetPen(out, Cell{' ', 7, false, static_cast<std::uint8_t>(background)});
    return;
  }
  if (pen_->background == background) return;
  out += "\x1b[" + Number(BackgroundSgr(background)) + "m";
  pen_->background = background;
}

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  if (cursorKnown_ && !pendingWrap_ && row == cursorRow_ && column == cursorColumn_) return;
  // CUP with its defaults left out: ESC [ H is row 1, column 1.
  std::string best = "\x1b[" + CountParameter(row) + (column == 1 ? "" : ";" + Number(column)) + "H";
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
  out += best;
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  pendingWrap_ = false;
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
  best = Shortest(best, "\r" + (column == 1 ? std::string() : "\x1b[" + CountParameter(column - 1) + "C"));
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
