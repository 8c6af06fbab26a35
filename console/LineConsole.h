// The plain console: the program in lines, for screen readers, braille lines and dumb terminals.
// Text goes out in reading order; every reply is a whole line, typed with the terminal's own
// line editing. The file channels, the date and the ways the program stops are the same as the
// full-screen console's (TextConsole): only the screen differs.
#pragma once

#include <functional>
#include <source_location>

#include "console/FileChannels.h"
#include "console/LineDevice.h"
#include "console/ProgramStop.h"
#include "console/Text.h"
#include "console/TextConsole.h"

namespace tolvek {

// Said of a typed line longer than MaxLineLength, before it is asked for again.
inline const Text LineTooLongMessage = "That line is too long: 255 characters at most.";

// The text without its leading and trailing blanks: the screen's texts carry blanks that place
// and erase them, which mean nothing in a line.
Text WithoutBlanks(const Text& text);

class LineConsole {
 public:
  explicit LineConsole(LineDevice& device, DateSource today = LocalDateNow);

  // Writes the text as it stands; WriteLine ends the line after it.
  void Write(const Text& text);
  void WriteLine(const Text& text = {});

  // Writes the prompt and reads one line as typed (Tabs as blanks, control codes left out).
  // A break writes "*Break*" after the line and stops the program (BreakStop).
  Text ReadLine(const Text& prompt);
  // ReadLine with the line input's rules for the value: a line longer than MaxLineLength is
  // said to be too long, one whose value cannot be taken gets "Redo from start", and either is
  // asked for again with the same prompt.
  Text InputLine(const Text& prompt);

  Text TodayText() const { return DateText(today_()); }
  FileChannels& Files() { return files_; }

  // Closes every channel and ends the program with exit code 0.
  [[noreturn]] void EndProgram(const std::source_location& where = std::source_location::current());

  // Runs the program body and finishes whichever way it stops, as TextConsole::Run does;
  // returns the exit status.
  int Run(const std::function<void()>& program);
  // How the last Run ended.
  const RunEnding& Ending() const { return ending_; }

 private:
  // The report's wait for a line; true (no interruption is known to the plain mode).
  bool FinishReport();

  LineDevice& device_;
  DateSource today_;
  FileChannels files_;
  bool atLineStart_ = true;  // nothing written since the last line end
  RunEnding ending_;
};

}  // namespace tolvek
