// The line device of a real terminal for the plain mode, on termios and poll (no curses).
//
// The terminal stays in its own line mode: the kernel's line editing (and a screen reader's)
// serves the applicant, and a line is read only once it has been ended. Nothing is written but
// text, CR, LF and the bell: no escape sequence and no other control byte. Text goes out in the
// locale's character set, UTF-8 or the ASCII stand-ins of the full-screen renderer; typed UTF-8
// comes back as code page 437 through the KeyDecoder, whose keys that are no characters (an
// arrow pressed in the line, say) are left out with the bell.
//
// Modes: touched only when the terminal was not in line mode at the start (a program before
// left it raw): then line editing, echo and the signal keys are put on for the run, and the
// modes found are put back at the end. LF goes out as CR LF only where the terminal does not
// already turn LF into CR LF itself.
//
// Signals: SIGINT (Ctrl-C in line mode) is the break: the line being read ends with nullopt.
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and the other signals whose default ends the process end the
// program: the next read (never a block being written) throws TerminalGone, and main then calls
// ExitBySignal so the shell sees 128 + n. SIGXFSZ is ignored, so that a file-size limit is a
// failed write. A signal that was ignored at the start (nohup) stays ignored. Ctrl-Z stops and
// resumes as any line-mode program does.
//
// Redirection: when the standard input is not a terminal its lines are read the same way, a CR
// before the LF dropped; its end ends the program once its last line is read.
#pragma once

#include <termios.h>

#include <string>

#include "console/LineDevice.h"

namespace tolvek {

class LineTerminal : public LineDevice {
 public:
  // Takes over the terminal at once. Only one LineTerminal may exist at a time.
  LineTerminal(int inputFd, int outputFd);
  ~LineTerminal() override;
  LineTerminal(const LineTerminal&) = delete;
  LineTerminal& operator=(const LineTerminal&) = delete;

  void Write(const Text& text) override;
  std::optional<Text> ReadLine() override;
  void DiscardTypedAhead() override;
  void Bell() override;
  bool Interactive() const override;
  bool ShowsTypedLines() const override { return inputIsTerminal_; }
  void Close() override;

  // The ending signal (SIGTERM, SIGHUP, ...) that stopped the program, or 0.
  int StopSignal() const;
  // True when the program ended while another job had the terminal (the shell, after Ctrl-Z and
  // bg): the terminal is the shell's then.
  bool EndedInBackground() const { return endedInBackground_; }
  // Whether text goes out as UTF-8 (else as the ASCII stand-ins).
  bool ShowsUtf8() const { return utf8_; }
  // Ends the process by that signal with its default action, so the parent sees it.
  [[noreturn]] static void ExitBySignal(int signal);

 private:
  void WriteOut(const std::string& bytes);
  // Waits until the input or a signal has something, and reads what the input holds.
  void WaitForInput();
  Text Decode(const std::string& raw);

  int in_;
  int out_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool utf8_;
  bool crlf_ = false;  // LF is written as CR LF
  bool modesChanged_ = false;
  termios saved_{};
  std::string buffer_;  // read, not yet taken as a line
  bool inputEnded_ = false;
  bool closed_ = false;
  bool endedInBackground_ = false;
};

}  // namespace tolvek
