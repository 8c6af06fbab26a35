// A terminal emulator (libvterm, 80x25, UTF-8) that the benchmark feeds with everything a
// program writes, and reads back as a ScreenState. It also plays the keyboard: keys are
// encoded as this terminal would send them in its current modes (cursor-key mode, bracketed
// paste), and whatever the terminal answers (to a query) is kept for the program to read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/ScreenState.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace tolvek::bench {

// One key of the script, as the applicant presses it.
struct Key {
  enum Kind { Character, Enter, Up, Down, CtrlU } kind = Character;
  char ch = 0;  // for Character: a printable ASCII byte
};

class VtScreen {
 public:
  // repeats: the terminal repeats glyphs on REP (CSI n b), as libvterm does; when false it
  // ignores REP, as the Linux console and GNU screen do (REP is dropped before libvterm).
  explicit VtScreen(bool repeats = true);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Everything the program wrote, in order.
  void Feed(std::string_view bytes);
  ScreenState Snapshot() const;
  // One cell as it shows now (1-based).
  StateCell CellAt(int row, int column) const;
  // The bytes this terminal sends for a key, or for a paste of text.
  std::string KeyBytes(const Key& key);
  std::string PasteBytes(std::string_view text);
  // Answers the terminal made to queries since the last call.
  std::string TakeAnswers();
  // Whether the pen is back to the terminal's own colours and plain text (as after SGR 0).
  bool PenIsPlain() const;
  // The pen as a cell written now would show it: a blank in the pen's colours and blink.
  StateCell Pen() const;
  // Cells that show the terminal's default foreground (of a character) or background: on a
  // terminal whose defaults are not light grey on black they would look different.
  int CellsOnDefaultColours() const;

 private:
  static void Output(const char* bytes, std::size_t length, void* self);
  static int SetTermProp(int prop, const void* value, void* self);
  int ResolveColour(const void* colour, bool foreground) const;

  bool repeats_;
  std::string heldBack_;  // an unfinished CSI at the end of a feed, while REP is dropped
  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
  std::string output_;
  bool capturing_ = false;
  std::string captured_;
  bool cursorVisible_ = true;
  std::uint32_t palette_[16][3]{};
};

// How two screens differ: counts of cells whose character, or colour, differ, and whether the
// text cursor is where it should be (shown or hidden, and its cell when shown).
struct ScreenDifference {
  int characters = 0;
  int colours = 0;
  bool cursor = false;
  int firstRow = 0, firstColumn = 0;  // first differing cell, 0 when none
  bool Same() const { return characters == 0 && colours == 0 && !cursor; }
  std::string Describe(const ScreenState& expected, const ScreenState& actual) const;
};

ScreenDifference Compare(const ScreenState& expected, const ScreenState& actual);

}  // namespace tolvek::bench
