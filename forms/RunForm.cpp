#include "forms/RunForm.h"

// Placeholder until the form procedure lands: refuses every form as its gate would.
namespace tolvek {

const FormDefinition& FormForMenuItem(int) {
  static const FormDefinition empty{};
  return empty;
}

void RunForm(TextConsole&, const FormDefinition&, CompletionFlag& ownFlag, const CompletionFlag& personalFlag,
             int& messageCode) {
  messageCode = personalFlag == FlagNo ? 3 : (ownFlag == FlagYes ? 2 : 3);
}

}  // namespace tolvek
