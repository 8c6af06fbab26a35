// The real program's endings as an applicant meets them: an earlier application kept in
// TOLVEK.BAK, plain words on standard error once the terminal is back (the failing file and the
// reason, the answers a full disk refused, a missing closing line), and the shell's prompt
// below the last screen instead of inside its frame.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

const std::string Earlier = "Tolvek '97 \xFE an application from an earlier run\r\n";

void WriteIn(const VtermSession& session, const std::string& name, const std::string& bytes) {
  std::ofstream(session.Dir() / name, std::ios::binary) << bytes;
}

// The full path the program names: its working directory as the system spells it.
std::string PathIn(const VtermSession& session, const std::string& name) {
  return (std::filesystem::canonical(session.Dir()) / name).string();
}

SessionOptions WithStandardErrorToFile(std::optional<long> fileSizeLimit = std::nullopt) {
  SessionOptions options;
  options.standardErrorToFile = true;
  options.fileSizeLimit = fileSizeLimit;
  return options;
}

// The row of the shell's prompt: TerminalGivenBack writes "$" at the cursor.
testing::AssertionResult PromptAt(VtermSession& session, int row) {
  if (auto back = session.TerminalGivenBack(); !back) return back;
  if (session.Text(row, 1, 1) != "$")
    return testing::AssertionFailure() << "the prompt is not in column 1 of row " << row << "\n" << session.Dump();
  return testing::AssertionSuccess();
}

// A second run keeps the first one's application: TOLVEK.BAK holds it while Personal Info is
// on the screen, and still after the run.
TEST(EarlierWork, ASecondRunKeepsTheFirstApplicationInTheBackup) {
  VtermSession session;
  WriteIn(session, "TOLVEK.APP", Earlier);
  WriteIn(session, "TOLVEK.BAK", "an older copy, replaced");
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  EXPECT_EQ(session.FileBytes(), "");
  EXPECT_EQ(session.FileBytes("TOLVEK.BAK"), Earlier);
  applicant.Answer(PersonalAnswers);
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.FileBytes(), PersonalBytes + TrailerBytes);
  EXPECT_EQ(session.FileBytes("TOLVEK.BAK"), Earlier);
}

// An empty TOLVEK.APP makes no copy: an older TOLVEK.BAK stays as it was.
TEST(EarlierWork, AnEmptyFileLeavesAnOlderBackupAlone) {
  VtermSession session;
  WriteIn(session, "TOLVEK.APP", "");
  WriteIn(session, "TOLVEK.BAK", Earlier);
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  EXPECT_EQ(session.FileBytes("TOLVEK.BAK"), Earlier);
}

// The copy does not fit on the disk: the report, the copy's path and reason on standard error,
// and TOLVEK.APP not emptied.
TEST(EarlierWork, ACopyThatFailsIsAReportAndTheFileKeepsItsBytes) {
  const std::string application = std::string(300, 'a') + "\r\n";
  VtermSession session(WithStandardErrorToFile(100));
  WriteIn(session, "TOLVEK.APP", application);
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  applicant.Choose(PersonalInfo);
  ASSERT_TRUE(session.WaitForText("Disk full in module TOLVEK   at address "));
  ASSERT_TRUE(session.PressUntilExit("x"));
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  EXPECT_EQ(session.FileBytes(), application);
  EXPECT_EQ(session.StandardError(), "tolvek: " + PathIn(session, "TOLVEK.BAK") + ": File too large\n");
  EXPECT_TRUE(PromptAt(session, session.Cursor().row));
}

// A directory where the file should be: the path and the system's reason, after the terminal
// is back, and the prompt below the report.
TEST(PlainWords, TheFailingFileAndTheSystemsReason) {
  VtermSession session(WithStandardErrorToFile());
  std::filesystem::create_directory(session.Dir() / "TOLVEK.APP");
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  applicant.Choose(Quit);
  ASSERT_TRUE(session.WaitForText("Path/File access error in module TOLVEK   at address "));
  ASSERT_TRUE(session.PressUntilExit("x"));
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  EXPECT_EQ(session.StandardError(), "tolvek: " + PathIn(session, "TOLVEK.APP") + ": Is a directory\n");
  // The exit text on rows 1 and 2, the report's message on row 5 and its last line on row 7:
  // the prompt comes on row 8.
  EXPECT_EQ(session.Text(7, 1, 31), "Hit any key to return to system");
  EXPECT_TRUE(PromptAt(session, 8));
}

// A full disk refuses the Artist block: the typed answers are on standard error, letters and all.
TEST(PlainWords, TheAnswersAFullDiskRefusedSurvive) {
  VtermSession session(WithStandardErrorToFile(static_cast<long>(PersonalBytes.size()) + 10));
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.CompleteForm(PersonalInfo, PersonalAnswers));
  ASSERT_TRUE(applicant.OpenForm(Artist));
  applicant.Answer({"ANSI", "Bj\xc3\xb6rk's editor", "two packs", ""});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  session.Send("Y" + Enter);
  ASSERT_TRUE(session.WaitForText("Disk full in module TOLVEK   at address "));
  ASSERT_TRUE(session.PressUntilExit("x"));
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  std::string expected = "tolvek: " + PathIn(session, "TOLVEK.APP") + ": File too large\n" +
                         "tolvek: the form could not be written; its lines were:\n";
  for (const std::string& line : Block(Artist, {"ANSI", "Bj\x94rk's editor", "two packs", ""}))
    expected += line + "\n";
  // The block's one code page 437 letter comes as UTF-8 again.
  const std::string cp437 = "Bj\x94rk", utf8 = "Bj\xc3\xb6rk";
  expected.replace(expected.find(cp437), cp437.size(), utf8);
  EXPECT_EQ(session.StandardError(), expected);
  EXPECT_TRUE(PromptAt(session, 24));
}

// Ended before Quit: one line says that TOLVEK.APP has no closing line, and the prompt comes
// below the frame (row 23), not inside it.
TEST(PlainWords, EndedBeforeQuitByASignalOrABreak) {
  {
    VtermSession session(WithStandardErrorToFile());
    session.Start();
    Applicant applicant(session);
    ASSERT_TRUE(applicant.WaitForFirstMenu());
    session.Signal(SIGTERM);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.StandardError(),
              "tolvek: ended by signal 15 (Terminated) before Quit; TOLVEK.APP has no closing line\n");
    EXPECT_TRUE(PromptAt(session, 24));
  }
  {
    VtermSession session(WithStandardErrorToFile());
    session.Start();
    Applicant applicant(session);
    ASSERT_TRUE(applicant.WaitForFirstMenu());
    ASSERT_TRUE(applicant.ReadIntroduction());
    ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
    session.Send("Night" + CtrlC);
    ASSERT_TRUE(session.WaitForText(8, 36, "Night*Break*"));
    ASSERT_TRUE(session.PressUntilExit("x"));
    EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
    EXPECT_EQ(session.StandardError(), "tolvek: broken off before Quit; TOLVEK.APP has no closing line\n");
    EXPECT_TRUE(PromptAt(session, 24));
  }
}

// Ended from a signal handler (a crash; SIGABRT here, which the sanitizers leave to the program):
// no words can be made there, but the restore the handler writes puts the prompt below the
// screen all the same, also after a form scrolled text lower.
TEST(PlainWords, AFatalSignalLeavesThePromptBelowTheScreen) {
  VtermSession session;
  Applicant applicant(session);
  session.Start();
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  applicant.Answer(PersonalAnswers);
  ASSERT_TRUE(applicant.WaitForConfirmation());
  session.Send("Y,N" + Enter);  // "Redo from start" scrolls the screen: text on row 24
  ASSERT_TRUE(session.WaitForText(23, 1, "Redo from start"));
  ASSERT_TRUE(session.WaitForText(24, 1, ConfirmationPrompt));
  session.Signal(SIGABRT);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), (ExitStatus{false, SIGABRT})) << Describe(session.Status());
  EXPECT_TRUE(PromptAt(session, 25));
  EXPECT_EQ(session.Text(24, 1, 20), ConfirmationPrompt.substr(0, 20));
}

TEST(PlainWords, InputThatEndsBeforeQuit) {
  SessionOptions options = WithStandardErrorToFile();
  options.pipedInput = Enter + "x";  // the introduction, read; then the input ends at the menu
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  EXPECT_EQ(session.StandardError(), "tolvek: the input ended before Quit; TOLVEK.APP has no closing line\n");
  EXPECT_TRUE(PromptAt(session, 24));
}

// Quit's exit text stays as it is: the prompt follows it on row 4, and nothing is said.
TEST(PlainWords, NothingAfterQuit) {
  VtermSession session(WithStandardErrorToFile());
  session.Start();
  Applicant applicant(session);
  ASSERT_TRUE(applicant.WaitForFirstMenu());
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.StandardError(), "");
  EXPECT_TRUE(PromptAt(session, 4));
}

}  // namespace
}  // namespace tolvek::e2e
