// tolvek: the application generator. Runs on the terminal it is started in: on the full screen,
// or in plain mode (lines only, for screen readers and dumb terminals) with --plain or TERM=dumb.
// Its other arguments (driver/CommandLine.h) answer without starting the screens.
#include <unistd.h>
#if !defined(_WIN32)
#include <fcntl.h>

#include <cerrno>
#endif

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/AfterWords.h"
#ifdef _WIN32
#include "terminal/WindowsConsole.h"
#else
#include "terminal/LineTerminal.h"
#include "terminal/PosixTerminal.h"
#include "console/LineConsole.h"
#endif
#include "console/TextConsole.h"
#include "driver/CommandLine.h"
#include "driver/Driver.h"
#include "driver/PlainScreens.h"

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

void Write(std::FILE* stream, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

// Keys from the terminal but the screens into a file or a pipe: the user would see nothing and
// type blind, and the file would fill with escape sequences. A script redirects both.
#ifdef _WIN32
bool OutputLeavesTheTerminal() { return tolvek::WindowsConsole::OutputLeavesTheConsole(); }
#else
bool OutputLeavesTheTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) != 1; }
#endif

#ifndef _WIN32
// A terminal that takes no escape sequences (an editor's shell buffer, a serial console).
bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}
#endif

// The terminal is back: what went wrong, in plain words below the last screen. A standard
// error that has gone away must not turn the ending into a SIGPIPE.
void TellAfterWords(const std::string& words) {
  if (words.empty()) return;
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
#endif
  Write(stderr, words);
  std::fflush(stderr);
}

#ifndef _WIN32
// Runs the program on a POSIX terminal through a console over it: the full screen
// (PosixTerminal, TextConsole) or lines (LineTerminal, LineConsole). Its words come after the
// terminal is back; ended by SIGTERM, SIGHUP, ..., it then ends as that signal would have, so
// the shell sees 128 + its number.
template <typename Terminal, typename Console, typename Application>
int RunOnTheTerminal(Application application) {
  int status = 0;
  int signal = 0;
  std::string words;
  {
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    Console console(terminal);
    status = console.Run([&console, &application] { application(console); });
    signal = terminal.StopSignal();
    words = tolvek::AfterWords(console.Ending(), signal, terminal.ShowsUtf8());
    // Ended in the background: the terminal is the shell's; only a redirected stderr hears it.
    if (terminal.EndedInBackground() && isatty(STDERR_FILENO) == 1) words.clear();
  }
  TellAfterWords(words);
  if (signal != 0) Terminal::ExitBySignal(signal);
  return status;
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#if !defined(_WIN32)
  OpenClosedStandardDescriptors();
#endif
  const tolvek::CommandLine commandLine = tolvek::ParseCommandLine(argc, argv);
  if (commandLine.action != tolvek::CommandLine::Action::Run) {
    const tolvek::CommandLineAnswer answer = tolvek::AnswerCommandLine(commandLine);
    Write(stdout, answer.standardOutput);
    Write(stderr, answer.standardError);
    return std::fflush(stdout) == 0 ? answer.exitStatus : 1;
  }
  if (OutputLeavesTheTerminal()) {
    Write(stderr,
          "tolvek: standard output is not a terminal; run tolvek in a terminal window without "
          "redirecting its output\n");
    return tolvek::UsageExitStatus;
  }

#ifdef _WIN32
  // The plain mode's line device is a POSIX terminal's; the console always shows the screens.
  if (commandLine.plain) {
    Write(stderr, "tolvek: --plain is not available in the Windows build\n");
    return tolvek::UsageExitStatus;
  }
  int status = 0;
  std::string words;
  {
    tolvek::WindowsConsole terminal;
    tolvek::TextConsole console(terminal);
    status = console.Run([&console] { tolvek::RunApplication(console); });
    words = tolvek::AfterWords(console.Ending(), 0, terminal.ShowsUtf8());
  }
  TellAfterWords(words);
  return status;
#else
  // The locale's character set decides how the screen is drawn: UTF-8 glyphs, or ASCII
  // stand-ins. Nothing else here depends on the locale, so only LC_CTYPE is loaded.
  std::setlocale(LC_CTYPE, "");
  if (commandLine.plain || DumbTerminal())
    return RunOnTheTerminal<tolvek::LineTerminal, tolvek::LineConsole>(
        [](tolvek::LineConsole& console) { tolvek::RunPlainApplication(console); });
  return RunOnTheTerminal<tolvek::PosixTerminal, tolvek::TextConsole>(
      [](tolvek::TextConsole& console) { tolvek::RunApplication(console); });
#endif
}
