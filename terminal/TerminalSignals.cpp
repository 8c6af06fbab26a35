#include "terminal/TerminalSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tolvek {
namespace {

// What the handlers need, kept where they can reach it without allocating. The restore texts are
// double-buffered: the program writes the idle slot, then switches `current`.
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

void CopySlot(char (&slot)[96], volatile sig_atomic_t& length, std::string_view text) {
  const std::size_t n = std::min(text.size(), sizeof slot);
  std::memcpy(slot, text.data(), n);
  length = static_cast<sig_atomic_t>(n);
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
    RestoreFromSignalHandler(false);
    RaiseDefault(signal);
    _exit(128 + signal);
  }
  stopSignal = signal;
  Wake();
  errno = savedErrno;
}

void OnFatalSignal(int signal) {
  RestoreFromSignalHandler(false);
  RaiseDefault(signal);
  _exit(128 + signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags);

void OnStop(int) {
  const int savedErrno = errno;
  RestoreFromSignalHandler(true);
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

}  // namespace

void PrepareSignalRestore(int outFd, int termiosFd, const termios& saved) {
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    shared.wakeRead = wake[0];
    shared.wakeWrite = wake[1];
  }
  shared.outFd = outFd;
  shared.saved = saved;
  shared.termiosFd = termiosFd;
}

void PublishSignalRestore(std::string_view onEnd, std::string_view onStop) {
  const int slot = 1 - shared.current;
  CopySlot(shared.restore[slot], shared.restoreLength[slot], onEnd);
  CopySlot(shared.stopRestore[slot], shared.stopRestoreLength[slot], onStop);
  shared.current = slot;
}

void InstallSignalHandlers() {
  stopSignal = 0;
  resized = 0;
  resumed = 0;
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

void UninstallSignalHandlers() {
  for (int signal : AllSignals) {
    if (!installed[signal]) continue;
    sigaction(signal, &previousActions[signal], nullptr);
    installed[signal] = false;
  }
}

void ReleaseSignalRestore() {
  shared.outFd = -1;
  shared.termiosFd = -1;
  if (shared.wakeRead >= 0) ::close(shared.wakeRead);
  if (shared.wakeWrite >= 0) ::close(shared.wakeWrite);
  shared.wakeRead = shared.wakeWrite = -1;
}

void RestoreFromSignalHandler(bool forStop) {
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

// The descriptor is non-blocking meanwhile and blocking again afterwards (which is also how the
// shell wants it).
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

int EndingSignal() { return stopSignal; }

bool TakeResumed() {
  if (resumed == 0) return false;
  resumed = 0;
  return true;
}

bool TakeResized() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

int SignalWakeFd() { return shared.wakeRead; }

void DrainSignalWake() {
  char buffer[64];
  while (read(shared.wakeRead, buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
  }
}

void EndProcessBySignal(int signal) {
  RaiseDefault(signal);
  _exit(128 + signal);
}

}  // namespace tolvek
