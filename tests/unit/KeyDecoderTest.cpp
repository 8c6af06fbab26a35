// The key decoder: terminal byte sequences in, PC key texts out.
#include "terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cctype>
#include <cwctype>
#include <string>
#include <vector>

#include "console/PcKeys.h"
#include "terminal/Cp437.h"

namespace tolvek {
namespace {

using namespace ScanCode;
using PcKey::Enter, PcKey::Esc, PcKey::Backspace, PcKey::Tab, PcKey::CtrlC;
Text Ext(std::uint8_t scanCode) { return ExtendedKey(scanCode); }
const Text CtrlJ = CharacterKey(KeyCode::CtrlJ);

std::vector<Text> Decode(const std::string& bytes, bool timeout = true, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(options);
  std::deque<Text> keys;
  decoder.Feed(bytes, keys);
  if (timeout) decoder.Timeout(keys);
  return {keys.begin(), keys.end()};
}

// Same bytes fed one at a time, without any pause between them.
std::vector<Text> DecodeByteByByte(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(options);
  std::deque<Text> keys;
  for (char c : bytes) decoder.Feed(std::string(1, c), keys);
  decoder.Timeout(keys);
  return {keys.begin(), keys.end()};
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<Text> keys;
  KeyDecoderOptions options{};
};

constexpr KeyDecoderOptions Piped{.lineFeedIsEnter = true};
constexpr KeyDecoderOptions LinuxConsole{.linuxConsole = true};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeySequences : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequences, DecodeToPcKeys) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Decode(c.bytes, true, c.options), c.keys);
  // A sequence split over several reads is joined again.
  EXPECT_EQ(DecodeByteByByte(c.bytes, c.options), c.keys);
  for (const Text& key : c.keys) EXPECT_TRUE(IsPcKeyText(key));
}

const std::string E = "\x1b";

INSTANTIATE_TEST_SUITE_P(
    Table, KeySequences,
    testing::Values(
        // Character keys.
        KeyCase{"Enter", "\r", {Enter}}, KeyCase{"CtrlJ", "\n", {CtrlJ}}, KeyCase{"Tab", "\t", {Tab}},
        KeyCase{"DelIsBackspace", "\x7f", {Backspace}}, KeyCase{"CtrlH", "\b", {Backspace}},
        KeyCase{"CtrlC", "\x03", {CtrlC}},
        KeyCase{"CtrlLetters", "\x01\x1a", {CharacterKey(KeyCode::CtrlA), CharacterKey(KeyCode::CtrlZ)}},
        KeyCase{"CtrlSpaceIsCtrl2", std::string(1, '\0'), {Ext(Ctrl2)}},
        KeyCase{"Letters", "aZ9", {"a", "Z", "9"}},
        // UTF-8 characters that code page 437 has.
        KeyCase{"UmlautA", "\xc3\xa4", {"\x84"}}, KeyCase{"SharpS", "\xc3\x9f", {"\xe1"}},
        KeyCase{"Square", "\xe2\x96\xa0", {"\xfe"}}, KeyCase{"BoxLine", "\xe2\x94\x80", {"\xc4"}},
        KeyCase{"NoBreakSpace", "\xc2\xa0", {"\xff"}}, KeyCase{"GreekBetaAlias", "\xce\xb2", {"\xe1"}},
        // Letters that code page 437 lacks: their plain letter (ø Ł ź ő ș Ð ſ).
        KeyCase{"PlainLetters", "\xc3\xb8\xc5\x81\xc5\xba\xc5\x91\xc8\x99\xc3\x90\xc5\xbf",
                {"o", "L", "z", "o", "s", "D", "s"}},
        // ... but a letter the code page has is that letter (é ñ Å, not e n A).
        KeyCase{"CodePageLettersStay", "\xc3\xa9\xc3\xb1\xc3\x85", {"\x82", "\xa4", "\x8f"}},
        // Cursor keys: normal and application mode.
        KeyCase{"CsiArrows", E + "[A" + E + "[B" + E + "[D" + E + "[C", {Ext(Up), Ext(Down), Ext(Left), Ext(Right)}},
        KeyCase{"Ss3Arrows", E + "OA" + E + "OB" + E + "OD" + E + "OC", {Ext(Up), Ext(Down), Ext(Left), Ext(Right)}},
        KeyCase{"ShiftArrowsArePlain", E + "[1;2A" + E + "[a", {Ext(Up), Ext(Up)}},
        KeyCase{"CtrlLeftRight", E + "[1;5D" + E + "[1;5C", {Ext(CtrlLeft), Ext(CtrlRight)}},
        KeyCase{"OldModifierOnlyForms", E + "[5D" + E + "[5C" + E + "[5F" + E + "[2A",
                {Ext(CtrlLeft), Ext(CtrlRight), Ext(CtrlEnd), Ext(Up)}},
        KeyCase{"RxvtCtrlArrows", E + "Od" + E + "Oc", {Ext(CtrlLeft), Ext(CtrlRight)}},
        KeyCase{"OldXtermModifiedSs3", E + "O5D" + E + "O2P", {Ext(CtrlLeft), Ext(ShiftF1)}},
        KeyCase{"CtrlUpHasNoPcCode", E + "[1;5A" + "x", {"x"}},
        // Home and End in all their forms.
        KeyCase{"HomeEndXterm", E + "[H" + E + "[F" + E + "OH" + E + "OF", {Ext(Home), Ext(End), Ext(Home), Ext(End)}},
        KeyCase{"HomeEndVt220", E + "[1~" + E + "[4~", {Ext(Home), Ext(End)}},
        KeyCase{"HomeEndRxvt", E + "[7~" + E + "[8~", {Ext(Home), Ext(End)}},
        KeyCase{"CtrlHomeEnd", E + "[1;5H" + E + "[1;5F" + E + "[7^" + E + "[8^" + E + "[4;5~",
                {Ext(CtrlHome), Ext(CtrlEnd), Ext(CtrlHome), Ext(CtrlEnd), Ext(CtrlEnd)}},
        KeyCase{"InsDelPages", E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~",
                {Ext(Ins), Ext(Del), Ext(PgUp), Ext(PgDn)}},
        KeyCase{"CtrlPages", E + "[5;5~" + E + "[6;5~" + E + "[5^" + E + "[6^",
                {Ext(CtrlPgUp), Ext(CtrlPgDn), Ext(CtrlPgUp), Ext(CtrlPgDn)}},
        KeyCase{"ShiftInsRxvt", E + "[2$", {Ext(Ins)}},
        // st in its normal keypad mode: Del, Ins, Ctrl-End, Shift-Ins, Shift-Del, Shift-End; its
        // Ctrl-Ins has no PC code, and Ctrl-Del (CSI M) is swallowed once nothing follows.
        KeyCase{"StNormalKeypad", E + "[P" + E + "[4h" + E + "[J" + E + "[4l" + E + "[2K" + E + "[K",
                {Ext(Del), Ext(Ins), Ext(CtrlEnd), Ext(Ins), Ext(Del), Ext(End)}},
        KeyCase{"StCtrlInsIsNothing", E + "[L" + "k", {"k"}},
        KeyCase{"StCtrlDelAloneIsNothing", E + "[M", {}},
        // F1 with modifiers stays F1; other parameters of st's finals are no keys.
        KeyCase{"StFormsBesideF1", E + "[1;2P" + E + "[3K" + E + "[5h" + E + "[4;2h" + "q", {Ext(ShiftF1), "q"}},
        // The same keys in st's application keypad mode are xterm's forms.
        KeyCase{"StApplicationKeypad", E + "[3~" + E + "[2~" + E + "[1;5F" + E + "[2;2~" + E + "[3;2~" + E + "[1;2F",
                {Ext(Del), Ext(Ins), Ext(CtrlEnd), Ext(Ins), Ext(Del), Ext(End)}},
        KeyCase{"StApplicationKeypadCtrlInsDel", E + "[2;5~" + E + "[3;5~" + "k", {"k"}},
        KeyCase{"KeypadCentreIsNothing", E + "[E" + E + "[G" + E + "OE", {}},
        // Function keys.
        KeyCase{"F1ToF4Ss3", E + "OP" + E + "OQ" + E + "OR" + E + "OS", {Ext(F1), Ext(F2), Ext(F3), Ext(F4)}},
        KeyCase{"F1ToF5Rxvt", E + "[11~" + E + "[12~" + E + "[13~" + E + "[14~" + E + "[15~",
                {Ext(F1), Ext(F2), Ext(F3), Ext(F4), Ext(F5)}},
        KeyCase{"F1ToF5Linux", E + "[[A" + E + "[[B" + E + "[[C" + E + "[[D" + E + "[[E",
                {Ext(F1), Ext(F2), Ext(F3), Ext(F4), Ext(F5)}},
        KeyCase{"F6ToF12", E + "[17~" + E + "[18~" + E + "[19~" + E + "[20~" + E + "[21~" + E + "[23~" + E + "[24~",
                {Ext(F6), Ext(F7), Ext(F8), Ext(F9), Ext(F10), Ext(F11), Ext(F12)}},
        KeyCase{"ModifiedF1", E + "[1;2P" + E + "[1;5P" + E + "[1;3P" + E + "[1;7P" + E + "[1;6P",
                {Ext(ShiftF1), Ext(CtrlF1), Ext(AltF1), Ext(AltF1), Ext(CtrlF1)}},
        KeyCase{"ModifiedF10", E + "[21;2~" + E + "[21;5~" + E + "[21;3~",
                {Ext(ShiftF10), Ext(CtrlF10), Ext(AltF10)}},
        KeyCase{"ModifiedF11F12", E + "[23;2~" + E + "[24;2~" + E + "[23;5~" + E + "[24;5~" + E + "[23;3~" + E + "[24;3~",
                {Ext(ShiftF11), Ext(ShiftF12), Ext(CtrlF11), Ext(CtrlF12), Ext(AltF11), Ext(AltF12)}},
        KeyCase{"RxvtModifiedF", E + "[11^" + E + "[23$" + E + "[25~" + E + "[34~" + E + "[25^",
                {Ext(CtrlF1), Ext(ShiftF11), Ext(ShiftF3), Ext(ShiftF10), Ext(CtrlF3)}},
        // The Linux console's keymaps send F13 to F20 for Shift-F1 to Shift-F8.
        KeyCase{"LinuxConsoleShiftF", E + "[25~" + E + "[26~" + E + "[28~" + E + "[29~" + E + "[31~" + E + "[32~" + E +
                "[33~" + E + "[34~",
                {Ext(ShiftF1), Ext(ShiftF2), Ext(ShiftF3), Ext(ShiftF4), Ext(ShiftF5), Ext(ShiftF6), Ext(ShiftF7),
                 Ext(ShiftF8)},
                LinuxConsole},
        KeyCase{"LinuxConsoleOtherFKeys", E + "[[A" + E + "[[E" + E + "[17~" + E + "[23~" + E + "[24~" + E + "[24;2~",
                {Ext(F1), Ext(F5), Ext(F6), Ext(F11), Ext(F12), Ext(ShiftF12)}, LinuxConsole},
        KeyCase{"ShiftTab", E + "[Z", {Ext(ShiftTab)}},
        // Keypad in application mode types its characters.
        KeyCase{"KeypadApplication", E + "Oq" + E + "Oy" + E + "OM" + E + "Ok", {"1", "9", Enter, "+"}},
        // ESC before a key that has an Alt code is Alt with that key.
        KeyCase{"AltLetters", E + "x" + E + "Q" + E + "m", {Ext(AltX), Ext(AltQ), Ext(AltM)}},
        KeyCase{"AltTopRow", E + "1" + E + "0" + E + "-" + E + "=",
                {Ext(Alt1), Ext(Alt0), Ext(AltMinus), Ext(AltEquals)}},
        KeyCase{"AltLetterAfterText", "ghi" + E + "j", {"g", "h", "i", Ext(AltJ)}},
        // xterm with Meta sending ESC (DECSET 1036, as the program asks for): Alt-a, Alt-Z, Alt-5.
        KeyCase{"XtermMetaSendsEscape", E + "a" + E + "Z" + E + "5", {Ext(AltA), Ext(AltZ), Ext(Alt5)}},
        // ESC before a sequence is the Alt form of its key (rxvt), swallowed where the PC has none.
        KeyCase{"AltF1ByEsc", E + E + "OP", {Ext(AltF1)}},
        KeyCase{"AltArrowHasNoPcCode", E + E + "[A" + "y", {"y"}},
        KeyCase{"AltUnknownSequence", E + E + "[99~" + "a", {"a"}},
        // ESC before any other key is Esc, and that key follows.
        KeyCase{"EscThenEnter", "mno" + E + "\r", {"m", "n", "o", Esc, Enter}},
        KeyCase{"EscEscThenText", "abc" + E + E + "def", {"a", "b", "c", Esc, Ext(AltD), "e", "f"}},
        KeyCase{"EscThenControlKeys", E + "\x03" + E + "\t" + E + "\x7f" + E + std::string(1, '\0'),
                {Esc, CtrlC, Esc, Tab, Esc, Backspace, Esc, Ext(Ctrl2)}},
        KeyCase{"EscThenBlankAndPunctuation", E + " " + E + "," + E + "\"", {Esc, " ", Esc, ",", Esc, "\""}},
        KeyCase{"EscThenCodePageCharacter", E + "\xc3\xa4", {Esc, "\x84"}},
        KeyCase{"EscThenEscAltO", E + E + "O", {Esc, Ext(AltO)}},
        // A lone ESC is Esc once nothing follows.
        KeyCase{"LoneEsc", E, {Esc}}, KeyCase{"TwoEscs", E + E, {Esc, Esc}},
        KeyCase{"ThreeEscs", E + E + E, {Esc, Esc, Esc}},
        // Redirected input: LF ends a line like Enter, CR LF is one Enter; Ctrl-J on a terminal.
        KeyCase{"PipedLineEnds", "ab\ncd\r\nef\r\rg\n\n",
                {"a", "b", Enter, "c", "d", Enter, "e", "f", Enter, Enter, "g", Enter, Enter}, Piped},
        KeyCase{"PipedEscThenLineFeed", "x" + E + "\n" + E + "\r\n", {"x", Esc, Enter, Esc, Enter}, Piped},
        KeyCase{"PipedSequenceBrokenByLineFeed", E + "[1\n" + E + "[B\n", {Enter, Ext(Down), Enter}, Piped},
        KeyCase{"PipedLineFeedAfterCrLfIsAnEmptyLine", "\r\n\n", {Enter, Enter}, Piped},
        KeyCase{"TerminalCrLfIsEnterAndCtrlJ", "\r\n", {Enter, CtrlJ}},
        // Unknown sequences are swallowed whole.
        KeyCase{"UnknownTilde", E + "[99~" + "a", {"a"}},
        KeyCase{"SgrMouseReport", E + "[<0;12;5M" + "b", {"b"}},
        KeyCase{"X10MouseReport", E + "[M !!" + E + "[M#\x7f\xff" + "h", {"h"}},
        KeyCase{"FocusIn", E + "[I" + "c", {"c"}},
        KeyCase{"TooManyParameters", E + "[1;2;3A" + "d", {"d"}},
        KeyCase{"IntermediateByte", E + "[1 q" + "e", {"e"}},
        KeyCase{"OverLongSequence", E + "[" + std::string(100, '1') + "~" + "f", {"f"}},
        KeyCase{"Ss3WithLongParameter", E + "O333333d" + "3", {"3"}},
        KeyCase{"OverLongSs3", E + "O1234567A" + "x", {"x"}},
        KeyCase{"BrokenByControl", E + "[12\r", {Enter}},
        KeyCase{"BrokenByEsc", E + "[1" + E + "[A", {Ext(Up)}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoderTest, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::deque<Text> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(keys);
  EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), std::vector<Text>{Esc});
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, SequenceHeldBackUntilComplete) {
  KeyDecoder decoder;
  std::deque<Text> keys;
  decoder.Feed("a\x1b[1;", keys);
  EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), std::vector<Text>{"a"});
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("5C", keys);
  EXPECT_EQ(keys.back(), Ext(CtrlRight));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, IncompleteSequenceAtTimeoutIsSwallowed) {
  // An ESC [ and a partial parameter that never finish: nothing leaks out as separate keys.
  EXPECT_TRUE(Decode("\x1b[1;").empty());
  EXPECT_TRUE(Decode("\x1b[").empty());
  // ESC O alone is Alt-O.
  EXPECT_EQ(Decode("\x1bO"), std::vector<Text>{Ext(AltO)});
}

// The terminal's answer to a cursor position query arrives among the keys: it is taken apart
// from them, whole or split over reads, while CSI 1;m R stays F3 with modifiers. While no answer
// is expected, the same bytes are a key sequence that gives no key.
TEST(KeyDecoderTest, CursorReportIsNoKey) {
  struct Case {
    std::string bytes;
    std::vector<Text> keys;
    int row, column;  // 0: no report
    bool expected = true;
  };
  const std::vector<Case> cases = {
      {"a\x1b[2;5Rb", {"a", "b"}, 2, 5},
      {"\x1b[25;80R", {}, 25, 80},
      {"\x1b\x1b[2;4R", {Esc}, 2, 4},       // Esc typed just before the answer
      {"\x1b[1;2R", {Ext(ShiftF3)}, 0, 0},
      {"\x1b[2R", {}, 0, 0},               // not a report: swallowed as an unknown sequence
      {"a\x1b[2;5Rb", {"a", "b"}, 0, 0, false},
      {"\x1b[25;80R", {}, 0, 0, false},
      {"\x1b[1;5R", {Ext(96)}, 0, 0, false},  // Ctrl-F3 either way
  };
  for (const Case& c : cases) {
    for (bool split : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + (split ? " byte by byte" : ""));
      KeyDecoder decoder;
      decoder.ExpectCursorReports(c.expected);
      std::deque<Text> keys;
      if (split)
        for (char b : c.bytes) decoder.Feed(std::string(1, b), keys);
      else
        decoder.Feed(c.bytes, keys);
      decoder.Timeout(keys);
      EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), c.keys);
      const auto report = decoder.TakeCursorReport();
      ASSERT_EQ(report.has_value(), c.row != 0);
      if (report) {
        EXPECT_EQ(report->row, c.row);
        EXPECT_EQ(report->column, c.column);
      }
      EXPECT_FALSE(decoder.TakeCursorReport().has_value());
    }
  }
}

TEST(KeyDecoderTest, CarriageReturnAndLineFeedInSeparateReadsAreOneEnter) {
  KeyDecoder decoder(Piped);
  std::deque<Text> keys;
  decoder.Feed("a\r", keys);
  decoder.Timeout(keys);  // a pipe that delivers the LF later
  decoder.Feed("\nb\n", keys);
  EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), (std::vector<Text>{"a", Enter, "b", Enter}));
}

TEST(KeyDecoderTest, AnOverLongSequenceIsDroppedUpToItsFinalByteAcrossReads) {
  KeyDecoder decoder;
  std::deque<Text> keys;
  decoder.Feed("\x1b[" + std::string(40, '2'), keys);
  decoder.Feed(std::string(40, ';'), keys);
  decoder.Feed("~g", keys);
  EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), std::vector<Text>{"g"});
}

TEST(KeyDecoderTest, CharactersCodePageLacksAreRefused) {
  struct Case {
    std::string bytes;
    int refused;
    std::vector<Text> keys;
  } cases[] = {
      {"\xe2\x82\xac", 1, {}},                     // euro sign
      {"\xf0\x9f\x98\x80" "a", 1, {"a"}},          // emoji, then a
      {"\xe2\x98\xba", 1, {}},                     // a smiley glyph never becomes Ctrl-A
      {"\x80", 1, {}},                             // stray continuation byte
      {"\xc0\x80", 2, {}},                         // overlong NUL: two invalid bytes
      {"\xed\xa0\x80", 1, {}},                     // surrogate
      {"\xc3" "a", 1, {"a"}},                      // lead byte broken off
      {"\xff\xfe", 2, {}},                         // bytes never in UTF-8
      {"\xc5\x92\xc3\x9e\xce\xbb", 3, {}},            // OE, thorn, Greek lambda: no one plain letter
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::deque<Text> keys;
    decoder.Feed(c.bytes, keys);
    decoder.Timeout(keys);
    EXPECT_EQ(decoder.TakeRefused(), c.refused) << testing::PrintToString(c.bytes);
    EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoder.TakeRefused(), 0);
  }
}

// The one table of plain letters, over Latin-1 Supplement and Latin Extended-A (and the
// Romanian comma letters): every letter with a mark gets an ASCII letter of the same case, a
// capital and its small letter the same letter, and no other character one.
TEST(KeyDecoderTest, PlainLetterTableKeepsCaseAndPairsCapitalsWithSmallLetters) {
#ifdef _WIN32
  GTEST_SKIP() << "the letters' classes are taken from the C.UTF-8 locale, which Windows has not";
#endif
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int mapped = 0;
  for (char32_t cp = 0x00A0; cp <= 0x024F; ++cp) {
    const std::optional<char> plain = PlainLatinLetter(cp);
    const auto wide = static_cast<wint_t>(cp);
    if (!plain) continue;
    ++mapped;
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(cp));
    const bool inRanges = (cp >= 0x00C0 && cp <= 0x017F) || (cp >= 0x0218 && cp <= 0x021B);
    EXPECT_TRUE(inRanges);
    EXPECT_TRUE(std::iswalpha(wide));
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(*plain)));
    // ĸ, ŉ and ſ have no capital; every other small letter's capital has the capital letter.
    if (std::iswlower(wide)) {
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(*plain)));
      const auto capital = static_cast<char32_t>(std::towupper(wide));
      if (capital != cp && capital >= 0x00C0 && capital <= 0x021B) {
        EXPECT_EQ(PlainLatinLetter(capital), static_cast<char>(std::toupper(static_cast<unsigned char>(*plain))));
      }
    } else {
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(*plain)));
    }
  }
  EXPECT_EQ(mapped, 57 + 124 + 4);  // all but Æ × Þ ß æ ÷ þ, all but Ĳ ĳ Œ œ, Ș ș Ț ț
  for (char32_t cp : {U'\u00D7', U'\u00F7', U'\u00C6', U'\u0132', U'\u0153', U'\u00DE', U'\u00DF', U'A', U'\u0391'})
    EXPECT_FALSE(PlainLatinLetter(cp).has_value()) << static_cast<unsigned>(cp);
  std::setlocale(LC_CTYPE, "C");
}

TEST(KeyDecoderTest, TruncatedUtf8AtTimeoutIsRefusedNotLeaked) {
  KeyDecoder decoder;
  std::deque<Text> keys;
  decoder.Feed("\xe2\x96", keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.TakeRefused(), 1);
}

TEST(KeyDecoderTest, PcKeyTextValidity) {
  EXPECT_TRUE(IsPcKeyText("a"));
  EXPECT_TRUE(IsPcKeyText(Ext(Up)));
  EXPECT_TRUE(IsPcKeyText(Ext(AltF12)));
  EXPECT_FALSE(IsPcKeyText(""));
  EXPECT_FALSE(IsPcKeyText(std::string(1, '\0')));
  EXPECT_FALSE(IsPcKeyText(Ext(74)));   // keypad minus scan code: not a PollKey code
  EXPECT_FALSE(IsPcKeyText(Ext(141)));  // Ctrl-Up on enhanced keyboards: not in the table
  EXPECT_FALSE(IsPcKeyText("ab"));
}

}  // namespace
}  // namespace tolvek
