/*
 * Runs a program on a pseudo-terminal under a small forked shell and turns its output into a
 * screen that tests can query. Start forks the shell, which forks the job and sends the job's pid
 * back through a pipe. Pump reads the master side, keeps the raw bytes and feeds them to libvterm,
 * whose callbacks record cursor, bell and screen state and return query answers. The screen
 * methods see only what Pump has taken in, so the waiting methods pump between checks.
 */
#include "tests/e2e/VtermSession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/e2e/Cp437.h"
#include "tests/e2e/WithoutRepeats.h"

namespace tolvek::e2e {

std::string keys::Times(int n, const std::string& key) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key;
  return out;
}

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit code " + std::to_string(status.code);
  return "killed by signal " + std::to_string(status.code) + " (" + strsignal(status.code) + ")";
}

namespace {

// ANSI colour index 0 to 7 (black, red, green, yellow, blue, magenta, cyan, white) to the PC
// colour that shows the same: the two palettes swap red with blue and yellow with cyan.
constexpr int PcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The default test comes first because libvterm marks a default colour with a flag beside its
// type, so such a colour would also pass as an indexed or RGB one.
int PcColour(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return DefaultColour;
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return OtherColour;
  const int index = colour.indexed.idx;
  // Index 9, bright red: 9 % 8 = 1 gives 4, and 8 more makes 12, the PC's light red.
  return PcColourOfAnsi[index % 8] + (index >= 8 ? 8 : 0);
}

// Repeats after short writes and EINTR. Any other error ends it silently with the rest unsent, so
// callers do not learn of it.
void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// --- The stand-in login shell, in the forked process -------------------------------------

volatile sig_atomic_t shellJob = 0;

// A shell hung up by its terminal passes the hangup on to its jobs.
void ForwardHangup(int) {
  // kill with pid 0 would signal the caller's whole process group, hence the check.
  if (shellJob > 0) kill(static_cast<pid_t>(shellJob), SIGHUP);
}

// The handler only sets this flag; the wait loop in RunShell clears it and does the work.
volatile sig_atomic_t foregroundAsked = 0;

// The test's "fg" (VtermSession::ContinueInForeground).
void AskForeground(int) { foregroundAsked = 1; }

// Ignored signals and the signal mask survive both fork and execve, so without this the job would
// inherit what the shell ignores.
void DefaultSignals() {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The file that standard output or error goes to instead of the terminal, opened in the child.
int CaptureFile(const std::string& captureDir, const char* name) {
  return open((captureDir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

// Runs between fork and execve. Exit code 126 means the directory could not be entered, 127 that
// the program could not be executed. _exit skips the exit handlers and stdio buffers copied from
// the test process.
[[noreturn]] void RunJob(int terminal, int input, const SessionOptions& options, const std::string& dir,
                         const std::string& captureDir, std::vector<char*>& argv, std::vector<char*>& env) {
  // RunShell makes the same two calls from its side, so the job has its group and the terminal
  // whichever process runs first.
  setpgid(0, 0);
  tcsetpgrp(terminal, getpid());
  // Only after tcsetpgrp: a background group making that call with SIGTTOU at its default would be
  // stopped, and the ignore inherited from the shell prevents that.
  DefaultSignals();
  if (options.fileSizeLimit) {
    const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  signal(SIGXFSZ, SIG_DFL);  // as under a shell's ulimit -f: the program must ignore it itself
  // The three dup2 calls must precede close_range, which closes the descriptors they copy from.
  dup2(input, STDIN_FILENO);
  dup2(options.standardOutputToFile ? CaptureFile(captureDir, "stdout") : terminal, STDOUT_FILENO);
  dup2(options.standardErrorToFile ? CaptureFile(captureDir, "stderr") : terminal, STDERR_FILENO);
  close_range(3, ~0U, 0);
  // After the dup2 calls, which would open these numbers again.
  for (int fd : options.closedAtStart) close(fd);
  // After DefaultSignals, which would undo it; an ignored signal stays ignored across execve.
  for (int sig : options.ignoredAtStart) signal(sig, SIG_IGN);
  if (chdir(dir.c_str()) != 0) _exit(126);
  execve(argv[0], argv.data(), env.data());
  _exit(127);
}

// Leads the session, starts the job, reports its pid and waits for it, never returning to the test
// code it was forked from. If the second fork fails it exits with 125 without a report, and Start
// throws.
[[noreturn]] void RunShell(int terminal, int input, int reportPid, const SessionOptions& options,
                           const std::string& dir, const std::string& captureDir, std::vector<char*>& argv,
                           std::vector<char*>& env) {
  // Only a session leader without a controlling terminal can acquire one, so setsid has to come
  // before TIOCSCTTY.
  setsid();
  ioctl(terminal, TIOCSCTTY, 0);
  // Like an interactive shell: not stopped by its own terminal, not stopped by Ctrl-Z.
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) RunJob(terminal, input, options, dir, captureDir, argv, env);
  setpgid(job, job);
  tcsetpgrp(terminal, job);
  // Stored before the handler is installed, so a hangup that reaches the handler finds a job to
  // forward to.
  shellJob = job;
  struct sigaction hangup {};
  hangup.sa_handler = ForwardHangup;
  sigaction(SIGHUP, &hangup, nullptr);
  // Sent only now that the job has its group and the terminal, so both are in place when Start
  // returns.
  WriteAll(reportPid, reinterpret_cast<const char*>(&job), sizeof job);
  close(reportPid);
  int status = 0;
  if (options.jobControl) {
    // As bash does: a job that stops gives the terminal back to the shell; fg hands it to the
    // job again and continues it.
    struct sigaction foreground {};
    foreground.sa_handler = AskForeground;
    sigaction(SIGUSR1, &foreground, nullptr);
    // Polls instead of blocking, since the loop must notice both a request for the foreground and
    // a change in the job.
    for (;;) {
      if (foregroundAsked != 0) {
        foregroundAsked = 0;
        // The terminal is handed over before SIGCONT; a job continued in the background could be
        // stopped again as soon as it read the terminal. The negative pid reaches the whole group.
        tcsetpgrp(terminal, job);
        kill(-job, SIGCONT);
      }
      // Returns 0 while nothing has changed, and then neither branch below applies and the loop
      // sleeps. WUNTRACED makes it report stops as well as the end.
      const pid_t changed = waitpid(job, &status, WNOHANG | WUNTRACED);
      if (changed == job && WIFSTOPPED(status)) tcsetpgrp(terminal, getpgrp());
      else if (changed == job || (changed < 0 && errno != EINTR)) break;
      usleep(1000);
    }
  } else {
    // The hangup handler interrupts waitpid, so EINTR means wait again. Without WUNTRACED a
    // stopped job is not noticed here and keeps the terminal.
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  // Die the way the job died, so that the status seen from outside is the job's.
  const int sig = WTERMSIG(status);
  // The shell handles SIGHUP and ignores some other signals; with the defaults restored, the
  // signal below can end it.
  DefaultSignals();
  kill(getpid(), sig);
  // Reached only if the signal did not end the process; SIGTERM (15) would then give 143.
  _exit(128 + sig);
}

}  // namespace

// --- libvterm callbacks --------------------------------------------------------------------

struct VtermSession::Callbacks {
  // Answers to the program's terminal queries go back to it as terminal input.
  static void Output(const char* bytes, std::size_t length, void* user) {
    // While keyCapture_ is set the bytes are key codes asked for by TerminalGivenBack and must not
    // reach the program. Otherwise they are answers, dropped when the terminal is closed or
    // answersQueries is off.
    auto* self = static_cast<VtermSession*>(user);
    if (self->keyCapture_ != nullptr) {
      self->keyCapture_->append(bytes, length);
    } else if (self->master_ >= 0 && self->options_.answersQueries) {
      // The delay is the same for each answer, so appending keeps the queue in order of due time,
      // which SendDueAnswers and Pump rely on.
      if (self->options_.answerDelay > 0ms)
        self->delayedAnswers_.emplace_back(std::chrono::steady_clock::now() + self->options_.answerDelay,
                                           std::string(bytes, length));
      else
        WriteAll(self->master_, bytes, length);
    }
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermSession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<VtermSession*>(user)->bells_;
    return 1;
  }
  // The entries are positional: property changes are the fourth and the bell the fifth. The null
  // ones are not needed, since cells and cursor position are read on demand.
  static constexpr VTermScreenCallbacks Screen = {nullptr, nullptr, nullptr, TermProp, Bell, nullptr, nullptr, nullptr};
};

// --- The session ---------------------------------------------------------------------------

VtermSession::VtermSession(SessionOptions options) : options_(std::move(options)) {
  if (options_.directory) {
    dir_ = *options_.directory;
  } else {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvek-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  if (options_.standardOutputToFile || options_.standardErrorToFile) {
    std::string capture = (std::filesystem::temp_directory_path() / "tolvek-e2e-out-XXXXXX").string();
    if (mkdtemp(capture.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    captureDir_ = capture;
  }

  vt_ = vterm_new(options_.rows, options_.columns);
  // Start gives the program a UTF-8 locale by default, so the emulator has to decode UTF-8.
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &Callbacks::Screen, this);
  // Like xterm: the alternate screen exists, so a program that leaves it shows the main one.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Read after the reset, which reports the emulator's initial properties through TermProp.
  cursorShapeAtStart_ = cursorShape_;
}

VtermSession::~VtermSession() {
  if (shell_ > 0 && !ended_) {
    // SIGKILL gives the shell no chance to pass anything on, so the job is killed directly. Once
    // ended_ is set the shell has been reaped, and its pid may belong to another process.
    if (job_ > 0) kill(job_, SIGKILL);
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  for (int fd : {master_, slave_, inputPipe_})
    if (fd >= 0) close(fd);
  if (vt_ != nullptr) vterm_free(vt_);
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, as a destructor
  // requires.
  if (!options_.directory) std::filesystem::remove_all(dir_, ignored);
  if (!captureDir_.empty()) std::filesystem::remove_all(captureDir_, ignored);
}

void VtermSession::Start(const std::vector<std::string>& argvIn) {
  std::vector<std::string> args = argvIn.empty() ? std::vector<std::string>{TOLVEK_BINARY} : argvIn;
  std::vector<std::string> envStrings = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=xterm-256color",
                                         "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir_.string()};
  // An entry of the options replaces the default of the same name (TERM=dumb, say).
  for (const std::string& entry : options_.environment) {
    // The name keeps its "=", which each entry must therefore contain: PATH= replaces
    // PATH=/usr/bin but leaves a variable such as PATHS= alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envStrings, [&](const std::string& e) { return e.starts_with(name); });
    envStrings.push_back(entry);
  }
  // These hold pointers into args and envStrings, so they are filled only when both lists are
  // final; a later push_back could move the strings.
  std::vector<char*> argv, env;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  // A copy of the master in another executed program would keep the terminal from hanging up in
  // CloseTerminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  ioctl(slave_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &modesAtStart_);

  int input = slave_;
  int inputPipe[2] = {-1, -1};
  if (options_.pipedInput) {
    if (pipe(inputPipe) != 0) throw std::runtime_error("pipe failed");
    input = inputPipe[0];
  }
  // The job is a grandchild, so its pid has to come back through a pipe.
  int report[2];
  if (pipe(report) != 0) throw std::runtime_error("pipe failed");

  shell_ = fork();
  if (shell_ < 0) throw std::runtime_error("fork failed");
  if (shell_ == 0) {
    close(master_);
    close(report[0]);
    // If the shell or the job kept this write end, the program would never see the end of its
    // input.
    if (inputPipe[1] >= 0) close(inputPipe[1]);
    RunShell(slave_, input, report[1], options_, dir_.string(), captureDir_.string(), argv, env);
  }
  // With the parent's copy closed, a shell that dies before reporting makes the read below return
  // 0 instead of blocking.
  close(report[1]);
  if (inputPipe[0] >= 0) close(inputPipe[0]);
  pid_t job = -1;
  ssize_t got = 0;
  while ((got = read(report[0], &job, sizeof job)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got != static_cast<ssize_t>(sizeof job)) throw std::runtime_error("the shell did not start the program");
  job_ = job;
  if (options_.pipedInput) {
    // Input larger than the pipe's capacity blocks here until the program has read enough of it.
    WriteAll(inputPipe[1], options_.pipedInput->data(), options_.pipedInput->size());
    close(inputPipe[1]);
  }
}

void VtermSession::Send(const std::string& bytes) {
  ASSERT_GE(master_, 0) << "the terminal is closed";
  WriteAll(master_, bytes.data(), bytes.size());
}

// Bytes written to the slave come out at the master like the program's own, so Pump shows them and
// Output() includes them.
void VtermSession::WriteToTerminal(const std::string& bytes) { WriteAll(slave_, bytes.data(), bytes.size()); }

// Pump may return early, after output or an answer, so it is called again with the time that is
// left.
void VtermSession::Idle(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
    Pump(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
}

void VtermSession::SendDueAnswers() {
  const auto now = std::chrono::steady_clock::now();
  while (!delayedAnswers_.empty() && delayedAnswers_.front().first <= now) {
    WriteAll(master_, delayedAnswers_.front().second.data(), delayedAnswers_.front().second.size());
    delayedAnswers_.erase(delayedAnswers_.begin());
  }
}

// Waits for the first output only, then drains what is there. It can return before the timeout
// when a delayed answer falls due, so callers that need a full wait must loop.
void VtermSession::Pump(std::chrono::milliseconds timeout) {
  if (master_ < 0) return;
  int wait = static_cast<int>(timeout.count());
  char buffer[8192];
  for (;;) {
    SendDueAnswers();
    if (!delayedAnswers_.empty()) {
      // Wake up in time for the next answer.
      const auto due = std::chrono::ceil<std::chrono::milliseconds>(delayedAnswers_.front().first -
                                                                    std::chrono::steady_clock::now());
      // Rounded up, 2.3 ms become 3, so poll does not wake before the answer is due. An overdue
      // answer gives 0, because a negative timeout would make poll wait for ever.
      wait = std::min(wait, static_cast<int>(std::max<long long>(0, due.count())));
    }
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) {
      SendDueAnswers();
      return;
    }
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    // Stored before any repeats are dropped, so Output() has the bytes as the program wrote them.
    output_.append(buffer, static_cast<std::size_t>(n));
    if (options_.terminalRepeats) {
      // The callbacks run inside this call, so answers to queries in these bytes are sent or
      // queued before it returns.
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    } else {
      const std::string shown = WithoutRepeats(std::string_view(buffer, static_cast<std::size_t>(n)), heldBack_);
      vterm_input_write(vt_, shown.data(), shown.size());
    }
    wait = 0;  // take what else is there, without waiting again
  }
}

testing::AssertionResult VtermSession::WaitUntil(const std::function<bool()>& condition, const std::string& what,
                                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    if (condition()) return testing::AssertionSuccess();
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    // Waits in slices of at most 100 ms, so a condition that does not depend on output, such as
    // JobStopped, is also checked again in time.
    Pump(std::min(left, 100ms));
  }
  return testing::AssertionFailure() << "timed out after " << timeout.count() << " ms waiting for " << what
                                     << "\n" << Dump();
}

testing::AssertionResult VtermSession::WaitForText(int row, int column, const std::string& text,
                                                   std::chrono::milliseconds timeout) {
  std::string what = "\"";  // built by appending: g++ 12 -O3 warns falsely on "literal" + string
  what += ShownAs(text);
  what += "\" at row " + std::to_string(row) + ", column " + std::to_string(column);
  // Code page 437 has one byte per column, so the text's size is also the number of columns to
  // compare.
  return WaitUntil([&] { return Text(row, column, static_cast<int>(text.size())) == text; }, what, timeout);
}

testing::AssertionResult VtermSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  std::string what = "\"";
  what += ShownAs(text);
  what += "\" on the screen";
  return WaitUntil([&] { return ScreenContains(text); }, what, timeout);
}

// A position outside the screen gives UnknownGlyph in default colours.
CellView VtermSession::Cell(int row, int column) const {
  VTermScreenCell cell{};
  CellView view;
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) {
    view.code = UnknownGlyph;
    return view;
  }
  const char32_t shown = cell.chars[0];
  // Zero is an empty cell and reads as a space. 0xFFFFFFFF marks the second column of a wide
  // character, and a second entry in chars a combining one; neither has a single code page byte.
  if (shown == 0) view.code = ' ';
  else if (shown == 0xFFFFFFFF || cell.chars[1] != 0) view.code = UnknownGlyph;
  else view.code = UnicodeToCp437(shown);
  view.foreground = PcColour(cell.fg);
  view.background = PcColour(cell.bg);
  // libvterm reports the colours as set and reverse separately; the swap gives them as seen. With
  // both at the default the swap changes nothing, and only view.reverse tells.
  if (cell.attrs.reverse) std::swap(view.foreground, view.background);
  view.blink = cell.attrs.blink != 0;
  view.reverse = cell.attrs.reverse != 0;
  return view;
}

std::string VtermSession::Row(int row) const {
  std::string text;
  for (int column = 1; column <= options_.columns; ++column) {
    const int code = Cell(row, column).code;
    // A character with no code page 437 byte reads as byte 0, which the program never shows.
    text += static_cast<char>(code == UnknownGlyph ? 0 : code);
  }
  return text;
}

std::string VtermSession::Text(int row, int column, int length) const {
  const std::string line = Row(row);
  // substr throws when it starts past the end, hence the check. A length past the right edge is
  // cut: column 78, length 10 on 80 columns gives 3 bytes.
  if (column < 1 || column > options_.columns) return {};
  return line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

std::vector<std::string> VtermSession::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= options_.rows; ++row) rows.push_back(Row(row));
  return rows;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool VtermSession::ScreenContains(const std::string& text) const {
  for (int row = 1; row <= options_.rows; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

CursorState VtermSession::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return CursorState{position.row + 1, position.col + 1, cursorVisible_, cursorShape_};
}

std::string VtermSession::Dump() const {
  std::ostringstream out;
  const CursorState cursor = Cursor();
  out << "screen (cursor at row " << cursor.row << ", column " << cursor.column
      << (cursor.visible ? ", visible" : ", hidden") << "):\n";
  for (int row = 1; row <= options_.rows; ++row) {
    out << (row < 10 ? " " : "") << row << " |";
    for (int column = 1; column <= options_.columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
      // Prints the Unicode character itself, so one that has no code page 437 byte still shows in
      // a failure message.
      out << (cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFF ? std::string(" ") : Utf8(cell.chars[0]));
    }
    out << "|\n";
  }
  return out.str();
}

void VtermSession::Signal(int signalNumber) {
  ASSERT_GT(job_, 0);
  kill(job_, signalNumber);
}

// Returns without waiting: the shell acts on the signal in its next loop round, so a test must
// wait for the job to run again.
void VtermSession::ContinueInForeground() {
  ASSERT_TRUE(options_.jobControl) << "fg needs SessionOptions::jobControl";
  kill(shell_, SIGUSR1);
}

bool VtermSession::JobStopped() const {
  std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself contain spaces or ")", so the last one
  // is sought. In "1234 (tolvek) T 1" the state letter is two characters after it. A missing file
  // gives an empty line and so false.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  const char state = line[close + 2];
  return state == 'T' || state == 't';
}

void VtermSession::Reap(int waitStatus, const struct rusage& usage) {
  ended_ = true;
  status_ = WIFEXITED(waitStatus) ? ExitStatus{true, WEXITSTATUS(waitStatus)}
                                  : ExitStatus{false, WTERMSIG(waitStatus)};
  using std::chrono::microseconds;
  using std::chrono::seconds;
  // The usage is the shell's, which on Linux includes the job it waited for, so the shell's own
  // small share is counted too.
  cpuTime_ = seconds(usage.ru_utime.tv_sec) + microseconds(usage.ru_utime.tv_usec) + seconds(usage.ru_stime.tv_sec) +
             microseconds(usage.ru_stime.tv_usec);
}

// Also collects the status: the first call after the shell's end reaps it through Reap, and later
// calls return early without waiting again.
bool VtermSession::Running() {
  if (ended_ || shell_ <= 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(shell_, &status, WNOHANG, &usage) == shell_) Reap(status, usage);
  return !ended_;
}

testing::AssertionResult VtermSession::WaitForExit(std::chrono::milliseconds timeout) {
  if (shell_ <= 0) return testing::AssertionFailure() << "the program was never started";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return testing::AssertionFailure() << "the program still runs after " << timeout.count() << " ms\n" << Dump();
    // Pumping is needed for the end to come: a program blocked on a full terminal buffer could not
    // exit.
    Pump(10ms);
  }
  // Takes in what was written between the last Pump and the end.
  Pump();
  return testing::AssertionSuccess();
}

// 25 attempts of 200 ms each allow about 5 seconds in all.
testing::AssertionResult VtermSession::PressUntilExit(const std::string& key) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    Send(key);
    if (WaitForExit(200ms)) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "still running after 25 key presses\n" << Dump();
}

// Closing the master makes the kernel send SIGHUP to the shell as session leader, which forwards
// it to the job. The -1 stops Pump and Send from using the closed descriptor.
void VtermSession::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// The test process keeps its own slave descriptor open, so the modes can still be read after the
// program has ended.
termios VtermSession::ModesNow() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

testing::AssertionResult VtermSession::SameModes(const termios& expected, const termios& actual) {
  std::ostringstream differences;
  auto flags = [&](const char* name, tcflag_t want, tcflag_t got) {
    // Flag words print in octal with a leading 0; std::dec then restores the stream for the
    // decimal numbers that follow.
    if (want != got) differences << " " << name << " 0" << std::oct << want << " became 0" << got << std::dec << ";";
  };
  flags("c_iflag", expected.c_iflag, actual.c_iflag);
  flags("c_oflag", expected.c_oflag, actual.c_oflag);
  flags("c_cflag", expected.c_cflag, actual.c_cflag);
  flags("c_lflag", expected.c_lflag, actual.c_lflag);
  for (int i = 0; i < NCCS; ++i)
    if (expected.c_cc[i] != actual.c_cc[i])
      differences << " c_cc[" << i << "] " << int(expected.c_cc[i]) << " became " << int(actual.c_cc[i]) << ";";
  if (differences.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "terminal modes differ:" << differences.str();
}

// The last check writes into the emulator and changes the screen, so compare screen contents
// before calling this.
testing::AssertionResult VtermSession::TerminalGivenBack() {
  Pump();
  auto result = SameModes(modesAtStart_, ModesNow());
  if (!result) return result;
  if (!cursorVisible_) return testing::AssertionFailure() << "the cursor is hidden\n" << Dump();
  if (cursorShape_ != cursorShapeAtStart_)
    return testing::AssertionFailure() << "the cursor shape is " << cursorShape_ << ", was " << cursorShapeAtStart_;
  if (altScreen_) return testing::AssertionFailure() << "the alternate screen is still up";
  std::string up;
  // vterm_keyboard_key calls Output before it returns, so the pointer to this local string is
  // needed only for that one call.
  keyCapture_ = &up;
  vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
  keyCapture_ = nullptr;
  // Application mode would send ESC O A instead of ESC [ A.
  if (up != "\x1b[A") return testing::AssertionFailure() << "the cursor keys are left in application mode";
  // What the shell prints next, at the cursor.
  const CursorState cursor = Cursor();
  // Goes to the emulator alone, not through the pty, so Output() does not contain it.
  vterm_input_write(vt_, "$", 1);
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{cursor.row - 1, std::min(cursor.column, options_.columns) - 1}, &cell);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || cell.attrs.reverse ||
      cell.attrs.blink || cell.attrs.bold)
    return testing::AssertionFailure() << "text written after the end is not in the terminal's own colours";
  return testing::AssertionSuccess();
}

// The options change too because Row, Rows and Dump take their bounds from them. The ioctl on the
// master makes the kernel signal the foreground group.
void VtermSession::Resize(int rows, int columns) {
  options_.rows = rows;
  options_.columns = columns;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

std::optional<std::string> VtermSession::FileBytes(const std::string& name) const {
  std::ifstream file(dir_ / name, std::ios::binary);
  // Opening a directory for reading can succeed on Linux, so it is ruled out explicitly. An empty
  // file gives an empty string, not nullopt.
  if (!file || std::filesystem::is_directory(dir_ / name)) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

namespace {
// Without redirection, or when the file cannot be opened, the result is empty, just as for a
// program that wrote nothing.
std::string CapturedBytes(const std::filesystem::path& captureDir, const char* name) {
  if (captureDir.empty()) return "";
  std::ifstream file(captureDir / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}
}  // namespace

std::string VtermSession::StandardOutput() const { return CapturedBytes(captureDir_, "stdout"); }
std::string VtermSession::StandardError() const { return CapturedBytes(captureDir_, "stderr"); }

}  // namespace tolvek::e2e
