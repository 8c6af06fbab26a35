// The program driver: the main loop over the application menu, the dispatch of the chosen item,
// and the exit sequence with the trailer. The loop is the same for both front ends, the
// full-screen one and the plain one in lines: a FrontEnd gives each kind of screen.
#pragma once

#include <array>

#include "console/FileChannels.h"
#include "console/TextConsole.h"
#include "driver/ProgramState.h"
#include "forms/CompletionFlag.h"
#include "forms/FormDefinition.h"
#include "forms/MessageCode.h"

namespace tolvek {

// The exit text, shown on Quit.
extern const std::array<Text, 3> ExitText;

// The screens of one front end, each over the state it is given.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the menu (with the message a refused choice left) until an item is chosen.
  virtual void Menu(ProgramState& state) = 0;
  virtual void Introduction(CompletionFlag& introductionFlag) = 0;
  virtual void Form(const FormDefinition& definition, CompletionFlag& ownFlag, const CompletionFlag& personalFlag,
                    MessageCode& messageCode) = 0;
  virtual void ShowExitText() = 0;
  virtual FileChannels& Files() = 0;
  [[noreturn]] virtual void EndProgram() = 0;
};

// Runs the whole application; ends through EndProgram.
[[noreturn]] void RunApplication(FrontEnd& frontEnd);
// The same on the full screen.
[[noreturn]] void RunApplication(TextConsole& console);

// Runs the procedure of menu item 1 to 11 with the fields of the state it is given.
void DispatchMenuItem(FrontEnd& frontEnd, ProgramState& state, int item);
void DispatchMenuItem(TextConsole& console, ProgramState& state, int item);

}  // namespace tolvek
