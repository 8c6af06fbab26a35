// The plain mode on an in-memory line device: the value rules of a whole typed line, the form
// procedure in lines (fields, defaults, redo on "N", the block), the menu's messages and
// replies, and how a run ends (Quit, break, report, end of input).
#include <gtest/gtest.h>

#include <filesystem>

#include "appfile/ApplicationFile.h"
#include "console/LineConsole.h"
#include "driver/PlainScreens.h"
#include "driver/ProgramState.h"
#include "forms/Definitions.h"
#include "forms/PlainForm.h"
#include "forms/RunForm.h"
#include "tests/support/MemoryLineDevice.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

std::tm May14th1997() {
  std::tm date{};
  date.tm_year = 97;
  date.tm_mon = 4;
  date.tm_mday = 14;
  return date;
}

class Plain : public InTempDir {
 protected:
  void Type(const std::vector<Text>& lines) {
    for (const Text& line : lines) device.TypeLine(line);
  }
  // Runs the body on the console; returns the exit status.
  int Run(const std::function<void()>& body) { return console.Run(body); }
  // How often the text stands in the output.
  int Count(const Text& text) const {
    int count = 0;
    for (std::size_t at = device.written.find(text); at != Text::npos; at = device.written.find(text, at + 1))
      ++count;
    return count;
  }

  MemoryLineDevice device;
  LineConsole console{device, May14th1997};
};

// A typed line as InputLine takes it: the value, or the lines refused before it.
TEST_F(Plain, ATypedLineGivesItsValueByTheLineInputsRules) {
  struct Case {
    std::vector<Text> typed;  // the lines typed until one is taken
    Text value;
    int redos;
    int tooLong;
    int bells;
  };
  const std::vector<Case> cases = {
      {{"  Nightjar  "}, "Nightjar", 0, 0, 0},
      {{"     "}, "", 0, 0, 0},
      {{"Kestrel, Wren", "\"Kestrel, Wren\""}, "Kestrel, Wren", 1, 0, 0},
      {{"\"quoted\" tail", "  \"open quote, to the end  "}, "open quote, to the end  ", 1, 0, 0},
      {{"a\tb"}, "a       b", 0, 0, 0},                       // Tab: blanks to the next stop of 8
      {{"ab\x01" "c\x1b"}, "abc", 0, 0, 1},                    // control codes left out, one bell
      {{Text(256, 'x'), Text(255, 'y')}, Text(255, 'y'), 0, 1, 0},
      {{Text(250, 'x') + "\t", "y"}, "y", 0, 1, 0},  // the Tab's blanks reach column 256
  };
  for (const Case& c : cases) {
    MemoryLineDevice lines;
    LineConsole plain(lines, May14th1997);
    for (const Text& line : c.typed) lines.TypeLine(line);
    Text value;
    plain.Run([&] { value = plain.InputLine("Prompt: "); });
    EXPECT_EQ(value, c.value) << c.typed.front();
    EXPECT_EQ(lines.linesRead, static_cast<int>(c.typed.size())) << c.typed.front();
    auto count = [&](const Text& text) {
      int n = 0;
      for (std::size_t at = lines.written.find(text); at != Text::npos; at = lines.written.find(text, at + 1)) ++n;
      return n;
    };
    // The terminal's echo ends the typed line; the empty line then stands before the message.
    EXPECT_EQ(count("Prompt: \nRedo from start\n"), c.redos) << c.typed.front();
    EXPECT_EQ(count(LineTooLongMessage + "\n"), c.tooLong) << c.typed.front();
    EXPECT_EQ(count("Prompt: "), static_cast<int>(c.typed.size())) << "asked again with the same prompt";
    EXPECT_EQ(lines.bells, c.bells) << c.typed.front();
  }
}

// Redirected input shows nothing of the typed lines: the console ends each line itself, so the
// transcript keeps its lines.
TEST_F(Plain, LinesThatNothingShowedAreEndedByTheConsole) {
  device.showsTypedLines = false;
  Type({"a, b", "c"});
  Text value;
  Run([&] { value = console.InputLine("Prompt: "); });
  EXPECT_EQ(value, "c");
  EXPECT_EQ(device.written, "Prompt: \n\nRedo from start\nPrompt: \n");
}

// The personal form in lines: instruction, then the label as the prompt; the defaults shown
// after the label; "N" asks every field again and only the last pass reaches the block.
TEST_F(Plain, PersonalFormInLinesWritesTheBlockOfTheLastPass) {
  WriteFile("TOLVEK.APP", "an earlier application\r\n");
  Type({"first pass", "", "", "", "", "", "", "", "n",                        // all asked again
        "Nightjar", "nj@example.org", "", "3", "\"Kestrel, Wren\"", "", "Old Group", "", "yes", "Y"});
  CompletionFlag own = FlagNo;
  const CompletionFlag introduction = FlagYes;
  MessageCode messageCode = MessageCode::OtherSkillChosen;
  EXPECT_EQ(Run([&] { PlainRunForm(console, PersonalInfoForm(), own, introduction, messageCode); }), 0);
  EXPECT_EQ(own, FlagYes);
  EXPECT_EQ(messageCode, MessageCode::None) << "the personal gate clears the code";
  EXPECT_EQ(Count("Personal Info\n"), 2);
  EXPECT_EQ(Count("\nInstructions: Enter your handle or alias.\nHandle/Alias: "), 2);
  EXPECT_EQ(Count("Country (USA): USA\n"), 2) << "the default, after the label";
  EXPECT_EQ(Count("Current Affiliations: None\n"), 2);
  EXPECT_EQ(Count("Previous Affiliations: None\n"), 1) << "typed in the second pass";
  EXPECT_EQ(Count("Date (05-14-1997): 05-14-1997\n"), 2);
  EXPECT_EQ(Count(ConfirmationPrompt), 3) << "\"yes\" asks again";
  EXPECT_EQ(Count("Instructions: Enter the number of years you have been in the scene.\n"), 2)
      << "instructions without their trailing blanks";
  const Text pad(9, ' ');
  EXPECT_EQ(ReadFile("TOLVEK.APP"),
            ApplicationHeader + "\r\n\r\nPersonal Information\r\n" + RuleLine + "\r\n" +
                "Application Date : " + pad + "05-14-1997\r\n" + "Handle           : " + pad + "Nightjar\r\n" +
                "Email            : " + pad + "nj@example.org\r\n" + "Country          : " + pad + "USA\r\n" +
                "Years in Scene   : " + pad + "3\r\n" + "Name 5 Reference : " + pad + "Kestrel, Wren\r\n" +
                "Current Affils   : " + pad + "None\r\n" + "Previous Affils  : " + pad + "Old Group\r\n" + RuleLine +
                "\r\n");
}

// The gates refuse as on the full screen: nothing written, nothing read, the file untouched.
TEST_F(Plain, GatesRefuseWithTheirMessageCodesAndShowNothing) {
  WriteFile("TOLVEK.APP", "kept\r\n");
  struct Case {
    const FormDefinition* form;
    CompletionFlag own;
    CompletionFlag personal;
    MessageCode code;
  };
  for (const Case& c : std::vector<Case>{{&PersonalInfoForm(), FlagNo, FlagNo, MessageCode::IntroductionNotRead},
                                         {&PersonalInfoForm(), FlagYes, FlagYes, MessageCode::FormAlreadyCompleted},
                                         {&ArtistForm(), FlagNo, FlagNo, MessageCode::PersonalInfoNotCompleted},
                                         {&CourierForm(), FlagYes, FlagYes, MessageCode::FormAlreadyCompleted}}) {
    CompletionFlag own = c.own;
    MessageCode messageCode = MessageCode::None;
    Run([&] { PlainRunForm(console, *c.form, own, c.personal, messageCode); });
    EXPECT_EQ(messageCode, c.code) << c.form->sectionTitle;
    EXPECT_EQ(own, c.own);
  }
  EXPECT_EQ(device.written, "");
  EXPECT_EQ(device.linesRead, 0);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "kept\r\n");
}

TEST_F(Plain, MenuShowsAMessageOnceAndAsksUntilANumberIsTyped) {
  Type({"", "0", "13", "x", " 4 "});
  std::array<CompletionFlag, FlaggedItemCount> flags;
  flags.fill(FlagNo);
  flags[0] = FlagYes;
  int choice = 0;
  MessageCode messageCode = MessageCode::PersonalInfoNotCompleted;
  Run([&] { PlainApplicationMenu(console, choice, flags, messageCode); });
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(messageCode, MessageCode::None);
  EXPECT_EQ(Count("Introduction must be read, and the personal info form must be completed!\n"), 1);
  EXPECT_EQ(Count(PlainMenuPrompt), 5);
  EXPECT_EQ(Count(" 1.  Introduction          Yes          Yes\n"), 1);
  EXPECT_EQ(Count(" 4.   BBSOp Info            No           No\n"), 1);
  EXPECT_EQ(Count("12.      Quit\n"), 1);
}

// The whole program: a break ends it with status 0 after the report's wait; the end of the
// input before Quit with status 1; Quit writes the exit text and the trailer.
TEST_F(Plain, EndingsOfARun) {
  Type({"1", "", "12"});
  EXPECT_EQ(Run([&] { RunPlainApplication(console); }), 0);
  EXPECT_NE(device.written.find("Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your\n"
                                "handle.app and send it to one of the seniors in #TOLVEK97 \xFE Marlquin\n\n"),
            Text::npos);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "\r\n" + ClosingLine + "\r\n");
  EXPECT_EQ(device.closes, 1);

  MemoryLineDevice breaking;
  LineConsole broken(breaking, May14th1997);
  breaking.TypeLine("1");
  breaking.TypeBreak();
  breaking.TypeLine("typed ahead");
  breaking.TypeAfterReport("");
  EXPECT_EQ(broken.Run([&] { RunPlainApplication(broken); }), 0);
  EXPECT_TRUE(breaking.written.ends_with("Press Enter to continue: *Break*\nHit any key to return to system"))
      << breaking.written;
  EXPECT_EQ(breaking.discards, 1);
  EXPECT_EQ(breaking.linesRead, 3) << "the report waits for a line typed after it";

  MemoryLineDevice ending;
  LineConsole ended(ending, May14th1997);
  ending.TypeLine("1");
  EXPECT_EQ(ended.Run([&] { RunPlainApplication(ended); }), 1);
  EXPECT_TRUE(ending.written.ends_with("Press Enter to continue: \n")) << "the prompt left on a line of its own";
}

// A file that cannot be written: the report's line and its wait, status 1, as on the screen.
TEST_F(Plain, AFileFailureEndsWithTheReport) {
  std::filesystem::create_directory("TOLVEK.APP");
  Type({"12", "typed ahead"});
  device.TypeAfterReport("");
  EXPECT_EQ(Run([&] { RunPlainApplication(console); }), 1);
  const std::size_t report = device.written.find("\n\nPath/File access error in module TOLVEK   at address ");
  ASSERT_NE(report, Text::npos) << device.written;
  EXPECT_TRUE(device.written.ends_with("\n\nHit any key to return to system")) << device.written;
  EXPECT_EQ(device.linesRead, 2);
}

}  // namespace
}  // namespace tolvek
