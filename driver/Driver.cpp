#include "driver/Driver.h"

#include "appfile/ApplicationFile.h"
#include "console/ScreenFrame.h"
#include "driver/ApplicationMenu.h"
#include "driver/IntroductionScreen.h"
#include "forms/RunForm.h"

namespace tolvek {

void DispatchMenuItem(TextConsole& console, ProgramState& state, int item) {
  switch (item) {
    case IntroductionItem:
      IntroductionScreen(console, state.Flag(IntroductionItem));
      break;
    case PersonalInfoItem:
      // Its gate waits for the introduction: the introduction's flag goes where the other forms
      // get Personal Info's.
      RunForm(console, FormForMenuItem(item), state.Flag(item), state.Flag(IntroductionItem), state.messageCode);
      break;
    case OtherSkillItem:
      OtherSkillPlaceholder(state.Flag(item), state.Flag(PersonalInfoItem), state.messageCode);
      break;
    default:
      if (item >= SiteOpItem && item <= WebMastersItem)
        RunForm(console, FormForMenuItem(item), state.Flag(item), state.Flag(PersonalInfoItem), state.messageCode);
      break;
  }
}

void RunApplication(TextConsole& console) {
  ProgramState state;
  for (;;) {
    ClearAndFrame(console);
    ApplicationMenu(console, state.menuChoice, state.completionFlags, state.messageCode);
    if (state.menuChoice == QuitItem) break;
    DispatchMenuItem(console, state, state.menuChoice);
  }
  console.ClearScreen();
  console.SetColour(7);
  console.PrintText("Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your", PrintEnding::NewLine);
  console.PrintText("handle.app and send it to one of the seniors in #TOLVEK97 \xFE Marlquin", PrintEnding::NewLine);
  console.PrintText("", PrintEnding::NewLine);
  WriteTrailer(console);
  console.EndProgram();
}

}  // namespace tolvek
