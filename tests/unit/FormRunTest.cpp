// The form procedure over the in-memory console: each form's screen, its block after "Y", the
// gates and their messages, the confirmation replies, the redo on "N", the personal form's
// emptying of the file and its defaults, and failures of the application file.
#include "forms/RunForm.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "appfile/ApplicationFile.h"
#include "console/PcKeys.h"
#include "tests/support/FileLines.h"
#include "tests/support/MemoryDevice.h"
#include "tests/support/TestDate.h"
#include "driver/Driver.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

// What the screen and the file looked like when the program waited for input.
struct Moment {
  ScreenGrid grid;
  CursorView cursor;
  std::optional<std::uintmax_t> fileSize;  // TOLVEK.APP, when it exists
};

// Records the screen and the file at every wait; an optional action runs at one of them.
class WatchingDevice : public MemoryDevice {
 public:
  void WaitForInput() override {
    std::error_code error;
    const auto size = std::filesystem::file_size("TOLVEK.APP", error);
    moments.push_back({shown, shownCursor, error ? std::nullopt : std::optional<std::uintmax_t>(size)});
    if (action && moments.size() == actionAtWait + 1) action();
    MemoryDevice::WaitForInput();
  }

  std::vector<Moment> moments;
  std::function<void()> action;
  std::size_t actionAtWait = 0;
};

class Form : public InTempDir {
 protected:
  // Runs the form until it returns or the scripted lines are used up; returns the exit status.
  int RunLines(const FormDefinition& form, const std::vector<Text>& lines) {
    for (const Text& line : lines) device.TypeLine(line);
    return console.Run([&] { RunForm(console, form, ownFlag, personalFlag, messageCode); });
  }
  Text Span(const ScreenGrid& grid, int row, int column, std::size_t length) const {
    return grid.RowText(row).substr(static_cast<std::size_t>(column - 1), length);
  }
  // The text at (row, column) and, when a colour is given, that every cell of it has that
  // foreground on black.
  void ExpectAt(const ScreenGrid& grid, int row, int column, const Text& text, int colour) const {
    EXPECT_EQ(Span(grid, row, column, text.size()), text) << "row " << row << " column " << column;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const Cell& cell = grid.At(row, column + static_cast<int>(k));
      ASSERT_EQ(cell.foreground, colour) << "row " << row << " column " << column + static_cast<int>(k);
      ASSERT_EQ(cell.background, 0) << "row " << row << " column " << column + static_cast<int>(k);
    }
  }
  Text File() const { return ReadFile("TOLVEK.APP"); }

  WatchingDevice device;
  TextConsole console{device, TestDay};
  CompletionFlag ownFlag = FlagNo;
  CompletionFlag personalFlag = FlagYes;
  MessageCode messageCode = MessageCode::None;
};

// Every form's screen while its first answer is awaited: title, underline and labels at their
// places and colours, the first instruction on row 22, the cursor at the first answer.
TEST_F(Form, EachFormIsDrawnWithItsTextsAtTheirPlacesAndColours) {
  for (int item = 2; item <= 10; ++item) {
    const FormDefinition& form = FormForMenuItem(item);
    SCOPED_TRACE(form.sectionTitle);
    MemoryDevice screen;
    TextConsole formConsole(screen, TestDay);
    CompletionFlag own = FlagNo, personal = FlagYes;
    MessageCode message = MessageCode::None;
    formConsole.Run([&] { RunForm(formConsole, form, own, personal, message); });
    const ScreenGrid& grid = screen.shown;

    ExpectAt(grid, 5, 30, form.title, 9);
    ExpectAt(grid, 6, 30, form.underline, 1);
    for (const FormLabel& label : form.labels) ExpectAt(grid, label.row, form.labelColumn, label.text, 3);
    ExpectAt(grid, 22, 3, form.fields.front().instruction, 5);
    // The frame's title bar is still there: the form drew on top of ClearAndFrame.
    EXPECT_NE(grid.RowText(2).find("Application Generator"), Text::npos);
    EXPECT_EQ(screen.shownCursor.row, form.fields.front().row);
    EXPECT_EQ(screen.shownCursor.column, form.inputColumn);
    EXPECT_EQ(own, FlagNo);
    EXPECT_EQ(message, MessageCode::None);
  }
}

TEST_F(Form, PersonalFormShowsTodaysDateInItsDateLabel) {
  WriteFile("TOLVEK.APP", "an application from an earlier run\r\n");
  personalFlag = FlagYes;  // the introduction has been read
  RunLines(PersonalInfoForm(), {});
  ExpectAt(device.shown, 15, 9, "        Date (" + TestDayText + "):" + Text(35, ' '), 3);
  EXPECT_EQ(Span(device.shown, 15, 34, 1), ":");
  EXPECT_EQ(Span(device.shown, 10, 13, 22), "        Country (USA):");
}

TEST_F(Form, ArtistBlockAfterYIsAppendedByteForByte) {
  WriteFile("TOLVEK.APP", "kept\r\n");
  EXPECT_EQ(RunLines(ArtistForm(), SampleArtistLines), 0);
  EXPECT_EQ(File(), "kept\r\n" + FileLines(SampleArtistBlock));
  EXPECT_EQ(ownFlag, FlagYes);
  EXPECT_EQ(messageCode, MessageCode::None);
  EXPECT_FALSE(console.Files().IsOpen(ApplicationChannel)) << "closed after the block";
}

TEST_F(Form, EveryAnswerIsFreeTextWrittenAsTyped) {
  // A sentence for a Y/N field, commas inside quotes, code page 437 bytes, a 100-character
  // answer, blanks around an answer; a comma outside quotes is refused and the answer read again.
  const Text long100(100, 'x');
  RunLines(CourierForm(), {"FTP, IRC", "FTP and IRC", "\"300, or more\"", "\x84\x94\xE1",
                           "\"only on weekends, if ever", "\"\"", long100, "   padded   ", "Y"});
  EXPECT_EQ(File(), FileLines({"",
                               "Courier Information",
                               Rule,
                               "Types of Couriering              : " "       " "FTP and IRC",
                               "How Much can you Courier (MB/WK) : " "       " "300, or more",
                               "How Often in IRC (Hours/WK)      : " "       " "\x84\x94\xE1",
                               "Access to 0-2 Day Warez (Yes/No) : " "       " "only on weekends, if ever",
                               "Able to Recruit SiteOPs (Yes/No) : " "       ",
                               "Name Your 5 Best Sites           : " "       " + long100,
                               "Your Comments                    : " "       " "padded",
                               Rule}));
  // The refused answer on row 8: "Redo from start" two rows below, the answer read again in
  // column 1 of the row after; the form does not repair what that overwrote and goes on at
  // the next field's own place.
  ASSERT_GE(device.moments.size(), 3u);
  EXPECT_EQ(Span(device.moments[1].grid, 10, 1, 15), "Redo from start");
  EXPECT_EQ(device.moments[1].cursor.row, 11);
  EXPECT_EQ(device.moments[1].cursor.column, 1);
  EXPECT_EQ(Span(device.moments[2].grid, 11, 1, 11), "FTP and IRC");
  EXPECT_EQ(device.moments[2].cursor.row, 9);
  EXPECT_EQ(device.moments[2].cursor.column, 38);
}

TEST_F(Form, ConfirmationRepliesYAcceptNRedoesAnythingElseAsksAgain) {
  struct Case {
    std::vector<Text> replies;  // the last reply accepts
    int prompts;                // times the confirmation was asked
    int passes;                 // times the fields were entered
  };
  const std::vector<Case> cases = {
      {{"Y"}, 1, 1},        {{"y"}, 1, 1},        {{"  y "}, 1, 1},    {{"yes", "Y"}, 2, 1},
      {{"YES", "y"}, 2, 1}, {{"", "Y"}, 2, 1},    {{"no", "Y"}, 2, 1}, {{"x", "Yy", "y"}, 3, 1},
      {{"N", "Y"}, 2, 2},   {{"n", " N", "y"}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.replies));
    std::filesystem::remove("TOLVEK.APP");
    WatchingDevice script;
    TextConsole formConsole(script);
    CompletionFlag own = FlagNo, personal = FlagYes;
    MessageCode message = MessageCode::None;
    auto typeFields = [&] {
      for (int field = 0; field < 4; ++field) script.TypeLine("answer");
    };
    typeFields();
    for (const Text& reply : c.replies) {
      script.TypeLine(reply);
      if (reply == "N" || reply == "n" || reply == " N") typeFields();
    }
    EXPECT_EQ(formConsole.Run([&] { RunForm(formConsole, ArtistForm(), own, personal, message); }), 0);
    EXPECT_EQ(own, FlagYes);
    EXPECT_EQ(static_cast<int>(script.moments.size()), c.passes * 4 + c.prompts);
    // Every prompt, first or repeated, leaves the reply to be typed at row 22, column 47.
    int prompts = 0;
    for (const Moment& moment : script.moments) {
      if (moment.cursor.row != 22) continue;
      ++prompts;
      EXPECT_EQ(moment.cursor.column, 47);
      EXPECT_EQ(Span(moment.grid, 22, 3, 44), ConfirmationPrompt);
      EXPECT_EQ(moment.grid.At(22, 3).foreground, 13);
    }
    EXPECT_EQ(prompts, c.prompts);
    const Text file = File();
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 8) << "one Artist block";
  }
}

TEST_F(Form, ARepeatedQuestionIsTypedOverTheEarlierReply) {
  RunLines(ArtistForm(), {"a", "b", "c", "d", "yes"});
  // Waiting for the second reply: the prompt is printed again, "yes" still stands after it.
  ASSERT_EQ(device.moments.size(), 6u);
  EXPECT_EQ(Span(device.moments[5].grid, 22, 3, 47), ConfirmationPrompt + "yes");
  EXPECT_EQ(device.moments[5].cursor.column, 47);
  EXPECT_FALSE(std::filesystem::exists("TOLVEK.APP")) << "nothing written without Y";
}

TEST_F(Form, RowTwentyTwoIsBlankedBeforeTheConfirmation) {
  RunLines(ArtistForm(), {"a", "b", "c", "d"});
  const Moment& confirming = device.moments.back();
  EXPECT_EQ(confirming.cursor.row, 22);
  // The 63-character instruction stood to column 65; the 75 blanks cleared it to column 77.
  EXPECT_EQ(Span(confirming.grid, 22, 47, 31), Text(31, ' '));
  // The blanks were printed in the colour the answers left, not the instruction's.
  for (int column = 47; column <= 77; ++column) EXPECT_EQ(confirming.grid.At(22, column).foreground, 15) << column;
  // The frame's right edge beyond the blanks is untouched.
  EXPECT_NE(confirming.grid.At(22, 80).code, ' ');
}

TEST_F(Form, AfterNEveryFieldIsAskedAgainAndOnlyTheLastPassIsWritten) {
  const Text wide(45, 'w');  // typed at column 36, it reaches column 80
  RunLines(ArtistForm(), {wide, "first", "first", "first", "N", "second", "", "second", "", "Y"});
  // Waiting for the first answer of the second pass: the labels were printed again over the
  // answers, up to column 74 where the Artist labels end; beyond that the old answer shows.
  const Moment& secondPass = device.moments[5];
  EXPECT_EQ(secondPass.cursor.row, 8);
  EXPECT_EQ(secondPass.cursor.column, 36);
  EXPECT_EQ(Span(secondPass.grid, 8, 36, 39), Text(39, ' '));
  EXPECT_EQ(Span(secondPass.grid, 8, 75, 6), "wwwwww");
  EXPECT_EQ(Span(secondPass.grid, 9, 36, 5), "     ");
  EXPECT_EQ(Span(secondPass.grid, 22, 3, 63), ArtistForm().fields[0].instruction);
  EXPECT_EQ(File(), FileLines({"",
                               "Artist Information",
                               Rule,
                               "Type of Artwork        : " "   " "second",
                               "Software/Tools you use : " "   ",
                               "Previous Work          : " "   " "second",
                               "Your Comments          : " "   ",
                               Rule}));
}

TEST_F(Form, TheStandardGateRefusesWithMessagesThreeAndTwoAndDrawsNothing) {
  struct Case {
    CompletionFlag own, personal;
    MessageCode message;
  };
  for (const Case& c : {Case{FlagNo, FlagNo, MessageCode::PersonalInfoNotCompleted},
                        Case{FlagYes, FlagNo, MessageCode::PersonalInfoNotCompleted},
                        Case{FlagYes, FlagYes, MessageCode::FormAlreadyCompleted}}) {
    for (int item = 3; item <= 10; ++item) {
      SCOPED_TRACE(FormForMenuItem(item).sectionTitle + " own " + c.own + " personal " + c.personal);
      WriteFile("TOLVEK.APP", "untouched");
      MemoryDevice screen;
      TextConsole formConsole(screen);
      CompletionFlag own = c.own, personal = c.personal;
      MessageCode message = MessageCode::None;
      formConsole.Run([&] { RunForm(formConsole, FormForMenuItem(item), own, personal, message); });
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(own, c.own);
      EXPECT_EQ(formConsole.Grid(), ScreenGrid()) << "nothing drawn";
      EXPECT_EQ(screen.waits, 0);
      EXPECT_EQ(ReadFile("TOLVEK.APP"), "untouched");
    }
  }
}

TEST_F(Form, ThePersonalGateRefusesWithMessagesOneAndTwoAndLeavesTheFile) {
  struct Case {
    CompletionFlag own, introduction;
    MessageCode before, after;
  };
  for (const Case& c : {Case{FlagNo, FlagNo, MessageCode::None, MessageCode::IntroductionNotRead},
                        Case{FlagYes, FlagNo, MessageCode::OtherSkillChosen, MessageCode::IntroductionNotRead},
                        Case{FlagYes, FlagYes, MessageCode::OtherSkillChosen, MessageCode::FormAlreadyCompleted}}) {
    SCOPED_TRACE("own " + c.own + " introduction " + c.introduction);
    WriteFile("TOLVEK.APP", "a whole application");
    MemoryDevice screen;
    TextConsole formConsole(screen);
    CompletionFlag own = c.own, introduction = c.introduction;
    MessageCode message = c.before;
    formConsole.Run([&] { RunForm(formConsole, PersonalInfoForm(), own, introduction, message); });
    EXPECT_EQ(message, c.after);
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(formConsole.Grid(), ScreenGrid()) << "nothing drawn";
    EXPECT_EQ(ReadFile("TOLVEK.APP"), "a whole application");
  }
}

TEST_F(Form, PersonalFormEmptiesTheFileBeforeItIsDrawnAndOnlyOnce) {
  WriteFile("TOLVEK.APP", "a complete application from an earlier run\r\n");
  messageCode = MessageCode::OtherSkillChosen;  // the gate clears it when the form opens
  RunLines(PersonalInfoForm(), {"Nightjar", "", "", "", "", "", "", "", "N", "Nightjar"});
  ASSERT_GE(device.moments.size(), 10u);
  for (const Moment& moment : device.moments) EXPECT_EQ(moment.fileSize, 0u) << "empty while on screen";
  EXPECT_EQ(messageCode, MessageCode::None);
  EXPECT_EQ(ownFlag, FlagNo);
}

TEST_F(Form, PersonalDateLabelIsReadAgainOnEveryPass) {
  int day = 14;
  WatchingDevice screen;
  TextConsole dated(screen, [&day] { return Date(2000, 1, day++); });
  for (const char* answer : {"h", "e", "c", "y", "r", "a", "p", "typed date", "N"}) screen.TypeLine(answer);
  dated.Run([&] { RunForm(dated, PersonalInfoForm(), ownFlag, personalFlag, messageCode); });
  ASSERT_EQ(screen.moments.size(), 10u);  // eight answers, the reply, the first answer again
  EXPECT_EQ(Span(screen.moments[0].grid, 15, 9, 26), "        Date (01-14-2000):");
  EXPECT_EQ(Span(screen.moments[9].grid, 15, 9, 26), "        Date (01-15-2000):");
}

TEST_F(Form, PersonalFormCreatesAMissingFile) {
  RunLines(PersonalInfoForm(), {});
  ASSERT_EQ(device.moments.size(), 1u);
  EXPECT_EQ(device.moments[0].fileSize, 0u);
}

TEST_F(Form, PersonalDefaultsShowAtTheirCellsInWhiteAndGoIntoTheBlock) {
  RunLines(PersonalInfoForm(), SamplePersonalAnswers);
  const Moment& confirming = device.moments.back();
  ExpectAt(confirming.grid, 10, 36, "USA", 15);
  ExpectAt(confirming.grid, 13, 36, "None", 15);
  ExpectAt(confirming.grid, 14, 36, "None", 15);
  ExpectAt(confirming.grid, 15, 36, TestDayText, 15);
  ExpectAt(confirming.grid, 8, 36, "Nightjar", 15);
  EXPECT_EQ(Span(confirming.grid, 9, 36, 10), Text(10, ' ')) << "the e-mail address has no default";
}

TEST_F(Form, PersonalBlockHasTheHeaderTheDateFirstAndTheDefaults) {
  std::vector<Text> lines = SamplePersonalAnswers;
  lines.push_back("y");
  RunLines(PersonalInfoForm(), lines);
  EXPECT_EQ(File(), FileLines(SamplePersonalBlock));
  EXPECT_EQ(ownFlag, FlagYes);
}

TEST_F(Form, PersonalAnswersTypedKeepTheirTextAndDefaultsApplyAgainAfterN) {
  RunLines(PersonalInfoForm(), {"", "", "", "", "", "", "", "", "N",
                                "h", "e", "Canada", "ten", "r", "Razor", "Fairlight", "5/14/97", "Y"});
  EXPECT_EQ(File(), FileLines({"Tolvek '97 \xFE Application for Membership",
                               "",
                               "Personal Information",
                               Rule,
                               "Application Date : " "         " "5/14/97",
                               "Handle           : " "         " "h",
                               "Email            : " "         " "e",
                               "Country          : " "         " "Canada",
                               "Years in Scene   : " "         " "ten",
                               "Name 5 Reference : " "         " "r",
                               "Current Affils   : " "         " "Razor",
                               "Previous Affils  : " "         " "Fairlight",
                               Rule}));
}

TEST_F(Form, AFormCompletedOnceIsRefusedTheSecondTimeAndWritesOneBlock) {
  RunLines(CoderForm(), {"C", "DOS", "", "", "Y"});
  const Text once = File();
  EXPECT_EQ(once, FileLines({"",
                             "Coder Information",
                             Rule,
                             "Programming Languages : " "    " "C",
                             "Coding Plateforms     : " "    " "DOS",
                             "Previous Work         : " "    ",
                             "Your Comments         : " "    ",
                             Rule}));
  device.TypeLine("ignored");
  console.Run([&] { RunForm(console, CoderForm(), ownFlag, personalFlag, messageCode); });
  EXPECT_EQ(messageCode, MessageCode::FormAlreadyCompleted);
  EXPECT_EQ(File(), once);
}

TEST_F(Form, BlocksStandInTheOrderOfConfirmation) {
  RunLines(CourierForm(), {"", "", "", "", "", "", "", "Y"});
  CompletionFlag artistFlag = FlagNo;
  for (int k = 0; k < 4; ++k) device.TypeLine("");
  device.TypeLine("Y");
  console.Run([&] { RunForm(console, ArtistForm(), artistFlag, personalFlag, messageCode); });
  const Text file = File();
  ASSERT_NE(file.find("Artist Information"), Text::npos);
  EXPECT_LT(file.find("Courier Information"), file.find("Artist Information"));
}

TEST_F(Form, AnApplicationFileThatIsADirectoryEndsTheProgramWithTheReport) {
  std::filesystem::create_directory("TOLVEK.APP");
  EXPECT_EQ(RunLines(PersonalInfoForm(), {"never read"}), 1);
  EXPECT_EQ(device.moments.size(), 0u) << "the form never waited for an answer";
  EXPECT_NE(Span(device.shown, 5, 30, 17), PersonalInfoForm().title) << "nothing of the form drawn";
  EXPECT_NE(device.shown.RowText(2).find("Path/File access error in module TOLVEK   at address "), Text::npos);
  EXPECT_EQ(ownFlag, FlagNo);
}

TEST_F(Form, AFormBlockThatCannotBeAppendedLeavesTheEarlierBlocksIntact) {
  RunLines(ArtistForm(), {"a", "b", "c", "d", "Y"});
  const Text earlier = File();
  // The Site-Op block finds the file replaced by a directory when it is appended.
  device.actionAtWait = device.moments.size() + 10;  // waiting for the confirmation
  device.action = [] {
    std::filesystem::rename("TOLVEK.APP", "saved");
    std::filesystem::create_directory("TOLVEK.APP");
  };
  CompletionFlag siteFlag = FlagNo;
  for (int k = 0; k < 10; ++k) device.TypeLine("site");
  device.TypeLine("Y");
  EXPECT_EQ(console.Run([&] { RunForm(console, SiteOpForm(), siteFlag, personalFlag, messageCode); }), 1);
  EXPECT_NE(console.Grid().RowText(23).find("Path/File access error"), Text::npos) << console.Grid().RowText(23);
  EXPECT_EQ(ReadFile("saved"), earlier);
}

#ifndef _WIN32  // the full disk is a file size limit (setrlimit), which Windows has not
// A disk that fills up during a block: the report, exit status 1, the earlier blocks intact.
class FullDisk : public Form {
 protected:
  void SetUp() override {
    Form::SetUp();
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
    Form::TearDown();
  }
  void LimitFileSize(std::uintmax_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(FullDisk, ABlockCutShortByAFullDiskKeepsWhatWasWrittenBefore) {
  RunLines(PersonalInfoForm(), {"Nightjar", "", "", "", "", "", "", "", "Y"});
  const Text personal = File();
  ASSERT_EQ(std::count(personal.begin(), personal.end(), '\n'), 13);
  CompletionFlag courierFlag = FlagNo;
  device.actionAtWait = device.moments.size() + 7;  // waiting for the Courier confirmation
  device.action = [&] { LimitFileSize(personal.size() + 40); };
  for (int k = 0; k < 7; ++k) device.TypeLine("answer");
  device.TypeLine("Y");
  personalFlag = FlagYes;
  EXPECT_EQ(console.Run([&] { RunForm(console, CourierForm(), courierFlag, personalFlag, messageCode); }), 1);
  EXPECT_NE(console.Grid().RowText(23).find("Disk full in module TOLVEK"), Text::npos) << console.Grid().RowText(23);
  const Text after = File();
  EXPECT_EQ(after.size(), personal.size() + 40);
  EXPECT_EQ(after.substr(0, personal.size()), personal);
  EXPECT_EQ(after.substr(personal.size(), 21), "\r\nCourier Information");
  EXPECT_FALSE(console.Files().IsOpen(ApplicationChannel));
}

TEST_F(FullDisk, ATrailerCutShortOnQuitIsReportedAndKeepsTheBlocks) {
  device.Type({PcKey::Enter});  // the introduction
  device.Type({"x"});
  device.Type({PcKey::Down, PcKey::Enter});  // Personal Info
  for (const char* answer : {"Nightjar", "", "", "", "", "", "", "", "Y"}) device.TypeLine(answer);
  device.Type({PcKey::Down, PcKey::Down, PcKey::Down, PcKey::Down, PcKey::Down, PcKey::Down, PcKey::Down, PcKey::Down,
               PcKey::Down, PcKey::Down, PcKey::Enter});  // Quit
  std::uintmax_t personalSize = 0;
  device.actionAtWait = 12;  // the menu after the personal form
  device.action = [&] {
    personalSize = std::filesystem::file_size("TOLVEK.APP");
    LimitFileSize(personalSize + 2);
  };
  EXPECT_EQ(console.Run([&] { RunApplication(console); }), 1);
  const Text file = File();
  ASSERT_GT(personalSize, 0u);
  EXPECT_EQ(file.size(), personalSize + 2) << "only the trailer's empty line got in";
  EXPECT_EQ(file.substr(file.size() - 5), "-\r\n\r\n");
  bool reported = false;
  for (int row = 1; row <= 25; ++row) reported |= console.Grid().RowText(row).find("Disk full in module") == 0;
  EXPECT_TRUE(reported);
}

#endif

}  // namespace
}  // namespace tolvek
