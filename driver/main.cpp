// tolvek: the application generator. Takes no arguments; runs on the terminal it is started in.
#ifdef _WIN32
#include "terminal/WindowsConsole.h"
#else
#include <unistd.h>

#include "terminal/PosixTerminal.h"
#endif

#include <clocale>

#include "console/TextConsole.h"
#include "driver/Driver.h"

#ifdef _WIN32
int main() {
  int status = 0;
  {
    tolvek::WindowsConsole console;
    tolvek::TextConsole text(console);
    status = text.Run([&text] { tolvek::RunApplication(text); });
    // Ctrl-C while the window was too small: ended as a break ends a command.
    if (console.BrokenAtNotice()) status = 130;
  }
  return status;
}
#else
int main() {
  // The locale's character set decides how the screen is drawn: UTF-8 glyphs, or ASCII
  // stand-ins. Nothing else here depends on the locale, so only LC_CTYPE is loaded.
  std::setlocale(LC_CTYPE, "");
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
#endif
