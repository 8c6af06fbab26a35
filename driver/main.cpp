// tolvek: the application generator. Takes no arguments; runs on the terminal it is started in.
#include <unistd.h>
#if !defined(_WIN32)
#include <fcntl.h>

#include <cerrno>
#endif

#include <clocale>

#include "terminal/PosixTerminal.h"
#include "console/TextConsole.h"
#include "driver/Driver.h"

namespace {

#if !defined(_WIN32)
// Standard descriptors closed by whoever started the program are opened on /dev/null, before
// anything else is opened: otherwise the first file or pipe opened would take descriptor 0 and
// be read as the keyboard, or take 1 and be drawn on. A keyboard on /dev/null has ended at once.
void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
#endif

}  // namespace

int main() {
#if !defined(_WIN32)
  OpenClosedStandardDescriptors();
#endif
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
