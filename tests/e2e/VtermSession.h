// Runs the real tolvek binary on a pseudo-terminal and watches its screen through libvterm, the
// way an applicant's terminal would show it.
//
// The program runs as a job under a tiny stand-in for a login shell: the shell process leads a
// new session whose controlling terminal is the pty, and the program runs in its own process
// group, in the foreground. So Ctrl-Z style stops, hangups and signals reach it as they would
// from an interactive shell. Each session gets a fresh temporary working directory, removed
// again at the end.
//
// Screen coordinates are 1-based like the program's own: row 1 is the top row, column 1 the
// leftmost. Colours are PC text colour numbers 0 to 15, mapped back from the ANSI colours.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tolvek::e2e {

using namespace std::chrono_literals;

// Keys as an xterm sends them.
namespace keys {
inline const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
inline const std::string Enter = "\r", Esc = "\x1b", Backspace = "\x7f", Tab = "\t";
inline const std::string CtrlC = "\x03", F1 = "\x1bOP", PgDn = "\x1b[6~";
// n presses of a key.
std::string Times(int n, const std::string& key);
}  // namespace keys

// Colour values that are not PC colours.
inline constexpr int DefaultColour = -1;  // the terminal's own default (no colour was set)
inline constexpr int OtherColour = -2;    // a 256-colour index above 15 or an RGB colour

struct CellView {
  int code = ' ';  // code page 437 byte, or UnknownGlyph
  int foreground = DefaultColour;
  int background = DefaultColour;
  bool blink = false;
  bool reverse = false;  // SGR 7
};

struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = true;
  int shape = 0;  // VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline, 3 bar
};

struct ExitStatus {
  bool exited = false;  // ended by exit(); else killed by signal
  int code = 0;         // exit code, or the signal number
  bool operator==(const ExitStatus&) const = default;
};
std::string Describe(const ExitStatus& status);
inline ExitStatus ExitedWith(int code) { return {true, code}; }

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  // When set, the program's standard input is a pipe fed with these bytes and then closed;
  // standard output and error stay on the terminal.
  std::optional<std::string> pipedInput;
  // Extra environment entries, NAME=value; one replaces the default of its name (LANG, LC_ALL,
  // TERM, PATH, HOME).
  std::vector<std::string> environment;
  // A limit on the size of the files the program writes (as by ulimit -f), in bytes. As under a
  // shell, SIGXFSZ keeps its default action (to end the process) unless the program ignores it.
  std::optional<long> fileSizeLimit;
  // Signals ignored when the program starts (as nohup ignores SIGHUP).
  std::vector<int> ignoredAtStart;
  // Standard descriptors (0, 1, 2) closed when the program starts.
  std::vector<int> closedAtStart;
  // The stand-in shell does job control as bash does: when the job stops, the shell takes the
  // terminal (its process group becomes the foreground one) until ContinueInForeground() is called.
  bool jobControl = false;
  // Runs in this directory (another session's, say) instead of a fresh one; it is left as it is.
  std::optional<std::filesystem::path> directory;
  // The terminal repeats glyphs on REP (CSI n b), as libvterm does; when false it ignores REP, as
  // the Linux console and GNU screen do (the sequences are dropped before the emulator sees them).
  bool terminalRepeats = true;
  // The program's standard output, or its standard error, goes to a file instead of the terminal
  // (as with tolvek > out.txt); the file lies outside Dir() and is read with StandardOutput() or
  // StandardError().
  bool standardOutputToFile = false;
  bool standardErrorToFile = false;
  // The terminal answers the program's queries (cursor position reports and the like), after
  // this delay: a slow link, or a terminal far away.
  bool answersQueries = true;
  std::chrono::milliseconds answerDelay{0};
};

class VtermSession {
 public:
  explicit VtermSession(SessionOptions options = {});
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // The working directory the program runs in: a fresh one unless SessionOptions::directory.
  const std::filesystem::path& Dir() const { return dir_; }
  // Starts TOLVEK_BINARY (or another program) in Dir().
  void Start(const std::vector<std::string>& argv = {});

  // Types raw bytes at the terminal.
  void Send(const std::string& bytes);
  // Reads whatever the program has written so far into the emulator, waiting up to timeout
  // for the first byte.
  void Pump(std::chrono::milliseconds timeout = 0ms);
  // Output of another program on the same terminal, such as the shell reporting a stopped job.
  void WriteToTerminal(const std::string& bytes);
  // Lets the time pass while taking the program's output. For measurements only: tests wait
  // for screens with WaitUntil, never for a fixed time.
  void Idle(std::chrono::milliseconds duration);
  // Pumps until the condition holds; on time-out fails with the description and a screen dump.
  testing::AssertionResult WaitUntil(const std::function<bool()>& condition, const std::string& what,
                                     std::chrono::milliseconds timeout = 5s);
  // Waits until the code page 437 text stands at (row, column), or anywhere on the screen.
  testing::AssertionResult WaitForText(int row, int column, const std::string& text,
                                       std::chrono::milliseconds timeout = 5s);
  testing::AssertionResult WaitForText(const std::string& text, std::chrono::milliseconds timeout = 5s);

  // The screen as the terminal shows it now.
  std::string Row(int row) const;  // the columns of the row as code page 437 bytes
  std::string Text(int row, int column, int length) const;
  std::vector<std::string> Rows() const;
  bool ScreenContains(const std::string& text) const;
  CellView Cell(int row, int column) const;
  int Foreground(int row, int column) const { return Cell(row, column).foreground; }
  int Background(int row, int column) const { return Cell(row, column).background; }
  CursorState Cursor() const;
  int Bells() const { return bells_; }
  // Every byte the program has written to the terminal so far.
  const std::string& Output() const { return output_; }
  // True while an answer of the terminal's is held back for SessionOptions::answerDelay.
  bool AnswersHeldBack() const { return !delayedAnswers_.empty(); }
  std::string Dump() const;  // every row, with markers, for failure messages
  int RowCount() const { return options_.rows; }
  int ColumnCount() const { return options_.columns; }

  // The program's process (the job, not the shell above it).
  pid_t JobPid() const { return job_; }
  void Signal(int signalNumber);
  // As the shell's fg: the job's process group gets the terminal and SIGCONT (needs jobControl).
  void ContinueInForeground();
  // True while the job is stopped (by SIGTSTP or SIGSTOP).
  bool JobStopped() const;
  bool Running();
  // Waits for the end of the program, pumping its output meanwhile; fails on time-out.
  testing::AssertionResult WaitForExit(std::chrono::milliseconds timeout = 5s);
  // Presses a key until the program has ended, as at its report: that throws away the keys
  // typed during its short pause, so one key may not be enough.
  testing::AssertionResult PressUntilExit(const std::string& key);
  const ExitStatus& Status() const { return status_; }
  // CPU time (user + system) the program used, known once it has ended.
  std::chrono::microseconds CpuTime() const { return cpuTime_; }
  // Closes the terminal's master side, as when a terminal window is closed.
  void CloseTerminal();

  // Terminal modes as the program found them and as they are now.
  const termios& ModesAtStart() const { return modesAtStart_; }
  termios ModesNow() const;
  // Compares the modes that matter to a shell: the four flag words and the control characters.
  static testing::AssertionResult SameModes(const termios& expected, const termios& actual);
  // After the end: the terminal as the program found it, for the shell that takes over. The
  // modes are those of the start, the cursor shows in the shape it had, the main screen is up,
  // the cursor keys send their normal codes and text written now comes in the default colours
  // (a "$" is written at the cursor to see that, as the shell's prompt would be).
  testing::AssertionResult TerminalGivenBack();

  // Changes the window size, as a user dragging the terminal window does (SIGWINCH follows).
  void Resize(int rows, int columns);

  // Bytes of a file in Dir(); nullopt when it does not exist.
  std::optional<std::string> FileBytes(const std::string& name = "TOLVEK.APP") const;
  // What the program wrote to its standard output or error, when that went to a file.
  std::string StandardOutput() const;
  std::string StandardError() const;

 private:
  struct Callbacks;  // libvterm's callbacks into this session
  void Reap(int waitStatus, const struct rusage& usage);

  SessionOptions options_;
  std::filesystem::path dir_;
  std::filesystem::path captureDir_;  // the files of standard output and error, when redirected
  int master_ = -1;
  int slave_ = -1;
  int inputPipe_ = -1;
  pid_t shell_ = -1;
  pid_t job_ = -1;
  bool ended_ = false;
  ExitStatus status_;
  std::chrono::microseconds cpuTime_{0};
  termios modesAtStart_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int cursorShapeAtStart_ = 1;
  bool altScreen_ = false;
  std::string* keyCapture_ = nullptr;  // while set, the emulator's key codes go here
  int bells_ = 0;
  std::string output_;
  // Answers held back for answerDelay, with the time each is due.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> delayedAnswers_;
  void SendDueAnswers();
  std::string heldBack_;  // the start of a sequence split between reads, while REP is dropped
};

}  // namespace tolvek::e2e
