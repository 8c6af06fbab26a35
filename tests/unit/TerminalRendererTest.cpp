// The renderer: every frame it sends, replayed through a real terminal emulator (libvterm),
// must leave exactly the new grid on the emulator's screen; and the shortcuts must be short.
#include "terminal/TerminalRenderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "terminal/Cp437.h"

namespace tolvek {
namespace {

// A terminal emulator that the renderer's bytes are replayed into.
class Emulator {
 public:
  explicit Emulator(int columns = ScreenColumns) : columns_(columns) {
    vt_ = vterm_new(ScreenRows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &Emulator::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // What the emulator has answered (to a cursor position query) since the last call.
  std::string Answer() {
    char buffer[256];
    const std::size_t n = vterm_output_read(vt_, buffer, sizeof buffer);
    return std::string(buffer, n);
  }
  // The row's text, each glyph as the code page 437 code it shows (ASCII as itself), the rest '?'.
  std::string RowText(int row) const {
    std::string text;
    for (int c = 1; c <= columns_; ++c) {
      const uint32_t ch = CellAt(row, c).chars[0];
      char code = ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
      for (int k = 0x80; k < 0x100; ++k)
        if (Cp437ToUnicode(static_cast<std::uint8_t>(k)) == ch) code = static_cast<char>(k);
      text += code;
    }
    return text;
  }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool cursorVisible = true;
  int cursorShape = 0;
  bool cursorBlink = false;
  int columns_;

 private:
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink = value->boolean;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

std::string CodePoint(uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

int PaletteIndex(int pcColour) { return pcColour < 8 ? AnsiColour(pcColour) : 8 + AnsiColour(pcColour - 8); }

bool HasDefaultColours(VTermScreenCell cell) {
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

bool IsIndexed(const VTermColor& colour, int index) {
  return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == index;
}

// Compares the emulator's screen with the grid: glyph, background, and for visible glyphs the
// foreground and blinking. Reports the first difference.
testing::AssertionResult ShowsGrid(const Emulator& emulator, const ScreenGrid& grid, bool utf8 = true) {
  for (int r = 1; r <= ScreenRows; ++r) {
    for (int c = 1; c <= ScreenColumns; ++c) {
      const Cell& want = grid.At(r, c);
      const VTermScreenCell got = emulator.CellAt(r, c);
      const uint32_t ch = got.chars[0];
      auto where = [&] { return "row " + std::to_string(r) + " column " + std::to_string(c) + ": "; };
      if (IsBlankGlyph(want.code)) {
        if (ch != 0 && ch != ' ' && ch != 0xA0) return testing::AssertionFailure() << where() << "blank expected, got " << CodePoint(ch);
      } else {
        const uint32_t expected = utf8 ? Cp437ToUnicode(want.code) : static_cast<unsigned char>(AsciiStandIn(want.code));
        if (ch != expected) return testing::AssertionFailure() << where() << CodePoint(expected) << " expected, got " << CodePoint(ch);
        if (!IsIndexed(got.fg, PaletteIndex(want.foreground)))
          return testing::AssertionFailure() << where() << "foreground " << int(want.foreground) << " expected";
        if (bool(got.attrs.blink) != want.blink) return testing::AssertionFailure() << where() << "blink differs";
      }
      if (!IsIndexed(got.bg, AnsiColour(want.background)))
        return testing::AssertionFailure() << where() << "background " << int(want.background) << " expected";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ShowsCursor(const Emulator& emulator, const CursorView& cursor) {
  if (emulator.cursorVisible != cursor.visible) return testing::AssertionFailure() << "cursor visibility differs";
  if (!cursor.visible) return testing::AssertionSuccess();
  const VTermPos pos = emulator.Cursor();
  if (pos.row != cursor.row - 1 || pos.col != std::min(cursor.column, ScreenColumns) - 1)
    return testing::AssertionFailure() << "cursor at " << pos.row + 1 << "," << pos.col + 1 << ", expected "
                                       << cursor.row << "," << cursor.column;
  const int shape = cursor.shape == CursorShape::Underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE : VTERM_PROP_CURSORSHAPE_BLOCK;
  if (emulator.cursorShape != shape) return testing::AssertionFailure() << "cursor shape differs";
  return testing::AssertionSuccess();
}

void Put(ScreenGrid& grid, int row, int column, const Text& text, int foreground = 7, int background = 0) {
  grid.SetColours(foreground, background);
  grid.MoveCursor(row, column);
  grid.Print(text, PrintEnding::Stay, false);
}

// A screen like the program's: a double frame, a title, a highlighted item, an instruction.
void Framed(ScreenGrid& grid) {
  grid.SetColours(7, 0);
  grid.Clear();
  Put(grid, 1, 1, "\xc9" + Text(78, '\xcd') + "\xbb", 9);
  for (int r = 2; r <= 23; ++r) {
    Put(grid, r, 1, "\xba", 9);
    Put(grid, r, 80, "\xba", 9);
  }
  Put(grid, 24, 1, "\xc8" + Text(78, '\xcd') + "\xbc", 9);
  Put(grid, 2, 3, "Tolvek '97 \xfe Application Generator V1.0\xe1" "2", 15);
  Put(grid, 5, 10, "  Personal Info  ", 15, 1);
  Put(grid, 22, 3, "Use the arrow keys and Enter ", 14);
}

using Step = std::function<void(ScreenGrid&, CursorView&)>;

// Each step changes the grid and is presented as one frame; the last frame's size is checked.
struct FrameCase {
  const char* name;
  std::vector<Step> steps;
  int maxBytes;  // bytes the last frame may take; -1 when only the result counts
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class RendererFrames : public testing::TestWithParam<FrameCase> {};

// Each case runs on a terminal without REP and on one that repeats glyphs; REP may only make
// the frames shorter.
TEST_P(RendererFrames, ReplayedFrameShowsTheNewGrid) {
  const FrameCase& c = GetParam();
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "with REP" : "without REP");
    ScreenGrid grid;
    CursorView cursor;
    RendererOptions options;
    options.repeatGlyphs = repeat;
    TerminalRenderer renderer(options);
    Emulator emulator;
    std::string bytes;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i](grid, cursor);
      bytes = renderer.Frame(grid, cursor);
      if (!repeat) {
        ASSERT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*b"))) << "REP sent";
      }
      emulator.Write(bytes);
      ASSERT_TRUE(ShowsGrid(emulator, grid)) << "frame " << i;
      ASSERT_TRUE(ShowsCursor(emulator, cursor)) << "frame " << i;
    }
    if (c.maxBytes >= 0) {
      EXPECT_LE(static_cast<int>(bytes.size()), c.maxBytes) << testing::PrintToString(bytes);
    }
  }
}

void Nothing(ScreenGrid&, CursorView&) {}
void FramedScreen(ScreenGrid& g, CursorView&) { Framed(g); }
void Prompt(ScreenGrid& g, CursorView& cursor) {
  Put(g, 22, 3, "Handle : ", 7);
  cursor = CursorView{true, CursorShape::Underline, 22, 12};
}

// A menu like the program's: item names, and two columns of Yes/No in another colour.
void Menu(ScreenGrid& g, CursorView&) {
  Framed(g);
  for (int r = 7; r <= 17; ++r) {
    Put(g, r, 15, "Item " + std::to_string(r), 7);
    Put(g, r, 43, r < 9 ? "Yes" : "No", 15);
    Put(g, r, 56, "No", 15);
  }
}
// The highlight moves from one menu row to the next.
Step Highlight(int from, int to) {
  return [from, to](ScreenGrid& g, CursorView&) {
    Put(g, from, 14, " Item " + std::to_string(from) + "    ", 7, 0);
    Put(g, to, 14, " Item " + std::to_string(to) + "    ", 15, 1);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Table, RendererFrames,
    testing::Values(
        FrameCase{"FromBlankToFramed", { Nothing, FramedScreen}, -1},
        FrameCase{"NothingChangedSendsNothing", { FramedScreen, Nothing}, 0},
        FrameCase{"OneCharacter", { FramedScreen, [](ScreenGrid& g, CursorView&) { Put(g, 12, 40, "x", 7); }}, 14},
        // The cursor stays at the editing point, so an echoed character is one byte.
        FrameCase{"EchoIsOneByte", { FramedScreen, Prompt,
                  [](ScreenGrid& g, CursorView& cursor) {
                    Put(g, 22, 12, "N", 7);
                    cursor.column = 13;
                  }},
                  1},
        // A frame that drew away from the cursor ends in the grid's colours, which the first
        // typed character then needs: no SGR before it.
        FrameCase{"FirstCharacterAfterARedrawIsOneByte", { FramedScreen,
                  [](ScreenGrid& g, CursorView& cursor) {
                    Put(g, 8, 3, "Handle          :", 10);
                    Put(g, 20, 3, "Enter the name you go by.", 12);
                    g.SetColours(15, 0);
                    cursor = CursorView{true, CursorShape::Underline, 8, 36};
                  },
                  [](ScreenGrid& g, CursorView& cursor) {
                    Put(g, 8, 36, "M", 15);
                    cursor.column = 37;
                  }},
                  1},
        FrameCase{"BackspaceAtEditingPoint", { FramedScreen, [](ScreenGrid& g, CursorView& cursor) {
                    Prompt(g, cursor);
                    Put(g, 22, 12, "Nig", 7);
                    cursor.column = 15;
                  },
                  [](ScreenGrid& g, CursorView& cursor) {
                    Put(g, 22, 14, " ", 7);
                    cursor.column = 14;
                  }},
                  3},
        FrameCase{"InsertModeShape", { FramedScreen, Prompt, [](ScreenGrid&, CursorView& cursor) { cursor.shape = CursorShape::Block; }}, 8},
        FrameCase{"CursorHiddenAgain", { FramedScreen, Prompt, [](ScreenGrid&, CursorView& cursor) { cursor.visible = false; }}, 6},
        FrameCase{"CursorPastTheEndShowsInColumn80", { FramedScreen,
                  [](ScreenGrid& g, CursorView& cursor) {
                    Put(g, 10, 71, "0123456789", 7);
                    cursor = CursorView{true, CursorShape::Underline, 10, 81};
                  }},
                  -1},
        FrameCase{"CursorAtBottomRight", { FramedScreen,
                  [](ScreenGrid&, CursorView& cursor) { cursor = CursorView{true, CursorShape::Block, 25, 80}; }}, -1},
        // Blanks whose foreground alone changes look the same: nothing to send.
        FrameCase{"InvisibleForegroundChange", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) { Put(g, 15, 2, Text(78, ' '), 12, 0); }}, 0},
        FrameCase{"ColoursOnly", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) { Put(g, 2, 3, "Tolvek '97 \xfe Application Generator V1.0\xe1" "2", 11, 4); }}, -1},
        FrameCase{"BlinkOnAndOff", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    Put(g, 8, 5, "blinking", 20, 0);
                    Put(g, 8, 20, "steady", 7, 0);
                  }},
                  -1},
        FrameCase{"AllColourPairs", { Nothing,
                  [](ScreenGrid& g, CursorView&) {
                    for (int bg = 0; bg < 8; ++bg)
                      for (int fg = 0; fg < 32; ++fg) Put(g, 3 + bg * 2 + fg / 16, 1 + (fg % 16) * 3, "Ab", fg, bg);
                  }},
                  -1},
        FrameCase{"AllCodes", { Nothing,
                  [](ScreenGrid& g, CursorView&) {
                    for (int code = 0; code < 256; ++code) Put(g, 2 + code / 64, 1 + code % 64, Text(1, char(code)), 14, 1);
                  }},
                  -1},
        // A text erased by printing blanks over it: erase to end of line.
        FrameCase{"BlankTailErased", { [](ScreenGrid& g, CursorView&) { Put(g, 22, 3, Text(75, 'w'), 7); },
                  [](ScreenGrid& g, CursorView&) { Put(g, 22, 3, Text(78, ' '), 7); }}, 10},
        // Inside the frame the blank run ends before the border: erased with ECH, border kept.
        FrameCase{"BlankRunInsideTheFrame", { FramedScreen, [](ScreenGrid& g, CursorView&) { Put(g, 10, 3, Text(70, 'w'), 7); },
                  [](ScreenGrid& g, CursorView&) { Put(g, 10, 3, Text(70, ' '), 7); }}, 12},
        FrameCase{"BlankTailInAnotherBackground", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) { Put(g, 25, 30, Text(51, ' '), 7, 1); }}, 20},
        FrameCase{"RowEndsAndBottomRightCell", { Nothing,
                  [](ScreenGrid& g, CursorView&) {
                    for (int r = 1; r <= 25; ++r) Put(g, r, 80, "\xdb", r % 16);
                    Put(g, 25, 1, "bottom row", 10);
                  }},
                  -1},
        FrameCase{"AfterColumn80TheNextRowStartsRight", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    Put(g, 6, 79, "ab", 7);
                    Put(g, 7, 1, "c", 7);
                    Put(g, 7, 3, "d", 7);
                  }},
                  -1},
        FrameCase{"Scrolled", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    g.MoveCursor(24, 1);
                    g.LineEnd();
                    g.LineEnd();
                  }},
                  -1},
        FrameCase{"ClearedToNewBackground", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    g.SetColours(7, 4);
                    g.Clear();
                  }},
                  -1},
        // Each colour's texts in turn, down a column with LF and BS (1074 bytes are the frame).
        // 1158 bytes of drawing, and the SGR (5 bytes) that leaves the grid's colours set for
        // the next change.
        FrameCase{"MenuFirstFrame", {Menu}, 1163},
        // After a screenful, the first move of the highlight costs no more than a later one (43
        // bytes, the last of HighlightDownAndUp): the menu frame ends in the colours the program
        // draws its items in (48 bytes when it ended in those of its last row).
        FrameCase{"FirstHighlightMoveAfterTheMenu", {[](ScreenGrid& g, CursorView& cursor) {
                    Menu(g, cursor);
                    Highlight(7, 7)(g, cursor);
                    g.SetColours(7, 0);
                  },
                  Highlight(7, 8)}, 43},
        // The row already in the terminal's colours comes first, whichever way the highlight goes.
        FrameCase{"HighlightDownAndUp", {Menu, Highlight(7, 7), Highlight(7, 8), Highlight(8, 9), Highlight(9, 8)}, 51},
        // Glyphs of one colour on both sides of a row end: the wrap after column 80 is the move.
        FrameCase{"ColumnEightyAndColumnOne", {Menu, [](ScreenGrid& g, CursorView&) {
                    for (int r = 3; r <= 12; ++r) {
                      Put(g, r, 80, "x", 7);
                      Put(g, r + 1, 1, "y", 7);
                    }
                  }},
                  14 + 9 * 7},  // CUP, SGR, "xy", then CHA 80 and "xy" for each further row
        // The same with a colour change between them: the SGR is never sent while a wrap is due.
        FrameCase{"ColumnEightyThenAnotherColour", {Menu, [](ScreenGrid& g, CursorView&) {
                    Put(g, 5, 80, "x", 7);
                    Put(g, 6, 1, "y", 12, 3);
                  }},
                  -1},
        // A run of one glyph up to column 79, then the border in column 80: with REP the run
        // must not leave the cursor waiting to wrap (libvterm 0.1 does after a REP to 79).
        FrameCase{"RunUpToColumn79", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    Put(g, 10, 60, Text(20, '='), 7);
                    Put(g, 11, 2, Text(78, '\xc4'), 8);
                  }},
                  -1},
        FrameCase{"ScatteredChanges", { FramedScreen,
                  [](ScreenGrid& g, CursorView&) {
                    Put(g, 3, 70, "r", 7);
                    Put(g, 4, 5, "l", 7);
                    Put(g, 4, 7, "m", 7);
                    Put(g, 2, 60, "u", 7);
                    Put(g, 20, 40, "d", 7);
                    Put(g, 20, 38, "b", 7);
                  }},
                  -1}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Frames of random changes: whatever mix of moves, colours and erases the renderer picks, the
// emulator must end up showing the grid after every frame.
TEST(TerminalRendererTest, RandomFramesAlwaysReproduceTheGrid) {
  RendererOptions plain{true, false, false, ScreenColumns};
  RendererOptions repeating;
  repeating.repeatGlyphs = true;
  RendererOptions repeatingAscii = plain;
  repeatingAscii.utf8 = false;
  repeatingAscii.repeatGlyphs = true;
  for (RendererOptions options : {RendererOptions{}, plain, repeating, repeatingAscii}) {
    TerminalRenderer renderer(options);
    Emulator emulator;
    ScreenGrid grid;
    CursorView cursor;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    for (int frame = 0; frame < 60; ++frame) {
      for (int change = next(40); change > 0; --change) {
        const int row = 1 + next(25), column = 1 + next(80), length = 1 + next(frame % 3 == 0 ? 80 : 6);
        const int code = next(4) == 0 ? ' ' : next(256);
        Put(grid, row, column, Text(static_cast<std::size_t>(std::min(length, 81 - column)), static_cast<char>(code)),
            next(32), next(8));
      }
      cursor = CursorView{next(2) == 0, next(2) == 0 ? CursorShape::Underline : CursorShape::Block, 1 + next(25),
                          1 + next(81)};
      const std::string bytes = renderer.Frame(grid, cursor);
      if (!options.lineFeedMovesDown) {
        ASSERT_EQ(bytes.find('\n'), std::string::npos);
      }
      if (!options.eraseUsesBackground) {
        ASSERT_EQ(bytes.find("\x1b[K"), std::string::npos);
        ASSERT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]+X"))) << "ECH without bce";
      }
      if (!options.repeatGlyphs) {
        ASSERT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*b"))) << "REP sent";
      }
      emulator.Write(bytes);
      ASSERT_TRUE(ShowsGrid(emulator, grid, options.utf8)) << "frame " << frame << " repeat " << options.repeatGlyphs << testing::PrintToString(bytes);
      ASSERT_TRUE(ShowsCursor(emulator, cursor)) << "frame " << frame;
    }
  }
}

// On a terminal that repeats glyphs, runs of one glyph (the frame's edges, blank stretches in a
// colour) go as one glyph and a REP.
TEST(TerminalRendererTest, RepeatShortensRunsOfOneGlyph) {
  ScreenGrid grid;
  Framed(grid);
  CursorView cursor;
  RendererOptions options;
  const std::string plain = TerminalRenderer(options).Frame(grid, cursor);
  options.repeatGlyphs = true;
  TerminalRenderer renderer(options);
  const std::string repeated = renderer.Frame(grid, cursor);
  EXPECT_NE(repeated.find("\xe2\x95\x90\x1b[76b\xe2\x95\x90"), std::string::npos) << testing::PrintToString(repeated);
  EXPECT_LT(repeated.size(), plain.size() - 400) << repeated.size() << " against " << plain.size();
  Emulator emulator;
  emulator.Write(repeated);
  EXPECT_TRUE(ShowsGrid(emulator, grid));
  // A run too short to gain (two ASCII letters) is written out.
  Put(grid, 12, 20, "aa", 7);
  EXPECT_EQ(renderer.Frame(grid, cursor).find('b'), std::string::npos);
}

// A program before this one left the terminal in odd modes: insert mode, origin mode inside a
// scroll region, the DEC line-drawing set in G0 and shifted out to G1, autowrap off. The first
// frame copes.
TEST(TerminalRendererTest, FirstFrameResetsModesAnotherProgramLeftBehind) {
  TerminalRenderer renderer;
  Emulator emulator;
  emulator.Write("\x1b[4h\x1b[5;20r\x1b[?6h\x1b(0\x1b)0\x0e\x1b[?7l");
  ScreenGrid grid;
  Framed(grid);
  Put(grid, 12, 10, "plain letters qx", 7);
  emulator.Write(renderer.Frame(grid, CursorView{true, CursorShape::Underline, 25, 80}));
  EXPECT_TRUE(ShowsGrid(emulator, grid));
  EXPECT_TRUE(ShowsCursor(emulator, CursorView{true, CursorShape::Underline, 25, 80}));
}

// The wrap after column 80 stands for a move only where the output is the terminal and its
// width is 80: a redirected output may be shown on any width, a wider window does not wrap there.
TEST(TerminalRendererTest, WrapIsAMoveOnlyOnAMeasuredEightyColumnTerminal) {
  RendererOptions redirected;
  redirected.lineFeedMovesDown = false;
  RendererOptions wide;
  wide.terminalColumns = 100;
  for (const RendererOptions& options : {RendererOptions{}, redirected, wide}) {
    TerminalRenderer renderer(options);
    Emulator emulator(options.terminalColumns);
    ScreenGrid grid;
    Framed(grid);
    emulator.Write(renderer.Frame(grid, CursorView{}));
    Put(grid, 5, 80, "x", 7);
    Put(grid, 6, 1, "y", 7);
    const std::string bytes = renderer.Frame(grid, CursorView{});
    emulator.Write(bytes);
    EXPECT_TRUE(ShowsGrid(emulator, grid));
    const bool wraps = bytes.find("xy") != std::string::npos;
    EXPECT_EQ(wraps, options.lineFeedMovesDown && options.terminalColumns == ScreenColumns) << testing::PrintToString(bytes);
  }
}

// Without bce (GNU screen as configured by default) a clear leaves the terminal's own
// background: the first frame must then paint the black cells itself.
TEST(TerminalRendererTest, WithoutBceTheFirstFramePaintsTheBlackBlanks) {
  RendererOptions options;
  options.eraseUsesBackground = false;
  TerminalRenderer renderer(options);
  Emulator emulator;
  ScreenGrid grid;
  Framed(grid);
  Put(grid, 25, 1, Text(80, ' '), 7, 4);
  const std::string bytes = renderer.Frame(grid, CursorView{});
  // The emulator erases in the current background; a terminal without bce erases in its default.
  const std::size_t clear = bytes.find("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  emulator.Write(bytes.substr(0, clear) + "\x1b[49m\x1b[2J\x1b[40m" + bytes.substr(clear + 4));
  EXPECT_TRUE(ShowsGrid(emulator, grid));
  EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos);
}

TEST(TerminalRendererTest, AsciiStandInsWhenTheLocaleIsNotUtf8) {
  RendererOptions options;
  options.utf8 = false;
  TerminalRenderer renderer(options);
  Emulator emulator;
  ScreenGrid grid;
  Framed(grid);
  for (int code = 0; code < 256; ++code) Put(grid, 10 + code / 64, 10 + code % 64, Text(1, char(code)), 7);
  const std::string bytes = renderer.Frame(grid, CursorView{});
  for (char c : bytes) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  emulator.Write(bytes);
  EXPECT_TRUE(ShowsGrid(emulator, grid, false));
  EXPECT_EQ(AsciiStandIn(0xC9), '+');
  EXPECT_EQ(AsciiStandIn(0xCD), '-');
  EXPECT_EQ(AsciiStandIn(0xBA), '|');
  EXPECT_EQ(AsciiStandIn(0xFE), '#');
  EXPECT_EQ(AsciiStandIn(0xE1), '?');
}

TEST(TerminalRendererTest, WiderTerminalKeepsTheAreaRightOfTheGridBlack) {
  RendererOptions options;
  options.terminalColumns = 100;
  TerminalRenderer renderer(options);
  Emulator emulator(100);
  ScreenGrid grid;
  Framed(grid);
  emulator.Write(renderer.Frame(grid, CursorView{}));
  Put(grid, 25, 20, Text(61, ' '), 7, 2);  // a green tail: EL would paint beyond column 80
  Put(grid, 23, 5, Text(76, ' '), 7, 0);
  emulator.Write(renderer.Frame(grid, CursorView{}));
  EXPECT_TRUE(ShowsGrid(emulator, grid));
  for (int r = 1; r <= ScreenRows; ++r)
    for (int c = 81; c <= 100; ++c) ASSERT_TRUE(IsIndexed(emulator.CellAt(r, c).bg, 0)) << r << "," << c;
}

TEST(TerminalRendererTest, ColoursAreKeptBetweenFramesAndOneSgrCarriesAllChanges) {
  TerminalRenderer renderer;
  ScreenGrid grid;
  Put(grid, 1, 1, "a", 7);
  renderer.Frame(grid, CursorView{});
  Put(grid, 1, 2, "b", 7);
  EXPECT_EQ(renderer.Frame(grid, CursorView{}), "b");  // same colours: no SGR at all
  Put(grid, 1, 3, "c", 30, 1);
  EXPECT_EQ(renderer.Frame(grid, CursorView{}), "\x1b[93;44;5mc");  // yellow, blue, blink in one SGR
}

TEST(TerminalRendererTest, RestoreGivesTheTerminalBack) {
  TerminalRenderer renderer;
  Emulator emulator;
  ScreenGrid grid;
  Framed(grid);
  emulator.Write(renderer.Frame(grid, CursorView{true, CursorShape::Block, 22, 10}));
  EXPECT_TRUE(renderer.ShapeChanged());
  emulator.Write(renderer.Frame(grid, CursorView{}));
  const std::string bytes = renderer.Restore(23, 1);
  EXPECT_NE(bytes.find("\x1b[0 q"), std::string::npos);  // the terminal's own cursor shape
  emulator.Write(bytes);
  EXPECT_TRUE(emulator.cursorVisible);
  EXPECT_EQ(emulator.Cursor().row, 22);
  EXPECT_EQ(emulator.Cursor().col, 0);
  emulator.Write("z");  // written after the restore: in the terminal's default colours
  const VTermScreenCell cell = emulator.CellAt(23, 1);
  EXPECT_EQ(cell.chars[0], uint32_t('z'));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  // Everything counts as unknown afterwards: the next frame draws the whole screen again.
  emulator.Write(renderer.Frame(grid, CursorView{}));
  EXPECT_TRUE(ShowsGrid(emulator, grid));
}

// Below a grid whose last row holds something: the terminal scrolls one line, so that whatever
// comes next starts on a fresh line and row 25's text stays above it.
TEST(TerminalRendererTest, RestoreBelowTheGridScrollsOneLine) {
  TerminalRenderer renderer;
  Emulator emulator;
  ScreenGrid grid;
  grid.MoveCursor(25, 1);
  grid.Print("last row", PrintEnding::Stay);
  emulator.Write(renderer.Frame(grid, CursorView{}));
  emulator.Write(renderer.Restore(ScreenRows + 1, 1));
  EXPECT_EQ(emulator.Cursor().row, ScreenRows - 1);
  EXPECT_EQ(emulator.Cursor().col, 0);
  EXPECT_EQ(emulator.CellAt(24, 1).chars[0], uint32_t('l'));  // row 25 moved up by one
  EXPECT_EQ(emulator.CellAt(25, 1).chars[0], 0u);
}

// A placed cursor stays hidden but stands where it is placed; an unplaced hidden cursor is left
// wherever the drawing ended. A frame that only moves the placed cursor is that move alone.
TEST(TerminalRendererTest, APlacedHiddenCursorStandsWhereItIsPlaced) {
  TerminalRenderer renderer;
  Emulator emulator;
  ScreenGrid grid;
  Framed(grid);
  CursorView placed{false, CursorShape::Underline, 9, 14, true};
  emulator.Write(renderer.Frame(grid, placed));
  EXPECT_FALSE(emulator.cursorVisible);
  EXPECT_EQ(emulator.Cursor().row, 8);
  EXPECT_EQ(emulator.Cursor().col, 13);
  placed.row = 10;
  const std::string move = renderer.Frame(grid, placed);
  EXPECT_FALSE(move.empty());
  EXPECT_LE(move.size(), 8u) << "a move, nothing drawn";
  emulator.Write(move);
  EXPECT_EQ(emulator.Cursor().row, 9);
  EXPECT_EQ(emulator.Cursor().col, 13);
  EXPECT_FALSE(emulator.cursorVisible);
  EXPECT_EQ(renderer.Frame(grid, placed), "");
  // Not placed: nothing to do for the cursor alone.
  EXPECT_EQ(renderer.Frame(grid, CursorView{false, CursorShape::Underline, 3, 3}), "");
}

// Every SGR parameter in the bytes.
std::vector<int> SgrParameters(const std::string& bytes) {
  std::vector<int> parameters;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::string list = bytes.substr(at + 2, end - at - 2);
    if (list.empty()) list = "0";
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t semicolon = std::min(list.find(';', start), list.size());
      parameters.push_back(std::stoi(list.substr(start, semicolon - start)));
      start = semicolon + 1;
    }
  }
  return parameters;
}

// NO_COLOR: no colour parameter goes out, cells on a background other than black are reversed
// and nothing else is, the glyphs are all there, and the highlight moves as the grid's does.
TEST(TerminalRendererTest, WithoutColoursTheHighlightIsReverseVideo) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    RendererOptions options;
    options.noColour = true;
    options.eraseUsesBackground = bce;
    TerminalRenderer renderer(options);
    Emulator emulator;
    ScreenGrid grid;
    Framed(grid);
    Put(grid, 6, 10, "  Site-Op Info   ", 7, 0);
    Put(grid, 12, 30, "blinking", 31, 0);
    std::string bytes = renderer.Frame(grid, CursorView{});
    // The highlight moves down a row, as on the menu.
    Put(grid, 5, 10, "  Personal Info  ", 7, 0);
    Put(grid, 6, 10, "  Site-Op Info   ", 15, 1);
    bytes += renderer.Frame(grid, CursorView{});
    emulator.Write(bytes);
    for (int parameter : SgrParameters(bytes))
      EXPECT_TRUE(parameter == 0 || parameter == 5 || parameter == 7 || parameter == 25 || parameter == 27)
          << "SGR " << parameter;
    for (int r = 1; r <= ScreenRows; ++r)
      for (int c = 1; c <= ScreenColumns; ++c) {
        const Cell& want = grid.At(r, c);
        const VTermScreenCell got = emulator.CellAt(r, c);
        SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
        EXPECT_EQ(bool(got.attrs.reverse), want.background != 0);
        EXPECT_TRUE(HasDefaultColours(got));
        if (!IsBlankGlyph(want.code)) {
          EXPECT_EQ(got.chars[0], Cp437ToUnicode(want.code));
          EXPECT_EQ(bool(got.attrs.blink), want.blink);
        }
      }
    // A change of foreground alone cannot be seen: nothing is sent for it.
    Put(grid, 22, 3, "Use the arrow keys and Enter ", 9);
    EXPECT_EQ(renderer.Frame(grid, CursorView{}), "");
  }
}

// Keys read from the terminal: xterm's Meta sending ESC is asked for with the first clear (and
// every clear after a resize or a resume), and reset by the restores, the signal handlers'
// included; otherwise it is not sent. The keypad's mode is never touched.
TEST(TerminalRendererTest, KeyModesWhileRunningAndResetAtTheEnd) {
  for (bool keyModes : {true, false}) {
    SCOPED_TRACE(keyModes ? "key modes" : "no key modes");
    RendererOptions options;
    options.keyModes = keyModes;
    TerminalRenderer renderer(options);
    ScreenGrid grid;
    Framed(grid);
    const std::string first = renderer.Frame(grid, CursorView{});
    EXPECT_EQ(first.find("\x1b[?1036h") != std::string::npos, keyModes) << testing::PrintToString(first);
    renderer.Invalidate();
    const std::string again = renderer.Frame(grid, CursorView{});
    EXPECT_EQ(again.find("\x1b[?1036h") != std::string::npos, keyModes);
    const CursorView at{false, CursorShape::Underline, 24, 1};
    const auto handler = renderer.HandlerRestores(&at);
    for (const std::string& restore : {renderer.Restore(24, 1), handler.onEnd, handler.onStop}) {
      EXPECT_EQ(restore.find("\x1b[?1036l") != std::string::npos, keyModes) << testing::PrintToString(restore);
      EXPECT_EQ(restore.find("\x1b>"), std::string::npos);
    }
    EXPECT_EQ((first + again).find("\x1b="), std::string::npos);
  }
}

// The restore resets the colours first: a move after it that wrote the cells in between again
// (a few cells right of the cursor) would leave them in the terminal's own colours. Whatever the
// place, the screen keeps the grid's colours and the cursor stands there.
TEST(TerminalRendererTest, RestoreKeepsTheColoursOfTheCellsItMovesOver) {
  for (int column = 10; column <= 19; ++column) {
    SCOPED_TRACE("restore at 5," + std::to_string(column));
    TerminalRenderer renderer;
    Emulator emulator;
    ScreenGrid grid;
    grid.SetColours(7, 1);
    grid.Clear();
    emulator.Write(renderer.Frame(grid, CursorView{}));
    Put(grid, 5, 10, "abc", 14, 1);
    emulator.Write(renderer.Frame(grid, CursorView{}));  // the cursor stays after "abc", hidden
    const std::string bytes = renderer.Restore(5, column);
    emulator.Write(bytes);
    EXPECT_TRUE(ShowsGrid(emulator, grid)) << testing::PrintToString(bytes);
    EXPECT_TRUE(emulator.cursorVisible);
    EXPECT_EQ(emulator.Cursor().row, 4);
    EXPECT_EQ(emulator.Cursor().col, column - 1);
  }
}

TEST(TerminalRendererTest, LinuxConsoleGetsItsOwnCursorSizes) {
  RendererOptions options;
  options.cursorShapeControl = CursorShapeControl::LinuxConsole;
  TerminalRenderer renderer(options);
  ScreenGrid grid;
  const std::string underline = renderer.Frame(grid, CursorView{true, CursorShape::Underline, 1, 1});
  const std::string block = renderer.Frame(grid, CursorView{true, CursorShape::Block, 1, 1});
  EXPECT_NE(underline.find("\x1b[?2c"), std::string::npos);
  EXPECT_NE(block.find("\x1b[?4c"), std::string::npos);
  const std::string restore = renderer.Restore(1, 1);
  EXPECT_NE(restore.find("\x1b[?0c"), std::string::npos);
  for (const std::string& bytes : {underline, block, restore}) EXPECT_EQ(bytes.find(" q"), std::string::npos);
}

TEST(TerminalRendererTest, ShapeIsNotResetWhenItWasNeverChanged) {
  TerminalRenderer renderer;
  ScreenGrid grid;
  renderer.Frame(grid, CursorView{});
  EXPECT_EQ(renderer.Restore(1, 1).find(" q"), std::string::npos);
}

// The bytes a signal handler writes, replayed after a frame cut off at any point: the colours are
// the terminal's own, the cursor is shown at its place (column 81 after a full field is 80) in
// the terminal's own shape, or below the grid on a stop.
TEST(TerminalRendererTest, HandlerRestoresGiveTheTerminalBackFromTheMiddleOfAFrame) {
  TerminalRenderer renderer;
  const auto early = renderer.HandlerRestores(nullptr);
  {
    Emulator emulator;
    emulator.Write("\x1b[?25l\x1b[31;44m\x1b[7;9H");
    emulator.Write(early.onEnd);
    EXPECT_TRUE(emulator.cursorVisible);
    EXPECT_EQ(emulator.Cursor().row, 6);  // no frame yet: the cursor stays where it is
    emulator.Write("z");
    EXPECT_TRUE(HasDefaultColours(emulator.CellAt(7, 9)));
    EXPECT_EQ(early.onStop, early.onEnd);
  }
  ScreenGrid grid;
  Framed(grid);
  const std::string frame = renderer.Frame(grid, CursorView{true, CursorShape::Underline, 5, 12});
  struct Place {
    int row, column, shownColumn;
  };
  for (const Place place : {Place{5, 12, 12}, Place{1, 1, 1}, Place{25, 81, 80}, Place{23, 80, 80}}) {
    const CursorView at{true, CursorShape::Block, place.row, place.column};
    const auto restores = renderer.HandlerRestores(&at);
    for (std::size_t cut : {frame.size(), frame.size() / 2, std::size_t{7}}) {
      SCOPED_TRACE(std::to_string(place.row) + "," + std::to_string(place.column) + " cut at " + std::to_string(cut));
      Emulator end;
      end.Write(frame.substr(0, cut));
      end.Write(restores.onEnd);
      EXPECT_TRUE(end.cursorVisible);
      EXPECT_EQ(end.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);  // DECSCUSR 0: the terminal's own
      EXPECT_EQ(end.Cursor().row, place.row - 1);
      EXPECT_EQ(end.Cursor().col, place.shownColumn - 1);
      Emulator stop;
      stop.Write(frame.substr(0, cut));
      stop.Write(restores.onStop);
      EXPECT_TRUE(stop.cursorVisible);
      EXPECT_EQ(stop.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
      EXPECT_EQ(stop.Cursor().row, ScreenRows - 1);  // row 25 and a new line: the grid scrolled up
      EXPECT_EQ(stop.Cursor().col, 0);
      stop.Write("z");
      EXPECT_TRUE(HasDefaultColours(stop.CellAt(25, 1)));
    }
  }
}

// A terminal that repeats glyphs answers the question at column 5, one that repeats none at
// column 3; either way the four cells are blank again and the cursor hidden for the first frame.
TEST(TerminalRendererTest, RepeatQuestionAsksForBothKindsOfGlyph) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    RendererOptions options;
    options.utf8 = utf8;
    const std::string question = TerminalRenderer(options).RepeatQuestion();
    for (char c : question) ASSERT_TRUE(utf8 || static_cast<unsigned char>(c) < 0x80);
    Emulator emulator;
    emulator.Write(question);
    EXPECT_EQ(emulator.Answer(), "\x1b[" + std::to_string(TerminalRenderer::RepeatQuestionRow) + ";" +
                                     std::to_string(TerminalRenderer::RepeatAnswerColumn) + "R");
    EXPECT_FALSE(emulator.cursorVisible);
    EXPECT_EQ(emulator.RowText(TerminalRenderer::RepeatQuestionRow), Text(80, ' '));
    // Without REP the glyphs stand once each: column 3.
    std::string ignored = question;
    for (std::size_t at; (at = ignored.find("\x1b[b")) != std::string::npos;) ignored.erase(at, 3);
    Emulator plain;
    plain.Write(ignored);
    EXPECT_EQ(plain.Answer(), "\x1b[2;3R");
  }
}

// The question resets the modes another program may have left (insert mode, origin mode in a
// scroll region, line drawing in G0 and G1, no autowrap) before it writes its glyphs, so the
// answer is right there too; the first frame then sends none of the question's sequences again
// (the mode resets, hiding the cursor) and still shows the grid.
// The menu as the program shows it: the hidden cursor stands on the highlight, the grid's colours
// those its items are drawn in. The first move of the highlight after the whole menu was drawn
// costs no more than the moves after it, down or up: the menu's frame ends there and in those
// colours, as a move's frame ends next to the highlight.
TEST(TerminalRendererTest, FirstHighlightMoveCostsNoMoreThanTheLaterOnes) {
  for (bool repeats : {false, true}) {
    SCOPED_TRACE(repeats ? "with REP" : "without REP");
    RendererOptions options;
    options.repeatGlyphs = repeats;
    TerminalRenderer renderer(options);
    Emulator emulator;
    ScreenGrid grid;
    CursorView cursor;
    auto show = [&](int highlighted) {
      cursor = CursorView{false, CursorShape::Underline, highlighted, 14, true};
      grid.SetColours(7, 0);
      const std::string bytes = renderer.Frame(grid, cursor);
      emulator.Write(bytes);
      EXPECT_TRUE(ShowsGrid(emulator, grid));
      EXPECT_EQ(emulator.Cursor().row, highlighted - 1);
      return bytes.size();
    };
    Menu(grid, cursor);
    Highlight(7, 7)(grid, cursor);
    show(7);
    std::vector<std::size_t> moves;
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{7, 8}, {8, 9}, {9, 10}, {10, 9}, {9, 8}}) {
      Highlight(from, to)(grid, cursor);
      moves.push_back(show(to));
    }
    EXPECT_LE(moves.front(), *std::min_element(moves.begin() + 1, moves.end()))
        << testing::PrintToString(moves);
  }
}

TEST(TerminalRendererTest, FirstFrameAfterTheQuestionSendsNothingTwice) {
  for (bool repeats : {false, true}) {
    SCOPED_TRACE(repeats ? "with REP" : "without REP");
    TerminalRenderer renderer;
    Emulator emulator;
    emulator.Write("\x1b[4h\x1b[5;20r\x1b[?6h\x1b(0\x1b)0\x0e\x1b[?7l");
    const std::string question = renderer.RepeatQuestion();
    emulator.Write(question);
    EXPECT_EQ(emulator.Answer(), "\x1b[2;5R");
    renderer.SetRepeatGlyphs(repeats);
    ScreenGrid grid;
    Framed(grid);
    const CursorView hidden{false, CursorShape::Underline, 1, 1};
    const std::string frame = renderer.Frame(grid, hidden);
    emulator.Write(frame);
    EXPECT_TRUE(ShowsGrid(emulator, grid));
    EXPECT_FALSE(emulator.cursorVisible);
    for (const char* sequence : {"\x1b[?25l", "\x0f", "\x1b(B", "\x1b[4l", "\x1b[?6l", "\x1b[r", "\x1b[?7h"}) {
      EXPECT_NE(question.find(sequence), std::string::npos) << testing::PrintToString(sequence);
      EXPECT_EQ(frame.find(sequence), std::string::npos) << testing::PrintToString(sequence) << " sent again";
    }
    // A terminal that became unknown since (a resize, a resume) gets the resets again.
    renderer.Invalidate();
    EXPECT_NE(renderer.Frame(grid, hidden).find("\x1b[?6l"), std::string::npos);
  }
}

TEST(TerminalRendererTest, SizeNoticeFitsTheWindowAndTheNextFrameDrawsEverything) {
  struct Case {
    int columns, rows;
    const char* first;
    const char* second;  // nullptr: one row only
  };
  const Case cases[] = {
      {79, 25, "Please make the window at least 80x23; it is 79x25.", "Keys do nothing until then; Ctrl-C ends the program."},
      {80, 22, "Please make the window at least 80x23; it is 80x22.", "Keys do nothing until then; Ctrl-C ends the program."},
      {52, 12, "Please make the window at least 80x23; it is 52x12.", "Keys do nothing until then; Ctrl-C ends the program."},
      {40, 12, "Need 80x23", "Ctrl-C ends."},
      {6, 2, "Need 8", "Ctrl-C"},
      {30, 1, "Need 80x23", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    TerminalRenderer renderer;
    Emulator emulator;
    ScreenGrid grid;
    Framed(grid);
    emulator.Write(renderer.Frame(grid, CursorView{true, CursorShape::Underline, 3, 3}));
    emulator.Write(renderer.SizeNotice(c.columns, c.rows));
    EXPECT_FALSE(emulator.cursorVisible);
    const std::string first = c.first;
    EXPECT_EQ(emulator.RowText(1), first + Text(80 - first.size(), ' '));
    const std::string second = c.second ? c.second : "";
    EXPECT_EQ(emulator.RowText(2), second + Text(80 - second.size(), ' '));
    for (int r = 3; r <= ScreenRows; ++r) ASSERT_EQ(emulator.RowText(r), Text(80, ' ')) << r;
    // The notice left nothing of the grid known: the next frame draws it all again.
    emulator.Write(renderer.Frame(grid, CursorView{}));
    EXPECT_TRUE(ShowsGrid(emulator, grid));
  }
}

TEST(TerminalRendererTest, PlainTextLeavesTheGridsLinesWithoutColoursOrTrailingBlanks) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    RendererOptions options;
    options.utf8 = utf8;
    TerminalRenderer renderer(options);
    ScreenGrid grid;
    Framed(grid);
    Put(grid, 5, 10, "  Personal Info  ", 15, 1);
    const std::string bytes = renderer.PlainText(grid);
    EXPECT_EQ(bytes.find("\x1b[3"), std::string::npos);  // no colour of the grid's
    EXPECT_EQ(bytes.find(" \r\n"), std::string::npos);   // no trailing blank on any line
    Emulator emulator;
    emulator.Write("\x1b[?25l\x1b[44m");
    emulator.Write(bytes);
    EXPECT_TRUE(emulator.cursorVisible);
    EXPECT_EQ(emulator.Cursor().row, 24);  // below the last row with text (row 24, the frame's foot)
    EXPECT_EQ(emulator.Cursor().col, 0);
    for (int r = 1; r <= 24; ++r) {
      std::string want;
      for (int col = 1; col <= ScreenColumns; ++col) {
        const std::uint8_t code = grid.At(r, col).code;
        want += IsBlankGlyph(code) ? ' ' : utf8 ? static_cast<char>(code) : AsciiStandIn(code);
      }
      ASSERT_EQ(emulator.RowText(r), want) << r;
      ASSERT_TRUE(HasDefaultColours(emulator.CellAt(r, 2))) << r;
    }
  }
}

}  // namespace
}  // namespace tolvek
