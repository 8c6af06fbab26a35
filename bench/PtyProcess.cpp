/*
 * Runs a program on its own 80 by 25 pseudo-terminal and measures it from outside. The constructor
 * opens the terminal pair and spawns the program on the slave side, while Send and Read carry
 * bytes through the master. Counters reads the process's entries under /proc, so it has to come
 * before Wait or Kill reaps the process. The destructor kills and reaps a program still running,
 * then closes the master.
 */
#include "bench/PtyProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvek::bench {

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       const std::string& cwd) {
  // The pointers borrow the callers' strings, which outlive the spawn call; both arrays must end
  // in a null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int slave = -1;
  char slaveName[256];
  if (openpty(&master_, &slave, slaveName, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  // Keeps the master out of the spawned program, which would otherwise hold its own terminal open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  termios t;
  if (tcgetattr(slave, &t) == 0) {
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes reach the master as written
    tcsetattr(slave, TCSANOW, &t);
  }
  // A new session whose first terminal opened, the slave, becomes its controlling terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addclose(&actions, slave);
  // Must precede the two dup2 actions, which copy descriptor 0 to output and error.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slaveName, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  started_ = Clock::now();
  const int failed = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent held a slave descriptor, the master would not report EIO once the program had
  // gone.
  close(slave);
  // posix_spawn returns its error number instead of setting errno.
  if (failed) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(failed));
}

PtyProcess::~PtyProcess() {
  Kill();
  if (master_ >= 0) close(master_);
}

void PtyProcess::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from done; an error other than
    // EINTR drops the rest silently.
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Appends at most one buffer of output. False means either that nothing came in time or that the
// output has ended; only the latter sets ended_, after which calls return at once.
bool PtyProcess::Read(std::string& into, int timeoutMs) {
  if (ended_) return false;
  pollfd p{master_, POLLIN, 0};
  int ready = poll(&p, 1, timeoutMs);
  if (ready <= 0) return false;
  char buffer[65536];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) {
    // EIO: every descriptor of the slave is closed, the program has gone.
    ended_ = true;
    return false;
  }
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long long Field(const std::string& text, const std::string& name) {
  auto at = text.find(name);
  if (at == std::string::npos) return 0;
  return std::atoll(text.c_str() + at + name.size());
}

}  // namespace

ProcessCounters PtyProcess::Counters() const {
  ProcessCounters c;
  const std::string base = "/proc/" + std::to_string(pid_);
  const std::string io = ReadWhole(base + "/io");
  c.writeCalls = Field(io, "syscw:");
  c.readCalls = Field(io, "syscr:");
  // Tells a true count of 0 from an io file that could not be read, since Field gives 0 for both.
  c.callsKnown = io.find("syscw:") != std::string::npos;
  const std::string status = ReadWhole(base + "/status");
  // The leading newline keeps the first search from matching inside the nonvoluntary line.
  c.wakeUps = Field(status, "\nvoluntary_ctxt_switches:") + Field(status, "nonvoluntary_ctxt_switches:");
  c.peakKiB = Field(status, "VmHWM:");
  if (const std::string sched = ReadWhole(base + "/schedstat"); !sched.empty()) c.cpuNs = std::atoll(sched.c_str());
  const std::string stat = ReadWhole(base + "/stat");
  // Fields after the command name, which is in parentheses and may hold blanks.
  auto close = stat.rfind(')');
  if (close != std::string::npos) {
    // Skipping the parenthesis and the blank after it makes the first word read field 3; fields 14
    // and 15 are user and system time in clock ticks.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) c.cpuTicks += std::atoll(field.c_str());
      if (i == 15) c.cpuTicks += std::atoll(field.c_str());
    }
  }
  return c;
}

// Reaps only once, so later calls return the stored result: the exit code, or -1 if a signal ended
// the program.
int PtyProcess::Wait() {
  if (!reaped_ && pid_ > 0) {
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void PtyProcess::Kill() {
  // Once reaped, the process number may belong to another process, so no signal is sent.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

}  // namespace tolvek::bench
