// The console device of a real terminal, on termios and poll (no curses).
//
// Keys: the terminal is put in raw mode (no echo, no line editing, no signals from Ctrl-C,
// Ctrl-Z or Ctrl-\, no flow control), so every key arrives as bytes; the KeyDecoder turns them
// into PC key texts. Waits block in poll, with a short timeout only while a lone ESC is held back;
// a wait reads what its poll found, so that the look for keys after it needs no system call.
//
// Screen: the TerminalRenderer sends only what changed, in one write per frame, when the program
// is about to wait (Present) and when it ends (Close). REP is used only where the terminal was
// seen to repeat both an ASCII letter and a box-drawing glyph: asked at the start with a cursor
// position query, whose answer the first frame waits for briefly (RepeatAnswerWait).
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
// - SIGWINCH: the whole screen is redrawn, by the wait itself if nobody presents (the report's
//   last key wait). A window smaller than 80x25 shows a notice of the size needed instead of the
//   grid; keys typed meanwhile are read but held, since they would act unseen, and handed out in
//   order once the window is big enough again. Only Ctrl-C goes at once, so that a break still
//   works; the keys held before it are dropped with it.
// A signal that was ignored when the program started (nohup) stays ignored.
//
// Redirection: when the standard input is not a terminal, keys are read from it as the same
// byte stream, except that LF (or CR LF) ends a line as Enter does; its end ends the program
// (TerminalGone) once its keys are handed out. When the standard output is not a terminal, the
// same escape stream is written to it. No termios call touches a redirected stream.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/ConsoleDevice.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalRenderer.h"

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
  // True when glyphs are shown as UTF-8 (the locale's character set), not as ASCII stand-ins.
  bool ShowsUtf8() const { return renderer_.Options().utf8; }
  // Ends the process by that signal with its default action, so the parent sees it.
  [[noreturn]] static void ExitBySignal(int signal);

  // How long a lone ESC is held back before it counts as the Esc key.
  static constexpr std::chrono::milliseconds EscWait{50};
  // How long the first frame waits for the terminal to say whether it repeats glyphs.
  static constexpr std::chrono::milliseconds RepeatAnswerWait{100};

 private:
  using Clock = std::chrono::steady_clock;

  void EnterRawMode();
  // Asks the terminal whether it repeats glyphs with REP: two glyphs each followed by a REP of
  // one, then a cursor position query (the answer's column is 5 only when both were repeated).
  void AskRepeat();
  // Waits for that answer until RepeatAnswerWait after the question, reading keys meanwhile.
  void AwaitRepeatAnswer();
  void TakeCursorReport();
  // Acts on the signals that arrived (flags only, no system call); throws TerminalGone for an
  // ending signal. After a resize or a resume the whole screen is wanted again (redrawWanted_).
  void HandleSignals();
  void DrainWakePipe();
  void UpdateWindowSize();
  bool WindowTooSmall() const;
  // Reads and decodes what the input holds now, without blocking, into pending_.
  void ReadInput();
  void FlushLoneEscape(bool force);
  void TakeRefusals();
  // Moves the keys that may be handed out from pending_ to keys; false when none.
  bool Deliver(std::deque<Text>& keys);
  bool KeysToDeliver() const;
  bool HoldingForWindow() const;
  bool InputPaused() const;
  void Redraw();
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
  std::deque<Text> pending_;    // keys read and decoded, not yet handed out
  bool inputReadable_ = false;  // a poll has just found input to read
  bool justRead_ = false;       // a wait has just read the input
  bool redrawWanted_ = false;   // the whole screen must be drawn again
  ScreenGrid shownGrid_;        // the last frame presented, for drawing it again
  CursorView shownCursor_;
  bool presented_ = false;
  Clock::time_point lastByte_{};
  bool inputEnded_ = false;
  bool outputGone_ = false;
  bool closed_ = false;
  int rows_ = ScreenRows;
  int columns_ = ScreenColumns;
  bool noticeShown_ = false;
  bool bellPending_ = false;  // a bell goes out with the next frame
  // The question whether the terminal repeats glyphs: not asked, waiting for the answer (the
  // first frame waits), no longer waited for (a late answer still counts), answered.
  enum class RepeatQuestion { NotAsked, Asked, Late, Answered };
  // What the restore bytes for a signal handler were last made from.
  struct Published {
    int row = 0, column = 0;
    bool shapeReset = false;
    bool operator==(const Published&) const = default;
  };
  std::optional<Published> published_;
  RepeatQuestion repeatQuestion_ = RepeatQuestion::NotAsked;
  Clock::time_point repeatAsked_{};
};

}  // namespace tolvek
