// The line editor without a screen: what each editing key does to the line, the editing cursor
// and insert mode, which keys ring the bell, the 255-byte limit, and the value of a finished line.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "console/LineEditor.h"
#include "console/PcKeys.h"

namespace tolvek {
namespace {

using namespace PcKey;  // Left, Right, Home, End, Up, Down, PgUp, PgDn, Ins, Del, F1, Enter, Esc, ...
const Text CtrlLeft = ExtendedKey(ScanCode::CtrlLeft), CtrlRight = ExtendedKey(ScanCode::CtrlRight),
           CtrlEnd = ExtendedKey(ScanCode::CtrlEnd);
const Text CtrlPgDn = ExtendedKey(ScanCode::CtrlPgDn), CtrlHome = ExtendedKey(ScanCode::CtrlHome);
const Text F10 = ExtendedKey(ScanCode::F10), F11 = ExtendedKey(ScanCode::F11), F12 = ExtendedKey(ScanCode::F12);
const Text ShiftF1 = ExtendedKey(ScanCode::ShiftF1), CtrlF12 = ExtendedKey(ScanCode::CtrlF12),
           ShiftTab = ExtendedKey(ScanCode::ShiftTab);
// Alt keys are expected to ring the bell, even with a function key: AltF4 and AltF12 ring, whereas
// F1, ShiftF1 and CtrlF12 are silent.
const Text AltX = ExtendedKey(ScanCode::AltX), Alt1 = ExtendedKey(ScanCode::Alt1), AltF4 = ExtendedKey(ScanCode::AltF4),
           AltF12 = ExtendedKey(ScanCode::AltF12);
// These one-character control keys double the cursor and editing keys in the tables below: CtrlB
// moves like CtrlLeft, CtrlF like CtrlRight, and CtrlE cuts like CtrlEnd. CtrlG has no editing
// effect and rings the bell.
const Text CtrlB = CharacterKey(KeyCode::CtrlB), CtrlE = CharacterKey(KeyCode::CtrlE),
           CtrlF = CharacterKey(KeyCode::CtrlF), CtrlG = CharacterKey(KeyCode::CtrlG);
// CtrlK acts as Home and CtrlN as End. CtrlJ ends insert mode without a bell and changes nothing
// else, while CtrlL rings.
const Text CtrlJ = CharacterKey(KeyCode::CtrlJ), CtrlK = CharacterKey(KeyCode::CtrlK),
           CtrlL = CharacterKey(KeyCode::CtrlL), CtrlN = CharacterKey(KeyCode::CtrlN);
// CtrlR toggles insert mode like Ins, and CtrlU empties the line like Esc.
const Text CtrlR = CharacterKey(KeyCode::CtrlR), CtrlU = CharacterKey(KeyCode::CtrlU);

// The keys of a text typed as character keys, then the given keys.
std::vector<Text> Keys(const Text& typed, std::vector<Text> after = {}) {
  std::vector<Text> keys;
  // Each byte becomes a key text of its own, so a code page 437 character such as \xe1 counts as
  // one key. Keys that are not plain characters belong in the second argument.
  for (char c : typed) keys.emplace_back(1, c);
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

// With no keys applied, this reads as zero bells and an outcome of Applied.
struct Applied {
  int bells = 0;
  KeyOutcome last = KeyOutcome::Applied;
};

// The editor is changed in place, so a test can bring it into a state here and go on with single
// Apply calls. Only Bell is counted; Enter and Break do not stop the loop.
Applied ApplyAll(LineEditor& editor, const std::vector<Text>& keys) {
  Applied result;
  for (const Text& key : keys) {
    result.last = editor.Apply(key);
    if (result.last == KeyOutcome::Bell) ++result.bells;
  }
  return result;
}

// The expected state is the one after the last key. The cursor is a byte offset from 0 up to the
// line's length, where the length means just past the last character.
struct EditCase {
  const char* name;
  std::vector<Text> keys;
  Text line;
  std::size_t cursor;
  bool insert;
  int bells;
};
// GoogleTest finds this overload through the namespace of EditCase, so it has to stay beside the
// type. It makes a failing case show its name instead of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }


class EditingKeys : public testing::TestWithParam<EditCase> {};

// Every case starts from a new editor: empty line, cursor 0, overwrite mode. The bells are
// compared as a total, so a wrong count does not tell which key rang.
TEST_P(EditingKeys, GiveLineCursorAndMode) {
  const EditCase& c = GetParam();
  LineEditor editor;
  const Applied applied = ApplyAll(editor, c.keys);
  EXPECT_EQ(editor.Line(), c.line);
  EXPECT_EQ(editor.Cursor(), c.cursor);
  EXPECT_EQ(editor.InsertMode(), c.insert);
  EXPECT_EQ(applied.bells, c.bells);
}

// Tab shows how the two modes differ. In TabOverwrites the cursor is at 1 and the next stop is 8,
// so seven blanks replace b to h and "ij" stays; in TabInserts the same seven blanks push "bc" to
// the right. BackspaceDelTabKeepInsert goes from "abc" with the cursor at 2 to "ac", then "a",
// then "a" and seven blanks. Literals such as "a\x84" "b" are split because b would otherwise be
// read as a further hex digit. Case names become test names, so they must be unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingKeys,
    testing::Values(
        // Characters, overwrite and insert.
        EditCase{"TypedCharactersAppend", Keys("abc"), "abc", 3, false, 0},
        EditCase{"OverwriteReplacesUnderCursor", Keys("abc", {Home, "X"}), "Xbc", 1, false, 0},
        EditCase{"InsReplacesNothing", Keys("abc", {Home, Ins, "X"}), "Xabc", 1, true, 0},
        EditCase{"CtrlRTogglesInsertToo", Keys("abc", {Home, CtrlR, "X", CtrlR, "Y"}),
                 "XYbc", 2, false, 0},
        EditCase{"HighCodesAreCharacters", Keys("\x7f\xe1\xff "), "\x7f\xe1\xff ", 4, false, 0},
        // Removing.
        EditCase{"BackspaceRemovesBefore", Keys("abc", {Left, Backspace}), "ac", 1, false, 0},
        EditCase{"BackspaceAtStartRemovesUnder", Keys("abc", {Home, Backspace}), "bc", 0, false, 0},
        EditCase{"BackspaceOnEmptyLine", {Backspace}, "", 0, false, 0},
        EditCase{"DelRemovesUnder", Keys("abc", {Home, Right, Del}), "ac", 1, false, 0},
        EditCase{"DelAtEndDoesNothing", Keys("abc", {Del}), "abc", 3, false, 0},
        EditCase{"CtrlEndCutsToEnd", Keys("abcdef", {Left, Left, Left, CtrlEnd}), "abc", 3, false, 0},
        EditCase{"CtrlECutsToEnd", Keys("abcdef", {Home, Right, CtrlE}), "a", 1, false, 0},
        EditCase{"EscRemovesLine", Keys("abc", {Left, Esc}), "", 0, false, 0},
        EditCase{"CtrlURemovesLine", Keys("abc", {CtrlU}), "", 0, false, 0},
        // Moving.
        EditCase{"LeftStopsAtStart", Keys("ab", {Left, Left, Left}), "ab", 0, false, 0},
        EditCase{"RightInsideMoves", Keys("ab", {Home, Right}), "ab", 1, false, 0},
        EditCase{"RightAtEndAddsBlank", Keys("ab", {Right, Right}), "ab  ", 4, false, 0},
        EditCase{"HomeAndEnd", Keys("abc", {Home, End}), "abc", 3, false, 0},
        EditCase{"CtrlKToStart", Keys("abc", {CtrlK}), "abc", 0, false, 0},
        EditCase{"CtrlNToEnd", Keys("abc", {Home, CtrlN}), "abc", 3, false, 0},
        // Words are runs of ASCII letters and digits.
        EditCase{"CtrlLeftToWordStart", Keys("one two", {CtrlLeft}), "one two", 4, false, 0},
        EditCase{"CtrlLeftTwice", Keys("one two", {CtrlLeft, CtrlLeft}), "one two", 0, false, 0},
        EditCase{"CtrlLeftSkipsPunctuation", Keys("ab-cd!!", {CtrlB}), "ab-cd!!", 3, false, 0},
        EditCase{"CtrlLeftInsideWord", Keys("hello", {Left, Left, CtrlLeft}), "hello", 0, false, 0},
        EditCase{"CtrlRightToNextWord", Keys("one two", {Home, CtrlRight}), "one two", 4, false, 0},
        EditCase{"CtrlRightSkipsPunctuation", Keys("x1--y2", {Home, CtrlF}), "x1--y2", 4, false, 0},
        EditCase{"CtrlRightWithoutNextWordGoesToEnd", Keys("one  ", {Home, CtrlRight}), "one  ", 5, false, 0},
        EditCase{"CodePage437LetterIsNoWordCharacter", Keys("a\x84" "b", {CtrlLeft}), "a\x84" "b", 2, false, 0},
        // Tab: blanks to the next multiple of 8, entered like typed characters.
        EditCase{"TabFromStart", {Tab}, Text(8, ' '), 8, false, 0},
        EditCase{"TabToNextStop", Keys("ab", {Tab}), "ab" + Text(6, ' '), 8, false, 0},
        EditCase{"TabAtStopGoesOnEight", Keys("abcdefgh", {Tab}), "abcdefgh" + Text(8, ' '), 16, false, 0},
        EditCase{"TabOverwrites", Keys("abcdefghij", {Home, Right, Tab}), "a" + Text(7, ' ') + "ij", 8, false, 0},
        EditCase{"TabInserts", Keys("abc", {Home, Right, Ins, Tab}), "a" + Text(7, ' ') + "bc", 8, true, 0},
        // Which keys end insert mode and which leave it.
        EditCase{"LeftEndsInsert", Keys("ab", {Ins, Left}), "ab", 1, false, 0},
        EditCase{"RightEndsInsert", Keys("ab", {Ins, Right}), "ab ", 3, false, 0},
        EditCase{"HomeEndsInsert", Keys("ab", {Ins, Home}), "ab", 0, false, 0},
        EditCase{"EndEndsInsert", Keys("ab", {Home, Ins, End}), "ab", 2, false, 0},
        EditCase{"WordMoveEndsInsert", Keys("ab cd", {Ins, CtrlLeft}), "ab cd", 3, false, 0},
        EditCase{"CtrlEndEndsInsert", Keys("ab", {Ins, CtrlEnd}), "ab", 2, false, 0},
        EditCase{"EscEndsInsert", Keys("ab", {Ins, Esc}), "", 0, false, 0},
        EditCase{"CtrlJEndsInsertAndDoesNothingElse", Keys("ab", {Ins, CtrlJ}), "ab", 2, false, 0},
        EditCase{"BackspaceDelTabKeepInsert", Keys("abc", {Left, Ins, Backspace, Del, Tab}), "a" + Text(7, ' '), 8,
                 true, 0},
        EditCase{"BellAndFunctionKeysKeepInsert", Keys("ab", {Ins, Up, F1}), "ab", 2, true, 1},
        // Keys without effect.
        EditCase{"FunctionKeysDoNothing", Keys("ab", {F1, F10, F11, F12, ShiftF1, CtrlF12}), "ab", 2, false, 0},
        EditCase{"BellKeysChangeNothing",
                 Keys("ab", {Left, Up, Down, PgUp, PgDn, CtrlHome, CtrlPgDn, AltX, Alt1, AltF4, AltF12, CtrlG, CtrlL}),
                 "ab", 1, false, 12},
        // 31 has no key of its own (typed by its code); a lone zero byte is no key text.
        EditCase{"UnnamedControlKeysEnterNothing",
                 Keys("ab", {CharacterKey(KeyCode::CtrlA), CharacterKey(KeyCode::CtrlT), CharacterKey(KeyCode::CtrlZ),
                             CharacterKey(31), CharacterKey(0), ShiftTab}),
                 "ab", 2, false, 6},
        EditCase{"MalformedKeyTextsEnterNothing", Keys("ab", {Text("\0", 1), Text("xy"), Text("\0HH", 3)}), "ab", 2,
                 false, 3}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Break and Enter are outcomes for the caller to act on; the line stays readable after both.
// Insert mode is switched on first so that the final check can show it has ended by the time Enter
// is done.
TEST(LineEditor, EnterAndBreakAreReportedNotEntered) {
  LineEditor editor;
  ApplyAll(editor, Keys("ab", {Ins}));
  EXPECT_EQ(editor.Apply(CtrlC), KeyOutcome::Break);
  EXPECT_EQ(editor.Line(), "ab");
  EXPECT_EQ(editor.Apply(Enter), KeyOutcome::Enter);
  EXPECT_EQ(editor.Line(), "ab");
  EXPECT_FALSE(editor.InsertMode());
}

// The line holds at most 255 bytes: every key that would make it longer is refused with the bell;
// keys that replace or remove still work.
TEST(LineEditor, FullLineRefusesGrowthOnly) {
  LineEditor editor;
  ApplyAll(editor, Keys(Text(255, 'a')));
  // The steps below depend on a line that is exactly full, so the test stops here if it is not.
  ASSERT_EQ(editor.Line().size(), 255u);

  // With the cursor at the end there is nothing to overwrite, so all three keys would add to the
  // line: a character, the blank that Right appends, and the one blank from 255 to the tab stop at
  // 256.
  EXPECT_EQ(editor.Apply("b"), KeyOutcome::Bell);
  EXPECT_EQ(editor.Apply(Right), KeyOutcome::Bell);
  EXPECT_EQ(editor.Apply(Tab), KeyOutcome::Bell);
  EXPECT_EQ(editor.Line(), Text(255, 'a'));
  EXPECT_EQ(editor.Cursor(), 255u);

  EXPECT_EQ(editor.Apply(Home), KeyOutcome::Applied);
  EXPECT_EQ(editor.Apply("x"), KeyOutcome::Applied);  // overwrite keeps the length
  EXPECT_EQ(editor.Apply(Ins), KeyOutcome::Applied);
  // The refused key leaves the cursor at 1 as well as the text, which the Backspace below relies
  // on.
  EXPECT_EQ(editor.Apply("y"), KeyOutcome::Bell);  // insert would grow it
  EXPECT_EQ(editor.Line(), "x" + Text(254, 'a'));
  EXPECT_EQ(editor.Cursor(), 1u);

  // Backspace removes the x before the cursor, leaving 254 bytes and the cursor at 0. It does not
  // end insert mode, so the y goes in before the remaining letters and the line is full again.
  EXPECT_EQ(editor.Apply(Backspace), KeyOutcome::Applied);
  EXPECT_EQ(editor.Apply("y"), KeyOutcome::Applied);  // room again
  EXPECT_EQ(editor.Line(), "y" + Text(254, 'a'));
}

// From 250 the next tab stop is 256, which takes six blanks. Five fit and the sixth is refused, so
// here Bell is returned although the line has changed; a caller must not take Bell to mean that
// nothing was entered.
TEST(LineEditor, TabNearTheLimitEntersWhatFitsThenRings) {
  LineEditor editor;
  ApplyAll(editor, Keys(Text(250, 'a')));
  EXPECT_EQ(editor.Apply(Tab), KeyOutcome::Bell);
  EXPECT_EQ(editor.Line(), Text(250, 'a') + Text(5, ' '));
  EXPECT_EQ(editor.Cursor(), 255u);
}

struct ValueCase {
  const char* name;
  Text line;
  std::optional<Text> value;  // nullopt: refused, the line is typed again
};
// Like the overload for EditCase, this must stay in the namespace of its type to be found.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }


class LineValues : public testing::TestWithParam<ValueCase> {};

// LineValue works on the text alone, so these cases need no editor and no keys.
TEST_P(LineValues, FollowTheValueRules) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(LineValue(c.line), c.value);
}

// Refused differs from an empty value: an empty line, a line of blanks and "" in quotes are all
// accepted and give an empty text.
const std::optional<Text> Refused = std::nullopt;

// Blanks around the value are dropped, and a comma outside quotes refuses the line. Quotes count
// only when one is the first character after the leading blanks: the value then runs to the next
// quote, with commas and blanks kept, and only blanks may follow it. So "a"b is refused, while say
// "hi" keeps its quotes. Without a closing quote the value runs to the end of the line, trailing
// blanks included. Only the space character is a blank here; \xff at either end stays.
INSTANTIATE_TEST_SUITE_P(
    Table, LineValues,
    testing::Values(ValueCase{"Empty", "", ""}, ValueCase{"BlanksOnly", "     ", ""},
                    ValueCase{"WordBetweenBlanks", "  word  ", "word"},
                    ValueCase{"InnerBlanksKept", "a b  c ", "a b  c"},
                    ValueCase{"CommaRefused", "one,two", Refused}, ValueCase{"TrailingCommaRefused", "one ,", Refused},
                    ValueCase{"LoneCommaRefused", "  ,", Refused},
                    ValueCase{"QuotedCommaKeptQuotesDropped", "\"one,two\"", "one,two"},
                    ValueCase{"QuotedWithBlanksAround", "   \"one, two\"   ", "one, two"},
                    ValueCase{"QuotedBlanksKept", "\"  padded  \"", "  padded  "},
                    ValueCase{"UnclosedQuoteRunsToEnd", "\"open, quote  ", "open, quote  "},
                    ValueCase{"LoneQuote", "\"", ""}, ValueCase{"EmptyQuotes", "\"\"", ""},
                    ValueCase{"TextAfterClosingQuoteRefused", "\"a\"b", Refused},
                    ValueCase{"CommaAfterClosingQuoteRefused", "\"a\" ,", Refused},
                    ValueCase{"QuotesInsideKept", "say \"hi\"", "say \"hi\""},
                    ValueCase{"BlanksAsFromTab", Text(8, ' ') + "x" + Text(7, ' '), "x"},
                    ValueCase{"NonBreakingSpaceIsNoBlank", "\xff" "a\xff", "\xff" "a\xff"},
                    ValueCase{"LongestLine", Text(255, 'z'), Text(255, 'z')}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvek
