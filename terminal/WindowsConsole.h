// The console device of a Windows console, on the classic console API (no VT sequences: consoles
// that take them are not all of the consoles there are, and wine's keeps their bytes as text).
//
// Screen: the grid is written as cells (a UTF-16 glyph and the PC colour byte, whose numbers are
// the console's own) with WriteConsoleOutputW, only the rectangles that changed, at the top left
// of the console's window. The cursor's place, shape and visibility are the console cursor's.
// A window of 80 columns and 23 or 24 rows shows the top of the grid, moving down only while a
// lower row holds something; a smaller window shows a notice instead, during which typed keys
// are dropped with the bell and Ctrl-C ends the program at once (Interrupted, exit status 130).
//
// Keys: the input is read as key events (no line editing, no echo, Ctrl-C as a key) and turned
// into PC key texts by ConsoleKeyTranslator. Ctrl-C and Ctrl-Break that reach the control handler
// are the break key; closing the window, logging off or shutting down end the program as a lost
// terminal does, the channels closed first.
//
// The console's input and output modes, its cursor and colours are saved before anything changes
// and given back on every ending, an unhandled exception included.
//
// Redirection: a standard input that is no console is read as bytes through the same KeyDecoder as
// on POSIX (LF ends a line as Enter does; its end ends the program); a standard output that is no
// console gets the same escape stream as on POSIX.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <deque>
#include <vector>

#include "console/ConsoleDevice.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalRenderer.h"
#include "terminal/WindowsConsoleModel.h"

namespace tolvek {

class WindowsConsole : public ConsoleDevice {
 public:
  // Takes over the standard input and output at once. Only one may exist at a time.
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void ReadWaitingKeys(std::deque<Text>& keys) override;
  void WaitForInput() override;
  void Present(const ScreenGrid& grid, const CursorView& cursor) override;
  void Bell() override;
  bool Interactive() const override;
  void Pause(int milliseconds) override;
  void Close(const ScreenGrid& grid, const CursorView& cursor) override;

  // True when the keys come from the console but the standard output is not the console.
  static bool OutputLeavesTheConsole();

  // True when the console shows UTF-8 (code page 65001): the words after the end may use it.
  static bool ShowsUtf8();

  // How long a lone ESC of a redirected input is held back before it counts as the Esc key.
  static constexpr std::chrono::milliseconds EscWait{50};

 private:
  using Clock = std::chrono::steady_clock;

  // The console's window: where the grid goes in the screen buffer, and its size.
  struct Window {
    SHORT left = 0, top = 0;
    int columns = ScreenColumns, rows = ScreenRows;
    bool operator==(const Window&) const = default;
  };

  void TakeControlEvents();
  void ReadInput();
  void ReadConsoleEvents();
  void ReadRedirected();
  void FeedRedirected(const char* bytes, DWORD size);
  void FlushLoneEscape(bool force);
  void UpdateWindow();
  bool WindowTooSmall() const;
  void Deliver(std::deque<Text>& keys);
  void Draw(const ScreenGrid& grid, const CursorView& cursor);
  void DrawNotice();
  void WriteRows(const ScreenGrid& grid, const CellRectangle& rectangle);
  void FillWindow(WORD attribute);
  void PlaceCursor(const CursorView& cursor);
  void WriteBytes(const std::string& bytes);
  void GiveBack();

  HANDLE in_;
  HANDLE out_;
  bool inputIsConsole_ = false;
  bool outputIsConsole_ = false;
  DWORD inputType_ = FILE_TYPE_UNKNOWN;
  bool pipePeekable_ = true;    // PeekNamedPipe works on the input pipe
  DWORD savedInputMode_ = 0;
  DWORD savedOutputMode_ = 0;
  CONSOLE_SCREEN_BUFFER_INFO savedBuffer_{};
  CONSOLE_CURSOR_INFO savedCursor_{};

  ConsoleKeyTranslator translator_;
  KeyDecoder decoder_;          // a redirected input's bytes
  TerminalRenderer renderer_;   // a redirected output's bytes
  std::deque<Text> pending_;    // keys read, not yet handed out
  Clock::time_point lastByte_{};
  bool inputEnded_ = false;
  bool closed_ = false;
  bool bellPending_ = false;

  Window window_;
  bool drawnValid_ = false;     // drawn_ is what the window shows (from the top of the view)
  ScreenGrid drawn_;
  int drawnTop_ = 1;
  bool noticeShown_ = false;
  CONSOLE_CURSOR_INFO cursorShown_{};
  bool cursorKnown_ = false;
  ScreenGrid shownGrid_;        // the last frame presented, for drawing it again
  CursorView shownCursor_;
  bool presented_ = false;
};

}  // namespace tolvek
