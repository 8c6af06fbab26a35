// The plain mode's screens: the menu and the introduction in lines, and the front end that runs
// the whole program that way on a LineConsole. Same texts, rules and state as the full screen.
#pragma once

#include <array>

#include "console/LineConsole.h"
#include "driver/ProgramState.h"

namespace tolvek {

// Asked after the menu's items; the reply is the item's number.
inline const Text PlainMenuPrompt = "Make your selection (1-12): ";
// Asked after the introduction's texts.
inline const Text PlainContinuePrompt = "Press Enter to continue: ";

// The heading, the twelve items numbered 1 to 12 with their Required and Completed columns, the
// message a refused choice left (shown once), then the prompt until a number 1 to 12 is typed;
// anything else asks again. Sets menuChoice to the number.
void PlainApplicationMenu(LineConsole& console, int& menuChoice,
                          const std::array<CompletionFlag, FlaggedItemCount>& completionFlags, MessageCode& messageCode);

// The introduction's texts in reading order, a line between paragraphs, then the prompt; any
// line marks the introduction read.
void PlainIntroductionScreen(LineConsole& console, CompletionFlag& introductionFlag);

// The program title, then the whole application in lines; ends through EndProgram.
[[noreturn]] void RunPlainApplication(LineConsole& console);

}  // namespace tolvek
