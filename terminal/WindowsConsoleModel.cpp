#include "terminal/WindowsConsoleModel.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/PcKeys.h"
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

bool ModifierOnly(std::uint16_t vk) {
  return vk == VkShift || vk == VkControl || vk == VkMenu || vk == VkCapital || vk == VkNumLock ||
         vk == VkScroll || vk == VkLeftWin || vk == VkRightWin || vk == VkApps || vk == VkPause ||
         (vk >= VkLeftShift && vk <= VkRightMenu);
}

// The cursor and editing keys: their plain and Ctrl codes (0: the PC has no Ctrl form).
struct CursorKey {
  std::uint16_t vk;
  std::uint8_t plain;
  std::uint8_t withCtrl;
};
constexpr CursorKey CursorKeys[] = {
    {VkUp, ScanCode::Up, 0},
    {VkDown, ScanCode::Down, 0},
    {VkLeft, ScanCode::Left, ScanCode::CtrlLeft},
    {VkRight, ScanCode::Right, ScanCode::CtrlRight},
    {VkHome, ScanCode::Home, ScanCode::CtrlHome},
    {VkEnd, ScanCode::End, ScanCode::CtrlEnd},
    {VkPrior, ScanCode::PgUp, ScanCode::CtrlPgUp},
    {VkNext, ScanCode::PgDn, ScanCode::CtrlPgDn},
    {VkInsert, ScanCode::Ins, 0},
    {VkDelete, ScanCode::Del, 0},
};

// Alt with a letter gives the letter key's scan code, with the top-row digits, '-' and '=' their
// Alt codes; by the key's letter, as the terminals' Alt keys are read.
Text AltCode(std::uint16_t vk) {
  static constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t RowStarts[] = {ScanCode::AltQ, ScanCode::AltA, ScanCode::AltZ};
  if (vk >= 'A' && vk <= 'Z')
    for (int r = 0; r < 3; ++r)
      if (auto at = Rows[r].find(static_cast<char>(vk)); at != std::string_view::npos)
        return ExtendedKey(static_cast<std::uint8_t>(RowStarts[r] + at));
  if (vk >= '1' && vk <= '9') return ExtendedKey(static_cast<std::uint8_t>(ScanCode::Alt1 + (vk - '1')));
  if (vk == '0') return ExtendedKey(ScanCode::Alt0);
  if (vk == VkOemMinus) return ExtendedKey(ScanCode::AltMinus);
  if (vk == VkOemPlus) return ExtendedKey(ScanCode::AltEquals);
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
      return ExtendedKey(ctrl ? key.withCtrl : key.plain);
    }
    // F1 to F10 in blocks of ten, F11 and F12 in pairs; Alt wins over Ctrl, Ctrl over Shift.
    if (vk >= VkF1 && vk <= VkF10) {
      const std::uint8_t first = alt ? ScanCode::AltF1 : ctrl ? ScanCode::CtrlF1 : shift ? ScanCode::ShiftF1 : ScanCode::F1;
      return ExtendedKey(static_cast<std::uint8_t>(first + (vk - VkF1)));
    }
    if (vk == VkF11 || vk == VkF12) {
      const std::uint8_t first = alt ? ScanCode::AltF11 : ctrl ? ScanCode::CtrlF11 : shift ? ScanCode::ShiftF11 : ScanCode::F11;
      return ExtendedKey(static_cast<std::uint8_t>(first + (vk - VkF11)));
    }
    if (vk == VkTab) {
      if (alt || ctrl) return {};
      return shift ? ExtendedKey(ScanCode::ShiftTab) : PcKey::Tab;
    }
    if (alt && !altGr) return AltCode(vk);
    if (ctrl && !alt) {
      if (vk == '2') return ExtendedKey(ScanCode::Ctrl2);
      if (vk == VkSnapshot) return ExtendedKey(ScanCode::CtrlPrtSc);
    }
  }
  if (typed == 0) return {};
  if (typed < 0x80) return CharacterKey(static_cast<std::uint8_t>(typed));
  if (typed >= 0xDC00 && typed <= 0xDFFF) return {};  // the second half of a refused character
  if (typed < 0xD800 || typed > 0xDBFF) {
    if (const auto code = UnicodeToCp437(typed)) return CharacterKey(*code);
    // A letter the code page lacks is entered as its plain letter, as on POSIX.
    if (const auto plain = PlainLatinLetter(typed)) return CharacterKey(static_cast<std::uint8_t>(*plain));
  }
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

}  // namespace tolvek
