// The form procedure that every application form runs, and the form for each menu item.
#pragma once

#include "console/TextConsole.h"
#include "forms/CompletionFlag.h"
#include "forms/FormDefinition.h"

namespace tolvek {

// The definition of the form of menu item 2 to 10.
const FormDefinition& FormForMenuItem(int item);

// Gate, entry cycle, confirmation and acceptance of one form. Returns after a refusal (with
// messageCode set) or after the form was confirmed and its block appended.
void RunForm(TextConsole& console, const FormDefinition& definition, CompletionFlag& ownFlag,
             const CompletionFlag& personalFlag, int& messageCode);

}  // namespace tolvek
