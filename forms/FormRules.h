// The rules of the form procedure that do not depend on how a form is shown: the gate, the
// date label, the defaults of answers left empty, the Y/N confirmation and the acceptance. Both
// front ends call them: RunForm on the full screen and PlainRunForm in lines.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "console/FileChannels.h"
#include "console/Text.h"
#include "forms/CompletionFlag.h"
#include "forms/FormDefinition.h"
#include "forms/MessageCode.h"

namespace tolvek {

// Decides whether the form may open; on a refusal sets messageCode and returns false. The
// personal form also empties the application file when it opens. For the personal form
// personalFlag is the introduction's flag.
bool GateOpens(FileChannels& files, const FormDefinition& definition, const CompletionFlag& ownFlag,
               const CompletionFlag& personalFlag, MessageCode& messageCode);

// The text of a date label with today's date in it.
Text DateLabelText(const DateLabel& label, const Text& today);

// What an empty answer to the field becomes: its default, or nullopt for a field without one
// (the answer stays empty). today is asked only for a field whose default is the date.
std::optional<Text> DefaultAnswer(const FormField& field, const std::function<Text()>& today);

// The reply to the confirmation, upper-cased and taken whole: true for "Y", false for "N", and
// nullopt for anything else, which asks again.
std::optional<bool> ConfirmationReply(const Text& reply);

// "Y": the form is completed and its block, made of these answers (one per field, in entry
// order), is appended to the application file.
void AcceptForm(FileChannels& files, const FormDefinition& definition, const std::vector<Text>& answers,
                CompletionFlag& ownFlag);

}  // namespace tolvek
