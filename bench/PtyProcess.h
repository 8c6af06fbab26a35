// A program run on a pseudo-terminal of 80x25 whose output processing is off, so that the
// bytes it writes arrive at the master exactly as written. Also reads what the kernel counts
// for a process: write() calls, CPU ticks, context switches and peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolvek::bench {

using Clock = std::chrono::steady_clock;

struct ProcessCounters {
  long long writeCalls = 0;  // syscw of /proc/<pid>/io
  long long readCalls = 0;   // syscr of /proc/<pid>/io
  bool callsKnown = false;   // /proc/<pid>/io could be read (some kernels hide it)
  long long cpuTicks = 0;    // utime + stime of /proc/<pid>/stat
  long long cpuNs = -1;      // time on the CPU, of /proc/<pid>/schedstat (-1: not told)
  long long wakeUps = 0;     // voluntary + involuntary context switches
  long long peakKiB = 0;     // VmHWM of /proc/<pid>/status
};

class PtyProcess {
 public:
  // Starts argv[0] with the given extra environment (NAME=value) in folder cwd.
  PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& cwd);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  // Writes bytes to the program's keyboard.
  void Send(const std::string& bytes);
  // Waits up to timeoutMs for output; appends what came. Returns false at a timeout, and also
  // once the program has closed the terminal (then Ended() is true).
  bool Read(std::string& into, int timeoutMs);
  bool Ended() const { return ended_; }
  ProcessCounters Counters() const;
  // Waits for the program's end (after Ended); returns its exit status, or -1 if it was killed.
  int Wait();
  // Ends the program at once.
  void Kill();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  bool reaped_ = false;
  int status_ = 0;
  Clock::time_point started_;
};

double Milliseconds(Clock::duration d);

}  // namespace tolvek::bench
