// The forms of the real program and the application file they leave: a whole application as
// an applicant types it, every form left empty, a form redone before it is accepted, the
// gates' refusals, and an answer refused for its comma.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <regex>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

// Drives the program in a virtual terminal through its application forms and compares the
// TOLVEK.APP it leaves, byte for byte, with a file built in the test. The fixture starts the
// program and waits for its first menu; the applicant types into the same session whose screen,
// cursor and file the checks read. A test that gets into a form reads the introduction first, then
// opens the personal form, since the menu refuses other orders, as the Gates cases show. Completed
// blocks are compared after Quit, which adds the trailer.
class Forms : public testing::Test {
 protected:
  void SetUp() override {
    session.Start();
    // A fatal failure here makes GoogleTest skip the test body, so no keys are sent to a program
    // whose menu never came up.
    ASSERT_TRUE(applicant.WaitForFirstMenu());
  }
  // Declared before the applicant, which is built from it: members are constructed in order of
  // declaration, so the two must not change places.
  VtermSession session;
  Applicant applicant{session};
};

// Follows the file through its stages: old content, emptied when the personal form opens, still
// empty at the question, then complete after Quit. The expected lines are spelled out here instead
// of being built by the block helpers, so an error in those helpers can't hide.
TEST_F(Forms, AWholeApplicationGivesTheFileOf34LinesAnd1371Bytes) {
  // The stream is a temporary, closed at the end of this statement, so the old bytes are on disk
  // before the program opens the file.
  std::ofstream(session.Dir() / "TOLVEK.APP", std::ios::binary) << "an application from an earlier run\r\n";
  ASSERT_TRUE(applicant.ReadIntroduction());

  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  EXPECT_EQ(session.FileBytes(), "") << "the file is emptied as the personal form opens";
  // Answers go in screen order, rows 8 to 15: handle, email, country, years, references, current
  // and previous affiliations, date. The date is typed last but stands first in the file.
  applicant.Answer({"Nightjar", "", "", "3", "Kestrel Wren Finch Rook Tern", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  // The defaults stand where the empty answers were typed, in white.
  EXPECT_EQ(session.Text(10, 36, 4), "USA ");
  // Five cells are read for a four-letter word, so the trailing blank also shows that nothing else
  // follows the default.
  EXPECT_EQ(session.Text(13, 36, 5), "None ");
  EXPECT_EQ(session.Text(14, 36, 5), "None ");
  EXPECT_TRUE(ColoursAre(session, 10, 36, 3, 15));
  EXPECT_EQ(session.FileBytes(), "") << "nothing is written before the form is confirmed";
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));

  ASSERT_TRUE(applicant.CompleteForm(Artist, {"ANSI and ASCII", "text-mode drawing editor", "two art packs", ""}));
  ASSERT_TRUE(applicant.CompleteForm(Couriers, {"FTP", "300", "25", "Yes", "No", "", ""}));
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.Status(), ExitedWith(0)) << Describe(session.Status());

  // Labels are padded so that answers line up within a block: 19 characters of label plus 9
  // blanks, or 25 plus 3, put the answer at column 29; the courier block has 35 plus 7, column 43.
  // An empty answer still leaves its label and padding.
  const std::vector<std::string> expected = {
      ApplicationHeader,
      "",
      "Personal Information",
      RuleLine,
      "Application Date : " + std::string(9, ' ') + "05-14-1997",
      "Handle           : " + std::string(9, ' ') + "Nightjar",
      "Email            : " + std::string(9, ' '),
      "Country          : " + std::string(9, ' ') + "USA",
      "Years in Scene   : " + std::string(9, ' ') + "3",
      "Name 5 Reference : " + std::string(9, ' ') + "Kestrel Wren Finch Rook Tern",
      "Current Affils   : " + std::string(9, ' ') + "None",
      "Previous Affils  : " + std::string(9, ' ') + "None",
      RuleLine,
      "",
      "Artist Information",
      RuleLine,
      "Type of Artwork        : " + std::string(3, ' ') + "ANSI and ASCII",
      "Software/Tools you use : " + std::string(3, ' ') + "text-mode drawing editor",
      "Previous Work          : " + std::string(3, ' ') + "two art packs",
      "Your Comments          : " + std::string(3, ' '),
      RuleLine,
      "",
      "Courier Information",
      RuleLine,
      "Types of Couriering              : " + std::string(7, ' ') + "FTP",
      "How Much can you Courier (MB/WK) : " + std::string(7, ' ') + "300",
      "How Often in IRC (Hours/WK)      : " + std::string(7, ' ') + "25",
      "Access to 0-2 Day Warez (Yes/No) : " + std::string(7, ' ') + "Yes",
      "Able to Recruit SiteOPs (Yes/No) : " + std::string(7, ' ') + "No",
      "Name Your 5 Best Sites           : " + std::string(7, ' '),
      "Your Comments                    : " + std::string(7, ' '),
      RuleLine,
      "",
      ClosingLine,
  };
  const std::string want = FileOf({expected});
  // The two literal sizes guard the expectation itself against a careless edit. The lines add up
  // as 14 for the header and personal block, 8 for the artist, 11 for the courier and 1 to close.
  ASSERT_EQ(expected.size(), 34u);
  ASSERT_EQ(want.size(), 1371u);
  ASSERT_TRUE(session.FileBytes());
  // Lines are compared first because a difference is easier to read there; the byte comparison
  // that follows also covers the line endings.
  EXPECT_EQ(FileLines(*session.FileBytes()), expected);
  EXPECT_EQ(*session.FileBytes(), want);
}

TEST_F(Forms, ThePersonalFormIsLaidOutInItsColoursWithTheCursorAtTheFirstAnswer) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  ASSERT_TRUE(session.WaitForText(22, 3, "Instructions: Enter your handle or alias."));
  // The date is read from the screen, not from the clock, so the test holds when run around
  // midnight. The label text before it is 14 characters from column 9, which puts the date at
  // column 23.
  const std::string today = session.Text(15, 23, 10);
  EXPECT_TRUE(std::regex_match(today, std::regex("[01][0-9]-[0-3][0-9]-20[0-9][0-9]"))) << today;

  ExpectedScreen screen = FramedScreen();
  screen.Put(5, 30, "    Personal Info").Put(6, 30, std::string(21, '\xC4'));
  const std::vector<std::string> labels = {"         Handle/Alias:", "       E-Mail Address:", "        Country (USA):",
                                           "       Years in Scene:", "    Name 5 References:", " Current Affiliations:",
                                           "Previous Affiliations:"};
  // The labels are right-aligned in 22 columns, 13 to 34. Row 8 takes labels[0] and row 14 takes
  // labels[6].
  for (int row = 8; row <= 14; ++row) screen.Put(row, 13, labels[static_cast<std::size_t>(row - 8)]);
  screen.Put(15, 9, "        Date (" + today + "):");
  screen.Put(22, 3, "Instructions: Enter your handle or alias.");
  EXPECT_TRUE(ShowsScreen(session, screen));

  // The title string starts at column 30 with four blanks, so its visible letters begin at 34.
  EXPECT_TRUE(ColoursAre(session, 5, 34, 13, 9));   // title, light blue
  EXPECT_TRUE(ColoursAre(session, 6, 30, 21, 1));   // underline, blue
  EXPECT_TRUE(ColoursAre(session, 8, 22, 13, 3));   // labels, cyan
  EXPECT_TRUE(ColoursAre(session, 15, 17, 18, 3));  // the date label
  EXPECT_TRUE(ColoursAre(session, 22, 3, 41, 5));   // instruction, magenta
  const CursorState cursor = session.Cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 8);
  EXPECT_EQ(cursor.column, 36);

  // Sent without Enter, so the colour is checked while the answer is still being typed.
  session.Send("Nightjar");
  ASSERT_TRUE(session.WaitForText(8, 36, "Nightjar"));
  EXPECT_TRUE(ColoursAre(session, 8, 36, 8, 15));  // the answer, white
}

// The same vector sets the order in which the forms are completed and the order of the expected
// blocks, so a program that wrote them in another sequence would fail.
TEST_F(Forms, AllNineFormsLeftEmptyGive97LinesInTheOrderOfConfirmation) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  const std::string today = session.Text(15, 23, 10);  // from the date label
  applicant.Answer(std::vector<std::string>(8));
  ASSERT_TRUE(applicant.WaitForConfirmation());
  EXPECT_EQ(session.Text(15, 36, 10), today) << "the date default shows where it would have been typed";
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));

  const std::vector<int> order = {WebMasters, SiteOp, Suppliers, BbsOp, Crackers, Artist, Couriers, Coders};
  for (int item : order) ASSERT_TRUE(applicant.CompleteForm(item)) << "item " << item;
  ASSERT_TRUE(applicant.Quit());

  // PersonalBlock takes its values in file order, date first, unlike Answer, which takes them in
  // screen order.
  std::vector<std::vector<std::string>> parts = {PersonalBlock({today, "", "", "USA", "", "", "None", "None"})};
  for (int item : order) parts.push_back(Block(item, {}));
  parts.push_back(TrailerLines);
  ASSERT_TRUE(session.FileBytes());
  const auto lines = FileLines(*session.FileBytes());
  // Counted apart from the comparison with FileOf, so a block helper that lost a line could not go
  // unnoticed.
  EXPECT_EQ(lines.size(), 97u);
  EXPECT_EQ(*session.FileBytes(), FileOf(parts));
}

// The twelve replies below run as n, four answers of the second pass, two replies that only repeat
// the question, N, and four answers of the third pass.
TEST_F(Forms, AFormRedoneBeforeItIsAcceptedWritesOneBlockOfTheLastPass) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.CompleteForm(PersonalInfo, {"Nightjar", "", "", "", "", "", "", "05-14-1997"}));
  ASSERT_TRUE(applicant.OpenForm(Artist));
  applicant.Answer({"first pass", "a", "b", "c"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  // "N" asks every field again; "yes" and an empty reply ask the question again; only the
  // last pass counts, and a lone y with blanks around it accepts.
  applicant.Answer({"n", "second pass", "", "", "", "yes", "", "N", "third pass", "x", "", ""});
  // The question has already been on the screen in earlier passes, so waiting for it alone could
  // match an old one. The text of the third pass must be seen first.
  ASSERT_TRUE(session.WaitUntil([this] { return session.Text(8, 36, 10) == "third pass"; }, "the third pass"));
  ASSERT_TRUE(applicant.WaitForConfirmation());
  session.Send(" y " + Enter);
  // Menu item n stands on row 6 + n, so row 11 is item 5, the form just accepted.
  ASSERT_TRUE(session.WaitForText(11, 55, "Yes"));

  // Chosen again, the completed forms refuse; the personal form does not empty the file.
  applicant.Choose(Artist);
  ASSERT_TRUE(applicant.WaitForMessage(2));
  applicant.Choose(PersonalInfo);
  ASSERT_TRUE(applicant.WaitForMessage(2));
  ASSERT_TRUE(applicant.Quit());

  // One artist block, holding only the last pass, and a personal block that survived being chosen
  // again.
  const std::string want =
      FileOf({PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "", "", "None", "None"}),
              Block(Artist, {"third pass", "x", "", ""}), TrailerLines});
  EXPECT_EQ(session.FileBytes(), want);
}

// A form that may not be opened yet: the menu comes back with the message, the file untouched.
struct Refusal {
  const char* name;
  // Whether the test reads the introduction before choosing the item, which also decides the flag
  // expected on the menu.
  bool introductionRead;
  int item;
  int message;
};
// GoogleTest finds this overload through the namespace of Refusal and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class Gates : public Forms, public testing::WithParamInterface<Refusal> {};

// The earlier file is written once the program is already running; it must come through unchanged
// because only an opened personal form empties it.
TEST_P(Gates, RefuseWithTheirMessageAndLeaveTheFile) {
  const std::string earlier = "an earlier application\r\n";
  std::ofstream(session.Dir() / "TOLVEK.APP", std::ios::binary) << earlier;
  auto flags = NothingCompleted();
  if (GetParam().introductionRead) {
    ASSERT_TRUE(applicant.ReadIntroduction());
    flags[0] = "Yes";
  }
  applicant.Choose(GetParam().item);
  ASSERT_TRUE(applicant.WaitForMessage(GetParam().message));
  EXPECT_TRUE(ShowsScreen(session, MenuScreen(flags, GetParam().message)));
  EXPECT_EQ(session.FileBytes(), earlier);
}

// Message 1 asks for the introduction, 3 for the personal form, and 4 belongs to Other Skill.
// SiteOp gives 3 even with the introduction unread. The names become part of the test names, so
// they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Gates,
    testing::Values(Refusal{"PersonalBeforeTheIntroduction", false, PersonalInfo, 1},
                    Refusal{"SiteOpBeforeAnything", false, SiteOp, 3},
                    Refusal{"CourierBeforePersonal", true, Couriers, 3},
                    Refusal{"WebMasterBeforePersonal", true, WebMasters, 3},
                    Refusal{"OtherSkillAfterTheIntroduction", true, OtherSkill, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forms, ACommaInTheConfirmationScrollsTheScreenAndAsksAgainAtTheBottom) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  applicant.Answer({"Nightjar", "", "", "3", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  // Taken before the reply is sent, as the picture that the scrolled screen is measured against.
  const std::vector<std::string> before = session.Rows();
  session.Send("y,n" + Enter);
  // Below the reply the refusal reaches row 24 and scrolls rows 1 to 24 up by one.
  ASSERT_TRUE(session.WaitForText(24, 1, ConfirmationPrompt));
  EXPECT_EQ(session.Text(23, 1, 16), "Redo from start ");
  // Row counts from 1 but the vector from 0, so before[row] is the old row below: row 1 must now
  // show before[1], which was row 2.
  for (int row = 1; row <= 20; ++row)
    EXPECT_EQ(session.Row(row), before[static_cast<std::size_t>(row)]) << "row " << row;
  EXPECT_EQ(session.Text(21, 3, 47), ConfirmationPrompt + "y,n");
  // Row 25 lies outside the scrolled area and stays blank.
  EXPECT_EQ(session.Row(25), std::string(80, ' '));
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.Quit());
  EXPECT_EQ(session.FileBytes(),
            FileOf({PersonalBlock({"05-14-1997", "Nightjar", "", "USA", "3", "", "None", "None"}),
                    TrailerLines}));
}

TEST_F(Forms, AnswersTypedOnAUtf8TerminalAreWrittenInCodePage437) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  applicant.Answer({"N\u00FA\u00F1ez", "", "Espa\u00F1a", "", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  // The literal is split because a hex escape takes in all hex digits that follow, and the e of
  // "ez" would become part of \xA4.
  EXPECT_EQ(session.Text(8, 36, 5), "N\xA3\xA4" "ez");
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.Quit());
  const std::string want =
      FileOf({PersonalBlock({"05-14-1997", "N\xA3\xA4" "ez", "", "Espa\xA4" "a", "", "", "None", "None"}),
              TrailerLines});
  EXPECT_EQ(session.FileBytes(), want);
}

// The refusal comes two rows below the answer, 8 + 2 = 10, and the field is asked again on row 11
// at the left edge, not in its place on the form.
TEST_F(Forms, ACommaOutsideQuotesIsRefusedWithRedoFromStartBelowTheAnswer) {
  ASSERT_TRUE(applicant.ReadIntroduction());
  ASSERT_TRUE(applicant.OpenForm(PersonalInfo));
  session.Send("Finch, Rook" + Enter);
  ASSERT_TRUE(session.WaitForText(10, 1, "Redo from start"));
  EXPECT_TRUE(session.WaitUntil(
      [this] {
        // One snapshot serves the three conditions, so they describe the same moment.
        const CursorState cursor = session.Cursor();
        return cursor.visible && cursor.row == 11 && cursor.column == 1;
      },
      "the answer asked again at row 11, column 1"));
  EXPECT_EQ(session.Text(8, 36, 11), "Finch, Rook") << "the refused answer stays on its row";

  // Within double quotes the comma is part of the answer.
  applicant.Answer({"\"Finch, Rook\"", "", "", "", "", "", "", "05-14-1997"});
  ASSERT_TRUE(applicant.WaitForConfirmation());
  ASSERT_TRUE(applicant.Confirm(PersonalInfo));
  ASSERT_TRUE(applicant.Quit());
  // The quotes only protect the comma while typing; they are not written to the file.
  const std::string want =
      FileOf({PersonalBlock({"05-14-1997", "Finch, Rook", "", "USA", "", "", "None", "None"}),
              TrailerLines});
  EXPECT_EQ(session.FileBytes(), want);
}

}  // namespace
}  // namespace tolvek::e2e
