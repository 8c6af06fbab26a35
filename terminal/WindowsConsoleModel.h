// The parts of the Windows console backend that need no Windows: what a console key event is as a
// PC key, what a grid cell is as a console cell, and which rectangles of the screen changed.
// Plain data in, plain data out, so that they are tested on every system; WindowsConsole feeds
// them the console's events and writes what they give.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/Text.h"

namespace tolvek {

// A KEY_EVENT_RECORD's fields, as the console delivers them.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // the UTF-16 unit the key types, or 0
  std::uint32_t controlKeyState = 0;
};

// The bits of controlKeyState.
namespace console_state {
inline constexpr std::uint32_t RightAlt = 0x0001, LeftAlt = 0x0002, RightCtrl = 0x0004, LeftCtrl = 0x0008,
                               Shift = 0x0010, Enhanced = 0x0100;
}

// Turns key events into PC key texts. Modifier-only events and key releases give nothing
// (except the release of Alt that ends an Alt-and-keypad code, which types its character).
// Alt and Ctrl forms are those the PC keyboard has; other combinations give nothing. A typed
// character outside ASCII becomes its code page 437 code, or its plain letter (PlainLatinLetter),
// or is refused.
class ConsoleKeyTranslator {
 public:
  // Appends the keys of one event (its repeat count times).
  void Translate(const ConsoleKeyEvent& event, std::deque<Text>& keys);
  // Typed characters refused since the last call (the code page has them not).
  int TakeRefused();

 private:
  Text KeyOf(const ConsoleKeyEvent& event);
  int refused_ = 0;
};

// The console's attribute byte of a cell: foreground in the low four bits, background in the next
// three; the console's colour numbers are the PC's. Blinking cannot be shown and is left off.
constexpr std::uint16_t ConsoleAttribute(const Cell& cell) {
  return static_cast<std::uint16_t>((cell.foreground & 0x0F) | ((cell.background & 0x07) << 4));
}

// The UTF-16 unit shown for a cell's code (every code page 437 glyph is in the BMP).
char16_t ConsoleGlyph(std::uint8_t code);

// A rectangle of grid cells, 1-based and inclusive.
struct CellRectangle {
  int top = 1, left = 1, bottom = 1, right = 1;
  bool operator==(const CellRectangle&) const = default;
};

// The rectangles to write so that a screen showing `shown` shows `wanted`: runs of changed rows,
// each as wide as its rows' changes. Empty when nothing changed.
std::vector<CellRectangle> ChangedRectangles(const ScreenGrid& shown, const ScreenGrid& wanted);

}  // namespace tolvek
