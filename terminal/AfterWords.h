// The plain words the program leaves on standard error once the terminal is given back: why a
// report ended it (the file's full path and the system's reason), the lines of a block that
// could not be written, so that the typed answers are not lost, and that TOLVEK.APP has no
// closing line when the run ended before Quit. Nothing after Quit.
#pragma once

#include <string>

#include "console/ProgramStop.h"

namespace tolvek {

// The words for a run's ending, LF-terminated lines; stopSignal is the signal that ended the
// run, or 0. Code page 437 text (the block's lines) comes as UTF-8, or as the screen's ASCII
// stand-ins where the locale is not UTF-8.
std::string AfterWords(const RunEnding& ending, int stopSignal, bool utf8);

}  // namespace tolvek
