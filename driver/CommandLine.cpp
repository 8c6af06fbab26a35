/*
 * Turns the program's arguments into one action and builds the texts and exit status for the
 * actions that do not start the screens. The Options table serves both the parser and the usage,
 * so an entry added there is accepted and listed alike. ParseCommandLine folds all arguments into
 * a single CommandLine by rank, and AnswerCommandLine makes the answer from it; nothing here
 * writes to a stream.
 */
#include "driver/CommandLine.h"

#include <algorithm>
#include <array>

#ifndef TOLVEK_VERSION
#error "TOLVEK_VERSION is set by the build from the project's version"
#endif

namespace tolvek {

namespace {

struct Option {
  std::string_view longName;
  // Empty when the option has no short form.
  std::string_view shortName;
  CommandLine::Action action;
  // May hold line breaks; UsageText indents the lines that follow.
  std::string_view description;
  bool plain = false;  // the plain mode
};

// Every argument the program takes, in the order the usage lists them.
constexpr std::array Options = {
    Option{"--help", "-h", CommandLine::Action::Help, "show this text and exit"},
    Option{"--version", "-V", CommandLine::Action::Version, "show the version and exit"},
    Option{"--plain", "", CommandLine::Action::Run, "the same questions in plain lines, one at a time, for\n"
           "screen readers and dumb terminals (as with TERM=dumb)", true},
};

// Which action wins when several arguments are given: the lower, the stronger.
int Rank(CommandLine::Action action) {
  // Run ranks last and is also the starting action, so any other action replaces it. Help (1)
  // beats Version (2) in whichever order they are given.
  switch (action) {
    case CommandLine::Action::Refuse: return 0;
    case CommandLine::Action::Help: return 1;
    case CommandLine::Action::Version: return 2;
    case CommandLine::Action::Run: break;
  }
  return 3;
}

}  // namespace

// With "-V --bad -h", -V sets Version, --bad sets Refuse and is stored as refused, and -h (rank 1)
// cannot displace Refuse (rank 0).
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine result;
  for (std::string_view argument : arguments) {
    const auto option = std::find_if(Options.begin(), Options.end(), [&](const Option& o) {
      // Without the check for an empty short name, an empty argument would match --plain; as it
      // is, it is refused.
      return argument == o.longName || (!o.shortName.empty() && argument == o.shortName);
    });
    if (option == Options.end()) {
      // Tested before the action is set, so that refused keeps the first unknown argument and not
      // a later one.
      if (result.action != CommandLine::Action::Refuse) result.refused = std::string(argument);
      result.action = CommandLine::Action::Refuse;
    } else {
      if (Rank(option->action) < Rank(result.action)) result.action = option->action;
      // Recorded apart from the rank: "--plain --help" answers with help and still has plain set.
      if (option->plain) result.plain = true;
    }
  }
  return result;
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to skip the program's name. The views point into argv, which outlives the call; a
  // refused argument is copied into a string.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseCommandLine(arguments);
}

std::string UsageText() {
  std::string text =
      "Usage: tolvek [option]\n"
      "\n"
      "The Tolvek '97 membership application generator: a full-screen\n"
      "questionnaire for a terminal of 80 columns by 25 rows (24 or 23 do as well).\n"
      "Each form you confirm is appended to TOLVEK.APP in the current directory;\n"
      "opening Personal Info first keeps the earlier TOLVEK.APP as TOLVEK.BAK.\n"
      "\n"
      "Keys: Up and Down move the menu's highlight, Enter opens the item. In a\n"
      "form, type each answer and press Enter; then Y keeps the form and N enters\n"
      "it again. Quit on the menu ends the run; Ctrl-C while typing breaks it\n"
      "off (a key then leaves).\n"
      "\n"

      "Options:\n";
  for (const Option& option : Options) {
    // Three blanks are as wide as "-h,", so the long names line up.
    const std::string shortName = option.shortName.empty() ? "   " : std::string(option.shortName) + ",";
    std::string names = "  " + shortName + " " + std::string(option.longName);
    // Pads the names to 20 characters, or to two blanks after a longer name: "  -h, --help" has 12
    // characters and gets 8 blanks.
    names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
    // A description of two lines goes on under itself.
    std::string description(option.description);
    // Each line break is followed by as many blanks as the names column is wide. The search
    // resumes after the break just handled, so it is not found again.
    for (std::size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at + 1))
      description.insert(at + 1, names.size(), ' ');
    text += names + description + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 after Quit or Ctrl-C while typing; 1 when TOLVEK.APP could\n"
      "not be written or the input ended before Quit; 2 for a wrong argument, or\n"
      "when the output is not the terminal; 130 after Ctrl-C in a window too small\n"
      "for the screen; 128+n when ended by signal n. See tolvek(1).\n";
  return text;
}

// Starting from a std::string lets + join the parts; two string literals cannot be added.
std::string VersionText() { return std::string("tolvek ") + TOLVEK_VERSION + "\n"; }

CommandLineAnswer AnswerCommandLine(const CommandLine& commandLine) {
  switch (commandLine.action) {
    case CommandLine::Action::Run: break;
    case CommandLine::Action::Help: return {UsageText(), "", 0};
    case CommandLine::Action::Version: return {VersionText(), "", 0};
    case CommandLine::Action::Refuse:
      return {"", "tolvek: unknown argument '" + commandLine.refused + "'\n" + UsageText(), UsageExitStatus};
  }
  return {};
}

}  // namespace tolvek
