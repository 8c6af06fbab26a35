// The ways the program stops without returning through the normal call chain. Each is thrown by
// the console layer and caught by TextConsole::Run, which finishes the run as the stop requires.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "console/Text.h"

namespace tolvek {

// A console or file operation failed: the fatal error report follows, then the program ends.
struct FatalError {
  Text message;           // e.g. "Path/File access error"
  std::uint32_t address;  // identifies the failing call site; shown as XXXX:XXXX
  // For a file that failed: its full path and the system's error number (0 when the system
  // gave none), told in plain words after the end.
  std::string path = {};
  int systemError = 0;
  // The lines of a block that could not be written, so that the answers in it are not lost.
  std::vector<Text> unsavedLines = {};
};

// EndProgram was called: channels are already closed; nothing more is shown or waited for.
struct ProgramEnd {
  int exitCode = 0;
};

// Ctrl-C (or Ctrl-Break) during InputLine: "*Break*" is already on the grid; the report's
// closing wait follows.
struct BreakStop {};

// The keyboard is gone: the terminal hung up, read failed for good, or redirected input ended.
// The program ends at once, as a break does, without waiting for any key.
struct TerminalGone {};

// How a run ended, for the plain words that follow once the terminal is given back.
struct RunEnding {
  enum class Kind {
    Quit,        // EndProgram after the exit text (or the program body returned)
    Report,      // the fatal error report
    Break,       // Ctrl-C or Ctrl-Break during InputLine
    InputEnded,  // the keyboard went away (or an ending signal came) before Quit
    Interrupted, // Ctrl-C where no key could act
  };
  Kind kind = Kind::Quit;
  std::string cause;               // Report: FatalCause of the failure
  std::vector<Text> unsavedLines;  // Report: the lines of a block that could not be written
};

// Ctrl-C where no key could act (the terminal's window too small to show the screen): the
// program ends at once, as an interrupted program does, with exit status 130.
struct Interrupted {};
inline constexpr int InterruptedExitStatus = 130;

// How a run finished: its exit status and its ending.
struct RunOutcome {
  int status = 0;
  RunEnding ending;
};

// Runs the program's body and turns the stop that ended it into the run's outcome, the same for
// both consoles: Quit (or a body that returns) is 0, a report 1, a break 0, the end of the input
// 1, an interruption 130. showReport shows the report and waits for the applicant; finishBreak
// does the break's wait; each returns false when an interruption came while it waited.
RunOutcome RunToItsEnd(const std::function<void()>& body, const std::function<bool(const FatalError&)>& showReport,
                       const std::function<bool()>& finishBreak);

// A fixed identification of a call site (file and line), used as the report's address.
std::uint32_t CallSiteAddress(const std::source_location& where);

// Formats an address as two groups of four upper-case hexadecimal digits joined by ':'.
Text FormatAddress(std::uint32_t address);

// The report's line: the failure's message, the module and the address.
Text FatalReportText(const FatalError& error);
// Written where a break stopped the typing.
inline const Text BreakMessage = "*Break*";
// The report's last line, before its wait.
inline const Text ReportWaitMessage = "Hit any key to return to system";

[[noreturn]] void RaiseFatal(const Text& message, const std::source_location& where);
// The same for a failing file: name is taken from the current directory into a full path.
[[noreturn]] void RaiseFileFatal(const Text& message, const Text& name, int systemError,
                                 const std::source_location& where);

// The failure's cause in plain words: "/home/a/TOLVEK.APP: Is a directory", or the report's
// message where no file was involved.
std::string FatalCause(const FatalError& error);

}  // namespace tolvek
