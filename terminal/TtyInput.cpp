#include "terminal/TtyInput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/TerminalSignals.h"
#include <iterator>
#include <string_view>
#include <utility>

#include "console/PcKeys.h"

namespace tolvek {
namespace {

const Text BreakKey = PcKey::CtrlC;

// Sets the modes once the output has drained. A signal that interrupts the wait is looked at: an
// ending one is not waited past (the modes are then set at once); any other waits again.
void SetModesAfterDrain(int fd, int when, const termios& modes) {
  while (tcsetattr(fd, when, &modes) != 0 && errno == EINTR) {
    if (EndingSignal() != 0) {
      tcsetattr(fd, TCSANOW, &modes);
      return;
    }
  }
}

}  // namespace

bool SameDevice(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

std::optional<WindowSize> WindowSizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

void ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

TtyModes::TtyModes(int inputFd, int outputFd)
    : inputIsTerminal_(isatty(inputFd) == 1), outputIsTerminal_(isatty(outputFd) == 1) {
  fd_ = inputIsTerminal_ ? inputFd : outputIsTerminal_ ? outputFd : -1;
  if (fd_ >= 0 && tcgetattr(fd_, &saved_) != 0) fd_ = -1;
}

bool TtyModes::ControlsOutput(int outFd) const { return outputIsTerminal_ && fd_ >= 0 && SameDevice(fd_, outFd); }

void TtyModes::EnterRawMode() {
  if (fd_ < 0) return;
  raw_ = saved_;
  if (inputIsTerminal_) {
    raw_.c_iflag &= ~(ICRNL | INLCR | IGNCR);       // Enter arrives as CR (13), Ctrl-J as LF (10)
    raw_.c_iflag &= ~(IXON | IXOFF);                // Ctrl-S and Ctrl-Q are keys, not flow control
    raw_.c_iflag &= ~(ISTRIP | INPCK | PARMRK);     // all eight bits, nothing inserted
    raw_.c_iflag &= ~BRKINT;                        // a break interrupts nothing...
    raw_.c_iflag |= IGNBRK;                         // ...and is swallowed, as Ctrl-Break is
    raw_.c_lflag &= ~(ICANON | IEXTEN);             // bytes at once, no line editing, Ctrl-V a key
    // Ctrl-C and Ctrl-\ arrive as keys (Ctrl-C is the break key of a typed line). The terminal's
    // suspend character (Ctrl-Z) keeps its meaning: the shell's job control stops the program,
    // which gives the terminal back first and draws its screen again after fg.
    raw_.c_cc[VINTR] = _POSIX_VDISABLE;
    raw_.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    raw_.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
    raw_.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
    if (raw_.c_cc[VSUSP] == _POSIX_VDISABLE) raw_.c_lflag &= ~ISIG;
    raw_.c_lflag |= NOFLSH;                         // a suspend drops no typed key and no output
    raw_.c_cflag &= ~(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;                            // a read returns as soon as one byte is there
    raw_.c_cc[VTIME] = 0;
  }
  raw_.c_lflag &= ~(ECHO | ECHONL);                 // the program draws what is typed, itself
  raw_.c_oflag &= ~OPOST;                           // LF only moves down; CR is sent where needed
  // TCSADRAIN keeps keys typed before the start: they are the applicant's first keys.
  SetModesAfterDrain(fd_, TCSADRAIN, raw_);
}

void TtyModes::ResumeRawMode() {
  if (fd_ >= 0) SetModesAfterDrain(fd_, TCSADRAIN, raw_);
}

void TtyModes::Restore(bool atOnce) {
  // In the background the terminal is the shell's: the stop that put the program there gave it
  // back, and touching it now would only stop the program again (SIGTTOU).
  if (fd_ < 0 || !InForeground(fd_)) return;
  if (!atOnce) {
    if (tcsetattr(fd_, TCSAFLUSH, &saved_) == 0) return;
    // Interrupted while the output drained: no waiting past a signal.
  }
  tcsetattr(fd_, TCSANOW, &saved_);
  tcflush(fd_, TCIFLUSH);
}

TtyInput::TtyInput(int fd, bool isTerminal, const KeyDecoderOptions& options)
    : fd_(fd), isTerminal_(isTerminal), decoder_(options) {}

bool TtyInput::Paused() const { return pending_.size() >= MaxHeldKeys && hold_; }

void TtyInput::Read() {
  char buffer[4096];
  for (int round = 0; round < 16 && !ended_ && !Paused(); ++round) {
    if (!readable_) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      if (p.revents & POLLNVAL) {
        ended_ = true;
        return;
      }
    }
    readable_ = false;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      lastByte_ = Clock::now();
      decoder_.ExpectCursorReports(lastByte_ < reportsUntil_);
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), pending_);
      if (auto report = decoder_.TakeCursorReport()) reports_.push_back(*report);
      // A terminal's short read took all there was; what comes later is found by the next
      // look. A redirected input is read on until it has nothing, so that its end is seen with
      // its last bytes.
      if (isTerminal_ && static_cast<std::size_t>(n) < sizeof buffer) return;
    } else if (n == 0) {
      ended_ = true;  // end of the redirected input, or the terminal hung up
    } else if (errno == EINTR || errno == EAGAIN) {
      return;
    } else {
      ended_ = true;  // EIO and the like: the terminal is gone; never read it again
    }
  }
}

void TtyInput::FlushLoneEscape(bool force) {
  if (decoder_.Pending() && (force || Clock::now() - lastByte_ >= EscWait)) decoder_.Timeout(pending_);
}

void TtyInput::TakeRefusals() {
  if (decoder_.TakeRefused() > 0) refused_ = true;
}

bool TtyInput::TakeRefusal() { return std::exchange(refused_, false); }

bool TtyInput::TakeInterrupt() { return std::exchange(interrupted_, false); }

std::optional<CursorReport> TtyInput::TakeCursorReport() {
  if (reports_.empty()) return std::nullopt;
  const CursorReport report = reports_.front();
  reports_.pop_front();
  return report;
}

bool TtyInput::KeysToDeliver() const {
  if (pending_.empty()) return false;
  // Typed keys that are to be dropped are dealt with at once, too.
  return !hold_ || isTerminal_ || std::find(pending_.begin(), pending_.end(), BreakKey) != pending_.end();
}

bool TtyInput::HoldingForWindow() const {
  // A terminal that hung up takes its held keys with it; a script's keys wait for the window.
  return !pending_.empty() && hold_ && !isTerminal_;
}

bool TtyInput::Deliver(std::deque<Text>& keys) {
  if (pending_.empty()) return false;
  if (!hold_) {
    keys.insert(keys.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    return true;
  }
  if (isTerminal_) {
    // Nothing typed acts unseen, and nothing typed now acts later either: the keys are dropped,
    // with the bell, and Ctrl-C among them ends the program.
    if (std::find(pending_.begin(), pending_.end(), BreakKey) != pending_.end()) interrupted_ = true;
    if (std::any_of(pending_.begin(), pending_.end(), [](const Text& key) { return key != BreakKey; }))
      refused_ = true;
    pending_.clear();
    return false;
  }
  // A script's keys wait for the window, except Ctrl-C: it goes at once, so that a break still
  // works in a field; the keys held before it go with it, as a break discards the keys typed
  // ahead of it.
  const auto lastBreak = std::find(pending_.rbegin(), pending_.rend(), BreakKey);
  if (lastBreak == pending_.rend()) return false;
  const auto end = lastBreak.base();
  const auto breaks = std::count(pending_.begin(), end, BreakKey);
  pending_.erase(pending_.begin(), end);
  keys.insert(keys.end(), static_cast<std::size_t>(breaks), BreakKey);
  return true;
}

bool TtyInput::TakeKeys(std::deque<Text>& keys) {
  // A wait that has just read leaves nothing newer to look for.
  if (!std::exchange(justRead_, false)) Read();
  FlushLoneEscape(ended_);
  TakeRefusals();
  return Deliver(keys) || !ended_ || HoldingForWindow();
}

bool TtyInput::Wait(int wakeFd, int hangupFd, const std::function<void()>& onWake) {
  if (KeysToDeliver() || (ended_ && !HoldingForWindow())) return true;
  int timeout = -1;
  if (decoder_.Pending()) {
    const auto left = EscWait - (Clock::now() - lastByte_);
    if (left <= Clock::duration::zero()) {
      FlushLoneEscape(true);
      TakeRefusals();
      return true;
    }
    timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }
  // poll leaves out the entries whose descriptor is negative. While a script's keys wait for
  // the window, the window's terminal hanging up ends the wait.
  pollfd fds[3] = {{ended_ || Paused() ? -1 : fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}, {ended_ ? hangupFd : -1, 0, 0}};
  const int ready = poll(fds, 3, timeout);
  if (ready < 0) return true;  // EINTR: the signal's flag is looked at by the next call
  if (ready == 0) {
    FlushLoneEscape(true);
    TakeRefusals();
    return true;
  }
  if (fds[1].revents != 0) onWake();
  if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  if (fds[0].revents & POLLNVAL) {
    ended_ = true;
  } else if (fds[0].revents != 0) {
    // Read now: the next look for keys then needs no poll of its own.
    readable_ = true;
    Read();
    justRead_ = true;
    TakeRefusals();
  }
  return true;
}

void TtyInput::ReadUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  while (!done() && !ended_ && !Paused()) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) break;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // Keys typed meanwhile are decoded and kept in order.
    readable_ = true;
    Read();
  }
}

}  // namespace tolvek
