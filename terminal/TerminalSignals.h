// The signal handlers of the POSIX terminal device, and the async-signal-safe restore they use.
//
// While the device has the terminal, the handlers either raise a flag and wake the device's
// wait through a self-pipe (an ending signal, a resize, a resume), or give the terminal back at
// once and let the signal take its course (a second ending signal, a fatal signal, a stop). The
// bytes a handler writes are made beforehand by the renderer and published here into fixed
// buffers, since a handler may not build a string; the termios settings to put back are copied
// here too. Only one device may have the terminal at a time, so this state is the process's.
//
// Signals handled:
// - Every signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
//   SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO, the real-time
//   signals, ...) asks the program to end: a flag, and the program ends through the console; a
//   second one ends it from the handler, terminal given back, by that signal.
// - While a block of a file is being written (HoldEndings), a second one waits for the block,
//   and an alarm ends the program from the handler if the block is not written within 2 s.
// - SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL restore and take their default action; so do SIGTRAP
//   and SIGSYS when the kernel raised them (sent by another process, they ask for an end).
// - SIGXFSZ is ignored, so that a file-size limit reaches the file channels as a failed write.
// - SIGTSTP restores and stops; SIGCONT and SIGWINCH raise their flags.
// A signal that was ignored when the handlers were installed (nohup) stays ignored. In the
// background (the shell has the terminal) nothing gives the terminal back: it was given back
// when the program stopped, and touching it there would stop the program again.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace tolvek {

// Where the handlers give the terminal back: its output, the descriptor whose modes were
// changed (-1: none) and the modes to put back there. Opens the self-pipe that wakes a wait.
void PrepareSignalRestore(int outFd, int termiosFd, const termios& saved);

// Makes these the bytes a handler writes: onEnd when the program ends, onStop when it stops.
// They are copied into the idle one of two buffers, which is then switched to, so that a handler
// always finds a complete text.
void PublishSignalRestore(std::string_view onEnd, std::string_view onStop);

// Clears the flags and installs the handlers; the ones installed before are kept for
// UninstallSignalHandlers.
void InstallSignalHandlers();
void UninstallSignalHandlers();

// The end of PrepareSignalRestore: the handlers no longer touch the terminal, the self-pipe is
// closed.
void ReleaseSignalRestore();

// Gives the terminal back with async-signal-safe calls only: the modes first, without waiting for
// the output to drain, then the published bytes for an end or a stop, written without blocking
// for long. For the handlers, and for a device that ends without closing.
void RestoreFromSignalHandler(bool forStop);

// Writes as much as the descriptor takes within about a quarter of a second, without ever
// blocking. Async-signal-safe; for the last writes of a program that is ending.
void WriteBounded(int fd, const char* data, std::size_t size);

// While held, an ending signal lets the block being written finish, for at most 2 s.
void HoldEndings(bool hold);

// Whether the process is in the foreground of the terminal on fd (or nobody's job control
// applies to it). Async-signal-safe.
bool InForeground(int fd);

// The ending signal that has arrived (SIGTERM, SIGHUP, ...), or 0.
int EndingSignal();
// Whether a SIGCONT (or the end of a stop) or a SIGWINCH has arrived since the last look; the
// flag is cleared. Neither makes a system call.
bool TakeResumed();
bool TakeResized();

// The self-pipe's reading end, readable after any handled signal (-1 when it could not be made),
// and the emptying of it.
int SignalWakeFd();
void DrainSignalWake();

// Ends the process by the signal with its default action, so that the parent sees it.
[[noreturn]] void EndProcessBySignal(int signal);

}  // namespace tolvek
