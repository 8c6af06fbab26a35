// The form procedure that every application form runs, and the form for each menu item.
#pragma once

#include "console/TextConsole.h"
#include "forms/CompletionFlag.h"
#include "forms/Definitions.h"
#include "forms/FormDefinition.h"
#include "forms/MessageCode.h"

namespace tolvek {

// The prompt of the confirmation on row 22; the reply is typed from column 47.
inline const Text ConfirmationPrompt = "Are all of the above entries correct (Y/N): ";

// Gate, entry cycle, confirmation and acceptance of one form. Returns after a refusal (with
// messageCode set) or after the form was confirmed with "Y", ownFlag set to "Yes" and its block
// appended to the application file. personalFlag is the flag that the gate waits for: Personal
// Info's for every other form, but the introduction's for the personal form itself. A started
// form is left only by "Y"; the line input's break keys end the program.
void RunForm(TextConsole& console, const FormDefinition& definition, CompletionFlag& ownFlag,
             const CompletionFlag& personalFlag, MessageCode& messageCode);

}  // namespace tolvek
