/*
 * Makes the decisions both form procedures share, while they do the asking and showing themselves.
 * A run passes GateOpens once, takes DefaultAnswer for each empty answer and asks
 * ConfirmationReply until it yields a value. AcceptForm then turns the last pass's answers into a
 * block. What outlasts a form, the completion flags and the application file, is handed in by the
 * caller.
 */
#include "forms/FormRules.h"

#include "appfile/ApplicationFile.h"
#include "console/TextConsole.h"

namespace tolvek {

bool GateOpens(FileChannels& files, const FormDefinition& definition, const CompletionFlag& ownFlag,
               const CompletionFlag& personalFlag, MessageCode& messageCode) {
  if (definition.gate == GateKind::PersonalForm) {
    const CompletionFlag& introductionFlag = personalFlag;
    if (TextConsole::TextEquals(introductionFlag, FlagNo)) {
      messageCode = MessageCode::IntroductionNotRead;
      return false;
    }
    // Clears a message left from before, which the gate of the other forms does not do when it
    // opens.
    messageCode = MessageCode::None;
    if (TextConsole::TextEquals(ownFlag, FlagYes)) {
      messageCode = MessageCode::FormAlreadyCompleted;
      return false;
    }
    // Emptied only after both refusals are ruled out, so choosing a completed form again leaves
    // the blocks already written alone.
    EmptyApplicationFile(files);
    return true;
  }
  if (TextConsole::TextEquals(personalFlag, FlagNo)) {
    messageCode = MessageCode::PersonalInfoNotCompleted;
    return false;
  }
  if (TextConsole::TextEquals(ownFlag, FlagYes)) {
    messageCode = MessageCode::FormAlreadyCompleted;
    return false;
  }
  return true;
}

Text DateLabelText(const DateLabel& label, const Text& today) {
  return TextConsole::Concatenate(TextConsole::Concatenate(label.before, today), label.after);
}

std::optional<Text> DefaultAnswer(const FormField& field, const std::function<Text()>& today) {
  switch (field.fallback.kind) {
    case FieldDefault::Kind::None:
      break;
    case FieldDefault::Kind::Fixed:
      return field.fallback.text;
    case FieldDefault::Kind::Today:
      return today();
  }
  return std::nullopt;
}

std::optional<bool> ConfirmationReply(const Text& reply) {
  const Text upper = TextConsole::UpperCase(reply);
  if (TextConsole::TextEquals(upper, "Y")) return true;
  if (TextConsole::TextEquals(upper, "N")) return false;
  return std::nullopt;
}

namespace {

FormBlock BlockOf(const FormDefinition& definition, const std::vector<Text>& answers) {
  FormBlock block{definition.header, definition.sectionTitle, {}};
  block.entries.reserve(definition.blockLines.size());
  // Field numbers start at 1, so field 3 takes answers[2]; a 0 would wrap to a huge index and make
  // at() throw.
  for (const BlockLine& line : definition.blockLines)
    block.entries.push_back({line.label, answers.at(static_cast<std::size_t>(line.field - 1))});
  return block;
}

}  // namespace

void AcceptForm(FileChannels& files, const FormDefinition& definition, const std::vector<Text>& answers,
                CompletionFlag& ownFlag) {
  ownFlag = FlagYes;
  AppendFormBlock(files, BlockOf(definition, answers));
}

}  // namespace tolvek
