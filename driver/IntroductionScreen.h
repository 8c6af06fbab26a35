// Menu item 1: the group's introduction and the instructions for applying.
#pragma once

#include "console/TextConsole.h"
#include "forms/CompletionFlag.h"

namespace tolvek {

// Shows the screen, waits for any key and marks the introduction read.
void IntroductionScreen(TextConsole& console, CompletionFlag& introductionFlag);

}  // namespace tolvek
