// The console device of a real terminal, on termios and poll (no curses).
//
// Keys: the terminal is put in raw mode (no echo, no line editing, no signals from Ctrl-C,
// Ctrl-Z or Ctrl-\, no flow control), so every key arrives as bytes; the KeyDecoder turns them
// into PC key texts. Waits block in poll, with a short timeout only while a lone ESC is held back.
//
// Screen: the TerminalRenderer sends only what changed, in one write per frame, when the program
// is about to wait (Present) and when it ends (Close).
//
// The terminal always comes back as it was found: the termios settings are saved once, before
// anything is changed, and restored on every way out, from the normal end to a fatal signal.
//
// Signals:
// - SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGINT: the next wait (or drawing) throws TerminalGone,
//   so the program ends at once through the console with its channels closed; main then calls
//   ExitBySignal, which ends the process by the same signal (the shell sees 128 + n). A second
//   such signal before that restores the terminal from the handler and ends the process at once.
// - SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL: the handler restores the terminal with
//   async-signal-safe calls only, then the signal is raised again with its default action.
// - SIGTSTP from outside: the terminal is restored, then the process stops; SIGCONT puts raw
//   mode back and redraws the whole screen.
// - SIGWINCH: the whole screen is redrawn; a window smaller than 80x25 shows a one-line notice
//   of the size needed instead of the grid, and the grid comes back once the window is big
//   enough. Keys are read as usual all the while.
// A signal that was ignored when the program started (nohup) stays ignored.
//
// Redirection: when the standard input is not a terminal, keys are read from it as the same
// byte stream, and its end ends the program (TerminalGone); when the standard output is not a
// terminal, the same escape stream is written to it. No termios call touches a redirected stream.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <string>

#include "console/ConsoleDevice.h"
#include "console/KeyDecoder.h"
#include "console/TerminalRenderer.h"

namespace tolvek {

class PosixTerminal : public ConsoleDevice {
 public:
  // Takes over the terminal at once. Only one PosixTerminal may exist at a time.
  PosixTerminal(int inputFd, int outputFd);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void ReadWaitingKeys(std::deque<Text>& keys) override;
  void WaitForInput() override;
  void Present(const ScreenGrid& grid, const CursorView& cursor) override;
  void Bell() override;
  bool Interactive() const override;
  void Pause(int milliseconds) override;
  void Close(const ScreenGrid& grid, const CursorView& cursor) override;

  // The ending signal (SIGTERM, SIGHUP, ...) that stopped the program, or 0.
  int StopSignal() const;
  // Ends the process by that signal with its default action, so the parent sees it.
  [[noreturn]] static void ExitBySignal(int signal);

  // How long a lone ESC is held back before it counts as the Esc key.
  static constexpr std::chrono::milliseconds EscWait{50};

 private:
  using Clock = std::chrono::steady_clock;

  void EnterRawMode();
  // Acts on the signals that arrived; throws TerminalGone for an ending signal. True when the
  // whole screen must be drawn again (after a resize or a resume).
  bool HandleSignals();
  void UpdateWindowSize();
  bool WindowTooSmall() const;
  void ReadAvailable(std::deque<Text>& keys);
  void FlushLoneEscape(std::deque<Text>& keys, bool force);
  void TakeRefusals();
  bool WriteOut(const std::string& bytes);
  std::string Draw(const ScreenGrid& grid, const CursorView& cursor);
  void PublishRestore(const CursorView& cursor);

  int in_;
  int out_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  int termiosFd_ = -1;  // the terminal whose settings are changed (input, else output), or -1
  termios saved_{};
  termios raw_{};
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  std::deque<Text> ready_;  // keys decided during a wait, handed out by the next read
  Clock::time_point lastByte_{};
  bool inputEnded_ = false;
  bool outputGone_ = false;
  bool closed_ = false;
  int rows_ = ScreenRows;
  int columns_ = ScreenColumns;
  bool noticeShown_ = false;
  std::string pendingBells_;
};

}  // namespace tolvek
