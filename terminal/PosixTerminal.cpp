#include "terminal/PosixTerminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <strings.h>

#include "terminal/Cp437.h"
#include "console/ProgramStop.h"
#include "console/PcKeys.h"

namespace tolvek {
namespace {

// What the signal handlers need, kept where they can reach it without allocating. The restore
// texts are double-buffered: the program writes the idle slot, then switches `current`, so a
// handler always finds a complete text.
struct SignalShared {
  int outFd = -1;
  int termiosFd = -1;
  termios saved{};
  int wakeRead = -1;
  int wakeWrite = -1;
  char restore[2][96] = {};
  char stopRestore[2][96] = {};
  volatile sig_atomic_t restoreLength[2] = {0, 0};
  volatile sig_atomic_t stopRestoreLength[2] = {0, 0};
  volatile sig_atomic_t current = 0;
};

SignalShared shared;
const Text BreakKey = PcKey::CtrlC;
// Keys held while the window is too small, at most; beyond them the input is left unread (a
// script piped in waits in its pipe) until the window is large enough.
constexpr std::size_t MaxHeldKeys = 65536;
volatile sig_atomic_t stopSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGINT};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int AllSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGINT,  SIGSEGV, SIGBUS,
                              SIGABRT, SIGFPE,  SIGILL,  SIGTSTP, SIGCONT, SIGWINCH};

struct sigaction previousActions[NSIG];
bool installed[NSIG] = {};

// Room for the fatal handlers to run even when the stack has overflowed.
alignas(16) char alternateStack[64 * 1024];

void Wake() {
  if (shared.wakeWrite < 0) return;
  const char byte = 0;
  ssize_t ignored = write(shared.wakeWrite, &byte, 1);
  (void)ignored;
}

void ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Writes as much as the terminal takes within about a quarter of a second, without ever
// blocking: the descriptor is non-blocking meanwhile and blocking again afterwards (which is also
// how the shell wants it). Async-signal-safe; for the last writes of a program that is ending.
void WriteBounded(int fd, const char* data, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  for (int waits = 0; size > 0 && waits < 25;) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
      ++waits;
    } else {
      break;
    }
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Gives the terminal back from a signal handler: only async-signal-safe calls. The modes come
// first and without waiting for output to drain, so that they are back even if the terminal
// no longer takes output.
void RestoreFromHandler(bool forStop) {
  const int slot = shared.current;
  if (shared.termiosFd >= 0) {
    tcsetattr(shared.termiosFd, TCSANOW, &shared.saved);
    tcflush(shared.termiosFd, TCIFLUSH);  // keys typed for the program do not go to the shell
  }
  if (shared.outFd >= 0) {
    if (forStop)
      WriteBounded(shared.outFd, shared.stopRestore[slot], static_cast<std::size_t>(shared.stopRestoreLength[slot]));
    else
      WriteBounded(shared.outFd, shared.restore[slot], static_cast<std::size_t>(shared.restoreLength[slot]));
  }
}

void RaiseDefault(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (stopSignal != 0) {
    // Asked twice: the program did not get to its own ending, so it ends here.
    RestoreFromHandler(false);
    RaiseDefault(signal);
    _exit(128 + signal);
  }
  stopSignal = signal;
  Wake();
  errno = savedErrno;
}

void OnFatalSignal(int signal) {
  RestoreFromHandler(false);
  RaiseDefault(signal);
  _exit(128 + signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags);

void OnStop(int) {
  const int savedErrno = errno;
  RestoreFromHandler(true);
  RaiseDefault(SIGTSTP);  // stops here until SIGCONT
  InstallHandler(SIGTSTP, OnStop, 0);
  resumed = 1;
  Wake();
  errno = savedErrno;
}

void OnContinue(int) {
  resumed = 1;
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a wait or write returns EINTR and looks at the flags
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  for (int signal : AllSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // nohup and the like: leave it ignored
    previousActions[signal] = previous;
    installed[signal] = true;
  }
  for (int signal : EndingSignals)
    if (installed[signal]) InstallHandler(signal, OnEndingSignal, 0);
  for (int signal : FatalSignals)
    if (installed[signal]) InstallHandler(signal, OnFatalSignal, SA_ONSTACK | SA_RESETHAND);
  if (installed[SIGTSTP]) InstallHandler(SIGTSTP, OnStop, 0);
  if (installed[SIGCONT]) InstallHandler(SIGCONT, OnContinue, 0);
  if (installed[SIGWINCH]) InstallHandler(SIGWINCH, OnResize, 0);
}

void UninstallHandlers() {
  for (int signal : AllSignals) {
    if (!installed[signal]) continue;
    sigaction(signal, &previousActions[signal], nullptr);
    installed[signal] = false;
  }
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// GNU screen erases in the terminal's default colours unless told otherwise (no bce); tmux,
// which also says "screen", does use the current background.
// Whether erasing (EL, ECH, ED) fills with the current background. GNU screen does not unless
// configured to. Inside screen (STY is set in each of its windows) only a tmux started within
// it, which says so in TERM, erases with the background; TMUX alone may be inherited from an
// outer tmux. Outside screen, TERM=screen* means screen or an older tmux, told apart by TMUX.
// When in doubt: no, which costs only bytes.
bool EraseUsesBackground() {
  const char* term = std::getenv("TERM");
  const bool tmux = std::getenv("TMUX") != nullptr;
  if (std::getenv("STY") != nullptr) return tmux && term != nullptr && std::strncmp(term, "tmux", 4) == 0;
  const bool screen = term != nullptr && std::strncmp(term, "screen", 6) == 0;
  return !screen || tmux;
}

bool TermIs(const char* name) {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, name) == 0;
}

KeyDecoderOptions DecoderOptions(bool inputIsTerminal) {
  KeyDecoderOptions options;
  // A script's lines end with LF; a terminal sends CR for Enter and LF for Ctrl-J.
  options.lineFeedIsEnter = !inputIsTerminal;
  options.linuxConsole = TermIs("linux");
  return options;
}

bool SameDevice(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

std::string CursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(std::clamp(column, 1, ScreenColumns)) + "H";
}

void CopySlot(char (&slot)[96], volatile sig_atomic_t& length, const std::string& text) {
  const std::size_t n = std::min(text.size(), sizeof slot);
  std::memcpy(slot, text.data(), n);
  length = static_cast<sig_atomic_t>(n);
}

}  // namespace

PosixTerminal::PosixTerminal(int inputFd, int outputFd)
    : in_(inputFd),
      out_(outputFd),
      inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1),
      decoder_(DecoderOptions(inputIsTerminal_)) {
  // Save the settings once, before anything changes.
  termiosFd_ = inputIsTerminal_ ? in_ : outputIsTerminal_ ? out_ : -1;
  if (termiosFd_ >= 0 && tcgetattr(termiosFd_, &saved_) != 0) termiosFd_ = -1;

  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    shared.wakeRead = wake[0];
    shared.wakeWrite = wake[1];
  }
  shared.outFd = out_;
  shared.saved = saved_;
  shared.termiosFd = termiosFd_;
  CopySlot(shared.restore[0], shared.restoreLength[0], "\x1b[0m\x1b[?25h");
  CopySlot(shared.stopRestore[0], shared.stopRestoreLength[0], "\x1b[0m\x1b[?25h");
  shared.current = 0;
  stopSignal = 0;
  resized = 0;
  resumed = 0;
  InstallHandlers();
  EnterRawMode();

  RendererOptions options;
  options.utf8 = LocaleIsUtf8();
  // LF is a plain move down only where output post-processing has been switched off here.
  options.lineFeedMovesDown = outputIsTerminal_ && termiosFd_ >= 0 && SameDevice(termiosFd_, out_);
  options.eraseUsesBackground = EraseUsesBackground();
  if (TermIs("linux")) options.cursorShapeControl = CursorShapeControl::LinuxConsole;
  renderer_.SetOptions(options);
  UpdateWindowSize();
  AskRepeat();
}

void PosixTerminal::AskRepeat() {
  // Only where the input is the output's terminal can its answer be read.
  if (!inputIsTerminal_ || !outputIsTerminal_ || !SameDevice(in_, out_) || rows_ < 2 || columns_ < 5) return;
  // At row 2 with the cursor hidden (origin mode off, so that row 2 is the screen's): "x", REP,
  // a box-drawing glyph, REP, the query, then the four cells erased again. tmux repeats only
  // ASCII, many terminals neither: then the answer's column is 4 or 3. The first frame clears
  // the screen in any case.
  const std::string glyph = renderer_.Options().utf8 ? "\xe2\x94\x80" : "-";
  if (!WriteOut("\x1b[?25l\x1b[?6l\x1b[2Hx\x1b[b" + glyph + "\x1b[b\x1b[6n\x1b[2H\x1b[4X")) return;
  repeatQuestion_ = RepeatQuestion::Asked;
  repeatAsked_ = Clock::now();
}

void PosixTerminal::AwaitRepeatAnswer() {
  while (repeatQuestion_ == RepeatQuestion::Asked && !inputEnded_ && !InputPaused() && stopSignal == 0) {
    const auto left = RepeatAnswerWait - (Clock::now() - repeatAsked_);
    if (left <= Clock::duration::zero()) break;
    pollfd p{in_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // Keys typed meanwhile are decoded and kept in order with the answer taken out.
    inputReadable_ = true;
    ReadInput();
  }
  if (repeatQuestion_ == RepeatQuestion::Asked) repeatQuestion_ = RepeatQuestion::Late;
}

void PosixTerminal::TakeCursorReport() {
  const auto report = decoder_.TakeCursorReport();
  if (!report || report->row != 2) return;
  if (repeatQuestion_ != RepeatQuestion::Asked && repeatQuestion_ != RepeatQuestion::Late) return;
  repeatQuestion_ = RepeatQuestion::Answered;
  renderer_.SetRepeatGlyphs(report->column == 5);
}

PosixTerminal::~PosixTerminal() {
  if (closed_) return;
  // Left without Close (an exception escaped): give the terminal back all the same.
  RestoreFromHandler(false);
  UninstallHandlers();
  closed_ = true;
}

void PosixTerminal::EnterRawMode() {
  if (termiosFd_ < 0) return;
  raw_ = saved_;
  if (inputIsTerminal_) {
    raw_.c_iflag &= ~(ICRNL | INLCR | IGNCR);       // Enter arrives as CR (13), Ctrl-J as LF (10)
    raw_.c_iflag &= ~(IXON | IXOFF);                // Ctrl-S and Ctrl-Q are keys, not flow control
    raw_.c_iflag &= ~(ISTRIP | INPCK | PARMRK);     // all eight bits, nothing inserted
    raw_.c_iflag &= ~BRKINT;                        // a break interrupts nothing...
    raw_.c_iflag |= IGNBRK;                         // ...and is swallowed, as Ctrl-Break is
    raw_.c_lflag &= ~(ICANON | IEXTEN);             // bytes at once, no line editing, Ctrl-V a key
    raw_.c_lflag &= ~ISIG;                          // Ctrl-C, Ctrl-Z, Ctrl-\ arrive as keys
    raw_.c_cflag &= ~(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;                            // a read returns as soon as one byte is there
    raw_.c_cc[VTIME] = 0;
  }
  raw_.c_lflag &= ~(ECHO | ECHONL);                 // the program draws what is typed, itself
  raw_.c_oflag &= ~OPOST;                           // LF only moves down; CR is sent where needed
  // TCSADRAIN keeps keys typed before the start: they are the applicant's first keys.
  tcsetattr(termiosFd_, TCSADRAIN, &raw_);
}

void PosixTerminal::HandleSignals() {
  // Only the flags: the self-pipe is read only when a wait's poll finds it readable.
  if (stopSignal != 0) throw TerminalGone{};
  if (resumed != 0) {
    resumed = 0;
    if (termiosFd_ >= 0) tcsetattr(termiosFd_, TCSADRAIN, &raw_);
    resized = 1;
  }
  if (resized != 0) {
    resized = 0;
    UpdateWindowSize();
    renderer_.Invalidate();
    noticeShown_ = false;
    redrawWanted_ = true;
  }
}

void PosixTerminal::DrainWakePipe() {
  char buffer[64];
  while (read(shared.wakeRead, buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
  }
}

void PosixTerminal::UpdateWindowSize() {
  // Only a terminal on the output has a window; anything else takes the grid as it is.
  winsize size{};
  if (outputIsTerminal_ && ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = ScreenRows;
    columns_ = ScreenColumns;
  }
  RendererOptions options = renderer_.Options();
  options.terminalColumns = columns_;
  renderer_.SetOptions(options);
}

bool PosixTerminal::WindowTooSmall() const { return rows_ < ScreenRows || columns_ < ScreenColumns; }

bool PosixTerminal::InputPaused() const { return pending_.size() >= MaxHeldKeys && WindowTooSmall(); }

void PosixTerminal::ReadInput() {
  char buffer[4096];
  for (int round = 0; round < 16 && !inputEnded_ && !InputPaused(); ++round) {
    if (!inputReadable_) {
      pollfd p{in_, POLLIN, 0};
      const int ready = poll(&p, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      if (p.revents & POLLNVAL) {
        inputEnded_ = true;
        return;
      }
    }
    inputReadable_ = false;
    const ssize_t n = read(in_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), pending_);
      TakeCursorReport();
      lastByte_ = Clock::now();
      // A terminal's short read took all there was; what comes later is found by the next
      // look. A redirected input is read on until it has nothing, so that its end is seen with
      // its last bytes.
      if (inputIsTerminal_ && static_cast<std::size_t>(n) < sizeof buffer) return;
    } else if (n == 0) {
      inputEnded_ = true;  // end of the redirected input, or the terminal hung up
    } else if (errno == EINTR || errno == EAGAIN) {
      return;
    } else {
      inputEnded_ = true;  // EIO and the like: the terminal is gone; never read it again
    }
  }
}

void PosixTerminal::FlushLoneEscape(bool force) {
  if (decoder_.Pending() && (force || Clock::now() - lastByte_ >= EscWait)) decoder_.Timeout(pending_);
}

void PosixTerminal::TakeRefusals() {
  if (decoder_.TakeRefused() > 0) Bell();
}

bool PosixTerminal::KeysToDeliver() const {
  if (pending_.empty()) return false;
  return !WindowTooSmall() || std::find(pending_.begin(), pending_.end(), BreakKey) != pending_.end();
}

bool PosixTerminal::HoldingForWindow() const {
  // A terminal that hung up takes its held keys with it; a script's keys wait for the window.
  return !pending_.empty() && WindowTooSmall() && !inputIsTerminal_;
}

bool PosixTerminal::Deliver(std::deque<Text>& keys) {
  if (pending_.empty()) return false;
  if (!WindowTooSmall()) {
    keys.insert(keys.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    return true;
  }
  // The notice is shown: nothing typed acts unseen, except Ctrl-C. It goes at once, so that a
  // break still works in a field; the keys held before it go with it, as a break discards
  // the keys typed ahead of it.
  const auto lastBreak = std::find(pending_.rbegin(), pending_.rend(), BreakKey);
  if (lastBreak == pending_.rend()) return false;
  const auto end = lastBreak.base();
  const auto breaks = std::count(pending_.begin(), end, BreakKey);
  pending_.erase(pending_.begin(), end);
  keys.insert(keys.end(), static_cast<std::size_t>(breaks), BreakKey);
  return true;
}

void PosixTerminal::ReadWaitingKeys(std::deque<Text>& keys) {
  HandleSignals();
  // A wait that has just read leaves nothing newer to look for.
  if (!std::exchange(justRead_, false)) ReadInput();
  FlushLoneEscape(inputEnded_);
  TakeRefusals();
  if (!Deliver(keys) && inputEnded_ && !HoldingForWindow()) throw TerminalGone{};
}

void PosixTerminal::WaitForInput() {
  HandleSignals();
  // A resize or resume: the last frame again at once, whoever is waiting (the report's last key
  // wait included).
  if (redrawWanted_) Redraw();
  if (KeysToDeliver() || (inputEnded_ && !HoldingForWindow())) return;
  int timeout = -1;
  if (decoder_.Pending()) {
    const auto left = EscWait - (Clock::now() - lastByte_);
    if (left <= Clock::duration::zero()) {
      FlushLoneEscape(true);
      TakeRefusals();
      return;
    }
    timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }
  // poll leaves out the entries whose descriptor is negative. While a script's keys wait for
  // the window, the window's terminal hanging up ends the wait.
  pollfd fds[3] = {{inputEnded_ || InputPaused() ? -1 : in_, POLLIN, 0},
                   {shared.wakeRead, POLLIN, 0},
                   {inputEnded_ && outputIsTerminal_ ? out_ : -1, 0, 0}};
  const int ready = poll(fds, 3, timeout);
  if (ready < 0) return;  // EINTR: the signal's flag is looked at by the next call
  if (ready == 0) {
    FlushLoneEscape(true);
    TakeRefusals();
    return;
  }
  if (fds[1].revents != 0) {
    DrainWakePipe();
    HandleSignals();
    if (redrawWanted_) Redraw();
  }
  if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    outputGone_ = true;
    throw TerminalGone{};
  }
  if (fds[0].revents & POLLNVAL) {
    inputEnded_ = true;
  } else if (fds[0].revents != 0) {
    // Read now: the next look for keys then needs no poll of its own.
    inputReadable_ = true;
    ReadInput();
    justRead_ = true;
    TakeRefusals();
  }
}

void PosixTerminal::Redraw() {
  redrawWanted_ = false;
  if (presented_) Present(shownGrid_, shownCursor_);
}

std::string PosixTerminal::Draw(const ScreenGrid& grid, const CursorView& cursor) {
  if (!WindowTooSmall()) return renderer_.Frame(grid, cursor);
  if (noticeShown_) return {};
  noticeShown_ = true;
  renderer_.Invalidate();
  // Each line in its shortest form where the window is narrow, cut at its edge at the last.
  auto fitted = [this](std::string line, const char* shorter) {
    if (static_cast<int>(line.size()) > columns_) line = shorter;
    if (static_cast<int>(line.size()) > columns_) line.resize(static_cast<std::size_t>(columns_));
    return line;
  };
  std::string notice = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" +
                       fitted("Please make the window at least 80x25; it is " + std::to_string(columns_) + "x" +
                                  std::to_string(rows_) + ".",
                              "Need 80x25");
  if (rows_ >= 2) notice += "\x1b[2H" + fitted("Keys typed meanwhile wait until then.", "Keys wait.");
  return notice;
}

void PosixTerminal::Present(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  HandleSignals();
  if (outputGone_) throw TerminalGone{};
  // Kept for drawing again after a resize or resume while nobody presents.
  if (&grid != &shownGrid_) shownGrid_ = grid;
  shownCursor_ = cursor;
  presented_ = true;
  redrawWanted_ = false;
  if (repeatQuestion_ == RepeatQuestion::Asked) {
    AwaitRepeatAnswer();
    HandleSignals();
  }
  std::string bytes;
  if (std::exchange(bellPending_, false)) bytes.push_back('\a');
  bytes += Draw(grid, cursor);
  if (!bytes.empty() && !WriteOut(bytes)) {
    outputGone_ = true;
    throw TerminalGone{};
  }
  PublishRestore(cursor);
}

void PosixTerminal::PublishRestore(const CursorView& cursor) {
  // Most frames leave the cursor where the last one did (an echo moves it, the menu never):
  // the published bytes stand as they are.
  const Published now{cursor.row, cursor.column, renderer_.ShapeChanged()};
  if (published_ == now) return;
  published_ = now;
  const std::string shape = now.shapeReset ? renderer_.ShapeReset() : "";
  const int slot = 1 - shared.current;
  CopySlot(shared.restore[slot], shared.restoreLength[slot],
           "\x1b[0m" + CursorPosition(cursor.row, cursor.column) + shape + "\x1b[?25h");
  // On a stop the shell's prompt goes below the grid.
  CopySlot(shared.stopRestore[slot], shared.stopRestoreLength[slot], "\x1b[0m\x1b[25H\r\n" + shape + "\x1b[?25h");
  shared.current = slot;
}

void PosixTerminal::Bell() {
  // One bell per frame is enough to be heard; a burst of refused keys does not ring on and on.
  bellPending_ = true;
}

bool PosixTerminal::Interactive() const { return inputIsTerminal_ && outputIsTerminal_; }

void PosixTerminal::Pause(int milliseconds) {
  poll(nullptr, 0, milliseconds);
  HandleSignals();
}

bool PosixTerminal::WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (stopSignal != 0) return false;  // asked to end: no frame is worth waiting for now
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (stopSignal != 0) return false;  // asked to end while the terminal takes no output
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{out_, POLLOUT, 0};
      if (poll(&p, 1, 1000) < 0 && errno == EINTR && stopSignal != 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

void PosixTerminal::Close(const ScreenGrid& grid, const CursorView& cursor) {
  if (closed_) return;
  closed_ = true;
  if (!outputGone_) {
    std::string bytes;
    if (std::exchange(bellPending_, false)) bytes.push_back('\a');
    if (WindowTooSmall()) {
      // The grid does not fit: leave its text on the screen as plain lines instead.
      bytes += "\x1b[0m\x1b[H\x1b[2J";
      int lastRow = 0;
      for (int r = 1; r <= ScreenRows; ++r)
        if (grid.RowText(r).find_first_not_of(' ') != Text::npos) lastRow = r;
      for (int r = 1; r <= lastRow; ++r) {
        Text row = grid.RowText(r);
        row.erase(row.find_last_not_of(' ') + 1);
        for (char c : row) {
          const auto code = static_cast<std::uint8_t>(c);
          if (renderer_.Options().utf8)
            AppendUtf8(bytes, Cp437ToUnicode(code));
          else
            bytes += AsciiStandIn(code);
        }
        bytes += "\r\n";
      }
      bytes += "\x1b[?25h";
    } else {
      CursorView hidden = cursor;
      hidden.visible = false;
      bytes += renderer_.Frame(grid, hidden);
      bytes += renderer_.Restore(cursor.row, cursor.column);
    }
    if (stopSignal != 0) {
      // Ending on a signal: the terminal may have stopped taking output; never wait for it.
      WriteBounded(out_, bytes.data(), bytes.size());
    } else {
      // The last writes must not be lost to a non-blocking descriptor shared with someone else.
      ClearNonBlocking(out_);
      if (!WriteOut(bytes)) outputGone_ = true;
    }
  }
  // An answer still on its way would land in the shell's input once the program is gone.
  if (repeatQuestion_ == RepeatQuestion::Asked && !outputGone_) AwaitRepeatAnswer();
  if (termiosFd_ >= 0) {
    if (outputGone_ || stopSignal != 0) {
      // Output may be stuck or gone: do not wait for it to drain.
      tcsetattr(termiosFd_, TCSANOW, &saved_);
      tcflush(termiosFd_, TCIFLUSH);
    } else {
      tcsetattr(termiosFd_, TCSAFLUSH, &saved_);
    }
  }
  UninstallHandlers();
  shared.outFd = -1;
  shared.termiosFd = -1;
  if (shared.wakeRead >= 0) ::close(shared.wakeRead);
  if (shared.wakeWrite >= 0) ::close(shared.wakeWrite);
  shared.wakeRead = shared.wakeWrite = -1;
}

int PosixTerminal::StopSignal() const { return stopSignal; }

void PosixTerminal::ExitBySignal(int signal) {
  RaiseDefault(signal);
  _exit(128 + signal);
}

}  // namespace tolvek
