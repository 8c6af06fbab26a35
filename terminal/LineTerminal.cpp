#include "terminal/LineTerminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>

#include "console/PcKeys.h"
#include "console/ProgramStop.h"
#include "terminal/Cp437.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalSignals.h"

namespace tolvek {
namespace {

volatile sig_atomic_t breakPending = 0;
volatile sig_atomic_t stopSignal = 0;
int wakeRead = -1;
int wakeWrite = -1;

// Signals whose default action ends the process (the faults aside) end the program through the
// console instead, so that a block being written is written whole and the channels are closed.
constexpr int HandledSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#if defined(SIGPWR)
    SIGPWR,
#endif
};
struct sigaction previousActions[NSIG];
bool installed[NSIG] = {};

void Wake() {
  if (wakeWrite < 0) return;
  const char byte = 0;
  ssize_t ignored = write(wakeWrite, &byte, 1);
  (void)ignored;
}

void OnBreak(int) {
  breakPending = 1;
  Wake();
}

void OnEnding(int signal) {
  if (stopSignal == 0) stopSignal = signal;
  Wake();
}

void InstallHandlers() {
  breakPending = 0;
  stopSignal = 0;
  // A file-size limit then shows as a failed write (the report), not as the end of the process.
  // It stays ignored to the end: whatever is written while the program ends must not kill it.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int signal : HandledSignals) {
    struct sigaction action{};
    action.sa_handler = signal == SIGINT ? OnBreak : OnEnding;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or poll returns at once
    if (sigaction(signal, nullptr, &previousActions[signal]) != 0) continue;
    if (previousActions[signal].sa_handler == SIG_IGN) continue;  // nohup: stays ignored
    if (sigaction(signal, &action, nullptr) == 0) installed[signal] = true;
  }
}

void UninstallHandlers() {
  for (int signal : HandledSignals) {
    if (!installed[signal]) continue;
    sigaction(signal, &previousActions[signal], nullptr);
    installed[signal] = false;
  }
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

void DrainWake() {
  char bytes[64];
  while (wakeRead >= 0 && read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

LineTerminal::LineTerminal(int inputFd, int outputFd)
    : in_(inputFd),
      out_(outputFd),
      inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1),
      utf8_(LocaleIsUtf8()) {
  if (inputIsTerminal_ && tcgetattr(in_, &saved_) == 0 && (saved_.c_lflag & ICANON) == 0) {
    // Left raw by someone else: line mode for the run, so that lines can be typed and edited.
    termios modes = saved_;
    modes.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    modes.c_iflag |= ICRNL;
    modes.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
    modes.c_oflag |= OPOST | ONLCR;
    modesChanged_ = tcsetattr(in_, TCSADRAIN, &modes) == 0;
  }
  termios output{};
  if (outputIsTerminal_ && tcgetattr(out_, &output) == 0)
    crlf_ = (output.c_oflag & OPOST) == 0 || (output.c_oflag & ONLCR) == 0;
  int pipeFds[2];
  if (pipe(pipeFds) == 0) {
    for (int fd : pipeFds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = pipeFds[0];
    wakeWrite = pipeFds[1];
  }
  InstallHandlers();
}

LineTerminal::~LineTerminal() { Close(); }

void LineTerminal::Close() {
  if (closed_) return;
  closed_ = true;
  UninstallHandlers();
  endedInBackground_ = !InForeground(outputIsTerminal_ ? out_ : -1);
  // From the background a change of modes would stop the program again; the shell has them.
  if (modesChanged_ && !endedInBackground_) tcsetattr(in_, TCSADRAIN, &saved_);
  for (int* fd : {&wakeRead, &wakeWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool LineTerminal::Interactive() const { return inputIsTerminal_ && outputIsTerminal_; }

int LineTerminal::StopSignal() const { return stopSignal; }

void LineTerminal::ExitBySignal(int signal) { EndProcessBySignal(signal); }

void LineTerminal::WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (stopSignal != 0) throw TerminalGone{};
    } else {
      throw TerminalGone{};  // EIO, EPIPE: nobody reads any more
    }
  }
}

void LineTerminal::Write(const Text& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (c == '\n') {
      bytes += crlf_ ? "\r\n" : "\n";
    } else if (code >= 32 && code < 127) {
      bytes.push_back(c);
    } else if (utf8_ && code != 0) {
      // The code's glyph; for a control code (a smiley, an arrow) never the control byte.
      AppendUtf8(bytes, Cp437ToUnicode(code));
    } else {
      bytes.push_back(AsciiStandIn(code));
    }
  }
  WriteOut(bytes);
}

void LineTerminal::Bell() { WriteOut("\a"); }

void LineTerminal::DiscardTypedAhead() {
  buffer_.clear();
  if (inputIsTerminal_) tcflush(in_, TCIFLUSH);
}

void LineTerminal::WaitForInput() {
  pollfd fds[2] = {{in_, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  const int n = poll(fds, wakeRead >= 0 ? 2 : 1, -1);
  if (n < 0) {
    if (errno == EINTR) return;
    inputEnded_ = true;
    return;
  }
  if (wakeRead >= 0 && (fds[1].revents & POLLIN)) DrainWake();
  if (fds[0].revents == 0) return;
  char chunk[4096];
  const ssize_t got = read(in_, chunk, sizeof chunk);
  if (got > 0) {
    buffer_.append(chunk, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    inputEnded_ = true;  // Ctrl-D at the start of a line, the end of a file, a hang-up
  }
}

Text LineTerminal::Decode(const std::string& raw) {
  std::string bytes = raw;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  KeyDecoder decoder;
  std::deque<Text> keys;
  decoder.Feed(bytes, keys);
  decoder.Timeout(keys);
  int leftOut = decoder.TakeRefused();
  Text line;
  for (const Text& key : keys) {
    // A character (or a control code, which the console judges); an extended key (an arrow, a
    // function key, Alt with a letter) is no character and is left out.
    if (key.size() == 1 && key[0] != '\0')
      line += key;
    else
      ++leftOut;
  }
  if (leftOut > 0) Bell();
  return line;
}

std::optional<Text> LineTerminal::ReadLine() {
  for (;;) {
    if (stopSignal != 0) throw TerminalGone{};
    if (breakPending != 0) {
      breakPending = 0;
      buffer_.clear();
      return std::nullopt;
    }
    if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
      const std::string raw = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      // Ctrl-C typed while the terminal sends it as a byte (its signal keys off).
      if (raw.find(static_cast<char>(KeyCode::CtrlC)) != std::string::npos) return std::nullopt;
      return Decode(raw);
    }
    if (inputEnded_) {
      if (buffer_.empty()) throw TerminalGone{};
      // A last line without its line end still counts.
      std::string raw;
      raw.swap(buffer_);
      return Decode(raw);
    }
    WaitForInput();
  }
}

}  // namespace tolvek
