// The application menu of the real program on a terminal: the first screen, moving the
// highlight, the refusal messages, Quit with its trailer, and a failing trailer's report.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/e2e/Cp437.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/ScreenSvg.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

TEST(Cp437Table, EveryByteReadsBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  EXPECT_EQ(UnicodeToCp437(U'\u2500'), 0xC4);
  EXPECT_EQ(UnicodeToCp437(U'\u25A0'), 0xFE);
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), UnknownGlyph);
}

class Menu : public testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  void StartProgram() {
    session.Start();
    ASSERT_TRUE(session.WaitForText(5, 11, "Available Applications"));
  }
  VtermSession session;
};

TEST_F(Menu, FirstScreenIsTheFramedMenuWithItemOneHighlighted) {
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted())));
  EXPECT_EQ(HighlightedItem(session), 1);
  EXPECT_FALSE(session.Cursor().visible);

  EXPECT_TRUE(ColoursAre(session, 1, 1, 80, 8));  // frame, dark grey
  EXPECT_TRUE(ColoursAre(session, 21, 1, 80, 8));
  EXPECT_TRUE(ColoursAre(session, 12, 80, 1, 8));
  EXPECT_TRUE(ColoursAre(session, 2, 6, 69, 11));  // title, light cyan
  EXPECT_TRUE(ColoursAre(session, 5, 11, 22, 9));  // "Available Applications", light blue
  EXPECT_TRUE(ColoursAre(session, 5, 52, 9, 9));
  EXPECT_TRUE(ColoursAre(session, 22, 3, 76, 5));  // instruction, magenta
  EXPECT_TRUE(ColoursAre(session, 7, 14, 15, 15, 1));  // highlighted item, white on blue
  EXPECT_TRUE(ColoursAre(session, 8, 14, 15, 7));      // other items, light grey
  EXPECT_TRUE(ColoursAre(session, 18, 14, 15, 7));
  EXPECT_TRUE(ColoursAre(session, 7, 42, 3, 15));  // Required and Completed columns, white
  EXPECT_TRUE(ColoursAre(session, 17, 55, 3, 15));
  EXPECT_TRUE(ColoursAre(session, 12, 2, 12, 7, 0));  // the black background of the work area
}

TEST_F(Menu, APictureOfTheScreenHasEveryCellInItsPlaceAndColour) {
  ASSERT_TRUE(session.WaitUntil([this] { return MenuShowsHighlight(session, 1); }, "the highlight"));
  const std::string svg = ScreenSvg(session);
  EXPECT_NE(svg.find("width=\"720\" height=\"450\""), std::string::npos);  // 80 x 25 cells of 9 x 18
  // The title in light cyan from column 6 of row 2, the highlight's blue bar over columns 14 to 28 of row 7.
  EXPECT_NE(svg.find("<text x=\"45\" y=\"31\" fill=\"#55FFFF\" textLength=\"621\" lengthAdjust=\"spacingAndGlyphs\">" +
                     ShownAs(Title) + "</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"117\" y=\"108\" width=\"135\" height=\"18\" fill=\"#0000AA\"/>"), std::string::npos);
  // The frame's top left corner, in dark grey: strokes to the right and down from its centre.
  EXPECT_NE(svg.find("stroke=\"#555555\" stroke-width=\"1\" d=\"M4.5 9.5H9M4.5 9.5V18"), std::string::npos);
}

// Keys typed on the first menu, then Enter: the item that Enter opens shows which item the
// highlight stood on once every key was handled.
struct Moves {
  const char* name;
  std::string keys;
  int item;
};
void PrintTo(const Moves& moves, std::ostream* out) { *out << moves.name; }

class MenuMoves : public Menu, public testing::WithParamInterface<Moves> {};

TEST_P(MenuMoves, EnterOpensTheItemTheKeysLeftHighlighted) {
  session.Send(GetParam().keys + Enter);
  const int item = GetParam().item;
  if (item == Introduction) {
    EXPECT_TRUE(session.WaitForText(4, 32, " Introduction "));
  } else if (item == Quit) {
    EXPECT_TRUE(session.WaitForExit());
  } else {
    // Every other item refuses with a message at this point, and the menu reopens on it.
    const int message = item == PersonalInfo ? 1 : item == OtherSkill ? 4 : 3;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
          return MenuShowsHighlight(session, item) &&
                 session.Text(20, MenuMessageOf(message).column, 20) == MenuMessageOf(message).text.substr(0, 20);
        },
        "the menu with item " + std::to_string(item) + " and message " + std::to_string(message)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuMoves,
    testing::Values(Moves{"EnterAlone", "", 1}, Moves{"UpStaysOnTheFirst", Up + Up, 1}, Moves{"OneDown", Down, 2},
                    Moves{"ThreeDownsTypedAhead", Times(3, Down), 4},
                    Moves{"ElevenDownsReachQuit", Times(11, Down), 12}, Moves{"DownStaysOnQuit", Times(15, Down), 12},
                    Moves{"DownAndUp", Times(11, Down) + Up, 11},
                    Moves{"UpFromQuitIsNotClamped", Times(14, Down) + Up, 11},
                    Moves{"IgnoredKeys", Down + Left + Right + F1 + "a" + " " + PgDn + Tab + CtrlC + "\x1b[H", 2},
                    Moves{"ApplicationCursorKeys", "\x1bOB\x1bOB\x1bOA", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The terminal's cursor, hidden, stands at the start of the highlighted label after every
// move, one key at a time or typed ahead, as a screen reader or a magnifier would follow it.
TEST_F(Menu, TheHiddenCursorStandsOnTheHighlight) {
  auto cursorOn = [&](int item) {
    return session.WaitUntil(
        [&] {
          const CursorState cursor = session.Cursor();
          return MenuShowsHighlight(session, item) && !cursor.visible && cursor.row == 6 + item && cursor.column == 14;
        },
        "the hidden cursor on item " + std::to_string(item));
  };
  EXPECT_TRUE(cursorOn(1));
  for (int item = 2; item <= 5; ++item) {
    session.Send(Down);
    EXPECT_TRUE(cursorOn(item));
  }
  session.Send(Up);
  EXPECT_TRUE(cursorOn(4));
  session.Send(Times(8, Down) + Up + Left);
  EXPECT_TRUE(cursorOn(11));
}

TEST_F(Menu, OtherSkillsMessageStaysWhileTheHighlightMovesAndIsGoneOnTheNextVisit) {
  session.Send(Times(10, Down) + Enter);
  const MenuMessage& message = MenuMessageOf(4);
  ASSERT_TRUE(session.WaitForText(20, message.column, message.text));
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted(), 4)));
  EXPECT_TRUE(ColoursAre(session, 20, message.column, static_cast<int>(message.text.size()), 9));
  EXPECT_EQ(HighlightedItem(session), OtherSkill);

  session.Send(Up);
  ASSERT_TRUE(session.WaitUntil([this] { return MenuShowsHighlight(session, 10); }, "item 10 highlighted"));
  EXPECT_EQ(session.Text(20, message.column, static_cast<int>(message.text.size())), message.text);

  // Back to Introduction, read it, and the menu comes back without the message.
  session.Send(Times(9, Up) + Enter);
  ASSERT_TRUE(session.WaitForText(4, 32, " Introduction "));
  session.Send("x");
  ASSERT_TRUE(session.WaitForText(7, 55, "Yes"));
  auto flags = NothingCompleted();
  flags[0] = "Yes";
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(flags)));
  EXPECT_EQ(HighlightedItem(session), Introduction);
}

TEST_F(Menu, AWindowMadeTooSmallAndThenBigEnoughAgainShowsTheSameScreen) {
  session.Send(Times(10, Down) + Enter);  // Other Skill: its message is part of the screen
  ASSERT_TRUE(session.WaitForText(20, MenuMessageOf(4).column, MenuMessageOf(4).text));
  session.Resize(22, 80);
  ASSERT_TRUE(session.WaitForText("at least 80x23"));
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitUntil([this] { return MenuShowsHighlight(session, OtherSkill); }, "the menu again"));
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(NothingCompleted(), 4)));
}

// Quit as the first choice, with whatever file an earlier run or another program left.
struct QuitCase {
  const char* name;
  std::optional<std::string> before;
  std::string after;
};
void PrintTo(const QuitCase& quit, std::ostream* out) { *out << quit.name; }

class QuitFirst : public Menu, public testing::WithParamInterface<QuitCase> {
 protected:
  void SetUp() override {
    if (GetParam().before) std::ofstream(session.Dir() / "TOLVEK.APP", std::ios::binary) << *GetParam().before;
    std::ofstream(session.Dir() / "tolvek.app", std::ios::binary) << "lower case";
    StartProgram();
  }
};

TEST_P(QuitFirst, AppendsTheTrailerShowsTheExitTextAndGivesTheTerminalBack) {
  session.Send(Times(11, Down) + Enter);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());
  EXPECT_EQ(session.FileBytes(), GetParam().after);
  EXPECT_EQ(session.FileBytes("tolvek.app"), "lower case");

  // What the applicant is left with: the exit text on the first two rows, in light grey.
  EXPECT_EQ(session.Row(1), ExitLine1 + std::string(80 - ExitLine1.size(), ' ')) << session.Dump();
  EXPECT_EQ(session.Row(2), ExitLine2 + std::string(80 - ExitLine2.size(), ' '));
  EXPECT_EQ(session.Row(3), std::string(80, ' '));
  EXPECT_TRUE(ColoursAre(session, 1, 1, static_cast<int>(ExitLine1.size()), 7));
  EXPECT_TRUE(session.TerminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuitFirst,
    testing::Values(QuitCase{"NoFileYetGives69Bytes", std::nullopt, TrailerBytes},
                    QuitCase{"EarlierContentIsKept", "earlier\r\n", "earlier\r\n" + TrailerBytes},
                    QuitCase{"WrittenFromAnEndOfFileMark", "abc\x1Axy", "abc" + TrailerBytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menu, ATrailerThatCannotBeWrittenEndsWithTheReportAndStatusOne) {
  std::filesystem::create_directory(session.Dir() / "TOLVEK.APP");
  session.Send(Times(11, Down) + Enter);
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
  const std::regex report("Path/File access error in module TOLVEK   at address [0-9A-F]{4}:[0-9A-F]{4} *");
  EXPECT_TRUE(std::regex_match(session.Row(5), report)) << session.Dump();
  EXPECT_EQ(session.Text(7, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(session.Row(1).substr(0, ExitLine1.size()), ExitLine1);

  ASSERT_TRUE(session.PressUntilExit("x"));
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  EXPECT_TRUE(std::filesystem::is_directory(session.Dir() / "TOLVEK.APP"));
  EXPECT_TRUE(std::regex_match(session.Row(5), report)) << "the report is gone after the end\n" << session.Dump();
  EXPECT_TRUE(session.TerminalGivenBack());
}

}  // namespace
}  // namespace tolvek::e2e
