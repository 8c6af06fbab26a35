// The terminal backend as the real program uses it: every ending signal and every fatal signal
// gives the terminal back and ends the process by that signal; windows smaller and larger than
// 80x25; a locale without UTF-8; a typed character that code page 437 lacks.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/Applicant.h"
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

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE, SIGSEGV, SIGBUS, SIGABRT,
                                         SIGFPE, SIGILL),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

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

TEST(SmallWindow, ShowsTheSizeNeededReadsKeysAndLeavesTheExitText) {
  SessionOptions options;
  options.rows = 24;
  options.columns = 80;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForText(1, 1, "Please make the window at least 80x25; it is 80x24."));
  EXPECT_FALSE(session.ScreenContains("Available Applications"));
  // Keys still work: Quit, typed blind.
  session.Send(Times(11, Down) + Enter);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0));
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_TRUE(session.ScreenContains("Thank for for your interest in Tolvek!")) << session.Dump();
  EXPECT_TRUE(session.FileBytes());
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

}  // namespace
}  // namespace tolvek::e2e
