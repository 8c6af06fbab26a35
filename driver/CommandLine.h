// The command line: the few arguments that answer without starting the screens (--help,
// --version) and the refusal of any other. Parsing and the texts are kept apart from main() so
// that they can be tested without a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

struct CommandLine {
  enum class Action {
    Run,      // no argument: the program runs on its terminal
    Help,     // --help, -h: the usage on standard output, exit 0
    Version,  // --version, -V: "tolvek X.Y.Z" on standard output, exit 0
    Refuse,   // anything else: named on standard error with the usage, exit 2
  };
  Action action = Action::Run;
  std::string refused;  // Refuse: the first argument that was not understood
  bool plain = false;   // --plain: Run in lines, for screen readers and dumb terminals
};

// The arguments after the program's name. One unknown argument refuses the whole line, whatever
// else it holds; otherwise help is given before the version.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// What the program writes for an action that does not run it, and the exit status.
struct CommandLineAnswer {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = 0;
};
// For Help, Version and Refuse; Run has no answer (all empty, status 0).
CommandLineAnswer AnswerCommandLine(const CommandLine& commandLine);

std::string UsageText();
std::string VersionText();  // "tolvek X.Y.Z\n"

// The exit status of a command line refused, or of a run that cannot start on this terminal.
inline constexpr int UsageExitStatus = 2;

}  // namespace tolvek
