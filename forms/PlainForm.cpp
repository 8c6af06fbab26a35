#include "forms/PlainForm.h"

#include <optional>
#include <vector>

#include "forms/FormRules.h"
#include "forms/RunForm.h"

namespace tolvek {

Text PlainFieldLabel(const FormDefinition& definition, const FormField& field, const Text& today) {
  if (definition.dateLabel && definition.dateLabel->row == field.row)
    return WithoutBlanks(DateLabelText(*definition.dateLabel, today));
  for (const FormLabel& label : definition.labels)
    if (label.row == field.row) return WithoutBlanks(label.text);
  return {};
}

namespace {

// The answer's prompt: the label and a blank, so that the answer stands on the label's line as
// on the screen.
Text PromptOf(const Text& label) { return label.empty() ? label : label + " "; }

// One pass of the entry cycle: the title, then every field in order.
std::vector<Text> EnterFields(LineConsole& console, const FormDefinition& definition) {
  console.WriteLine();
  console.WriteLine(WithoutBlanks(definition.title));
  std::vector<Text> answers;
  answers.reserve(definition.fields.size());
  for (const FormField& field : definition.fields) {
    // The date is read again for every pass, as the screen's label is.
    const Text prompt = PromptOf(PlainFieldLabel(definition, field, console.TodayText()));
    console.WriteLine();
    console.WriteLine(WithoutBlanks(field.instruction));
    Text answer = console.InputLine(prompt);
    if (answer.empty()) {
      if (std::optional<Text> fallback = DefaultAnswer(field, [&console] { return console.TodayText(); })) {
        answer = *fallback;
        // Shown where it would have been typed: after the label.
        console.WriteLine(prompt + answer);
      }
    }
    answers.push_back(answer);
  }
  return answers;
}

bool EntriesConfirmed(LineConsole& console) {
  console.WriteLine();
  for (;;)
    if (const std::optional<bool> confirmed = ConfirmationReply(console.InputLine(ConfirmationPrompt))) return *confirmed;
}

}  // namespace

void PlainRunForm(LineConsole& console, const FormDefinition& definition, CompletionFlag& ownFlag,
                  const CompletionFlag& personalFlag, MessageCode& messageCode) {
  if (!GateOpens(console.Files(), definition, ownFlag, personalFlag, messageCode)) return;
  std::vector<Text> answers;
  do answers = EnterFields(console, definition);
  while (!EntriesConfirmed(console));
  AcceptForm(console.Files(), definition, answers, ownFlag);
}

}  // namespace tolvek
