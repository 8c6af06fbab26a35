// Every way the real program can end, and what it must leave behind: the terminal's modes as
// they were, the cursor showing, and every confirmed form in the application file. Also a
// terminal that goes away, a run fed through a pipe, and tmux as a second real terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/Cp437.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

struct ExitPath {
  const char* name;
  std::optional<long> fileSizeLimit;
  // Ends the run from the menu, after the personal form was confirmed.
  std::function<testing::AssertionResult(VtermSession&, Applicant&)> end;
  std::function<bool(const ExitStatus&)> statusIsRight;
  std::string file;  // what TOLVEK.APP must start with afterwards
  bool exactFile;    // ... or hold exactly
};
void PrintTo(const ExitPath& path, std::ostream* out) { *out << path.name; }

bool ExitsZero(const ExitStatus& status) { return status == ExitedWith(0); }
// A signal may end the program by that signal (after it restored the terminal) or by exit.
std::function<bool(const ExitStatus&)> EndedBy(int sig) {
  return [sig](const ExitStatus& s) {
    return s == ExitedWith(0) || s == ExitedWith(128 + sig) || s == ExitStatus{false, sig};
  };
}

testing::AssertionResult QuitNormally(VtermSession&, Applicant& applicant) { return applicant.Quit(); }

std::function<testing::AssertionResult(VtermSession&, Applicant&)> SendSignal(int sig) {
  return [sig](VtermSession& session, Applicant&) {
    session.Signal(sig);
    return session.WaitForExit();
  };
}

testing::AssertionResult BreakInAField(VtermSession& session, Applicant& applicant) {
  if (auto opened = applicant.OpenForm(Artist); !opened) return opened;
  session.Send("abc" + CtrlC);
  if (auto broken = session.WaitForText(8, 36, "abc*Break*"); !broken) return broken;
  return session.PressUntilExit("x");
}

testing::AssertionResult ReportOnAFullDisk(VtermSession& session, Applicant& applicant) {
  applicant.Choose(Quit);
  if (auto report = session.WaitForText("Hit any key to return to system"); !report) return report;
  if (!session.ScreenContains("Disk full in module TOLVEK   at address "))
    return testing::AssertionFailure() << "no \"Disk full\" report\n" << session.Dump();
  return session.PressUntilExit("x");
}

// Ctrl-Z as a shell delivers it; the shell reports the stopped job; fg continues it.
testing::AssertionResult StopAndContinue(VtermSession& session, Applicant& applicant) {
  session.Signal(SIGTSTP);
  if (auto stopped = session.WaitUntil([&] { return session.JobStopped(); }, "the job stopped"); !stopped)
    return stopped;
  if (auto shown = session.WaitUntil([&] { return session.Cursor().visible; }, "the cursor shown while stopped");
      !shown)
    return shown;
  if (auto sane = session.TerminalGivenBack(); !sane) return sane << " while the job is stopped";
  session.WriteToTerminal("\r\n[1]+  Stopped                 tolvek\r\n$ fg\r\n");
  session.Signal(SIGCONT);
  // The program draws its whole screen again over what the shell wrote.
  if (auto back = session.WaitUntil(
          [&] { return MenuShowsHighlight(session, PersonalInfo) && !session.ScreenContains("Stopped"); },
          "the menu drawn again after fg");
      !back)
    return back;
  if ((session.ModesNow().c_lflag & ICANON) != 0)
    return testing::AssertionFailure() << "the terminal is not in raw mode again after fg";
  return applicant.Quit();
}

class ExitPaths : public testing::TestWithParam<ExitPath> {
 protected:
  static SessionOptions WithLimit(std::optional<long> fileSizeLimit) {
    SessionOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return options;
  }
  ExitPaths() : session(WithLimit(GetParam().fileSizeLimit)) {}
  VtermSession session;
  Applicant applicant{session};
};

TEST_P(ExitPaths, GiveTheTerminalBackAndKeepEveryConfirmedForm) {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.CompleteForm(PersonalInfo, PersonalAnswers));

  ASSERT_TRUE(GetParam().end(session, applicant));
  EXPECT_TRUE(GetParam().statusIsRight(session.Status())) << Describe(session.Status());
  const auto file = session.FileBytes();
  ASSERT_TRUE(file);
  if (GetParam().exactFile) EXPECT_EQ(*file, GetParam().file);
  else EXPECT_EQ(file->substr(0, GetParam().file.size()), GetParam().file);
  EXPECT_TRUE(session.TerminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ExitPaths,
    testing::Values(
        ExitPath{"Quit", std::nullopt, QuitNormally, ExitsZero, PersonalBytes + TrailerBytes, true},
        ExitPath{"Terminate", std::nullopt, SendSignal(SIGTERM), EndedBy(SIGTERM), PersonalBytes, true},
        ExitPath{"HangUp", std::nullopt, SendSignal(SIGHUP), EndedBy(SIGHUP), PersonalBytes, true},
        ExitPath{"CtrlCInAField", std::nullopt, BreakInAField, ExitsZero, PersonalBytes, true},
        ExitPath{"ReportOnAFullDisk", static_cast<long>(PersonalBytes.size() + 10), ReportOnAFullDisk,
                 [](const ExitStatus& s) { return s == ExitedWith(1); }, PersonalBytes, false},
        ExitPath{"StopAndContinue", std::nullopt, StopAndContinue, ExitsZero, PersonalBytes + TrailerBytes, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Stopped and continued, or its window resized, while an answer is typed: the answer and the
// cursor come back where they were, and typing goes on.
class Interrupted : public TypingAHandle {
 protected:
  Interrupted() : TypingAHandle("Night") {}
  testing::AssertionResult BackInTheField() {
    return session.WaitUntil(
        [this] {
          const CursorState cursor = session.Cursor();
          return session.Text(8, 36, 6) == "Night " && session.Text(5, 30, 17) == "    Personal Info" &&
                 cursor.visible && cursor.row == 8 && cursor.column == 41;
        },
        "the form again with the cursor after \"Night\"");
  }
  void FinishAndCheckTheFile() {
    applicant.Answer({"jar", "", "", "3", "", "", "", "05-14-1997"});
    ASSERT_TRUE(applicant.WaitForConfirmation());
    ASSERT_TRUE(applicant.Confirm(PersonalInfo));
    ASSERT_TRUE(applicant.Quit());
    EXPECT_EQ(session.FileBytes(), PersonalBytes + TrailerBytes);
    EXPECT_TRUE(session.TerminalGivenBack());
  }
};

TEST_F(Interrupted, StoppedAndContinuedWhileTyping) {
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitUntil([this] { return session.JobStopped(); }, "the job stopped"));
  session.WriteToTerminal("\r\n[1]+  Stopped                 tolvek\r\n$ fg\r\n");
  session.Signal(SIGCONT);
  ASSERT_TRUE(BackInTheField());
  EXPECT_FALSE(session.ScreenContains("Stopped"));
  FinishAndCheckTheFile();
}

TEST_F(Interrupted, WindowTooSmallAndBigEnoughAgainWhileTyping) {
  session.Resize(25, 60);
  ASSERT_TRUE(session.WaitForText("at least 80x23"));
  session.Resize(25, 80);
  ASSERT_TRUE(BackInTheField());
  FinishAndCheckTheFile();
}

TEST(TerminalGone, TheProgramEndsAtOnceAndHasNotBeenSpinning) {
  VtermSession session;
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  session.Idle(500ms);  // the menu waits for a key meanwhile
  session.CloseTerminal();
  ASSERT_TRUE(session.WaitForExit(1s)) << "still running a second after its terminal closed";
  // A key wait that polled without sleeping would have used about the whole half second.
  EXPECT_LT(session.CpuTime(), 150ms) << "CPU time " << session.CpuTime().count() << " us";
}

TEST(PipedInput, AScriptedRunCompletesThePersonalFormAndQuits) {
  const std::string script = Enter + "x" + Down + Enter + "Nightjar" + Enter + Enter + Enter + "3" + Enter +
                             Times(3, Enter) + "05-14-1997" + Enter + "Y" + Enter + Times(10, Down) + Enter;
  SessionOptions options;
  options.pipedInput = script;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  EXPECT_EQ(session.FileBytes(), PersonalBytes + TrailerBytes);
  EXPECT_TRUE(session.TerminalGivenBack());
}

// tmux as the terminal: its own key encoding and its own screen.
class TmuxPane : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "tolvek-e2e-" + std::to_string(getpid());
  }
  void TearDown() override {
    if (!socket_.empty()) RunTmux("kill-server");
  }
  std::string RunTmux(const std::string& arguments) {
    const std::string command =
        "env -u TMUX LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }
  std::string Capture() { return RunTmux("capture-pane -p -t tolvek"); }
  testing::AssertionResult WaitForPane(const std::string& utf8, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string pane;
    while (std::chrono::steady_clock::now() < deadline) {
      pane = Capture();
      if (pane.find(utf8) != std::string::npos) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "tmux pane never showed \"" << utf8 << "\":\n" << pane;
  }
  std::string socket_;
};

TEST_F(TmuxPane, TheMenuTheIntroductionAndQuitWorkInATmuxPane) {
  const auto dir = std::filesystem::temp_directory_path() / ("tolvek-tmux-" + socket_);
  std::filesystem::create_directories(dir);
  RunTmux("new-session -d -s tolvek -x 80 -y 25 -c " + dir.string() + " " + TOLVEK_BINARY +
       " \\; set-option -g remain-on-exit on");
  ASSERT_TRUE(WaitForPane(ShownAs(MenuInstruction)));
  EXPECT_NE(Capture().find(ShownAs(Title)), std::string::npos);
  std::string topEdge(1, '\xDA');
  topEdge.append(78, '\xC4').push_back('\xBF');
  EXPECT_NE(Capture().find(ShownAs(topEdge)), std::string::npos);

  RunTmux("send-keys -t tolvek Enter");
  ASSERT_TRUE(WaitForPane("Press any key to continue:"));
  RunTmux("send-keys -t tolvek Up");
  ASSERT_TRUE(WaitForPane(ShownAs(MenuInstruction)));
  const std::string firstItem = " Introduction  " + std::string(13, ' ') + "Yes" + std::string(10, ' ') + "Yes";
  EXPECT_NE(Capture().find(firstItem), std::string::npos) << Capture();

  RunTmux("send-keys -t tolvek Down Down Down Down Down Down Down Down Down Down Down Down Enter");
  // The pane is dead once the program has closed the terminal; tmux may take a while to
  // collect its exit status.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  const std::string dead = "display-message -p -t tolvek '#{pane_dead}'";
  while (RunTmux(dead) != "1\n" && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_EQ(RunTmux(dead), "1\n") << Capture();
  const std::string status = RunTmux("display-message -p -t tolvek '#{pane_dead_status}'");
  EXPECT_TRUE(status == "0\n" || status == "\n") << "exit status " << status;
  // tmux notes the end below the exit text, which may scroll its first line away.
  EXPECT_NE(Capture().find(ShownAs(ExitLine2)), std::string::npos) << Capture();
  std::ifstream file(dir / "TOLVEK.APP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, TrailerBytes);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvek::e2e
