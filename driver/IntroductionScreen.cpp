/*
 * Draws the introduction from a table of placed texts, adds a prompt, and marks the item read once
 * a key has come in. Every entry goes through Show, which changes the colour only when the entry
 * names one, so colours carry over from line to line and the table's order matters.
 */
#include "driver/IntroductionScreen.h"

#include <array>

#include "console/ScreenFrame.h"

namespace tolvek {

// The heading on row 13 names no background and keeps the 0 set on row 6. The array size must
// match the entries: a missing one would be all zeros, placed at row 0, column 0.
const std::array<IntroductionLine, 14> IntroductionLines = {{
    {4, 32, 11, -1, " Introduction "},
    {6, 4, 3, 0, "Welcome to Tolvek.  Tolvek is a very well organized and well-managed Utils"},
    {7, 4, -1, -1, "Release Group and contains only experienced, dedicated, and respected"},
    {8, 4, -1, -1, "members that have the passion to release quality warez instead of quality"},
    {9, 4, -1, -1, "to the scene.  We are always recruiting only a few new dedicated and"},
    {10, 4, -1, -1, "experienced members who believe and maintain our group vision: Respects,"},
    {11, 4, -1, -1, "friendship, team-work and contribution."},
    {13, 32, 11, -1, " Instructions "},
    {15, 4, 3, 0, "The first step is to fill out the personal information applications."},
    {16, 4, -1, -1, "Once that has been completed, select and fill out the applications for"},
    {17, 4, -1, -1, "the postion(s) you wish to apply for.  If you have more than one skill"},
    {18, 4, -1, -1, "or resource to offer, fill out the other applications accordingly. After"},
    {19, 4, -1, -1, "you have filled out the necessary forms, rename tolvek.app to match"},
    {20, 4, -1, -1, "your handle (ex: ren Tolvek.app Marlquin.app) Thank you for applying!"},
}};

const IntroductionLine IntroductionPrompt = {22, 3, 5, -1, "Press any key to continue: "};

namespace {

void Show(TextConsole& console, const IntroductionLine& line) {
  // A background counts only together with a foreground: -1 with 0 would change nothing.
  if (line.foreground >= 0) {
    if (line.background >= 0)
      console.SetColour(line.foreground, line.background);
    else
      console.SetColour(line.foreground);
  }
  console.Locate(line.row, line.column);
  console.PrintText(line.text, PrintEnding::NewLine);
}

}  // namespace

void IntroductionScreen(TextConsole& console, CompletionFlag& introductionFlag) {
  ClearAndFrame(console);
  for (const IntroductionLine& line : IntroductionLines) Show(console, line);
  Show(console, IntroductionPrompt);
  console.WaitKey();
  // Set last, so the flag stays as it was if WaitKey leaves by an exception.
  introductionFlag = FlagYes;
}

}  // namespace tolvek
