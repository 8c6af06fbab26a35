/*
 * Runs the application as plain lines of text instead of placed screens. RunPlainApplication wraps
 * the LineConsole in a PlainFrontEnd and hands it to RunApplication, whose calls through the
 * FrontEnd interface come back to the functions here or go on to PlainRunForm. The menu keeps its
 * columns straight by building each line in memory before writing it, and the introduction reuses
 * the full screen's table.
 */
#include "driver/PlainScreens.h"

#include <string>
#include <utility>

#include "console/ScreenFrame.h"
#include "driver/ApplicationMenu.h"
#include "driver/Driver.h"
#include "driver/IntroductionScreen.h"
#include "forms/PlainForm.h"

namespace tolvek {
namespace {

// Columns of the menu's lines: the number, the item's label, the two columns. An entry stands
// under its heading as on the screen: "Yes" two columns in, "No" and the flag three.
constexpr std::size_t NumberWidth = 2;
constexpr std::size_t LabelColumn = 5;
constexpr std::size_t RequiredColumn = 26;
constexpr std::size_t CompletedColumn = 38;

// Texts placed at 1-based columns of one line, trailing blanks left off.
Text Placed(std::initializer_list<std::pair<std::size_t, Text>> parts) {
  Text line;
  for (const auto& [column, text] : parts) {
    // Columns start at 1; a 0 would wrap column - 1 to a huge size. Padding only ever lengthens
    // the line, so a part placed over an earlier one overwrites it.
    if (line.size() < column - 1) line.resize(column - 1, ' ');
    line.replace(column - 1, text.size(), text);
  }
  // On an all-blank line find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

Text ItemLine(int item, const std::array<CompletionFlag, FlaggedItemCount>& completionFlags) {
  Text number = std::to_string(item) + ".";
  // Right-aligns number and dot in three characters: "7." gets one blank, "12." none.
  number.insert(0, NumberWidth + 1 - number.size(), ' ');
  const Text& label = MenuItemLabels[static_cast<std::size_t>(item - 1)];
  // Item 12 has no flag; completionFlags ends at index 10, item 11.
  if (item > FlaggedItemCount) return Placed({{1, number}, {LabelColumn, label}});
  const Text required = RequiredEntry(item);
  // "Yes" fills columns 28 to 30 and "No" 29 to 30, so both end in the same column.
  return Placed({{1, number},
                 {LabelColumn, label},
                 {RequiredColumn + (required == "Yes" ? 2 : 3), required},
                 {CompletedColumn + 3, completionFlags[static_cast<std::size_t>(item - 1)]}});
}

// The item's number, or 0 for a reply that is not one.
int ItemNumber(const Text& reply) {
  const Text number = WithoutBlanks(reply);
  // At most two digits reach stoi, so it cannot throw: "07" gives 7, "-1" and "100" stop here, "0"
  // and "13" fail the range below.
  if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != Text::npos) return 0;
  const int item = std::stoi(number);
  return item >= 1 && item <= MenuItemCount ? item : 0;
}

class PlainFrontEnd : public FrontEnd {
 public:
  explicit PlainFrontEnd(LineConsole& console) : console_(console) {}

  void Menu(ProgramState& state) override {
    PlainApplicationMenu(console_, state.menuChoice, state.completionFlags, state.messageCode);
  }
  void Introduction(CompletionFlag& introductionFlag) override {
    PlainIntroductionScreen(console_, introductionFlag);
  }
  void Form(const FormDefinition& definition, CompletionFlag& ownFlag, const CompletionFlag& personalFlag,
            MessageCode& messageCode) override {
    PlainRunForm(console_, definition, ownFlag, personalFlag, messageCode);
  }
  void ShowExitText() override {
    console_.WriteLine();
    for (const Text& line : ExitText) console_.WriteLine(line);
  }
  FileChannels& Files() override { return console_.Files(); }
  void EndProgram() override { console_.EndProgram(); }

 private:
  // Not owned; the console must outlive the front end.
  LineConsole& console_;
};

}  // namespace

void PlainApplicationMenu(LineConsole& console, int& menuChoice,
                          const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, MessageCode& messageCode) {
  console.WriteLine();
  console.WriteLine(Placed({{1, ApplicationsHeading}, {RequiredColumn, RequiredHeading}, {CompletedColumn, CompletedHeading}}));
  for (int item = 1; item <= MenuItemCount; ++item) console.WriteLine(ItemLine(item, completionFlags));
  if (const MenuMessage* message = TakeMenuMessage(messageCode)) {
    console.WriteLine();
    console.WriteLine(message->text);
  }
  console.WriteLine();
  for (;;) {
    if (const int item = ItemNumber(console.ReadLine(PlainMenuPrompt)); item != 0) {
      menuChoice = item;
      return;
    }
  }
}

void PlainIntroductionScreen(LineConsole& console, CompletionFlag& introductionFlag) {
  // Starting from 0 puts an empty line before the first heading, since row 4 is beyond row 1. Row
  // 7 follows row 6 directly and gets none.
  int previousRow = 0;
  for (const IntroductionLine& line : IntroductionLines) {
    // A row left empty on the screen is an empty line here: the paragraphs stay apart.
    if (line.row > previousRow + 1) console.WriteLine();
    console.WriteLine(WithoutBlanks(line.text));
    previousRow = line.row;
  }
  console.WriteLine();
  console.ReadLine(PlainContinuePrompt);
  introductionFlag = FlagYes;
}

void RunPlainApplication(LineConsole& console) {
  console.WriteLine(ProgramTitle);
  // A local is enough: this function is declared noreturn, so RunApplication must not come back
  // while the front end is in use.
  PlainFrontEnd frontEnd(console);
  RunApplication(frontEnd);
}

}  // namespace tolvek
