// The tty under the POSIX terminal device: its modes, its window size, and the keys read from it.
//
// TtyModes finds the terminal whose settings are changed (the input's, else the output's),
// saves its settings once, before anything changes, and switches it to raw mode: no echo, no
// line editing, no signals from Ctrl-C, Ctrl-Z or Ctrl-\, no flow control, no output processing,
// so that every key arrives as bytes. It puts the saved settings back at the end.
//
// TtyInput reads the input and decodes it into PC key texts with a KeyDecoder. Its wait blocks
// in poll, with a short timeout only while a lone ESC is held back; a wait reads what its poll
// found, so that the look for keys after it needs no system call. While the window is too small
// to show the grid, keys typed at the terminal are read and dropped, with the bell, and Ctrl-C
// among them asks for the program's end (TakeInterrupt); a script's keys are held instead (at
// most MaxHeldKeys, beyond which the input is left unread) and handed out in order once the
// window is big enough again, Ctrl-C at once. A redirected input is the same byte stream,
// except that LF (or CR LF) ends a line as Enter does.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "console/Text.h"
#include "terminal/KeyDecoder.h"

namespace tolvek {

// True when both descriptors are the same terminal (or device).
bool SameDevice(int a, int b);
// The window's columns and rows of a terminal on fd; nothing for anything else.
struct WindowSize {
  int columns = 0;
  int rows = 0;
};
std::optional<WindowSize> WindowSizeOf(int fd);
// Makes fd blocking again where someone left it non-blocking.
void ClearNonBlocking(int fd);

class TtyModes {
 public:
  // Saves the settings of the input's terminal, else the output's. No termios call touches a
  // redirected stream.
  TtyModes(int inputFd, int outputFd);

  bool InputIsTerminal() const { return inputIsTerminal_; }
  bool OutputIsTerminal() const { return outputIsTerminal_; }
  // The terminal whose settings are changed, or -1.
  int Fd() const { return fd_; }
  const termios& Saved() const { return saved_; }
  // Whether output processing was switched off for outFd, so that LF is a plain move down.
  bool ControlsOutput(int outFd) const;

  void EnterRawMode();
  // Raw mode again after the process was stopped (the stop gave the terminal back).
  void ResumeRawMode();
  // The saved settings back: once the output has drained, or at once, with the keys typed ahead
  // dropped, when the output may be stuck or gone.
  void Restore(bool atOnce);

 private:
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  int fd_ = -1;
  termios saved_{};
  termios raw_{};
};

class TtyInput {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a lone ESC is held back before it counts as the Esc key.
  static constexpr std::chrono::milliseconds EscWait{50};
  // Keys held while the window is too small, at most; beyond them the input is left unread (a
  // script piped in waits in its pipe) until the window is large enough.
  static constexpr std::size_t MaxHeldKeys = 65536;

  TtyInput(int fd, bool isTerminal, const KeyDecoderOptions& options);

  // While the window is too small to show keys acting: typed keys are dropped, a script's held.
  void HoldKeys(bool hold) { hold_ = hold; }

  // Reads what the input holds now (unless a wait has just read it), decides a lone ESC that
  // waited long enough (any, once the input ended) and hands out the keys that may go. False
  // when there were none and none will come: the input ended, and no script's keys wait for the
  // window.
  bool TakeKeys(std::deque<Text>& keys);

  // Blocks until there are keys to hand out, a lone ESC has waited long enough, the input ends,
  // or wakeFd is readable; onWake runs then, before anything is read. Returns at once when keys
  // wait or the input ended. hangupFd (-1: none) is watched once the input has ended, while a
  // script's keys wait for the window: false when it hung up.
  bool Wait(int wakeFd, int hangupFd, const std::function<void()>& onWake);

  // Reads keys until the deadline, the input ends or is paused, or done() says so (asked before
  // each read).
  void ReadUntil(Clock::time_point deadline, const std::function<bool()>& done);

  // The cursor position reports read, oldest first; they are no keys.
  std::optional<CursorReport> TakeCursorReport();
  // Bytes read after the deadline hold no cursor position report: a report's bytes are then
  // keys (they give none). Until told otherwise, reports are taken apart at any time.
  void TakeCursorReportsUntil(Clock::time_point deadline) { reportsUntil_ = deadline; }
  // True once when characters were refused (or keys dropped) since the last call: the bell is due.
  bool TakeRefusal();
  // True once when Ctrl-C was typed while keys were dropped: the program is to end.
  bool TakeInterrupt();

  bool Ended() const { return ended_; }
  // The input is left unread: the window is too small and MaxHeldKeys are held.
  bool Paused() const;
  // Whether a key may be handed out now.
  bool KeysToDeliver() const;
  // Whether keys wait for the window that the input's end must not drop (a script's).
  bool HoldingForWindow() const;

 private:
  // Reads and decodes what the input holds now, without blocking.
  void Read();
  void FlushLoneEscape(bool force);
  void TakeRefusals();
  // Moves the keys that may be handed out to keys; false when none.
  bool Deliver(std::deque<Text>& keys);

  int fd_;
  bool isTerminal_;
  KeyDecoder decoder_;
  std::deque<Text> pending_;    // keys read and decoded, not yet handed out
  std::deque<CursorReport> reports_;
  bool readable_ = false;  // a poll has just found input to read
  bool justRead_ = false;  // a wait has just read the input
  bool ended_ = false;
  bool hold_ = false;
  bool refused_ = false;
  bool interrupted_ = false;
  Clock::time_point lastByte_{};
  Clock::time_point reportsUntil_ = Clock::time_point::max();
};

}  // namespace tolvek
