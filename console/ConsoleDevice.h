// What the console needs from whatever shows the grid and delivers keys: a real terminal
// (PosixTerminal) or the in-memory device of the tests (MemoryDevice).
//
// Keys are PC key texts: one byte for a character key (Enter 13, Esc 27, Ctrl-C 3, ...), or a
// zero byte followed by the key's scan code for an extended key (Up is "\0H"); console/PcKeys.h
// names them.
#pragma once

#include <deque>

#include "console/ScreenGrid.h"
#include "console/Text.h"

namespace tolvek {

enum class CursorShape { Underline, Block };

// The text cursor as the terminal should show it. row and column are 1-based; a column of 81
// is shown in column 80.
struct CursorView {
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  int row = 1;
  int column = 1;
  // Hidden, but standing at row and column all the same: screen readers and magnifiers follow
  // the terminal's cursor, shown or not (the menu's highlight).
  bool placed = false;
  bool operator==(const CursorView&) const = default;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Appends every key that has completely arrived, in the order typed; never blocks.
  // Throws TerminalGone once the input has ended for good.
  virtual void ReadWaitingKeys(std::deque<Text>& keys) = 0;
  // Blocks until more input may be read (or a held-back lone Esc has become a key). May return
  // without a new key; the caller reads again. Throws TerminalGone once the input has ended.
  virtual void WaitForInput() = 0;
  // Brings the display in line with the grid and cursor, sending only what changed.
  virtual void Present(const ScreenGrid& grid, const CursorView& cursor) = 0;
  // Sounds the bell (with the next Present at the latest).
  virtual void Bell() = 0;
  // True when both the keyboard and the display are a terminal (not redirected).
  virtual bool Interactive() const = 0;
  // A short pause, as before the report's key wait.
  virtual void Pause(int milliseconds) = 0;
  // True from the opening of a file channel to its closing, false after: a block of the file is
  // being written. An ending asked for meanwhile (a signal) should wait until the block is whole,
  // for a bounded time. A device that cannot be asked to end needs nothing here.
  virtual void WritingFile(bool writing) { (void)writing; }
  // The program is ending: show the final grid, the cursor visible at the cursor position in
  // the terminal's own shape, and give the terminal back as it was found. Here the cursor's row
  // may be ScreenRows + 1: column 1 of a fresh line below the whole grid.
  virtual void Close(const ScreenGrid& grid, const CursorView& cursor) = 0;
};

}  // namespace tolvek
