// The command line of the real program and where its output may go: --help, --version and a
// wrong argument answer on standard output or error and end, and output sent away from the
// terminal is refused, all without touching the terminal or making a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  const char* standardOutputStart;  // what standard output must start with ("" for nothing at all)
  const char* standardErrorStart;   // the same for standard error
};
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class CommandLineArgument : public testing::TestWithParam<ArgumentCase> {};

// Each argument, with both streams sent to files: the answer goes to the right stream, the
// terminal receives not one byte and keeps its modes, and the working directory stays empty.
TEST_P(CommandLineArgument, AnswersOnItsStreamAndTouchesNothing) {
  const ArgumentCase& c = GetParam();
  SessionOptions options;
  options.standardOutputToFile = true;
  options.standardErrorToFile = true;
  VtermSession session(options);
  std::vector<std::string> argv = {TOLVEK_BINARY};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  session.Start(argv);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(c.exitCode)) << Describe(session.Status());

  const std::string out = session.StandardOutput(), err = session.StandardError();
  if (*c.standardOutputStart == '\0') EXPECT_EQ(out, "");
  else EXPECT_TRUE(out.starts_with(c.standardOutputStart)) << out;
  if (*c.standardErrorStart == '\0') EXPECT_EQ(err, "");
  else EXPECT_TRUE(err.starts_with(c.standardErrorStart)) << err;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(err.find('\x1b'), std::string::npos);

  EXPECT_EQ(session.Output(), "") << "bytes sent to the terminal";
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()));
  EXPECT_TRUE(std::filesystem::is_empty(session.Dir())) << "a file was made in the working directory";
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, CommandLineArgument,
    testing::Values(ArgumentCase{"Help", {"--help"}, 0, "Usage: tolvek", ""},
                    ArgumentCase{"HelpShort", {"-h"}, 0, "Usage: tolvek", ""},
                    ArgumentCase{"Version", {"--version"}, 0, "tolvek 1.", ""},
                    ArgumentCase{"VersionShort", {"-V"}, 0, "tolvek 1.", ""},
                    ArgumentCase{"Unknown", {"--colour"}, 2, "", "tolvek: unknown argument '--colour'\nUsage: tolvek"},
                    ArgumentCase{"Bare", {"TOLVEK.APP"}, 2, "", "tolvek: unknown argument 'TOLVEK.APP'\nUsage: tolvek"},
                    ArgumentCase{"Empty", {""}, 2, "", "tolvek: unknown argument ''\n"},
                    ArgumentCase{"UnknownBesideHelp", {"--help", "-x"}, 2, "", "tolvek: unknown argument '-x'\n"},
                    ArgumentCase{"HelpAndVersion", {"-V", "-h"}, 0, "Usage: tolvek", ""}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// --help straight onto the terminal: plain text with line ends the terminal shows as lines, no
// escape sequence, the modes as they were.
TEST(CommandLineE2e, HelpOnTheTerminalIsPlainText) {
  VtermSession session;
  session.Start({TOLVEK_BINARY, "--help"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << "an escape sequence was written";
  EXPECT_EQ(session.Row(1).substr(0, 13), "Usage: tolvek");
  EXPECT_TRUE(session.ScreenContains("TOLVEK.APP in the current directory"));
  EXPECT_TRUE(session.ScreenContains("Exit status: 0"));
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()));
  EXPECT_TRUE(std::filesystem::is_empty(session.Dir()));
}

// tolvek > out.txt at a terminal: one line on standard error says why, exit 2, and neither the
// terminal nor the file nor the directory gets anything.
TEST(CommandLineE2e, OutputAwayFromTheTerminalIsRefused) {
  SessionOptions options;
  options.standardOutputToFile = true;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(2)) << Describe(session.Status());
  EXPECT_EQ(session.StandardOutput(), "");
  // Standard error is still the terminal: the line shows there, and nothing else.
  const std::string& shown = session.Output();
  EXPECT_TRUE(shown.starts_with("tolvek: standard output is not a terminal")) << shown;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()));
  EXPECT_TRUE(std::filesystem::is_empty(session.Dir()));
}

// A script redirects both: the keys come from the pipe, the screens go to the file, and the run
// ends with the application file written as from the terminal.
TEST(CommandLineE2e, BothRedirectedRunsAsAScript) {
  SessionOptions options;
  options.pipedInput = Times(11, Down) + Enter;  // Quit
  options.standardOutputToFile = true;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  ASSERT_TRUE(session.FileBytes().has_value());
  EXPECT_EQ(session.FileBytes()->size(), 69u);
  EXPECT_NE(session.StandardOutput().find("Thank for for your interest in Tolvek!"), std::string::npos);
}

}  // namespace
}  // namespace tolvek::e2e
