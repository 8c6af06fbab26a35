// tolvek: the application generator. Runs on the terminal it is started in: on the full screen,
// or in plain mode (lines only, for screen readers and dumb terminals) with --plain or TERM=dumb.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "terminal/LineTerminal.h"
#include "terminal/PosixTerminal.h"
#include "console/LineConsole.h"
#include "console/TextConsole.h"
#include "driver/Driver.h"
#include "driver/PlainScreens.h"

namespace {

// A terminal that cannot take the full screen's escape sequences.
bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

int RunPlain() {
  int status = 0;
  int signal = 0;
  {
    tolvek::LineTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
    tolvek::LineConsole console(terminal);
    status = console.Run([&console] { tolvek::RunPlainApplication(console); });
    signal = terminal.StopSignal();
  }
  if (signal != 0) tolvek::LineTerminal::ExitBySignal(signal);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The locale's character set decides how the screen is drawn: UTF-8 glyphs, or ASCII
  // stand-ins. Nothing else here depends on the locale, so only LC_CTYPE is loaded.
  std::setlocale(LC_CTYPE, "");
  if ((argc == 2 && std::strcmp(argv[1], "--plain") == 0) || DumbTerminal()) return RunPlain();
  int status = 0;
  int signal = 0;
  {
    tolvek::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
    tolvek::TextConsole console(terminal);
    status = console.Run([&console] { tolvek::RunApplication(console); });
    signal = terminal.StopSignal();
  }
  // Ended by SIGTERM, SIGHUP, ...: the channels are closed and the terminal is back; now end as
  // that signal would have, so the shell sees 128 + its number.
  if (signal != 0) tolvek::PosixTerminal::ExitBySignal(signal);
  return status;
}
