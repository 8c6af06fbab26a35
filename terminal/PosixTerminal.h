// The console device of a real terminal, on termios and poll (no curses): the glue between the
// console and the pieces of the backend.
//
// TtyModes (TtyInput.h) puts the terminal in raw mode and back; TtyInput reads and decodes the
// keys and does the waits; the TerminalRenderer makes every byte sent to the terminal; the
// handlers of TerminalSignals.h flag the signals and restore the terminal from a handler. This
// class decides what goes out when: only what changed, in one write per frame, when the program
// is about to wait (Present) and when it ends (Close). REP is used only where the terminal was
// seen to repeat both an ASCII letter and a box-drawing glyph: asked at the start; the first frame
// waits for the answer a few milliseconds at most (FirstFrameAnswerWait), and an answer that comes
// later allows REP from then on. A program that ends before it came waits for it a little longer
// (RepeatAnswerWait), so that it does not reach the shell as typed input.
//
// The terminal always comes back as it was found: the termios settings are saved once, before
// anything is changed, and restored on every way out, from the normal end to a fatal signal.
// After each frame the renderer's restore bytes for a signal handler are published anew where
// the lowest row that holds something moved: ended from a handler, the cursor goes below it.
//
// Signals:
// - Every signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGUSR1,
//   SIGALRM, ...; TerminalSignals.h has the list): the next wait (or drawing) throws
//   TerminalGone, so the program ends at once through the console with its channels closed; main
//   then calls ExitBySignal, which ends the process by the same signal (the shell sees 128 + n).
//   A second such signal before that restores the terminal from the handler and ends the process
//   at once, except while a block of a file is being written (WritingFile): the block is
//   finished first, for at most 2 s.
// - SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL: the handler restores the terminal with
//   async-signal-safe calls only, then the signal is raised again with its default action.
// - SIGXFSZ is ignored: a file-size limit shows as a full disk.
// - SIGTSTP from outside: the terminal is restored, then the process stops; SIGCONT puts raw
//   mode back and redraws the whole screen. In the background the terminal is left alone.
// - SIGWINCH: the whole screen is redrawn, by the wait itself if nobody presents (the report's
//   last key wait). A window of 80x24 or 80x23 shows the grid from the top, moving the view
//   down while a row below the window holds something (WindowView). A smaller window shows a
//   notice of the size needed instead of the grid; keys typed meanwhile are dropped with the
//   bell (see TtyInput), and Ctrl-C then ends the program at once (Interrupted, status 130).
// A signal that was ignored when the program started (nohup) stays ignored.
//
// Redirection: when the standard input is not a terminal, keys are read from it as the same
// byte stream, except that LF (or CR LF) ends a line as Enter does; its end ends the program
// (TerminalGone) once its keys are handed out. When the standard output is not a terminal, the
// same escape stream is written to it. No termios call touches a redirected stream.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/ConsoleDevice.h"
#include "terminal/TerminalRenderer.h"
#include "terminal/TtyInput.h"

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
  void WritingFile(bool writing) override;
  void Close(const ScreenGrid& grid, const CursorView& cursor) override;

  // The ending signal (SIGTERM, SIGHUP, ...) that stopped the program, or 0.
  int StopSignal() const;
  // True once Close found the terminal taken over by the shell (the program ended in the
  // background): then nothing more may be written to that terminal.
  bool EndedInBackground() const { return endedInBackground_; }
  // True when glyphs are shown as UTF-8 (the locale's character set), not as ASCII stand-ins.
  bool ShowsUtf8() const { return renderer_.Options().utf8; }
  // Ends the process by that signal with its default action, so the parent sees it.
  [[noreturn]] static void ExitBySignal(int signal);

  // How long a lone ESC is held back before it counts as the Esc key.
  static constexpr std::chrono::milliseconds EscWait = TtyInput::EscWait;
  // How long after the question the first frame waits for the terminal to say whether it repeats
  // glyphs: a local terminal answers within a few milliseconds; one that answers later (a slow
  // link) or never shows the first frame no more than this late, drawn without REP.
  static constexpr std::chrono::milliseconds FirstFrameAnswerWait{5};
  // How long after the question the end of the program waits for that answer, when it has not
  // come yet.
  static constexpr std::chrono::milliseconds RepeatAnswerWait{100};
  // How long after the question its answer counts. Bytes like it that come later are keys (a
  // user typing ESC [ 2 ; 5 R), never a switch of the renderer.
  static constexpr std::chrono::milliseconds RepeatAnswerLimit{1000};

 private:
  using Clock = TtyInput::Clock;

  // Asks the terminal whether it repeats glyphs with REP (TerminalRenderer::RepeatQuestion).
  void AskRepeat();
  // Waits for that answer until `bound` after the question, reading keys meanwhile; after
  // RepeatAnswerWait it is no longer waited for.
  void AwaitRepeatAnswer(Clock::duration bound);
  // Acts on what the input's last read brought besides keys: the answer, refused characters.
  void TakeInputNews();
  void TakeCursorReports();
  // Acts on the signals that arrived (flags only, no system call); throws TerminalGone for an
  // ending signal. After a resize or a resume the whole screen is wanted again (redrawWanted_).
  void HandleSignals();
  void UpdateWindowSize();
  bool WindowTooSmall() const;
  // Where the shell's prompt goes when the program ends at the size notice.
  int RowBelowNotice() const { return TerminalRenderer::SizeNoticeRows(rows_) + 1; }
  void Redraw();
  bool WriteOut(const std::string& bytes);
  std::string Draw(const ScreenGrid& grid, const CursorView& cursor);
  void PublishRestore(const ScreenGrid& grid, const CursorView& cursor);
  // The cursor's place in a window of fewer than 25 rows whose view starts below grid row top.
  CursorView InView(CursorView cursor, int top) const;

  int in_;
  int out_;
  TtyModes modes_;
  TtyInput input_;
  TerminalRenderer renderer_;
  bool redrawWanted_ = false;   // the whole screen must be drawn again
  ScreenGrid shownGrid_;        // the last frame presented, for drawing it again
  CursorView shownCursor_;
  bool presented_ = false;
  bool firstFrameSent_ = false;
  bool outputGone_ = false;
  bool closed_ = false;
  bool endedInBackground_ = false;
  int rows_ = ScreenRows;
  int columns_ = ScreenColumns;
  bool noticeShown_ = false;
  bool bellPending_ = false;  // a bell goes out with the next frame
  // The question whether the terminal repeats glyphs: not asked, asked (the answer may still
  // come; the end waits for it until RepeatAnswerWait after the question), waited for that long in
  // vain (a later answer still counts), answered.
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
