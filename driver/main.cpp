// tolvek: the application generator. Takes no arguments; runs on the terminal it is started in.
#include <unistd.h>

#include "console/PosixTerminal.h"
#include "console/TextConsole.h"
#include "driver/Driver.h"

int main() {
  tolvek::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  tolvek::TextConsole console(terminal);
  return console.Run([&console] { tolvek::RunApplication(console); });
}
