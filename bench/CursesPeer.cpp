// The ncurses peer: what a terminal program built on ncursesw sends for the same screens.
//
//   tolvek_bench_curses replay SCREENS OUT [default-colours]
//     draws each screen of the file SCREENS (an array of ScreenState) in turn with newterm onto
//     the file OUT, one doupdate() per screen, and prints for each one line "bytes writes".
//   tolvek_bench_curses echo SCREENS [default-colours]
//     on its own terminal: draws the first screen, then echoes each typed character into a field
//     at row 8, column 36 (as the first answer of a form), Ctrl-U emptying the field.
//
// Curses numbers colours in the ANSI order (1 red, 4 blue); PC colours are mapped onto it.
// With default-colours, use_default_colors() lets light grey and black be the terminal's own.
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ScreenState.h"

using tolvek::bench::AnsiFromPc;
using tolvek::bench::Columns;
using tolvek::bench::Rows;
using tolvek::bench::ScreenState;

namespace {

bool defaultColours = false;

short PairFor(int fg, int bg) {
  if (defaultColours && fg == 7 && bg == 0) return 0;
  return static_cast<short>(1 + fg * 8 + bg);
}

void InitPairs() {
  start_color();
  if (defaultColours) use_default_colors();
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      int f = AnsiFromPc(fg), b = AnsiFromPc(bg);
      if (defaultColours && f == 7) f = -1;
      if (defaultColours && b == 0) b = -1;
      init_pair(PairFor(fg, bg), static_cast<short>(f), static_cast<short>(b));
    }
}

void Put(int row, int column, std::uint32_t ch, int fg, int bg, bool blink) {
  wchar_t text[2] = {static_cast<wchar_t>(ch), 0};
  cchar_t cell;
  setcchar(&cell, text, blink ? A_BLINK : A_NORMAL, PairFor(fg, bg), nullptr);
  mvwadd_wch(stdscr, row - 1, column - 1, &cell);
}

void Draw(const ScreenState& s) {
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Columns; ++c) {
      const auto& cell = s.At(r, c);
      Put(r, c, cell.ch, cell.foreground & 15, cell.background & 7, cell.blink != 0);
    }
  curs_set(s.cursorVisible ? 1 : 0);
  leaveok(stdscr, s.cursorVisible ? FALSE : TRUE);
  if (s.cursorVisible) wmove(stdscr, s.cursorRow - 1, s.cursorColumn - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

std::vector<ScreenState> LoadScreens(const char* path, std::size_t most) {
  std::vector<ScreenState> screens;
  FILE* f = std::fopen(path, "rb");
  if (!f) return screens;
  ScreenState s;
  while (screens.size() < most && std::fread(&s, sizeof s, 1, f) == 1) screens.push_back(s);
  std::fclose(f);
  return screens;
}

// write() calls so far, or -1 when the kernel does not tell.
long long WriteCalls() {
  char buffer[1024];
  const int fd = open("/proc/self/io", O_RDONLY);
  if (fd < 0) return -1;
  const ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return -1;
  buffer[n] = 0;
  const char* at = std::strstr(buffer, "syscw:");
  return at ? std::atoll(at + 6) : -1;
}

int Replay(const std::vector<ScreenState>& screens, const char* outPath) {
  FILE* out = std::fopen(outPath, "w");
  FILE* in = std::fopen("/dev/null", "r");
  if (!out || !in) return 2;
  SCREEN* screen = newterm(nullptr, out, in);
  if (!screen) return 2;
  set_term(screen);
  typeahead(-1);  // the input is not a keyboard: never cut an update short for it
  InitPairs();
  std::vector<std::pair<long long, long long>> counts;
  struct stat st {};
  long long before = 0;
  for (const ScreenState& s : screens) {
    const long long calls = WriteCalls();
    Draw(s);
    std::fflush(out);
    fstat(fileno(out), &st);
    const long long callsAfter = WriteCalls();
    counts.emplace_back(static_cast<long long>(st.st_size) - before,
                        calls < 0 || callsAfter < 0 ? -1 : callsAfter - calls);
    before = st.st_size;
  }
  endwin();
  delscreen(screen);
  for (const auto& [bytes, writes] : counts) std::printf("%lld %lld\n", bytes, writes);
  return 0;
}

int Echo(const std::vector<ScreenState>& screens) {
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) return 2;
  set_term(screen);
  raw();
  noecho();
  nonl();
  InitPairs();
  if (!screens.empty()) Draw(screens.front());
  leaveok(stdscr, FALSE);
  int length = 0;
  bool cursorShown = false;
  auto at = [](int p, int& row, int& column) {
    row = 8 + (35 + p) / Columns;
    column = (35 + p) % Columns + 1;
  };
  for (;;) {
    const int key = wgetch(stdscr);
    if (key == ERR) break;
    int row, column;
    if (key == 0x15) {
      for (int p = 0; p < length; ++p) at(p, row, column), Put(row, column, ' ', 15, 0, false);
      length = 0;
    } else if (key >= 32 && key < 127 && length < 255) {
      at(length++, row, column);
      Put(row, column, static_cast<std::uint32_t>(key), 15, 0, false);
    }
    at(length, row, column);
    if (!cursorShown) curs_set(1), cursorShown = true;  // once: curs_set flushes on every call
    wmove(stdscr, row - 1, column - 1);
    wrefresh(stdscr);
  }
  endwin();
  delscreen(screen);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s replay SCREENS OUT [default-colours] | echo SCREENS [default-colours]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const int optionAt = mode == "replay" ? 4 : 3;
  defaultColours = argc > optionAt && std::strcmp(argv[optionAt], "default-colours") == 0;
  // The echo program needs only its first screen; it should not carry the rest in memory.
  const std::vector<ScreenState> screens = LoadScreens(argv[2], mode == "echo" ? 1 : SIZE_MAX);
  if (mode == "replay" && argc >= 4) return Replay(screens, argv[3]);
  if (mode == "echo") return Echo(screens);
  return 2;
}
