// Turns the console's grid into the bytes that bring a terminal in line with it.
//
// A pure class: grid in, bytes out, no file descriptor. It remembers what the terminal shows
// (cells, colours, cursor position, visibility and shape) and sends only what changed, with
// the cheapest cursor moves, one SGR for all attributes that change, and erase-to-end-of-line
// for blank row tails. The terminal's colours are kept between frames and reset only by
// Restore. Rows and columns are 1-based, as in the grid; the grid stands at the terminal's top
// left corner.
//
// Colours: the PC colour numbers map onto the ANSI order (PC 1 blue is ANSI 4, PC 4 red is
// ANSI 1, PC 3 cyan is ANSI 6, PC 6 brown is ANSI 3); foregrounds 8 to 15 are SGR 90 to 97,
// backgrounds SGR 40 to 47, blinking SGR 5. Glyphs are UTF-8, or ASCII stand-ins for a
// terminal whose locale is not UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>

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
  bool lineFeedMovesDown = true;    // LF is a plain move down (output post-processing is off)
  bool eraseUsesBackground = true;  // EL fills with the current background (bce)
  int terminalColumns = ScreenColumns;
  CursorShapeControl cursorShapeControl = CursorShapeControl::Decscusr;
};

// The ANSI colour number (0 to 7) of a PC colour number (0 to 7).
int AnsiColour(int pcColour);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(RendererOptions options = {});

  void SetOptions(const RendererOptions& options);
  const RendererOptions& Options() const { return options_; }

  // The terminal's contents, colours and cursor are unknown (at start, after a resize or a
  // resume): the next frame clears the terminal and draws everything.
  void Invalidate();

  // The bytes that make the terminal show the grid and the cursor; empty when nothing changed.
  std::string Frame(const ScreenGrid& grid, const CursorView& cursor);

  // The bytes that give the terminal back: colours reset, the cursor at the given place, shown,
  // in the terminal's own shape. Afterwards everything counts as unknown.
  std::string Restore(int row, int column);

  // True once a cursor shape has been sent, so the exit must reset it.
  bool ShapeChanged() const { return shapeSent_; }
  // The sequence that gives the cursor back its own shape.
  std::string ShapeReset() const;

 private:
  struct Pen {
    int foreground = 7;
    int background = 0;
    bool blink = false;
  };

  void ClearTerminal(std::string& out);
  void DrawRow(std::string& out, const ScreenGrid& grid, int row);
  // nextGlyph: the glyph cell drawn after this blank, whose colours one SGR may set at once.
  void PutCell(std::string& out, const Cell& cell, int row, int column, const Cell* nextGlyph = nullptr);
  const Cell* NextGlyph(const ScreenGrid& grid, int row, int column) const;
  void SetPen(std::string& out, const Cell& cell);
  void SetBackground(std::string& out, int background);
  void MoveTo(std::string& out, int row, int column);
  std::string HorizontalMove(int column) const;
  std::string VerticalMove(int row) const;
  std::string RewriteMove(int column) const;
  void AppendGlyph(std::string& out, std::uint8_t code) const;
  bool Looks(const Cell& shown, const Cell& wanted) const;

  RendererOptions options_;
  std::array<Cell, ScreenRows * ScreenColumns> shown_{};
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
