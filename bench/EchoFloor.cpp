// The physical floor: the least a program can do on a terminal. It puts the terminal in raw
// mode, writes the frame it is given (argument 1) in one write(), then sends every byte it reads
// straight back, one write() per read. No buffering, no decoding, no timer.
#include <termios.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    cfmakeraw(&raw);  // no echo, no line editing, no signals, no output processing
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (argc > 1 && write(STDOUT_FILENO, argv[1], std::strlen(argv[1])) < 0) return 1;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(n)) < 0) break;
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
