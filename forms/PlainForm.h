// The form procedure in lines (the plain mode): the same gate, fields, defaults, confirmation
// and block as RunForm, from the same FormDefinition, shown one line after another.
#pragma once

#include "console/LineConsole.h"
#include "forms/CompletionFlag.h"
#include "forms/FormDefinition.h"
#include "forms/MessageCode.h"

namespace tolvek {

// The field's label as a line shows it: the label on the field's row (the date label for the
// personal form's date) without its blanks; empty when no label stands on that row.
Text PlainFieldLabel(const FormDefinition& definition, const FormField& field, const Text& today);

// Gate, then the title and, for each field, its instruction and its label as the prompt of its
// answer; an empty answer takes the field's default, which is shown after the label. Then the
// confirmation: "Y" accepts (block appended), "N" asks every field again, anything else asks
// the question again. Returns as RunForm does.
void PlainRunForm(LineConsole& console, const FormDefinition& definition, CompletionFlag& ownFlag,
                  const CompletionFlag& personalFlag, MessageCode& messageCode);

}  // namespace tolvek
