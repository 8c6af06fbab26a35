// The program driver over the in-memory console: the first menu, moving the highlight, ignored
// keys, Other Skill's message, the introduction, and Quit with its trailer.
#include "driver/ApplicationMenu.h"

#include <gtest/gtest.h>

#include "appfile/ApplicationFile.h"
#include "console/PcKeys.h"
#include "tests/support/MemoryDevice.h"
#include "tests/support/TestDate.h"
#include "driver/Driver.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

using namespace PcKey;  // Up, Down, Left, Right, F1, PgDn, Enter, Esc

// Fixture for whole runs of the program. A test scripts the keys, lets the application run over
// the in-memory device, then reads the screen left behind. Device and console live as long as the
// test, so a second run in one test first resets the device.
class Driver : public InTempDir {
 protected:
  // Runs the program until the script of key batches is used up (or it quits).
  int RunWith(const std::vector<std::vector<Text>>& batches) {
    // Every batch is queued before the program starts, so the assertions that follow see only the
    // last screen of the run, not those in between.
    for (const auto& batch : batches) device.Type(batch);
    return console.Run([this] { RunApplication(console); });
  }
  const ScreenGrid& Shown() const { return device.shown; }
  // Rows and columns count from 1 as on the screen, while substr counts from 0: column 14 is index
  // 13.
  Text Span(int row, int column, std::size_t length) const {
    return Shown().RowText(row).substr(static_cast<std::size_t>(column - 1), length);
  }
  // Item n stands on row 6 + n, so item 1 is on row 7 and item 12 on row 18. Background 1 at the
  // label's first cell marks the highlight; 0 comes back when no item has it.
  int Highlighted() const {
    int found = 0;
    for (int item = 1; item <= MenuItemCount; ++item)
      if (Shown().At(6 + item, 14).background == 1) {
        EXPECT_EQ(found, 0) << "two items highlighted";
        found = item;
      }
    return found;
  }

  MemoryDevice device;
  // Must stay below device: members are built in declaration order, and the console takes the
  // device at construction.
  TextConsole console{device, TestDay};
};

TEST_F(Driver, FirstMenuShowsEveryItemWithItemOneHighlighted) {
  RunWith({});
  EXPECT_EQ(Span(5, 11, 22), "Available Applications");
  EXPECT_EQ(Span(5, 40, 8), "Required");
  EXPECT_EQ(Span(5, 52, 9), "Completed");
  EXPECT_EQ(Shown().At(5, 11).foreground, 9);
  for (int item = 1; item <= MenuItemCount; ++item) {
    const int row = 6 + item;
    EXPECT_EQ(Span(row, 14, 15), MenuItemLabels[static_cast<std::size_t>(item - 1)]);
    // Labels begin with a blank, so the cell compared is a space. Only its colours tell the
    // highlighted item from the others.
    const Cell expected = item == 1 ? Cell{' ', 15, false, 1} : Cell{' ', 7, false, 0};
    EXPECT_EQ(Shown().At(row, 14), expected) << "item " << item;
    // Items 1 and 2 are the required ones, items 3 to 11 are optional, and item 12, Quit, has
    // neither column filled.
    EXPECT_EQ(Span(row, 42, 3), item <= 2 ? "Yes" : item <= 11 ? " No" : "   ");
    EXPECT_EQ(Span(row, 55, 3), item <= 11 ? " No" : "   ");
    if (item <= 11) {
      EXPECT_EQ(Shown().At(row, 56).foreground, 15);
    }
  }
  // Row 20 is where the menu's message goes; it must be empty before any choice is made.
  EXPECT_EQ(Span(20, 2, 78), Text(78, ' '));
  EXPECT_EQ(Span(22, 3, 76), "Make your selection(s): [Arrows Up/Down] \xFE Required Forms must be completed.");
  EXPECT_EQ(Shown().At(22, 78).foreground, 5);
  EXPECT_EQ(Shown().At(22, 80).code, 0xB3);  // the frame is intact
  EXPECT_FALSE(device.shownCursor.visible);
}

TEST_F(Driver, HighlightMovesOnUpAndDownOnlyAndClamps) {
  // Each run starts on item 1. Three Downs give 4, while fifteen would give 16 and must stop at 12
  // without wrapping to the top.
  const std::pair<std::vector<Text>, int> cases[] = {
      {{Up}, 1},
      {{Down, Down, Down}, 4},  // typed ahead, all handled
      {std::vector<Text>(15, Down), 12},
      {{Down, Down, Up}, 2},
      {{Left, Right, F1, PgDn, "a", " ", Esc, Text(1, '\x03')}, 1},
  };
  for (const auto& [keys, item] : cases) {
    MemoryDevice fresh;
    // Assigned in place because the console keeps working on this very object; this clears the
    // screen and script of the case before.
    device = fresh;
    RunWith({keys});
    EXPECT_EQ(Highlighted(), item);
  }
}

// While the menu waits, the hidden cursor stands at the start of the highlighted label, also
// after the highlight has moved and when the menu reopens on the item chosen last.
TEST_F(Driver, TheHiddenCursorStandsOnTheHighlight) {
  // In the last case four Downs lead from item 1 to 5 and Enter chooses it. The empty batch after
  // it lets the menu come up again and wait.
  const std::pair<std::vector<std::vector<Text>>, int> cases[] = {
      {{{}}, 1},
      {{{Down, Down}}, 3},
      {{std::vector<Text>(15, Down)}, 12},
      {{{Down, Down, Down, Down, Enter}, {}}, 5},  // Artist refused: the menu again, on item 5
  };
  for (const auto& [batches, item] : cases) {
    MemoryDevice fresh;
    device = fresh;
    RunWith(batches);
    EXPECT_EQ(Highlighted(), item);
    EXPECT_FALSE(device.shownCursor.visible);
    EXPECT_TRUE(device.shownCursor.placed) << "item " << item;
    EXPECT_EQ(device.shownCursor.row, 6 + item);
    EXPECT_EQ(device.shownCursor.column, 14);
  }
}

TEST_F(Driver, OtherSkillShowsItsMessageOnceAndTheMenuReopensOnTheSameItem) {
  // Ten Downs from item 1 reach item 11, Other Skill.
  std::vector<Text> toOtherSkill(10, Down);
  toOtherSkill.push_back(Enter);
  RunWith({toOtherSkill, {Down}});
  EXPECT_EQ(Span(20, 7, 66), "This option has not yet been implemented.  Coming in next version!");
  EXPECT_EQ(Shown().At(20, 7).foreground, 9);
  EXPECT_EQ(Highlighted(), 12);  // the message stays while the highlight moves
  // Row 17 is item 11 (6 + 11): choosing it does not mark it completed.
  EXPECT_EQ(Span(17, 55, 3), " No");

  MemoryDevice fresh;
  device = fresh;
  RunWith({toOtherSkill, {Enter}});  // Other Skill again: the message is shown anew
  EXPECT_EQ(Span(20, 7, 10), "This optio");
  EXPECT_EQ(Highlighted(), 11);
}

TEST_F(Driver, MessageIsGoneOnTheFollowingVisit) {
  std::vector<Text> keys(10, Down);
  keys.push_back(Enter);
  // Ten Ups lead back to item 1 only because the menu reopens on item 11 after the message.
  std::vector<Text> back(10, Up);
  back.push_back(Enter);  // the introduction
  // The "q" ends the introduction, and the "Yes" on row 7 proves that it was really visited.
  RunWith({keys, back, {"q"}});
  EXPECT_EQ(Span(20, 2, 78), Text(78, ' '));
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(Span(7, 55, 3), "Yes");
}

TEST_F(Driver, IntroductionScreenThenAnyKeyMarksItRead) {
  // The script ends while the introduction waits for its key, so that screen is the one left to
  // check.
  RunWith({{Enter}});
  EXPECT_EQ(Span(4, 32, 14), " Introduction ");
  EXPECT_EQ(Shown().At(4, 33).foreground, 11);
  EXPECT_EQ(Span(6, 4, 74), "Welcome to Tolvek.  Tolvek is a very well organized and well-managed Utils");
  EXPECT_EQ(Shown().At(6, 4).foreground, 3);
  EXPECT_EQ(Span(11, 4, 40), "friendship, team-work and contribution. ");
  EXPECT_EQ(Span(13, 32, 14), " Instructions ");
  EXPECT_EQ(Span(17, 4, 71), "the postion(s) you wish to apply for.  If you have more than one skill ");
  EXPECT_EQ(Span(20, 4, 69), "your handle (ex: ren Tolvek.app Marlquin.app) Thank you for applying!");
  EXPECT_EQ(Span(22, 3, 28), "Press any key to continue:  ");
  EXPECT_EQ(Shown().At(22, 3).foreground, 5);

  // F1 and Esc do nothing in the menu but must count as a key here. The Enter case also shows that
  // the key is used up by the introduction: were it passed on to the menu, item 1 would open
  // again.
  for (const Text& key : {Text(F1), Text(Esc), Text("x"), Text(Enter)}) {
    MemoryDevice fresh;
    device = fresh;
    RunWith({{Enter}, {key}});
    EXPECT_EQ(Span(7, 55, 3), "Yes") << "after key " << static_cast<int>(key.back());
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(Span(20, 2, 78), Text(78, ' '));  // no message
  }
}

TEST_F(Driver, QuitFirstShowsTheExitTextAndWritesOnlyTheTrailer) {
  std::vector<Text> keys(11, Down);
  keys.push_back(Enter);
  EXPECT_EQ(RunWith({keys}), 0);
  // Texts must not exceed 80 characters, or the unsigned subtraction wraps round to a huge count.
  auto padded = [](Text text) { return text + Text(80 - text.size(), ' '); };
  EXPECT_EQ(Shown().RowText(1), padded("Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your"));
  EXPECT_EQ(Shown().RowText(2), padded("handle.app and send it to one of the seniors in #TOLVEK97 \xFE Marlquin"));
  EXPECT_EQ(Shown().At(1, 1).foreground, 7);
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(Shown().RowText(row), Text(80, ' '));
  EXPECT_EQ(device.closedCursor.row, 4);
  EXPECT_EQ(device.closedCursor.column, 1);
  const Text file = ReadFile("TOLVEK.APP");
  EXPECT_EQ(file, "\r\nTolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]\r\n");
  // The line has 65 characters and a CR LF on either side, 65 + 4 = 69. The square must therefore
  // be written as the single byte FE; in UTF-8 it would take three and give 71.
  EXPECT_EQ(file.size(), 69u);
}

TEST_F(Driver, QuitAppendsTheTrailerAfterWhatTheFileHolds) {
  WriteFile("TOLVEK.APP", "an earlier application\r\n");
  std::vector<Text> keys(11, Down);
  keys.push_back(Enter);
  EXPECT_EQ(RunWith({keys}), 0);
  // The first CR LF ends the earlier text and the second opens the trailer, which leaves an empty
  // line between them.
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "an earlier application\r\n\r\n" + ClosingLine + "\r\n");
}

TEST_F(Driver, QuitWithAnUnwritableFileGivesTheReportAndExitStatusOne) {
  // A directory of the same name makes opening the file fail for every user, whereas a read-only
  // file would not stop root.
  std::filesystem::create_directory("TOLVEK.APP");
  std::vector<Text> keys(11, Down);
  keys.push_back(Enter);
  EXPECT_EQ(RunWith({keys}), 1);
  // Only the 53 characters up to the address are compared, so the test does not depend on its
  // value.
  EXPECT_EQ(Shown().RowText(5).substr(0, 53), "Path/File access error in module TOLVEK   at address ");
  EXPECT_TRUE(std::filesystem::is_directory("TOLVEK.APP"));
  // The failed attempt must leave nothing behind inside the directory either.
  EXPECT_TRUE(std::filesystem::is_empty("TOLVEK.APP"));
}

}  // namespace
}  // namespace tolvek
