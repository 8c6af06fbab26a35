// The ways the program stops without returning through the normal call chain. Each is thrown by
// the console layer and caught by TextConsole::Run, which finishes the run as the stop requires.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "console/Text.h"

namespace tolvek {

// A console or file operation failed: the fatal error report follows, then the program ends.
struct FatalError {
  Text message;           // e.g. "Path/File access error"
  std::uint32_t address;  // identifies the failing call site; shown as XXXX:XXXX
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

}  // namespace tolvek
