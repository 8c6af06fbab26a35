/*
 * Runs the menu loop over a FrontEnd: show the menu, run the chosen item, and on Quit show the
 * exit text, write the trailer and end the program. One ProgramState lives through the whole loop
 * and carries the choice, the completion flags and the message code from screen to screen. The
 * overloads for a TextConsole wrap it in a ScreenFrontEnd and take the same path.
 */
#include "driver/Driver.h"

#include <cstdlib>

#include "appfile/ApplicationFile.h"
#include "console/ScreenFrame.h"
#include "driver/ApplicationMenu.h"
#include "driver/IntroductionScreen.h"
#include "forms/RunForm.h"

namespace tolvek {

// The blank after \xFE ends the escape; a hex digit there would be read as part of it.
const std::array<Text, 3> ExitText = {
    "Thank for for your interest in Tolvek!  Now rename TOLVEK.APP to your",
    "handle.app and send it to one of the seniors in #TOLVEK97 \xFE Marlquin",
    "",
};

namespace {

// The full-screen program: every screen starts from the frame.
class ScreenFrontEnd : public FrontEnd {
 public:
  explicit ScreenFrontEnd(TextConsole& console) : console_(console) {}

  void Menu(ProgramState& state) override {
    // Removes the last item's screen and any old message; ApplicationMenu draws on top of this
    // frame.
    ClearAndFrame(console_);
    ApplicationMenu(console_, state.menuChoice, state.completionFlags, state.messageCode);
  }
  void Introduction(CompletionFlag& introductionFlag) override { IntroductionScreen(console_, introductionFlag); }
  void Form(const FormDefinition& definition, CompletionFlag& ownFlag, const CompletionFlag& personalFlag,
            MessageCode& messageCode) override {
    RunForm(console_, definition, ownFlag, personalFlag, messageCode);
  }
  void ShowExitText() override {
    console_.ClearScreen();
    // Sets the foreground alone; the background is the one the menu left, 0.
    console_.SetColour(7);
    for (const Text& line : ExitText) console_.PrintText(line, PrintEnding::NewLine);
  }
  FileChannels& Files() override { return console_.Files(); }
  void EndProgram() override { console_.EndProgram(); }

 private:
  // Not owned: the console must outlive the front end.
  TextConsole& console_;
};

}  // namespace

// Passes references into state, so what a screen sets in its flag or the message code is there for
// the next menu.
void DispatchMenuItem(FrontEnd& frontEnd, ProgramState& state, int item) {
  switch (item) {
    case IntroductionItem:
      frontEnd.Introduction(state.Flag(IntroductionItem));
      break;
    case PersonalInfoItem:
      // Its gate waits for the introduction: the introduction's flag goes where the other forms
      // get Personal Info's.
      frontEnd.Form(FormForMenuItem(item), state.Flag(item), state.Flag(IntroductionItem), state.messageCode);
      break;
    case OtherSkillItem:
      OtherSkillPlaceholder(state.Flag(item), state.Flag(PersonalInfoItem), state.messageCode);
      break;
    default:
      // Quit and numbers outside the menu match nothing and have no effect.
      if (item >= SiteOpItem && item <= WebMastersItem)
        frontEnd.Form(FormForMenuItem(item), state.Flag(item), state.Flag(PersonalInfoItem), state.messageCode);
      break;
  }
}

void DispatchMenuItem(TextConsole& console, ProgramState& state, int item) {
  ScreenFrontEnd frontEnd(console);
  DispatchMenuItem(frontEnd, state, item);
}

void RunApplication(FrontEnd& frontEnd) {
  ProgramState state;
  for (;;) {
    frontEnd.Menu(state);
    if (state.menuChoice == QuitItem) break;
    DispatchMenuItem(frontEnd, state, state.menuChoice);
  }
  frontEnd.ShowExitText();
  // Must come before EndProgram, which on the full screen closes the channels and leaves by
  // throwing.
  WriteTrailer(frontEnd.Files());
  frontEnd.EndProgram();
  std::abort();  // not reached: EndProgram ends the program
}

void RunApplication(TextConsole& console) {
  ScreenFrontEnd frontEnd(console);
  RunApplication(frontEnd);
}

}  // namespace tolvek
