// The terminal backend as the real program uses it: every ending signal and every fatal signal
// gives the terminal back and ends the process by that signal; windows smaller and larger than
// 80x25, and resized during the report's last key wait; a locale without UTF-8; a typed
// character that code page 437 lacks; a script's line ends; terminals that repeat glyphs (REP),
// ignore REP, answer late or not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <iterator>
#include <regex>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOLVEK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVEK_ADDRESS_SANITIZER 1
#endif
#endif

namespace tolvek::e2e {
namespace {

using namespace keys;

testing::AssertionResult TerminalGivenBack(VtermSession& session) {
  if (auto modes = VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()); !modes) return modes;
  if (!session.Cursor().visible) return testing::AssertionFailure() << "the cursor is hidden after the end";
  return testing::AssertionSuccess();
}

class EndedBySignal : public testing::TestWithParam<int> {};

// Ending signals (the program closes its channels and ends) and fatal ones (the handler gives the
// terminal back): either way the shell sees the signal, 128 + n.
TEST_P(EndedBySignal, RestoresTheTerminalAndEndsByThatSignal) {
#if defined(TOLVEK_ADDRESS_SANITIZER)
  // The session's stand-in shell passes the job's signal on by raising it on itself; under
  // AddressSanitizer that shell then dies of the sanitizer's report instead.
  if (GetParam() == SIGSEGV || GetParam() == SIGBUS || GetParam() == SIGFPE)
    GTEST_SKIP() << "the instrumented session shell cannot pass this signal on";
#endif
  SessionOptions options;
  // A sanitizer build would otherwise keep SIGSEGV, SIGBUS and SIGFPE for its own reports.
  options.environment = {"ASAN_OPTIONS=allow_user_segv_handler=1"};
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  session.Signal(GetParam());
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), (ExitStatus{false, GetParam()})) << Describe(session.Status());
  EXPECT_TRUE(TerminalGivenBack(session));
}

// Every signal whose default action ends the process, the real-time ones included.
INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE, SIGSEGV, SIGBUS, SIGABRT,
                                         SIGFPE, SIGILL, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                         SIGTRAP, SIGSYS, SIGSTKFLT, SIGPWR, SIGIO, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name != nullptr ? std::string(name) : "RT" + std::to_string(info.param);
                         });

TEST(TerminalEnd, QuitLeavesTheCursorBelowTheExitText) {
  VtermSession session;
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  session.Send(Times(11, Down) + Enter);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_TRUE(session.WaitForText(1, 1, "Thank for for your interest in Tolvek!"));
  // EndProgram's place: column 1 of the row after the empty line that follows the text.
  EXPECT_EQ(session.Cursor().row, 4);
  EXPECT_EQ(session.Cursor().column, 1);
}

// The first frame waits a few milliseconds at most for the terminal to say whether it repeats
// glyphs (REP). Each kind of terminal must see exactly the screens, whether REP is used or not:
// one that repeats, one that ignores REP, one that answers no query (the frame goes out after the
// short wait).
struct RepeatCase {
  const char* name;
  bool repeats;
  bool answers;
  bool repeatsSent;  // REP in the frames, beyond the question's own two
};
void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

class RepeatQuestion : public testing::TestWithParam<RepeatCase> {};

// From the menu with Introduction highlighted: the introduction, and the menu after it, each a
// whole screen drawn again; then the menu shows the introduction read.
void ReadIntroduction(VtermSession& session) {
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, Introduction); }, "Introduction highlighted"));
  session.Send(Enter);
  ASSERT_TRUE(session.WaitForText(4, 32, " Introduction "));
  session.Send(" ");
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, Introduction); }, "the menu again"));
  auto completed = NothingCompleted();
  completed[0] = "Yes";
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(completed)));
}

// The number of REP sequences in the bytes.
long Repeats(const std::string& bytes) {
  const std::regex rep("\x1b\\[[0-9]*b");
  return static_cast<long>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), rep), std::sregex_iterator()));
}

TEST_P(RepeatQuestion, ScreensAreRightWithAndWithoutRep) {
  const RepeatCase& c = GetParam();
  SessionOptions options;
  options.terminalRepeats = c.repeats;
  options.answersQueries = c.answers;
  VtermSession session(options);
  session.Start();
  // Typed before the first frame: kept in order while the answer is waited for.
  session.Send(Times(2, Down));
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, SiteOp); }, "SiteOp highlighted"));
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted())));
  session.Send(Times(2, Up));
  ASSERT_NO_FATAL_FAILURE(ReadIntroduction(session));
  ASSERT_TRUE(Applicant(session).Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
  EXPECT_TRUE(TerminalGivenBack(session));

  const auto count = Repeats(session.Output());
  if (c.repeatsSent) {
    EXPECT_GT(count, 2);
  } else {
    EXPECT_EQ(count, 2) << "REP sent to a terminal that did not repeat";
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RepeatQuestion,
                         testing::Values(RepeatCase{"Repeats", true, true, true},
                                         RepeatCase{"IgnoresRep", false, true, false},
                                         RepeatCase{"AnswersNothing", true, false, false}),
                         [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// An answer that takes longer than a local terminal's (80 ms, a slow link): the first frame goes
// out before it, without REP; keys typed before that frame keep their order, the answer is no
// key, and the frames after it use REP.
TEST(RepeatAnswer, TheFirstFrameDoesNotWaitForASlowAnswer) {
  SessionOptions options;
  options.answerDelay = 80ms;
  VtermSession session(options);
  session.Start();
  session.Send(Times(3, Down) + Up);
  bool answerStillOnItsWay = false;
  ASSERT_TRUE(session.WaitUntil(
      [&] {
        answerStillOnItsWay = session.AnswersHeldBack();
        return session.Text(5, 11, 22) == "Available Applications";
      },
      "the first frame"));
  EXPECT_TRUE(answerStillOnItsWay) << "the first frame waited for the answer";
  EXPECT_EQ(Repeats(session.Output()), 2) << "REP before the answer came";
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, SiteOp); }, "SiteOp highlighted"));
  ASSERT_TRUE(session.WaitUntil([&] { return !session.AnswersHeldBack(); }, "the answer sent"));
  session.Send(Up);
  ASSERT_TRUE(session.WaitUntil([&] { return MenuShowsHighlight(session, PersonalInfo); }, "Personal Info highlighted"));
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted())));
  session.Send(Up);
  const std::size_t before = session.Output().size();
  ASSERT_NO_FATAL_FAILURE(ReadIntroduction(session));
  EXPECT_GT(Repeats(session.Output().substr(before)), 0);
  ASSERT_TRUE(Applicant(session).Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
}

// An answer that comes much later (300 ms): the frames before it go out without REP, the answer
// is no key, and the frames after it use REP.
TEST(RepeatAnswer, ComingLateAllowsRepFromThenOn) {
  SessionOptions options;
  options.answerDelay = 300ms;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  ASSERT_TRUE(session.WaitUntil([&] { return !session.AnswersHeldBack(); }, "the answer sent"));
  EXPECT_EQ(Repeats(session.Output()), 2) << "REP before the answer came";
  const std::size_t before = session.Output().size();
  ASSERT_NO_FATAL_FAILURE(ReadIntroduction(session));
  EXPECT_GT(Repeats(session.Output().substr(before)), 0);
  ASSERT_TRUE(Applicant(session).Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
}

// Long after the question (a terminal that never answered), the bytes of an answer typed by hand
// are keys: REP stays off, and a terminal without REP shows every screen whole.
TEST(RepeatAnswer, AnAnswerTypedLongAfterTheQuestionIsKeys) {
  SessionOptions options;
  options.answersQueries = false;
  options.terminalRepeats = false;
  VtermSession session(options);
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  session.Idle(1200ms);  // past the second within which an answer counts
  const std::size_t before = session.Output().size();
  session.Send("\x1b[2;5R");
  ASSERT_NO_FATAL_FAILURE(ReadIntroduction(session));
  EXPECT_EQ(Repeats(session.Output().substr(before)), 0) << "REP switched on by typed keys";
  EXPECT_TRUE(ShowsScreen(session, MenuScreen([] {
                auto completed = NothingCompleted();
                completed[0] = "Yes";
                return completed;
              }())));
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
}

// Overwrite mode shows an underline, insert mode a block; the end gives the terminal its own shape.
TEST(CursorShapes, FollowInsertModeAndAreResetAtTheEnd) {
  VtermSession session;
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().visible; }, "the cursor shown in the first field"));
  EXPECT_EQ(session.Cursor().shape, 2) << "underline";
  session.Send("\x1b[2~");  // Ins
  EXPECT_TRUE(session.WaitUntil([&] { return session.Cursor().shape == 1; }, "a block cursor in insert mode"));
  session.Send("\x1b[2~");
  EXPECT_TRUE(session.WaitUntil([&] { return session.Cursor().shape == 2; }, "the underline again"));
  session.Send(CtrlC);
  for (int attempt = 0; attempt < 25 && !session.WaitForExit(200ms); ++attempt) session.Send("x");
  ASSERT_FALSE(session.Running());
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_EQ(session.Cursor().shape, 1) << "the terminal's own shape (DECSCUSR 0)";
}

TEST(SmallWindow, KeysTypedAtTheNoticeAreDroppedWithTheBell) {
  SessionOptions options;
  options.rows = 24;
  options.columns = 79;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(1, 1, "Please make the window at least 80x23; it is 79x24."));
  EXPECT_TRUE(session.WaitForText(2, 1, "Keys do nothing until then; Ctrl-C ends the program."));
  EXPECT_FALSE(session.ScreenContains("Available Applications"));
  // Quit, typed blind: nothing happens but the bell...
  const int bells = session.Bells();
  session.Send(Times(11, Down) + Enter);
  EXPECT_TRUE(session.WaitUntil([&] { return session.Bells() > bells; }, "the bell for the dropped keys"));
  session.Idle(200ms);
  EXPECT_TRUE(session.Running());
  EXPECT_FALSE(session.FileBytes()) << "Quit acted unseen";
  // ...and nothing happens later either: the menu comes back as it was, on item 1.
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  session.Idle(200ms);
  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(MenuShowsHighlight(session, Introduction));
  EXPECT_FALSE(session.FileBytes());
  session.Send(Times(11, Down) + Enter);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
  EXPECT_EQ(session.FileBytes(), TrailerBytes);
}

// The report's last key wait on a window made too small and large enough again.
class BreakInAField : public TypingAHandle {
 protected:
  BreakInAField() : TypingAHandle("abc") {}
};

// Ctrl-C at the notice ends the program at once, with exit status 130: the terminal given back,
// the application file as it stands (emptied by Personal Info), the keys before it dropped. The
// notice stays on the screen and the shell's prompt comes below it: the form, never seen in this
// window, is not printed there.
TEST_F(BreakInAField, CtrlCAtTheNoticeEndsTheProgramAtOnceWithStatus130) {
  session.Resize(25, 60);
  ASSERT_TRUE(session.WaitForText("at least 80x23"));
  session.Send("def" + CtrlC);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(130)) << Describe(session.Status());
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_TRUE(session.ScreenContains("at least 80x23")) << session.Dump();
  EXPECT_FALSE(session.ScreenContains("Instructions: Enter your handle or alias.")) << session.Dump();
  EXPECT_FALSE(session.ScreenContains("def")) << session.Dump();
  EXPECT_FALSE(session.ScreenContains("*Break*")) << session.Dump();
  EXPECT_EQ(session.Row(3).rfind("tolvek: ", 0), 0u) << "the words on stderr right below the notice\n"
                                                   << session.Dump();
  EXPECT_EQ(session.FileBytes(), "");
}

// An ending signal at the notice leaves it the same way.
TEST(SmallWindow, SigtermAtTheNoticeLeavesTheNoticeAndThePromptBelowIt) {
  SessionOptions options;
  options.rows = 24;
  options.columns = 79;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(1, 1, "Please make the window at least 80x23; it is 79x24."));
  session.Signal(SIGTERM);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), (ExitStatus{false, SIGTERM})) << Describe(session.Status());
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_TRUE(session.ScreenContains("at least 80x23")) << session.Dump();
  EXPECT_FALSE(session.ScreenContains("Available Applications")) << session.Dump();
  EXPECT_EQ(session.Row(3).rfind("tolvek: ", 0), 0u) << "the words on stderr right below the notice\n"
                                                   << session.Dump();
}

// The same during the report's last key wait: the report itself asked for a key, but no key can
// act at the notice, and Ctrl-C still ends the program at once.
TEST_F(BreakInAField, CtrlCAtTheNoticeEndsTheReportsKeyWait) {
  session.Send(CtrlC);
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  session.Resize(20, 80);
  ASSERT_TRUE(session.WaitForText("at least 80x23"));
  const int bells = session.Bells();
  session.Send("x");
  EXPECT_TRUE(session.WaitUntil([&] { return session.Bells() > bells; }, "the bell for the dropped key"));
  session.Idle(100ms);
  EXPECT_TRUE(session.Running()) << "a key at the notice ended the report's wait";
  session.Send(CtrlC);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(130)) << Describe(session.Status());
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST_F(BreakInAField, TheReportsKeyWaitRedrawsTheScreenAfterAResize) {
  session.Send(CtrlC);
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  session.WriteToTerminal("\x1b[H\x1b[2J");  // whatever the resize did to the window's contents
  session.Resize(26, 90);
  EXPECT_TRUE(session.WaitForText("Hit any key to return to system")) << session.Dump();
  EXPECT_TRUE(session.ScreenContains("abc*Break*"));
  ASSERT_TRUE(session.PressUntilExit("x"));
  EXPECT_EQ(session.Status(), ExitedWith(0));
}

TEST(LargeWindow, TheGridStandsAtTheTopLeft) {
  SessionOptions options;
  options.rows = 30;
  options.columns = 100;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  EXPECT_EQ(session.Text(1, 1, 1), "\xDA");   // the frame's corner in the corner of the window
  EXPECT_EQ(session.Text(1, 80, 1), "\xBF");
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(session.Text(row, 81, 20), std::string(20, ' ')) << "row " << row;
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(session.Row(row), std::string(100, ' ')) << "row " << row;
}

TEST(AsciiLocale, BoxLinesAndTheSquareBecomeAsciiStandIns) {
  VtermSession session;
  session.Start({"/usr/bin/env", "LC_ALL=C", "LANG=C", TOLVEK_BINARY});
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  EXPECT_EQ(session.Text(1, 1, 80), "+" + std::string(78, '-') + "+");
  EXPECT_TRUE(session.ScreenContains("Tolvek '97 # Application Generator V1.0?2")) << session.Dump();
}

TEST(TypedCharacters, OneThatCodePage437LacksRingsTheBell) {
  VtermSession session;
  session.Start();
  ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  const int before = session.Bells();
  session.Send("\xE2\x82\xAC");  // the euro sign
  EXPECT_TRUE(session.WaitUntil([&] { return session.Bells() > before; }, "a bell"));
}

// A script's lines end with LF, or CR LF: each ending is one Enter.
class ScriptLineEnds : public testing::TestWithParam<std::string> {};

TEST_P(ScriptLineEnds, AnswerTheFormsLikeEnter) {
  const std::string end = GetParam();
  SessionOptions options;
  options.pipedInput = end + "x" + Down + end + "Nightjar" + end + end + end + "3" + end + Times(3, end) +
                       "05-14-1997" + end + "Y" + end + Times(10, Down) + end;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  EXPECT_EQ(session.FileBytes(),
            FileOf({PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "3", "", "None", "None"})}) + TrailerBytes);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ScriptLineEnds, testing::Values("\n", "\r\n"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return std::string(info.param.size() == 1 ? "LineFeed" : "CarriageReturnLineFeed");
                         });

}  // namespace
}  // namespace tolvek::e2e
