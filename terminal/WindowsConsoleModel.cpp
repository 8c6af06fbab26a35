#include "terminal/WindowsConsoleModel.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "terminal/Cp437.h"

namespace tolvek {
namespace {

using namespace console_state;

// Virtual-key codes (winuser.h).
constexpr std::uint16_t VkTab = 0x09, VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkPause = 0x13,
                        VkCapital = 0x14, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24,
                        VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkSnapshot = 0x2C,
                        VkInsert = 0x2D, VkDelete = 0x2E, VkLeftWin = 0x5B, VkRightWin = 0x5C, VkApps = 0x5D,
                        VkF1 = 0x70, VkF10 = 0x79, VkF11 = 0x7A, VkF12 = 0x7B, VkNumLock = 0x90,
                        VkScroll = 0x91, VkLeftShift = 0xA0, VkRightMenu = 0xA5, VkOemPlus = 0xBB,
                        VkOemMinus = 0xBD;

Text Extended(int scanCode) { return Text{'\0', static_cast<char>(scanCode)}; }

bool ModifierOnly(std::uint16_t vk) {
  return vk == VkShift || vk == VkControl || vk == VkMenu || vk == VkCapital || vk == VkNumLock ||
         vk == VkScroll || vk == VkLeftWin || vk == VkRightWin || vk == VkApps || vk == VkPause ||
         (vk >= VkLeftShift && vk <= VkRightMenu);
}

// The cursor and editing keys: their plain and Ctrl codes (0: the PC has no Ctrl form).
struct CursorKey {
  std::uint16_t vk;
  int plain;
  int withCtrl;
};
constexpr CursorKey CursorKeys[] = {
    {VkUp, 72, 0},      {VkDown, 80, 0},    {VkLeft, 75, 115},  {VkRight, 77, 116}, {VkHome, 71, 119},
    {VkEnd, 79, 117},   {VkPrior, 73, 132}, {VkNext, 81, 118},  {VkInsert, 82, 0},  {VkDelete, 83, 0},
};

// Alt with a letter gives the letter key's scan code, with the top-row digits, '-' and '=' 120
// to 131; by the key's letter, as the terminals' Alt keys are read.
Text AltCode(std::uint16_t vk) {
  static constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int RowStarts[] = {16, 30, 44};
  static constexpr std::string_view TopRow = "1234567890";
  if (vk >= 'A' && vk <= 'Z')
    for (int r = 0; r < 3; ++r)
      if (auto at = Rows[r].find(static_cast<char>(vk)); at != std::string_view::npos)
        return Extended(RowStarts[r] + static_cast<int>(at));
  if (vk >= '0' && vk <= '9') return Extended(120 + static_cast<int>(TopRow.find(static_cast<char>(vk))));
  if (vk == VkOemMinus) return Extended(130);
  if (vk == VkOemPlus) return Extended(131);
  return {};
}

}  // namespace

Text ConsoleKeyTranslator::KeyOf(const ConsoleKeyEvent& event) {
  const std::uint16_t vk = event.virtualKey;
  const bool alt = event.controlKeyState & (LeftAlt | RightAlt);
  const bool ctrl = event.controlKeyState & (LeftCtrl | RightCtrl);
  const bool shift = event.controlKeyState & Shift;
  const char16_t typed = event.character;
  // Ctrl and Alt together with a character are AltGr on most keyboards: the character counts.
  const bool altGr = alt && ctrl && typed >= 32;

  if (!event.keyDown) {
    // Alt held while a code is typed on the keypad: the character comes with Alt's release.
    if (vk != VkMenu || typed == 0) return {};
  } else {
    if (ModifierOnly(vk)) return {};
    for (const CursorKey& key : CursorKeys) {
      if (key.vk != vk) continue;
      if (alt || (ctrl && key.withCtrl == 0)) return {};
      return Extended(ctrl ? key.withCtrl : key.plain);
    }
    if (vk >= VkF1 && vk <= VkF10) {
      const int n = vk - VkF1;
      return Extended((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n);
    }
    if (vk == VkF11 || vk == VkF12) {
      const int k = vk == VkF11 ? 0 : 1;
      return Extended((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + k);
    }
    if (vk == VkTab) {
      if (alt || ctrl) return {};
      return shift ? Extended(15) : Text("\t");
    }
    if (alt && !altGr) return AltCode(vk);
    if (ctrl && !alt) {
      if (vk == '2') return Extended(3);
      if (vk == VkSnapshot) return Extended(114);
    }
  }
  if (typed == 0) return {};
  if (typed < 0x80) return Text(1, static_cast<char>(typed));
  if (typed >= 0xDC00 && typed <= 0xDFFF) return {};  // the second half of a refused character
  if (typed < 0xD800 || typed > 0xDBFF)
    if (const auto code = UnicodeToCp437(typed)) return Text(1, static_cast<char>(*code));
  ++refused_;
  return {};
}

void ConsoleKeyTranslator::Translate(const ConsoleKeyEvent& event, std::deque<Text>& keys) {
  const int refusedBefore = refused_;
  const Text key = KeyOf(event);
  const int times = std::max<int>(1, event.repeatCount);
  if (!key.empty()) keys.insert(keys.end(), static_cast<std::size_t>(times), key);
  if (refused_ > refusedBefore) refused_ = refusedBefore + times;
}

int ConsoleKeyTranslator::TakeRefused() { return std::exchange(refused_, 0); }

char16_t ConsoleGlyph(std::uint8_t code) {
  if (code == 0) return u' ';
  return static_cast<char16_t>(Cp437ToUnicode(code));
}

std::vector<CellRectangle> ChangedRectangles(const ScreenGrid& shown, const ScreenGrid& wanted) {
  std::vector<CellRectangle> rectangles;
  bool inRun = false;
  for (int row = 1; row <= ScreenRows; ++row) {
    int left = 0, right = 0;
    for (int column = 1; column <= ScreenColumns; ++column) {
      if (shown.At(row, column) == wanted.At(row, column)) continue;
      if (left == 0) left = column;
      right = column;
    }
    if (left == 0) {
      inRun = false;
      continue;
    }
    if (inRun) {
      CellRectangle& run = rectangles.back();
      run.bottom = row;
      run.left = std::min(run.left, left);
      run.right = std::max(run.right, right);
    } else {
      rectangles.push_back({row, left, row, right});
      inRun = true;
    }
  }
  return rectangles;
}

int ViewTop(const ScreenGrid& grid, const CursorView& cursor, int rows) {
  if (rows >= ScreenRows) return 1;
  int lowest = cursor.visible ? cursor.row : 1;
  for (int row = ScreenRows; row > rows && row > lowest; --row) {
    bool blank = true;
    for (int column = 1; column <= ScreenColumns && blank; ++column) {
      const Cell& cell = grid.At(row, column);
      blank = IsBlankGlyph(cell.code) && cell.background == 0;
    }
    if (!blank) lowest = row;
  }
  return std::max(1, lowest - rows + 1);
}

}  // namespace tolvek
