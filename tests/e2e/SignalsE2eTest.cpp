// Signals against the real program: endings that arrive while a block of TOLVEK.APP is being
// written on a slow disk, signals that end nothing, a storm of stops and continues under a shell
// that does job control, and a terminal whose answer to the start-up question comes too late.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

// Ten answers of 30 characters: the Site-Op block then takes two writes of the 512-byte buffer.
std::vector<std::string> LongSiteOpAnswers() {
  std::vector<std::string> answers;
  for (char c = 'a'; c < 'a' + 10; ++c) answers.push_back(std::string(30, c));
  return answers;
}

// Writes to regular files slowed down at will (tests/e2e/SlowWrites.cpp, preloaded): each one
// waits as many milliseconds as SLOW.MS says, and adds a byte to WRITES.MARK as it begins.
class SlowDisk : public testing::Test {
 protected:
  static SessionOptions Preloaded() {
    SessionOptions options;
    options.environment = {std::string("LD_PRELOAD=") + TOLVEK_SLOW_WRITES, "TOLVEK_SLOW_WRITE_DELAY=SLOW.MS",
                           "TOLVEK_SLOW_WRITE_MARK=WRITES.MARK",
                           // The sanitizer's runtime would insist on coming first.
                           "ASAN_OPTIONS=verify_asan_link_order=0"};
    return options;
  }
  // The personal form confirmed at full speed, then the Site-Op form's question.
  void ReachSiteOpConfirmation() {
    session.Start();
    ASSERT_TRUE(applicant.WaitForFirstMenu());
    ASSERT_TRUE(applicant.ReadIntroduction());
    ASSERT_TRUE(applicant.CompleteForm(PersonalInfo, PersonalAnswers));
    ASSERT_TRUE(applicant.OpenForm(SiteOp));
    applicant.Answer(LongSiteOpAnswers());
    ASSERT_TRUE(applicant.WaitForConfirmation());
  }
  // Slows the disk down, confirms, and waits until the block's first write has begun.
  testing::AssertionResult ConfirmOnASlowDisk(int milliseconds) {
    std::ofstream(session.Dir() / "SLOW.MS") << milliseconds;
    session.Send("Y" + Enter);
    return session.WaitUntil([&] { return std::filesystem::exists(session.Dir() / "WRITES.MARK"); },
                             "the block's first write begun");
  }
  VtermSession session{Preloaded()};
  Applicant applicant{session};
};

// Closing a window under bash sends SIGHUP twice, one from bash and one from the kernel: the
// block that was being written is in the file whole all the same.
TEST_F(SlowDisk, TwoHangupsWhileABlockIsWrittenLeaveTheBlockWhole) {
  const std::string siteOp = FileOf({Block(SiteOp, LongSiteOpAnswers())});
  ASSERT_GT(siteOp.size(), 512u) << "the block should take two writes";
  ReachSiteOpConfirmation();
  ASSERT_TRUE(ConfirmOnASlowDisk(300));
  session.Signal(SIGHUP);
  session.Idle(50ms);  // two signals, not one pending twice
  session.Signal(SIGHUP);
  ASSERT_TRUE(session.WaitForExit(3s));
  EXPECT_EQ(session.Status(), (ExitStatus{false, SIGHUP})) << Describe(session.Status());
  EXPECT_EQ(session.FileBytes(), FileOf({PersonalLines}) + siteOp);
  EXPECT_TRUE(session.TerminalGivenBack());
}

// A write that takes far longer: the ending waits for it only about 2 s, then the program ends
// by the signal all the same, with the terminal given back.
TEST_F(SlowDisk, AnEndingWaitsForABlockOnlySoLong) {
  ReachSiteOpConfirmation();
  ASSERT_TRUE(ConfirmOnASlowDisk(20000));
  session.Signal(SIGTERM);
  ASSERT_TRUE(session.WaitForExit(4s)) << "still writing 4 s after SIGTERM";
  EXPECT_EQ(session.Status(), (ExitStatus{false, SIGTERM})) << Describe(session.Status());
  EXPECT_TRUE(session.TerminalGivenBack());
  // What was written before stays.
  const auto file = session.FileBytes();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->substr(0, FileOf({PersonalLines}).size()), FileOf({PersonalLines}));
}

// Signals that end nothing: SIGXFSZ (a file-size limit shows as a full disk instead), the ones
// whose default is to do nothing, and a signal ignored by whoever started the program.
struct QuietSignal {
  const char* name;
  int signal;
  bool ignoredAtStart;
};
void PrintTo(const QuietSignal& s, std::ostream* out) { *out << s.name; }

class EndsNothing : public testing::TestWithParam<QuietSignal> {};

TEST_P(EndsNothing, TheProgramGoesOnAndQuitsNormally) {
  SessionOptions options;
  if (GetParam().ignoredAtStart) options.ignoredAtStart = {GetParam().signal};
  VtermSession session(options);
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  for (int i = 0; i < 3; ++i) session.Signal(GetParam().signal);
  ASSERT_TRUE(applicant.ReadIntroduction()) << "after the signal";
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  EXPECT_TRUE(session.TerminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndsNothing,
                         testing::Values(QuietSignal{"XFSZ", SIGXFSZ, false}, QuietSignal{"CHLD", SIGCHLD, false},
                                         QuietSignal{"URG", SIGURG, false},
                                         QuietSignal{"HUPIgnoredAtStart", SIGHUP, true},
                                         QuietSignal{"USR1IgnoredAtStart", SIGUSR1, true},
                                         QuietSignal{"ALRMIgnoredAtStart", SIGALRM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stops and continues under a shell that takes the terminal back whenever the job stops (as
// bash does). A stop that reaches the program while it runs in the background (continued by a
// kill, not by fg) must not leave it stopping again by itself once fg continues it.
class StopAndContinue : public testing::Test {
 protected:
  static SessionOptions WithJobControl() {
    SessionOptions options;
    options.jobControl = true;
    return options;
  }
  testing::AssertionResult RunningAfterFg() {
    session.ContinueInForeground();
    if (auto raw = session.WaitUntil(
            [&] { return !session.JobStopped() && (session.ModesNow().c_lflag & ICANON) == 0; }, "running in raw mode");
        !raw)
      return raw;
    session.Idle(100ms);
    if (session.JobStopped()) return testing::AssertionFailure() << "stopped again after fg";
    return testing::AssertionSuccess();
  }
  testing::AssertionResult StoppedAfterAWhile() {
    session.Idle(30ms);  // the shell sees it and takes the terminal
    return session.WaitUntil([&] { return session.JobStopped(); }, "the job stopped");
  }
  void QuitAndCheck() {
    session.Send(Down);
    ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, PersonalInfo); }, "keys work after fg"));
    session.Send(Up);
    ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, Introduction); }, "the highlight back"));
    ASSERT_TRUE(applicant.Quit());
    EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
    EXPECT_TRUE(session.TerminalGivenBack());
  }
  VtermSession session{WithJobControl()};
  Applicant applicant{session};
};

TEST_F(StopAndContinue, AStopThatArrivesInTheBackgroundEndsWithTheNextFg) {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  session.Signal(SIGTSTP);
  ASSERT_TRUE(StoppedAfterAWhile());
  // Continued in the background: the terminal is the shell's now, so the program stops again
  // as soon as it touches it (SIGTTOU).
  session.Signal(SIGCONT);
  ASSERT_TRUE(StoppedAfterAWhile());
  // Continued and stopped at once, still in the background: the stop reaches the program there.
  session.Signal(SIGCONT);
  session.Signal(SIGTSTP);
  ASSERT_TRUE(StoppedAfterAWhile());
  ASSERT_TRUE(RunningAfterFg());
  ASSERT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted()))) << "the menu drawn again";
  QuitAndCheck();
}

// Ctrl-Z typed in a field stops the program as the terminal's suspend key does in any program:
// the terminal is given back, fg draws the form again, and the answer typed so far is kept.
TEST_F(StopAndContinue, CtrlZTypedInAFieldSuspendsAndFgGoesOnWithTheAnswer) {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(2));
  session.Send("Bjorn");
  ASSERT_TRUE(session.WaitForText("Bjorn"));
  session.Send("\x1a");
  ASSERT_TRUE(StoppedAfterAWhile());
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow())) << "the shell's modes while stopped";
  ASSERT_TRUE(RunningAfterFg());
  ASSERT_TRUE(session.WaitForText("Bjorn")) << "the form drawn again with the answer";
  session.Send("s\r");
  applicant.Answer(std::vector<std::string>(FieldCount(2) - 1, ""));
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(2));
  const auto file = session.FileBytes();
  ASSERT_TRUE(file.has_value());
  EXPECT_NE(file->find("Bjorns"), std::string::npos) << *file;
}

// bash's kill %1 on a stopped job: SIGTERM, then SIGCONT. The program goes on in the background
// and must end there, leaving the terminal (the shell's now) as it is.
TEST_F(StopAndContinue, AStoppedJobKilledFromTheShellEndsInTheBackground) {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  session.Signal(SIGTSTP);
  ASSERT_TRUE(StoppedAfterAWhile());
  const termios shellModes = session.ModesNow();
  const std::size_t shown = session.Output().size();
  session.Signal(SIGTERM);
  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForExit(2s)) << (session.JobStopped() ? "stopped in the background" : "still running");
  EXPECT_EQ(session.Status(), (ExitStatus{false, SIGTERM})) << Describe(session.Status());
  EXPECT_TRUE(VtermSession::SameModes(shellModes, session.ModesNow()));
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()));
  EXPECT_EQ(session.Output().substr(shown), "") << "drawn over the shell's screen";
}

TEST_F(StopAndContinue, FgAfterAStormOfStopsAndContinuesRunsTheProgram) {
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  for (int round = 0; round < 3; ++round) {
    // A few milliseconds apart: the shell sees some of the stops and takes the terminal.
    for (int pair = 0; pair < 30; ++pair) {
      session.Signal(SIGTSTP);
      session.Idle(std::chrono::milliseconds(pair % 4));
      session.Signal(SIGCONT);
      session.Idle(std::chrono::milliseconds((pair * 7) % 3));
    }
    session.Signal(SIGTSTP);
    ASSERT_TRUE(StoppedAfterAWhile());
    ASSERT_TRUE(RunningAfterFg()) << "round " << round;
  }
  QuitAndCheck();
}

}  // namespace
}  // namespace tolvek::e2e
