// Placeholder terminal: raw mode, whole-screen redraw, arrows and Enter.
#include "console/PosixTerminal.h"

#include <poll.h>
#include <unistd.h>

#include "console/ProgramStop.h"

namespace tolvek {

// The settings are saved before raw mode is set, and rawMode_ records that saved_ holds something
// to restore. Redirected input fails isatty and is left alone. TCSAFLUSH also discards input not
// yet read.
PosixTerminal::PosixTerminal(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {
  if (isatty(in_) && tcgetattr(in_, &saved_) == 0) {
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(in_, TCSAFLUSH, &raw);
    rawMode_ = true;
  }
}

PosixTerminal::~PosixTerminal() {
  if (rawMode_) tcsetattr(in_, TCSAFLUSH, &saved_);
}

void PosixTerminal::ReadWaitingKeys(std::deque<Text>& keys) {
  pollfd p{in_, POLLIN, 0};
  // The zero timeout makes this drain what has arrived without blocking. Hang-up wakes poll too,
  // and read then returns 0, which ends in TerminalGone.
  while (poll(&p, 1, 0) > 0) {
    char buf[256];
    ssize_t n = read(in_, buf, sizeof buf);
    if (n <= 0) throw TerminalGone{};
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  while (!pending_.empty()) {
    // The explicit length 2 keeps the leading zero byte, which would otherwise end the string. Up
    // followed by x yields "\0H" and then "x".
    if (pending_.rfind("\x1b[A", 0) == 0) keys.push_back(Text("\0H", 2)), pending_.erase(0, 3);
    else if (pending_.rfind("\x1b[B", 0) == 0) keys.push_back(Text("\0P", 2)), pending_.erase(0, 3);
    else keys.push_back(pending_.substr(0, 1)), pending_.erase(0, 1);
  }
}

void PosixTerminal::WaitForInput() {
  pollfd p{in_, POLLIN, 0};
  poll(&p, 1, -1);
}

void PosixTerminal::Present(const ScreenGrid& grid, const CursorView&) {
  std::string out = "\x1b[?25l\x1b[H";
  for (int r = 1; r <= ScreenRows; ++r) {
    // Each row is addressed by its own position sequence, so no line end is sent that could scroll
    // the screen.
    out += "\x1b[" + std::to_string(r) + ";1H";
    for (int c = 1; c <= ScreenColumns; ++c) {
      unsigned char ch = grid.At(r, c).code;
      // Codes below 32 or above 127 go out as a question mark, so no control byte from the grid
      // reaches the terminal.
      out += ch < 128 && ch >= 32 ? static_cast<char>(ch) : '?';
    }
  }
  ssize_t ignored = write(out_, out.data(), out.size());
  (void)ignored;
}

void PosixTerminal::Bell() {}
bool PosixTerminal::Interactive() const { return isatty(in_) && isatty(out_); }
void PosixTerminal::Pause(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

void PosixTerminal::Close(const ScreenGrid& grid, const CursorView& cursor) {
  Present(grid, cursor);
  // This must follow Present, which hides the cursor. The terminal settings are restored later, by
  // the destructor.
  const std::string show = "\x1b[?25h";
  ssize_t ignored = write(out_, show.data(), show.size());
  (void)ignored;
}

}  // namespace tolvek
