/*
 * Checks the command line in two stages that need no console. ParseCommandLine turns the arguments
 * into an action, the refused argument and the plain flag; AnswerCommandLine turns that result
 * into the text for each output stream and an exit status. The usage text links the two ends, as
 * both help and a refusal print it, so its content and layout are tested on their own.
 */
#include "driver/CommandLine.h"

#include <gtest/gtest.h>

#include <regex>

namespace tolvek {
namespace {

using Action = CommandLine::Action;

struct ParseCase {
  std::vector<std::string_view> arguments;
  Action action;
  // Empty for accepted arguments, but also when the refused argument is itself empty, so only the
  // action tells a refusal.
  std::string refused;
};

TEST(CommandLine, EachArgumentAndTheirMixes) {
  // An unknown argument wins over everything, wherever it stands, and help wins over version in
  // either order: "--version --help" gives Help, "x --help" refuses "x".
  const std::vector<ParseCase> cases = {
      {{}, Action::Run, ""},
      {{"--help"}, Action::Help, ""},
      {{"-h"}, Action::Help, ""},
      {{"--version"}, Action::Version, ""},
      {{"-V"}, Action::Version, ""},
      {{"-v"}, Action::Refuse, "-v"},            // the letter's case counts
      {{"--HELP"}, Action::Refuse, "--HELP"},
      {{"-hV"}, Action::Refuse, "-hV"},          // no bundling of short options
      {{"--help=1"}, Action::Refuse, "--help=1"},
      {{"--"}, Action::Refuse, "--"},
      {{""}, Action::Refuse, ""},
      {{"--version", "--help"}, Action::Help, ""},
      {{"-h", "-h"}, Action::Help, ""},
      {{"-V", "x", "y"}, Action::Refuse, "x"},   // the first unknown one is named
      {{"x", "--help"}, Action::Refuse, "x"},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    // The quotes keep an empty argument visible in a failure message.
    for (auto a : c.arguments) shown += " '" + std::string(a) + "'";
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.refused, c.refused) << shown;
  }
}

// --plain runs the program in lines; it mixes with the others as Run does.
TEST(CommandLine, PlainRunsInLinesAndGivesWayToTheAnswers) {
  // The flag is recorded whatever the action turns out to be: "--plain -p" is refused with plain
  // still true.
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    bool plain;
  } cases[] = {
      {{"--plain"}, Action::Run, true},       {{"--plain", "--plain"}, Action::Run, true},
      {{}, Action::Run, false},               {{"--plain", "--help"}, Action::Help, true},
      {{"-V", "--plain"}, Action::Version, true}, {{"--plain", "-p"}, Action::Refuse, true},
      {{"--PLAIN"}, Action::Refuse, false},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << c.arguments.size();
    EXPECT_EQ(parsed.plain, c.plain) << c.arguments.size();
  }
  EXPECT_NE(UsageText().find("      --plain   "), std::string::npos) << "in the option column\n" << UsageText();
  EXPECT_NE(UsageText().find("TERM=dumb"), std::string::npos);
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
  // An option stands in the program name's place on purpose. If index 0 were parsed, both calls
  // would give Help instead of Run and Version.
  const char* argv[] = {"--help", "--version", nullptr};
  EXPECT_EQ(ParseCommandLine(1, argv).action, Action::Run);
  EXPECT_EQ(ParseCommandLine(2, argv).action, Action::Version);
}

TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
  const CommandLineAnswer help = AnswerCommandLine({Action::Help, ""});
  EXPECT_EQ(help.standardOutput, UsageText());
  EXPECT_EQ(help.standardError, "");
  EXPECT_EQ(help.exitStatus, 0);

  const CommandLineAnswer version = AnswerCommandLine({Action::Version, ""});
  EXPECT_TRUE(std::regex_match(version.standardOutput, std::regex("tolvek [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.standardOutput;
  EXPECT_EQ(version.exitStatus, 0);

  const CommandLineAnswer refused = AnswerCommandLine({Action::Refuse, "--colour"});
  EXPECT_EQ(refused.standardOutput, "");
  // A refusal goes wholly to standard error, so a pipe reading standard output receives nothing.
  EXPECT_EQ(refused.standardError, "tolvek: unknown argument '--colour'\n" + UsageText());
  EXPECT_EQ(refused.exitStatus, 2);

  // A default CommandLine means Run, which has nothing to print.
  const CommandLineAnswer run = AnswerCommandLine({});
  EXPECT_EQ(run.standardOutput + run.standardError, "");
}

// The usage says what the program does, where the file goes, the keys and the exit statuses,
// every option once, and fits an 80-column terminal.
TEST(CommandLine, UsageNamesTheFileTheKeysTheOptionsAndTheStatuses) {
  const std::string usage = UsageText();
  for (const char* needed : {"TOLVEK.APP in the current directory", "Up and Down", "Enter", "Ctrl-C", "Quit",
                             "-h, --help", "-V, --version", "Exit status: 0", "1 when", "2 for a wrong argument",
                             "130 after Ctrl-C", "128+n", "TOLVEK.BAK"})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  std::size_t start = 0;
  // Each pass measures one line without its line end. Afterwards start is just past the last line
  // end: for "ab\ncd\n" it goes 0, 3, 6, the size, but without the final line end it would stop at
  // 3.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  EXPECT_EQ(start, usage.size()) << "the last line has no line end";
}

}  // namespace
}  // namespace tolvek
