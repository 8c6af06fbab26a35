// The program driver: the main loop over the application menu, the dispatch of the chosen item,
// and the exit sequence with the trailer.
#pragma once

#include "console/TextConsole.h"
#include "driver/ProgramState.h"

namespace tolvek {

// Runs the whole application on the console; ends through EndProgram.
[[noreturn]] void RunApplication(TextConsole& console);

// Runs the procedure of menu item 1 to 11 with the fields of the state it is given.
void DispatchMenuItem(TextConsole& console, ProgramState& state, int item);

}  // namespace tolvek
