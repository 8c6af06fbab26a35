// The Windows console backend's plain parts: key events as PC keys, cells as console cells, the
// rectangles a frame writes.
#include "terminal/WindowsConsoleModel.h"

#include "terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek {
namespace {

using namespace console_state;

Text Ext(int scanCode) { return Text{'\0', static_cast<char>(scanCode)}; }

// A key pressed: its virtual-key code, the character it types and the modifiers held.
ConsoleKeyEvent Press(std::uint16_t vk, char16_t character = 0, std::uint32_t state = 0) {
  ConsoleKeyEvent event;
  event.virtualKey = vk;
  event.character = character;
  event.controlKeyState = state;
  return event;
}

std::vector<Text> KeysOf(const std::vector<ConsoleKeyEvent>& events, int* refused = nullptr) {
  ConsoleKeyTranslator translator;
  std::deque<Text> keys;
  for (const ConsoleKeyEvent& event : events) translator.Translate(event, keys);
  const int taken = translator.TakeRefused();
  if (refused != nullptr) *refused = taken;
  return {keys.begin(), keys.end()};
}

struct KeyCase {
  const char* name;
  ConsoleKeyEvent event;
  std::vector<Text> keys;
};

TEST(ConsoleKeys, EachEventGivesThePcKey) {
  constexpr std::uint32_t Ctrl = LeftCtrl, Alt = LeftAlt;
  const KeyCase cases[] = {
      // Character keys: the character the console says the key types.
      {"a", Press('A', u'a'), {"a"}},
      {"Shift-a", Press('A', u'A', Shift), {"A"}},
      {"Enter", Press(0x0D, u'\r'), {"\r"}},
      {"keypad Enter", Press(0x0D, u'\r', Enhanced), {"\r"}},
      {"Esc", Press(0x1B, 27), {"\x1b"}},
      {"Backspace", Press(0x08, 8), {"\b"}},
      {"Tab", Press(0x09, u'\t'), {"\t"}},
      {"Shift-Tab", Press(0x09, u'\t', Shift), {Ext(15)}},
      {"Ctrl-Tab has no PC code", Press(0x09, u'\t', Ctrl), {}},
      {"Ctrl-C", Press('C', 3, Ctrl), {"\x03"}},
      {"Ctrl-A", Press('A', 1, Ctrl), {"\x01"}},
      {"Ctrl-2", Press('2', 0, Ctrl), {Ext(3)}},
      {"Ctrl-PrtSc", Press(0x2C, 0, Ctrl), {Ext(114)}},
      {"keypad digit with NumLock", Press(0x67, u'7'), {"7"}},
      // Cursor and editing keys, the keypad's and the separate block's alike.
      {"Up (scan 0x48)", Press(0x26), {Ext(72)}},
      {"Up of the cursor block", Press(0x26, 0, Enhanced), {Ext(72)}},
      {"Down", Press(0x28), {Ext(80)}},
      {"Left", Press(0x25), {Ext(75)}},
      {"Right", Press(0x27), {Ext(77)}},
      {"Home", Press(0x24), {Ext(71)}},
      {"End", Press(0x23), {Ext(79)}},
      {"PgUp", Press(0x21), {Ext(73)}},
      {"PgDn", Press(0x22), {Ext(81)}},
      {"Ins", Press(0x2D), {Ext(82)}},
      {"Del", Press(0x2E), {Ext(83)}},
      {"Shift-Del is Del", Press(0x2E, 0, Shift), {Ext(83)}},
      {"Ctrl-Left", Press(0x25, 0, Ctrl), {Ext(115)}},
      {"Ctrl-Right", Press(0x27, 0, RightCtrl), {Ext(116)}},
      {"Ctrl-End", Press(0x23, 0, Ctrl), {Ext(117)}},
      {"Ctrl-PgDn", Press(0x22, 0, Ctrl), {Ext(118)}},
      {"Ctrl-Home", Press(0x24, 0, Ctrl), {Ext(119)}},
      {"Ctrl-PgUp", Press(0x21, 0, Ctrl), {Ext(132)}},
      {"Ctrl-Up has no PC code", Press(0x26, 0, Ctrl), {}},
      {"Alt-Up has no PC code", Press(0x26, 0, Alt), {}},
      {"keypad 5 without NumLock", Press(0x0C), {}},
      // Function keys and their Shift, Ctrl and Alt forms; Alt wins over Ctrl over Shift.
      {"F1 (scan 0x3b)", Press(0x70), {Ext(59)}},
      {"F10", Press(0x79), {Ext(68)}},
      {"F11", Press(0x7A), {Ext(133)}},
      {"F12", Press(0x7B), {Ext(134)}},
      {"Shift-F1", Press(0x70, 0, Shift), {Ext(84)}},
      {"Ctrl-F10", Press(0x79, 0, Ctrl), {Ext(103)}},
      {"Alt-F1", Press(0x70, 0, Alt), {Ext(104)}},
      {"Ctrl-Alt-F2 is Alt-F2", Press(0x71, 0, Ctrl | Alt), {Ext(105)}},
      {"Shift-F12", Press(0x7B, 0, Shift), {Ext(136)}},
      {"Ctrl-F11", Press(0x7A, 0, Ctrl), {Ext(137)}},
      {"Alt-F12", Press(0x7B, 0, RightAlt), {Ext(140)}},
      // Alt with letters, digits, '-' and '='; other Alt keys have no PC code.
      {"Alt-X (scan 0x2d)", Press('X', u'x', Alt), {Ext(45)}},
      {"Alt-Q", Press('Q', u'q', Alt), {Ext(16)}},
      {"Alt-A", Press('A', u'a', Alt), {Ext(30)}},
      {"Alt-M", Press('M', u'm', Alt), {Ext(50)}},
      {"Alt-1", Press('1', u'1', Alt), {Ext(120)}},
      {"Alt-0", Press('0', u'0', Alt), {Ext(129)}},
      {"Alt-minus", Press(0xBD, u'-', Alt), {Ext(130)}},
      {"Alt-equals", Press(0xBB, u'=', Alt), {Ext(131)}},
      {"Alt-comma", Press(0xBC, u',', Alt), {}},
      {"Alt-Enter", Press(0x0D, u'\r', Alt), {}},
      {"AltGr-q types its character", Press('Q', u'@', RightAlt | LeftCtrl), {"@"}},
      // Modifiers alone and releases give nothing.
      {"Shift alone", Press(0x10, 0, Shift), {}},
      {"Ctrl alone", Press(0x11, 0, Ctrl), {}},
      {"Alt alone", Press(0x12, 0, Alt), {}},
      {"right Ctrl alone", Press(0xA3, 0, RightCtrl | Enhanced), {}},
      {"Caps Lock", Press(0x14), {}},
      {"Windows key", Press(0x5B), {}},
      // Characters outside ASCII: their code page 437 code.
      {"u umlaut", Press(0xBA, u'\u00fc'), {"\x81"}},
      {"capital O umlaut", Press(0xC0, u'\u00d6', Shift), {"\x99"}},
      {"e acute", Press('E', u'\u00e9', RightAlt | LeftCtrl), {"\x82"}},
      {"pound sign", Press('3', u'\u00a3', Shift), {"\x9c"}},
      {"a box-drawing character typed", Press(0, u'\u2500'), {"\xc4"}},
      // Letters the code page lacks: their plain letter.
      {"o with stroke", Press(0xDE, u'\u00f8'), {"o"}},
      {"capital L with stroke", Press('L', u'\u0141', Shift | RightAlt | LeftCtrl), {"L"}},
      {"s with comma below", Press('S', u'\u0219'), {"s"}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeysOf({c.event}), c.keys) << c.name;
}

TEST(ConsoleKeys, ReleasesAndRepeats) {
  ConsoleKeyEvent up = Press(0x26);
  up.keyDown = false;
  EXPECT_EQ(KeysOf({up}), std::vector<Text>{}) << "a released key";
  ConsoleKeyEvent letterUp = Press('A', u'a');
  letterUp.keyDown = false;
  EXPECT_EQ(KeysOf({letterUp}), std::vector<Text>{}) << "a released letter types nothing";
  // Alt held while 1 3 0 is typed on the keypad: the keypad keys give nothing, Alt's release
  // types the character.
  ConsoleKeyEvent altUp = Press(0x12, u'\u00e9');
  altUp.keyDown = false;
  EXPECT_EQ(KeysOf({Press(0x61, 0, LeftAlt), Press(0x63, 0, LeftAlt), Press(0x60, 0, LeftAlt), altUp}),
            std::vector<Text>{"\x82"});
  ConsoleKeyEvent held = Press(0x28);
  held.repeatCount = 3;
  EXPECT_EQ(KeysOf({held}), (std::vector<Text>{Ext(80), Ext(80), Ext(80)})) << "a held key repeats";
}

TEST(ConsoleKeys, CharactersTheCodePageLacksAreRefusedAndCounted) {
  int refused = 0;
  // The euro sign, then a character outside the BMP as two UTF-16 halves: two refusals.
  EXPECT_EQ(KeysOf({Press('E', u'\u20ac', RightAlt | LeftCtrl), Press(0, u'\xd83d'), Press(0, u'\xde00'),
                    Press('B', u'b')},
                   &refused),
            std::vector<Text>{"b"});
  EXPECT_EQ(refused, 2);
  ConsoleKeyEvent repeated = Press('E', u'\u20ac', RightAlt | LeftCtrl);
  repeated.repeatCount = 4;
  KeysOf({repeated}, &refused);
  EXPECT_EQ(refused, 4);
}

TEST(ConsoleKeys, EveryKeyOfEveryEventIsAPcKey) {
  // Every virtual-key code with every mix of the modifiers and a spread of characters, pressed
  // and released: whatever comes out is a key that PollKey may return.
  const std::uint32_t modifiers[] = {0, Shift, LeftCtrl, LeftAlt, RightAlt, LeftCtrl | LeftAlt, RightAlt | LeftCtrl,
                                     Shift | LeftCtrl, Shift | LeftAlt, Enhanced, Shift | Enhanced,
                                     LeftCtrl | Enhanced};
  const char16_t characters[] = {0, u'a', u'A', 1, 26, 27, 127, u'\u00e9', u'\u2500', u'\u20ac', u'\xd83d', u'\xde00'};
  ConsoleKeyTranslator translator;
  std::deque<Text> keys;
  for (int vk = 0; vk < 256; ++vk)
    for (std::uint32_t state : modifiers)
      for (char16_t character : characters)
        for (bool down : {true, false}) {
          ConsoleKeyEvent event = Press(static_cast<std::uint16_t>(vk), character, state);
          event.keyDown = down;
          translator.Translate(event, keys);
          for (const Text& key : keys) ASSERT_TRUE(IsPcKeyText(key)) << "vk " << vk << " state " << state;
          keys.clear();
        }
}

TEST(ConsoleCells, AttributeByteAndGlyph) {
  // The PC colour numbers are the console's: yellow on blue is 0x1E; blinking is not shown.
  EXPECT_EQ(ConsoleAttribute(Cell{'x', 14, false, 1}), 0x1E);
  EXPECT_EQ(ConsoleAttribute(Cell{'x', 7, false, 0}), 0x07);
  EXPECT_EQ(ConsoleAttribute(Cell{'x', 15, true, 7}), 0x7F);
  EXPECT_EQ(ConsoleAttribute(Cell{'x', 4, false, 4}), 0x44);
  EXPECT_EQ(ConsoleGlyph(0xC4), u'\u2500');
  EXPECT_EQ(ConsoleGlyph(0xFE), u'\u25a0');
  EXPECT_EQ(ConsoleGlyph(0xE1), u'\u00df');
  EXPECT_EQ(ConsoleGlyph(0x01), u'\u263a');
  EXPECT_EQ(ConsoleGlyph('A'), u'A');
  EXPECT_EQ(ConsoleGlyph(0), u' ');
}

TEST(ConsoleCells, OnlyTheChangedRowsAreWrittenAsWideAsTheirChanges) {
  ScreenGrid shown, wanted;
  EXPECT_TRUE(ChangedRectangles(shown, wanted).empty());
  wanted.At(3, 10).code = 'a';
  wanted.At(4, 5).code = 'b';
  wanted.At(4, 12).foreground = 14;  // a colour alone is a change
  wanted.At(9, 80).background = 1;
  wanted.At(25, 1).code = 'z';
  const std::vector<CellRectangle> expected = {{3, 5, 4, 12}, {9, 80, 9, 80}, {25, 1, 25, 1}};
  EXPECT_EQ(ChangedRectangles(shown, wanted), expected);
  // Writing the rectangles' cells makes the screen what was wanted.
  ScreenGrid screen = shown;
  for (const CellRectangle& r : ChangedRectangles(shown, wanted))
    for (int row = r.top; row <= r.bottom; ++row)
      for (int column = r.left; column <= r.right; ++column) screen.At(row, column) = wanted.At(row, column);
  EXPECT_TRUE(ChangedRectangles(screen, wanted).empty());
}

}  // namespace
}  // namespace tolvek
