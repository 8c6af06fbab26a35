// The form procedure: the gate, then the entry cycle (title, underline, labels, one answer per
// field with its instruction on row 22), the Y/N confirmation, and on "Y" the form's block
// appended to the application file. "N" runs the entry cycle again over the screen as it
// stands; any other reply asks again at the same place.
#include "forms/RunForm.h"

#include <vector>

#include "console/ScreenFrame.h"
#include "forms/FormRules.h"

namespace tolvek {
namespace {

constexpr int TitleRow = 5;
constexpr int UnderlineRow = 6;
constexpr int HeadingColumn = 30;
constexpr int InstructionRow = 22;
constexpr int InstructionColumn = 3;
constexpr int InstructionRowBlanks = 75;

constexpr int TitleColour = 9;
constexpr int UnderlineColour = 1;
constexpr int LabelColour = 3;
constexpr int InstructionColour = 5;
constexpr int AnswerColour = 15;
constexpr int PromptColour = 13;

void PrintAt(TextConsole& console, int row, int column, const Text& text) {
  console.Locate(row, column);
  console.PrintText(text, PrintEnding::NewLine);
}

// Title, underline and labels; printed again over the screen on every pass.
void DrawForm(TextConsole& console, const FormDefinition& definition) {
  console.SetColour(TitleColour);
  PrintAt(console, TitleRow, HeadingColumn, definition.title);
  console.SetColour(UnderlineColour);
  PrintAt(console, UnderlineRow, HeadingColumn, definition.underline);
  console.SetColour(LabelColour);
  for (const FormLabel& label : definition.labels) PrintAt(console, label.row, definition.labelColumn, label.text);
  if (const auto& date = definition.dateLabel) {
    // Read again on every pass, so the label shows the date of that moment.
    PrintAt(console, date->row, date->column, DateLabelText(*date, console.TodayText()));
  }
}

// Shows the field's instruction and reads its answer; an empty answer takes the field's
// default, which is then shown where it would have been typed.
Text ReadAnswer(TextConsole& console, const FormDefinition& definition, const FormField& field) {
  console.SetColour(InstructionColour);
  PrintAt(console, InstructionRow, InstructionColumn, field.instruction);
  console.SetColour(AnswerColour);
  console.Locate(field.row, definition.inputColumn);
  const Text answer = console.InputLine("");
  if (!answer.empty()) return answer;
  const std::optional<Text> fallback = DefaultAnswer(field, [&console] { return console.TodayText(); });
  if (!fallback) return answer;
  console.SetColour(AnswerColour);
  PrintAt(console, field.row, definition.inputColumn, *fallback);
  return *fallback;
}

// One pass of the entry cycle: the form drawn, every field read in order, row 22 blanked.
std::vector<Text> EnterFields(TextConsole& console, const FormDefinition& definition) {
  DrawForm(console, definition);
  std::vector<Text> answers;
  answers.reserve(definition.fields.size());
  for (const FormField& field : definition.fields) answers.push_back(ReadAnswer(console, definition, field));
  // The colour is left as the last answer set it.
  PrintAt(console, InstructionRow, InstructionColumn, Text(InstructionRowBlanks, ' '));
  return answers;
}

// Asks until the reply is Y or N (after upper-casing); true for Y. Only the whole reply counts:
// "yes" or an empty reply asks again at the same place.
bool EntriesConfirmed(TextConsole& console) {
  for (;;) {
    console.SetColour(PromptColour);
    console.Locate(InstructionRow, InstructionColumn);
    if (const std::optional<bool> confirmed = ConfirmationReply(console.InputLine(ConfirmationPrompt))) return *confirmed;
  }
}

}  // namespace

void RunForm(TextConsole& console, const FormDefinition& definition, CompletionFlag& ownFlag,
             const CompletionFlag& personalFlag, MessageCode& messageCode) {
  if (!GateOpens(console.Files(), definition, ownFlag, personalFlag, messageCode)) return;
  ClearAndFrame(console);
  std::vector<Text> answers;
  do answers = EnterFields(console, definition);
  while (!EntriesConfirmed(console));
  AcceptForm(console.Files(), definition, answers, ownFlag);
}

}  // namespace tolvek
