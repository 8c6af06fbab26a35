// Menu item 1: the group's introduction and the instructions for applying.
#pragma once

#include <array>

#include "console/TextConsole.h"
#include "forms/CompletionFlag.h"

namespace tolvek {

// One placed text of the screen; a colour of -1 keeps the colour set last.
struct IntroductionLine {
  int row;
  int column;
  int foreground;
  int background;  // -1: foreground only
  Text text;
};

// The two headings and their paragraphs, in reading order.
extern const std::array<IntroductionLine, 14> IntroductionLines;
// The prompt on row 22, after them.
extern const IntroductionLine IntroductionPrompt;

// Shows the screen, waits for any key and marks the introduction read.
void IntroductionScreen(TextConsole& console, CompletionFlag& introductionFlag);

}  // namespace tolvek
