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
// While set, a block of a file is being written: a second ending signal waits for it, and the
// first one arms a deadline (SIGALRM) after which the program ends all the same.
volatile sig_atomic_t holdingEndings = 0;
volatile sig_atomic_t deadlineArmed = 0;
// SIGALRM from outside ends the program unless it was ignored at start; the deadline's own
// SIGALRM is told apart from it by who sent it.
volatile sig_atomic_t alarmEnds = 0;

// Every signal whose default action ends the process asks the program to end, except the ones
// that report a fault of its own (below). SIGXFSZ is ignored instead: a file-size limit then
// shows as a short write, the full disk it is to the program.
constexpr int EndingSignals[] = {
    SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGINT, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(__linux__)
    SIGIO,  // elsewhere its default is to be discarded
#endif
#if defined(SIGLOST) && (!defined(SIGPWR) || SIGLOST != SIGPWR)
    SIGLOST,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
// A fault when the kernel raised it (a breakpoint, a forbidden system call), an ending when
// another process sent it.
constexpr int FaultOrEndingSignals[] = {SIGTRAP, SIGSYS};
constexpr int OtherSignals[] = {SIGALRM, SIGXFSZ, SIGTSTP, SIGCONT, SIGWINCH};

// How long an ending waits for a block being written.
constexpr unsigned BlockWaitSeconds = 2;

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

[[noreturn]] void EndFromHandler(int signal) {
  RestoreFromSignalHandler(false);
  RaiseDefault(signal);
  _exit(128 + signal);
}

void ArmDeadline() {
  if (deadlineArmed != 0) return;
  deadlineArmed = 1;
  alarm(BlockWaitSeconds);
}

void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (stopSignal == 0) {
    stopSignal = signal;
    Wake();
  } else if (holdingEndings == 0) {
    // Asked twice: the program did not get to its own ending, so it ends here.
    EndFromHandler(signal);
  }
  // A block being written is finished first, for a while.
  if (holdingEndings != 0) ArmDeadline();
  errno = savedErrno;
}

void OnFatalSignal(int signal) { EndFromHandler(signal); }

bool SentByAProcess(const siginfo_t* info) {
  if (info == nullptr) return true;
  const int code = info->si_code;
#if defined(SI_TKILL)
  if (code == SI_TKILL) return true;
#endif
  return code == SI_USER || code == SI_QUEUE;
}

void OnFaultOrEnding(int signal, siginfo_t* info, void*) {
  if (SentByAProcess(info))
    OnEndingSignal(signal);
  else
    OnFatalSignal(signal);
}

void OnAlarm(int signal, siginfo_t* info, void*) {
  if (deadlineArmed != 0 && !SentByAProcess(info)) {
    // The block took too long: the program ends by the signal that asked it to.
    EndFromHandler(stopSignal != 0 ? stopSignal : signal);
  }
  if (alarmEnds != 0) OnEndingSignal(signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags);

void OnStop(int) {
  const int savedErrno = errno;
  // In the background the terminal is the shell's: it was given back when the program stopped
  // before, and touching it now would stop the program inside this handler (SIGTTOU), to stop
  // once more by itself after the next fg.
  if (InForeground(shared.termiosFd)) RestoreFromSignalHandler(true);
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

void InstallInfoHandler(int signal, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | flags;
  sigaction(signal, &action, nullptr);
}

// Calls f with every signal that asks the program to end, the real-time ones included.
template <typename F>
void ForEachEndingSignal(F f) {
  for (int signal : EndingSignals) f(signal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) f(signal);
#endif
}

// Calls f with every signal the handlers care about.
template <typename F>
void ForEachSignal(F f) {
  ForEachEndingSignal(f);
  for (int signal : FatalSignals) f(signal);
  for (int signal : FaultOrEndingSignals) f(signal);
  for (int signal : OtherSignals) f(signal);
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
  holdingEndings = 0;
  deadlineArmed = 0;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  bool ignoredAtStart[NSIG] = {};
  ForEachSignal([&](int signal) {
    struct sigaction previous {};
    if (signal <= 0 || signal >= NSIG || sigaction(signal, nullptr, &previous) != 0) return;
    // nohup and the like: what was ignored stays ignored.
    ignoredAtStart[signal] = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
    previousActions[signal] = previous;
    installed[signal] = true;
  });
  auto wanted = [&](int signal) { return installed[signal] && !ignoredAtStart[signal]; };
  ForEachEndingSignal([&](int signal) {
    if (wanted(signal)) InstallHandler(signal, OnEndingSignal, 0);
  });
  for (int signal : FatalSignals)
    if (wanted(signal)) InstallHandler(signal, OnFatalSignal, SA_ONSTACK | SA_RESETHAND);
  for (int signal : FaultOrEndingSignals)
    if (wanted(signal)) InstallInfoHandler(signal, OnFaultOrEnding, SA_ONSTACK);
  // The deadline needs SIGALRM even where it was ignored at start; an outside one is then
  // ignored by the handler.
  alarmEnds = ignoredAtStart[SIGALRM] ? 0 : 1;
  if (installed[SIGALRM]) InstallInfoHandler(SIGALRM, OnAlarm, 0);
  if (installed[SIGXFSZ]) std::signal(SIGXFSZ, SIG_IGN);
  if (wanted(SIGTSTP)) InstallHandler(SIGTSTP, OnStop, 0);
  if (wanted(SIGCONT)) InstallHandler(SIGCONT, OnContinue, 0);
  if (wanted(SIGWINCH)) InstallHandler(SIGWINCH, OnResize, 0);
}

void UninstallSignalHandlers() {
  if (deadlineArmed != 0) alarm(0);
  deadlineArmed = 0;
  holdingEndings = 0;
  ForEachSignal([](int signal) {
    if (signal <= 0 || signal >= NSIG || !installed[signal]) return;
    installed[signal] = false;
    // SIGXFSZ stays ignored: whatever is written while the program ends must not kill it.
    if (signal != SIGXFSZ) sigaction(signal, &previousActions[signal], nullptr);
  });
}

void HoldEndings(bool hold) {
  if (hold) {
    holdingEndings = 1;
    if (stopSignal != 0) ArmDeadline();
  } else {
    holdingEndings = 0;
    if (deadlineArmed != 0) {
      alarm(0);
      deadlineArmed = 0;
    }
  }
}

bool InForeground(int fd) {
  if (fd < 0) return true;
  const pid_t group = tcgetpgrp(fd);
  // No job control on it (not the controlling terminal): nobody else takes it.
  return group < 0 || group == getpgrp();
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
  // A program ending in the background leaves the terminal to whoever has it now: it was given
  // back when the program stopped.
  if (!InForeground(shared.termiosFd)) return;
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
