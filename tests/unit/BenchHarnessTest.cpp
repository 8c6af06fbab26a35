// The benchmark counts bytes only where its screen check passes, so the check itself must be
// right: colours read back from the emulator in PC numbering, blanks compared by background
// only, the cursor compared only where it shows, and a model run that stays in step with the
// scripted session. Its lower bound for a step's bytes must never be above what a renderer sends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench/LowerBound.h"
#include "bench/ScreenState.h"
#include "console/ScreenGrid.h"
#include "terminal/TerminalRenderer.h"
#include "terminal/Cp437.h"
#include "bench/Session.h"
#include "bench/VtScreen.h"
#include "tests/unit/TempDir.h"

namespace tolvek::bench {
namespace {

struct ColourCase {
  const char* sgr;
  int foreground;
  int background;
};

class EmulatorColours : public testing::TestWithParam<ColourCase> {};

TEST_P(EmulatorColours, ReadBackInPcNumbering) {
  VtScreen vt;
  vt.Feed(std::string("\x1b[H") + GetParam().sgr + "X");
  const StateCell cell = vt.CellAt(1, 1);
  EXPECT_EQ(cell.ch, 'X');
  EXPECT_EQ(cell.foreground, GetParam().foreground);
  EXPECT_EQ(cell.background, GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, EmulatorColours,
    testing::Values(ColourCase{"\x1b[0m", 7, 0},               // the terminal's defaults count as 7 on 0
                    ColourCase{"\x1b[34m", 1, 0},              // ANSI blue is PC 1
                    ColourCase{"\x1b[31m", 4, 0},              // ANSI red is PC 4
                    ColourCase{"\x1b[33;46m", 6, 3},           // yellow is brown, cyan is 3
                    ColourCase{"\x1b[94m", 9, 0},              // bright blue
                    ColourCase{"\x1b[1;34m", 9, 0},            // bold as bright
                    ColourCase{"\x1b[38;5;12m", 9, 0},         // 256-colour index of a PC colour
                    ColourCase{"\x1b[38;5;200m", UnknownColour, 0},  // none of the sixteen
                    ColourCase{"\x1b[7;34;40m", 0, 1},         // reverse swaps the two
                    ColourCase{"\x1b[104m", 7, 9}));           // a bright background no PC cell has

TEST(ScreenComparison, BlanksDifferOnlyInTheirBackground) {
  ScreenState a = BlankScreen(), b = BlankScreen();
  b.At(3, 4).foreground = 12;  // a blank's foreground cannot be seen
  EXPECT_TRUE(Compare(a, b).Same());
  b.At(3, 4).background = 1;
  ScreenDifference d = Compare(a, b);
  EXPECT_EQ(d.colours, 1);
  EXPECT_EQ(d.firstRow, 3);
  EXPECT_EQ(d.firstColumn, 4);
  b = BlankScreen();
  a.At(5, 6).ch = 'x';
  b.At(5, 6).ch = 'x';
  b.At(5, 6).foreground = 12;
  EXPECT_EQ(Compare(a, b).colours, 1);
  b.At(5, 6).ch = 'y';
  EXPECT_EQ(Compare(a, b).characters, 1);
}

TEST(ScreenComparison, CursorPositionCountsOnlyWhenShown) {
  ScreenState a = BlankScreen(), b = BlankScreen();
  a.cursorVisible = b.cursorVisible = 0;
  b.cursorRow = 9;
  EXPECT_TRUE(Compare(a, b).Same());
  a.cursorVisible = b.cursorVisible = 1;
  EXPECT_TRUE(Compare(a, b).cursor);
  b.cursorRow = a.cursorRow;
  b.cursorVisible = 0;
  EXPECT_TRUE(Compare(a, b).cursor);
}

TEST(ScreenComparison, EmulatorShowsWhatWasWrittenAndWhereTheCursorIs) {
  VtScreen vt;
  vt.Feed("\x1b[?25l\x1b[2;3H\xe2\x94\x80\xe2\x96\xa0");
  ScreenState want = BlankScreen();
  want.cursorVisible = 0;
  want.At(2, 3).ch = Cp437ToUnicode(0xC4);
  want.At(2, 4).ch = Cp437ToUnicode(0xFE);
  EXPECT_TRUE(Compare(want, vt.Snapshot()).Same()) << Compare(want, vt.Snapshot()).Describe(want, vt.Snapshot());
  vt.Feed("\x1b[?25h");
  want.cursorVisible = 1;
  want.cursorRow = 2;
  want.cursorColumn = 5;
  EXPECT_TRUE(Compare(want, vt.Snapshot()).Same()) << Compare(want, vt.Snapshot()).Describe(want, vt.Snapshot());
}

TEST(EmulatorState, PenAndDefaultColoursAsTheProgramLeftThem) {
  VtScreen vt;
  EXPECT_TRUE(vt.PenIsPlain());
  EXPECT_EQ(vt.CellsOnDefaultColours(), Rows * Columns);
  vt.Feed("\x1b[37;40m\x1b[2J");  // explicit light grey on black, and the screen erased in it
  EXPECT_FALSE(vt.PenIsPlain());
  EXPECT_EQ(vt.CellsOnDefaultColours(), 0);
  vt.Feed("\x1b[0mA");  // a character in the terminal's own colours
  EXPECT_TRUE(vt.PenIsPlain());
  EXPECT_EQ(vt.CellsOnDefaultColours(), 1);
  vt.Feed("\x1b[1m");
  EXPECT_FALSE(vt.PenIsPlain());
}

TEST(Cp437, GlyphsOfTheProgramsOwnCharacters) {
  EXPECT_EQ(Cp437ToUnicode(' '), 0x20u);
  EXPECT_EQ(Cp437ToUnicode('A'), 0x41u);
  EXPECT_EQ(Cp437ToUnicode(0xC4), 0x2500u);  // ─
  EXPECT_EQ(Cp437ToUnicode(0xDA), 0x250Cu);  // ┌
  EXPECT_EQ(Cp437ToUnicode(0xD9), 0x2518u);  // ┘
  EXPECT_EQ(Cp437ToUnicode(0xFE), 0x25A0u);  // ■
  EXPECT_EQ(Cp437ToUnicode(0xE1), 0x00DFu);  // ß
  EXPECT_EQ(Cp437ToUnicode(0x84), 0x00E4u);  // ä
  EXPECT_EQ(Cp437ToUnicode(0x7F), 0x2302u);  // ⌂
}

TEST(EmulatorKeys, FollowTheTerminalsCursorKeyMode) {
  VtScreen vt;
  EXPECT_EQ(vt.KeyBytes(Key{Key::Down}), "\x1b[B");
  vt.Feed("\x1b[?1h");  // application cursor keys
  EXPECT_EQ(vt.KeyBytes(Key{Key::Down}), "\x1bOB");
  EXPECT_EQ(vt.KeyBytes(Key{Key::Enter}), "\r");
  EXPECT_EQ(vt.KeyBytes(Key{Key::CtrlU}), "\x15");
  EXPECT_EQ(vt.PasteBytes("ab"), "ab");
  vt.Feed("\x1b[?2004h");  // bracketed paste
  EXPECT_EQ(vt.PasteBytes("ab"), "\x1b[200~ab\x1b[201~");
}

class ModelRunTest : public InTempDir {};

std::string Row(const ScreenState& s, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) AppendUtf8(text, s.At(row, c).ch);
  return text;
}

TEST_F(ModelRunTest, OneScreenPerStepStartingWithTheFirstFrame) {
  const std::vector<Step> steps = {{"start", StepKind::Start, {}, false},
                                   {"Enter", StepKind::Other, {Key{Key::Enter}}, false},
                                   {"any key", StepKind::Other, {Key{Key::Character, ' '}}, false}};
  const ModelRun run = RunModel(steps, dir_.string());
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(Row(run.screens[0], 7, 14, 15), " Introduction  ");
  EXPECT_EQ(run.screens[0].At(7, 15).background, 1);
  EXPECT_EQ(Row(run.screens[1], 4, 32, 14), " Introduction ");
  EXPECT_EQ(Row(run.screens[2], 7, 55, 3), "Yes");
  EXPECT_EQ(run.wroteFile, (std::vector<bool>{false, false, false}));
}

TEST_F(ModelRunTest, ScriptedSessionFillsEveryFormAndQuits) {
  const std::vector<Step> steps = ScriptedSession();
  const ModelRun run = RunModel(steps, dir_.string());
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.screens.size(), steps.size());
  for (const char* title : {"Personal Information", "Site-Op Information", "BBS-Op Information",
                            "Artist Information", "Coder Information", "Courier Information",
                            "Cracker Information", "Supplier Information", "WebMaster Information"})
    EXPECT_NE(run.applicationFile.find(std::string(title) + "\r\n"), std::string::npos) << title;
  // The redo keeps only the second pass, and the paste arrives whole.
  EXPECT_NE(run.applicationFile.find("Dark Pier2"), std::string::npos);
  EXPECT_EQ(run.applicationFile.find("Dark Pier\r\n"), std::string::npos);
  EXPECT_NE(run.applicationFile.find("over the lazy dog. The quick brown fox jumps over\r\n"), std::string::npos);
  EXPECT_NE(run.applicationFile.find("Coded by Marlquin"), std::string::npos);
  // The form's first field is where the latency keys are typed.
  EXPECT_TRUE(run.screens[4].cursorVisible);
  EXPECT_EQ(run.screens[4].cursorRow, 8);
  EXPECT_EQ(run.screens[4].cursorColumn, 36);
}

// A terminal that ignores REP: the repeats are dropped, wherever the reads split the bytes, and
// the screen shows only the glyphs themselves.
TEST(TerminalWithoutRep, DropsRepeatsSplitAcrossFeeds) {
  const std::string bytes = "\x1b[Hab\x1b[5bc\x1b[bd\x1b[31me";
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    VtScreen vt(false);
    vt.Feed(std::string_view(bytes).substr(0, split));
    vt.Feed(std::string_view(bytes).substr(split));
    std::string row;
    for (int c = 1; c <= 6; ++c) row += static_cast<char>(vt.CellAt(1, c).ch);
    EXPECT_EQ(row, "abcde ") << "split at " << split;
  }
  VtScreen repeating;
  repeating.Feed("\x1b[Hab\x1b[2bc");
  EXPECT_EQ(repeating.CellAt(1, 4).ch, static_cast<std::uint32_t>('b'));
}

// The lower bound on small steps whose least bytes are plain to see.
struct BoundCase {
  const char* name;
  void (*change)(ScreenState&);
  StateCell pen;
  bool repeats;
  long long bound;
  bool fresh = false;  // nothing printed before: no REP of an earlier glyph
};
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

void PutText(ScreenState& s, int row, int column, const std::string& text, int foreground = 7, int background = 0) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    StateCell& cell = s.At(row, column + static_cast<int>(i));
    cell.ch = static_cast<unsigned char>(text[i]);
    cell.foreground = static_cast<std::uint8_t>(foreground);
    cell.background = static_cast<std::uint8_t>(background);
  }
}

StateCell PenOf(int foreground, int background) {
  StateCell pen;
  pen.foreground = static_cast<std::uint8_t>(foreground);
  pen.background = static_cast<std::uint8_t>(background);
  return pen;
}

class LowerBoundOfAStep : public testing::TestWithParam<BoundCase> {};

TEST_P(LowerBoundOfAStep, CountsWhatNoRendererCanLeaveOut) {
  const BoundCase& c = GetParam();
  const ScreenState before = BlankScreen();
  ScreenState after = before;
  c.change(after);
  EXPECT_EQ(LowerBound(before, after, c.pen, c.repeats, c.fresh), c.bound);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LowerBoundOfAStep,
    testing::Values(
        BoundCase{"NothingChanged", [](ScreenState&) {}, PenOf(7, 0), true, 0},
        BoundCase{"OneCharacterInThePen", [](ScreenState& s) { PutText(s, 8, 36, "x"); }, PenOf(7, 0), true, 1},
        // Each letter a byte, the unchanged cell between a byte to cross, one SGR of 4 or more.
        BoundCase{"LettersAroundAnUnchangedCell", [](ScreenState& s) { PutText(s, 8, 36, "ab c", 15); }, PenOf(7, 0),
                  true, 3 + 1 + 4},
        BoundCase{"BackToTheTerminalsOwnColours", [](ScreenState& s) { PutText(s, 8, 36, "ab", 7); }, PenOf(15, 1),
                  true, 2 + 3},
        // A run of one letter: with REP the letter once (other runs of it a byte each), without
        // REP every cell.
        BoundCase{"RunWithRep", [](ScreenState& s) { PutText(s, 3, 1, std::string(30, 'q')); }, PenOf(7, 0), true, 1,
                  true},
        // On a terminal that printed before, a REP may repeat the glyph printed last.
        BoundCase{"RunWithRepOfAnEarlierGlyph", [](ScreenState& s) { PutText(s, 3, 1, std::string(30, 'q')); },
                  PenOf(7, 0), true, 0},
        BoundCase{"RunWithoutRep", [](ScreenState& s) { PutText(s, 3, 1, std::string(30, 'q')); }, PenOf(7, 0), false, 30},
        BoundCase{"TwoRunsWithRep", [](ScreenState& s) { PutText(s, 3, 1, "qqqq--qqqq"); }, PenOf(7, 0), true,
                  1 + 1 + 1, true},
        // Blanks on a background: an erase (3) or a byte each, and a pen of that background.
        BoundCase{"BlanksOnABackground", [](ScreenState& s) { PutText(s, 5, 1, std::string(20, ' '), 7, 1); },
                  PenOf(7, 0), true, 3 + 4},
        BoundCase{"TwoBlanksOnABackground", [](ScreenState& s) { PutText(s, 5, 1, "  ", 7, 1); }, PenOf(7, 1), true, 2},
        BoundCase{"CursorHidden", [](ScreenState& s) { s.cursorVisible = 0; }, PenOf(7, 0), true, 6}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// The program's renderer on random frames (texts, runs of box-drawing glyphs, coloured blanks, the
// cursor shown and hidden), with and without REP: each frame's bytes, replayed, give the screen,
// and never fall below the bound from the screen and pen before it.
TEST(LowerBoundOfAStep, NeverAboveWhatTheRendererSends) {
  for (bool repeats : {false, true}) {
    SCOPED_TRACE(repeats ? "with REP" : "without REP");
    std::mt19937 random(repeats ? 7 : 11);
    RendererOptions options;
    options.repeatGlyphs = repeats;
    TerminalRenderer renderer(options);
    VtScreen vt(repeats);
    ScreenGrid grid;
    CursorView cursor;
    const std::uint8_t glyphs[] = {'a', 'b', ' ', '.', 0xC4, 0xCD, 0xB3, 0xDB, 0xFE};
    for (int frame = 0; frame < 150; ++frame) {
      const int edits = frame == 0 ? 60 : 1 + static_cast<int>(random() % 8);
      for (int e = 0; e < edits; ++e) {
        grid.SetColours(static_cast<int>(random() % 32), static_cast<int>(random() % 8));
        grid.MoveCursor(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80));
        const int length = 1 + static_cast<int>(random() % 30);
        const bool run = random() % 2 == 0;
        Text text;
        for (int i = 0; i < length; ++i)
          text += static_cast<char>(glyphs[run ? frame % 9 : random() % 9]);
        const int room = ScreenColumns + 1 - grid.CursorColumn();
        if (static_cast<int>(text.size()) > room) text.resize(static_cast<std::size_t>(room));
        grid.Print(text, PrintEnding::Stay, false);
      }
      cursor = CursorView{random() % 2 == 0, CursorShape::Underline, 1 + static_cast<int>(random() % 25),
                          1 + static_cast<int>(random() % 80)};
      const ScreenState before = frame == 0 ? BlankScreen() : vt.Snapshot();
      const StateCell pen = vt.Pen();
      const std::string bytes = renderer.Frame(grid, cursor);
      vt.Feed(bytes);
      const ScreenState after = vt.Snapshot();
      ASSERT_GE(static_cast<long long>(bytes.size()), LowerBound(before, after, pen, repeats, frame == 0))
          << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace tolvek::bench
