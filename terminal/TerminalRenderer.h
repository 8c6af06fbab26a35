// Turns the console's grid into the bytes that bring a terminal in line with it, and makes every
// other byte string the backend sends: the REP question, the notice of a window too small, the
// plain text left in one at the end, the restore, and the restore bytes for a signal handler.
//
// A pure class: grid in, bytes out, no file descriptor. It remembers what the terminal shows
// (cells, colours, cursor position, visibility and shape) and sends only what changed, with
// the cheapest cursor moves, one SGR for all attributes that change, and erase-to-end-of-line
// for blank row tails. A frame over several rows is composed in a few orders and the shortest
// is sent; a glyph after column 80 may take the terminal's own wrap to the next row in place of a
// move. The terminal's colours are kept between frames and reset only by Restore. Rows and
// columns are 1-based, as in the grid; the grid stands at the terminal's top left corner.
//
// Colours: the PC colour numbers map onto the ANSI order (PC 1 blue is ANSI 4, PC 4 red is
// ANSI 1, PC 3 cyan is ANSI 6, PC 6 brown is ANSI 3); foregrounds 8 to 15 are SGR 90 to 97,
// backgrounds SGR 40 to 47, blinking SGR 5. Glyphs are UTF-8, or ASCII stand-ins for a
// terminal whose locale is not UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleDevice.h"
#include "console/ScreenGrid.h"

namespace tolvek {

// How the terminal is told the cursor's shape.
enum class CursorShapeControl {
  Decscusr,      // CSI n SP q: xterm and nearly every emulator since
  LinuxConsole,  // CSI ? n c: the Linux console's cursor size, which has no DECSCUSR
};

struct RendererOptions {
  bool utf8 = true;                 // glyphs as UTF-8; otherwise ASCII stand-ins
  // LF is a plain move down (output post-processing is off). Set only where the output is the
  // terminal itself, whose width is then measured: with exactly 80 columns, a glyph written after
  // column 80 continues at column 1 of the next row (autowrap), which saves the move there.
  bool lineFeedMovesDown = true;
  bool eraseUsesBackground = true;  // EL fills with the current background (bce)
  int terminalColumns = ScreenColumns;
  CursorShapeControl cursorShapeControl = CursorShapeControl::Decscusr;
  // REP (CSI n b) repeats the glyph just written, code page 437 graphics included. Set only for a
  // terminal that was seen to do so: many (the Linux console, GNU screen, rxvt) ignore it, and
  // tmux repeats only ASCII.
  bool repeatGlyphs = false;
  // The rows the terminal shows (23 or more; a window with fewer gets the size notice). A row
  // beyond them is reached only by a line end from the last one, which scrolls the terminal.
  int terminalRows = ScreenRows;
  // NO_COLOR: no colour is sent. Cells on a background other than black show in reverse video
  // (SGR 7), everything else in the terminal's own colours; blinking stays.
  bool noColour = false;
  // While running, xterm's Meta sending ESC (DECSET 1036: Alt keys arrive as Alt keys, not as
  // Latin-1 letters), reset by the restore. Only for keys read from the terminal. (The keypad
  // stays in normal mode: in application mode urxvt's keypad sends digits for its editing keys
  // with NumLock off, and st's normal-mode editing keys are decoded instead.)
  bool keyModes = false;
};

// The ANSI colour number (0 to 7) of a PC colour number (0 to 7).
int AnsiColour(int pcColour);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(RendererOptions options = {});

  void SetOptions(const RendererOptions& options);
  // Allows or forbids REP from the next frame on; what the terminal shows stays known.
  void SetRepeatGlyphs(bool allowed) { options_.repeatGlyphs = allowed; }
  const RendererOptions& Options() const { return options_; }

  // The terminal's contents, colours and cursor are unknown (at start, after a resize or a
  // resume): the next frame clears the terminal and draws everything.
  void Invalidate();

  // The bytes that make the terminal show the grid and the cursor; empty when nothing changed.
  std::string Frame(const ScreenGrid& grid, const CursorView& cursor);

  // The bytes that give the terminal back: colours reset, the key modes reset, the cursor at the
  // given place (by a move that writes no cell, as after the reset no cell is in the colours the
  // terminal has; a row below the terminal's rows: column 1 of a fresh line below its last row),
  // shown, in the terminal's own shape. Afterwards everything counts as unknown.
  std::string Restore(int row, int column);

  // BEL, which the device sends at most once per frame, before it.
  static constexpr char Bell = '\a';

  // True once a cursor shape has been sent, so the exit must reset it.
  bool ShapeChanged() const { return shapeSent_; }

  // What a signal handler writes to give the terminal back, made ahead, since a handler may not
  // build it: as Restore, but with an absolute move, as the handler may break into a frame.
  // onEnd puts the cursor at the cursor's place, onStop below the grid, where the shell's prompt
  // goes. Before the first frame (no cursor) neither moves the cursor.
  struct HandlerRestore {
    std::string onEnd;
    std::string onStop;
  };
  HandlerRestore HandlerRestores(const CursorView* cursor) const;

  // The question whether the terminal repeats glyphs with REP, asked once before the first frame:
  // at row RepeatQuestionRow with the cursor hidden (and origin mode off, so that the row is the
  // screen's), "x", REP, a box-drawing glyph, REP, a cursor position query, then the four cells
  // erased again. The answer's column is RepeatAnswerColumn only when both glyphs were repeated
  // (tmux repeats only ASCII, many terminals neither). The first frame clears the screen anyway.
  // The modes that frame's clear sets (ModeResets) go with the question, and that frame leaves
  // them out, as it leaves out hiding the cursor again.
  std::string RepeatQuestion();
  static constexpr int RepeatQuestionRow = 2;
  static constexpr int RepeatAnswerColumn = 5;

  // The fewest rows a window may have to show the grid (its rows 24 and 25 hold nothing, as a
  // rule); with fewer, or fewer than 80 columns, the size notice stands in for it.
  static constexpr int MinimumRows = 23;
  // What stands in for the grid while the window (columns x rows) is too small for it: a notice
  // of the size needed and of what keys do meanwhile, each line in its shortest form where the
  // window is narrow, cut at its edge at the last. Afterwards the terminal's contents count as
  // unknown.
  std::string SizeNotice(int columns, int rows);
  // The rows of a window of this height that the notice fills, from the top.
  static int SizeNoticeRows(int rows) { return rows >= 2 ? 2 : 1; }

  // The grid's text as plain lines from the top of a cleared screen, up to its last row that is
  // not blank, each without its trailing blanks: what a program ending in too small a window
  // leaves on the screen. The colours are reset and the cursor shown below the text.
  std::string PlainText(const ScreenGrid& grid);

 private:
  // The order in which the changed cells of a frame are visited. Each is tried on a copy of
  // the renderer when more than one row changed, and the shortest frame is sent.
  enum class Visit {
    RowsDown,     // row by row from the top
    RowsUp,       // row by row from the bottom: the row in the current colours may come first
    PensInTurn,   // all cells of one colour pair, then the next: fewer colour changes
    PensNearestFirst,  // the same, each colour's runs in the order of the cheapest moves
  };
  struct Pen {
    int foreground = 7;  // -1: unknown (after the clear, only the background is set)
    int background = 0;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };
  // Whether a pass in the given colour pair draws this cell (every cell without a pass).
  static bool Takes(const Pen* pass, const Cell& cell);
  // The colour pairs of the changed glyphs, the current one first, then as they first appear.
  std::vector<Pen> PassPens(const ScreenGrid& grid);

  // screenful: more than two rows change; the frame then ends in the grid's colours.
  std::string Draw(const ScreenGrid& grid, const CursorView& cursor, Visit visit, bool screenful);
  std::string FrameOf(const ScreenGrid& grid, const CursorView& cursor);
  // The last row the terminal shows of the grid.
  int LastRow() const { return std::min(ScreenRows, options_.terminalRows); }
  int ForegroundParameter(int colour) const;
  int BackgroundParameter(int colour) const;
  void ClearTerminal(std::string& out);
  void ShowCursor(std::string& out, const CursorView& cursor);

  // Draws the row's changed cells. pass: when given, only those in that colour pair (blanks: its
  // background). from, to: the columns to draw (an erase to the end of the row may still reach
  // beyond).
  void DrawRow(std::string& out, const ScreenGrid& grid, int row, const Pen* pass = nullptr, int from = 1,
               int to = ScreenColumns);
  // The first column of the row's blank tail: from there to column 80 only blanks on one
  // background (81 when column 80 holds a glyph).
  static int BlankTailStart(const ScreenGrid& grid, int row);
  // EL from the column: the row's blank tail in its background.
  void EraseTail(std::string& out, const ScreenGrid& grid, int row, int column);
  // Erases the blank run that starts at the column with ECH where that is shorter than writing
  // it (or a blank and REP); returns the run's last column then, 0 otherwise. last: the last
  // column this DrawRow draws.
  int EraseBlankRun(std::string& out, const ScreenGrid& grid, int row, int column, int last);

  // DrawNearestFirst: the runs of changed cells of one pass, and the order they are drawn in.
  struct Run {
    int row, first, last;
    int next = -1;        // the run drawn right after this one
    bool linked = false;  // another run's next
    bool drawn = false;
  };
  void DrawNearestFirst(std::string& out, const ScreenGrid& grid, const Pen* pass);
  std::vector<Run> ChangedRuns(const ScreenGrid& grid, const Pen* pass);
  static void LinkWrappedRuns(std::vector<Run>& runs);
  // The run to draw next, runs.size() when every run is drawn.
  std::size_t CheapestRun(const std::vector<Run>& runs) const;

  bool WrapsInto(int row, int column) const;
  // nextGlyph: the glyph cell drawn after this blank, whose colours one SGR may set at once.
  void PutCell(std::string& out, const Cell& cell, int row, int column, const Cell* nextGlyph = nullptr);
  const Cell* NextGlyph(const ScreenGrid& grid, int row, int column, const Pen* pass) const;
  // How many cells after this one, up to column last, a REP of its glyph may draw; 0 where REP is
  // not allowed or would not save bytes.
  int RepeatsAfter(const ScreenGrid& grid, int row, int column, int last) const;
  // Writes REP for that many cells after the glyph just written.
  void PutRepeats(std::string& out, const ScreenGrid& grid, int row, int column, int repeats);
  void SetPen(std::string& out, const Cell& cell);
  void SetBackground(std::string& out, int background);

  // Cursor moves. A place of the terminal's cursor: after a glyph in column 80 the terminal
  // waits to wrap (wrapPending), and where it counts the cursor as being then differs between
  // terminals, so only an absolute column is used from there.
  struct Place {
    int row = 1;
    int column = 1;
    bool wrapPending = false;
  };
  // One step along one axis (Step::None: no move on it), with its parameter and its bytes.
  enum class Step : std::uint8_t {
    None,
    Vpa, Cud, Cuu, LineFeeds,                    // to the row
    Cha, CarriageReturn, Cuf, Cub, Backspaces,   // to the column (CarriageReturn: CR, then CUF)
  };
  struct AxisMove {
    Step step = Step::None;
    int count = 0;
    int bytes = 0;
  };
  struct Move {
    enum class Kind : std::uint8_t {
      Stay,     // already there
      Cup,      // CUP, defaults left out
      Steps,    // a vertical and a horizontal step
      Rewrite,  // writing again the cells up to the column, in the current colours
    };
    Kind kind = Kind::Stay;
    AxisMove vertical, horizontal;
    bool horizontalFirst = false;  // a pending wrap is ended by the (absolute) column first
    int bytes = 0;
  };
  // The terminal's cursor now; none while it is unknown.
  std::optional<Place> Cursor() const;
  // The cheapest move from a place (none: unknown) by CUP or steps, and its bytes: the one
  // measure of what a move costs. The rewrite is not among them: it depends on the cells in
  // between and the colours, which are known only at the terminal's cursor (see MoveFromCursor).
  Move PlanMove(const std::optional<Place>& from, int row, int column) const;
  // The cheapest move from the terminal's cursor, the rewrite of a few cells included.
  Move MoveFromCursor(int row, int column) const;
  void MoveTo(std::string& out, int row, int column);
  void AppendMove(std::string& out, const Move& move, int row, int column) const;
  static AxisMove CheaperOf(const AxisMove& a, const AxisMove& b) { return b.bytes < a.bytes ? b : a; }
  AxisMove VerticalStep(int fromRow, int row) const;
  AxisMove HorizontalStep(const Place& from, int column) const;
  static void AppendStep(std::string& out, const AxisMove& move);
  // The glyphs of the cells from the cursor up to the column, when they show in the current pen
  // (a few cells at most); empty otherwise.
  std::string RewriteMove(int column) const;
  void AppendGlyph(std::string& out, std::uint8_t code) const;
  // The colours reset, the move given (one that writes no cell), the cursor's own shape where it
  // was changed, and the cursor shown: what every way out sends, the signal handlers' included.
  std::string RestoreWith(const std::string& move) const;
  // The sequence that gives the cursor back its own shape.
  std::string ShapeReset() const;
  bool Looks(const Cell& shown, const Cell& wanted) const;
  // True when the terminal's row looks as the grid's; it then takes the grid's blanks as they are.
  bool RowLooksSame(const ScreenGrid& grid, int row);
  // What the terminal shows in a cell; ShownRow: the row's 80 cells.
  Cell& Shown(int row, int column) { return shown_[ShownIndex(row, column)]; }
  const Cell& Shown(int row, int column) const { return shown_[ShownIndex(row, column)]; }
  Cell* ShownRow(int row) { return &Shown(row, 1); }
  static std::size_t ShownIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1);
  }

  RendererOptions options_;
  std::array<Cell, ScreenRows * ScreenColumns> shown_{};
  // What another program may have left set and would garble every frame: SI and ESC ( B select
  // ASCII in G0, IRM off (write over, not insert), DECOM off and DECSTBM without parameters (the
  // whole screen, counted from the top; this also homes the cursor), and DECAWM on, since a glyph
  // after column 80 is meant to continue on the next row. Sent before the clear of a terminal
  // whose contents are unknown, or with the REP question before it.
  static constexpr const char* ModeResets = "\x0f\x1b(B\x1b[4l\x1b[?6l\x1b[r\x1b[?7h";
  bool modesSet_ = false;  // ModeResets sent since the terminal became unknown
  bool contentsKnown_ = false;
  std::optional<Pen> pen_;
  // The terminal's cursor; unknown column while a write into the last column waits to wrap.
  bool cursorKnown_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool pendingWrap_ = false;
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> shape_;
  bool shapeSent_ = false;
};

}  // namespace tolvek
