// A screen as the benchmark compares and replays it: 25 rows by 80 columns of Unicode
// characters with PC colour numbers (foreground 0 to 15, background 0 to 7), and the text cursor.
//
// It is plain data so that the benchmark can hand a list of screens to the ncurses peer in a
// file. Rows and columns are 1-based in the accessors, as on the console's own grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvek::bench {

inline constexpr int Rows = 25;
inline constexpr int Columns = 80;

// A colour that the terminal showed but that is none of the sixteen PC colours.
inline constexpr std::uint8_t UnknownColour = 255;

struct StateCell {
  std::uint32_t ch = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t blink = 0;
  std::uint8_t unused = 0;
  bool operator==(const StateCell&) const = default;
};

struct ScreenState {
  std::array<StateCell, Rows * Columns> cells{};
  std::int32_t cursorVisible = 0;
  std::int32_t cursorRow = 1;     // 1 to 25
  std::int32_t cursorColumn = 1;  // 1 to 80

  StateCell& At(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * Columns + column - 1)]; }
  const StateCell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * Columns + column - 1)];
  }
  bool operator==(const ScreenState&) const = default;
};

// What a terminal shows before anything is drawn: blanks, light grey on black, cursor at home.
inline ScreenState BlankScreen() {
  ScreenState s;
  s.cursorVisible = 1;
  return s;
}

// Whether a cell looks different to the eye: the character, the background, and for a
// character other than a blank also its foreground and blinking.
inline bool VisiblyDifferent(const StateCell& a, const StateCell& b) {
  if (a.ch != b.ch || a.background != b.background) return true;
  if (a.ch == ' ') return false;
  return a.foreground != b.foreground || a.blink != b.blink;
}

// PC colour order (1 blue, 4 red) and ANSI order (1 red, 4 blue) differ in bits 0 and 2; the
// map is its own inverse.
inline int AnsiFromPc(int pc) {
  static constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[pc & 7] + (pc & 8);
}
inline int PcFromAnsi(int ansi) { return AnsiFromPc(ansi); }

}  // namespace tolvek::bench
