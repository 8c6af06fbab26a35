// What the plain console needs from a terminal left in its own line mode (or from the in-memory
// device of the tests): text written as it stands, whole lines read. The terminal's own line
// editing, and a screen reader's, serve the applicant while a line is typed.
//
// Texts are code page 437 both ways; "\n" ends a line. The device turns them into the
// terminal's character set and back.
#pragma once

#include <optional>

#include "console/Text.h"

namespace tolvek {

class LineDevice {
 public:
  virtual ~LineDevice() = default;

  // Writes the text. Throws TerminalGone when the output has gone for good.
  virtual void Write(const Text& text) = 0;
  // Blocks until one whole line has been typed and returns it without its line end. Typed
  // characters that code page 437 lacks and keys that are no characters (arrows, function keys)
  // are left out, with the bell. nullopt: the break (Ctrl-C) came instead; what was typed on
  // the line is thrown away. Throws TerminalGone once the input has ended (after its last line)
  // or the program is to end by a signal.
  virtual std::optional<Text> ReadLine() = 0;
  // Throws away the lines typed ahead and not read yet, as before the report's wait.
  virtual void DiscardTypedAhead() = 0;
  // Sounds the bell.
  virtual void Bell() = 0;
  // True when both the keyboard and the display are a terminal (not redirected).
  virtual bool Interactive() const = 0;
  // True when whatever the keys are typed into shows the typed line and its end (a terminal's
  // echo, an editor's buffer); false for redirected input, whose lines nothing shows.
  virtual bool ShowsTypedLines() const = 0;
  // The program is ending: the terminal is given back as it was found.
  virtual void Close() = 0;
};

}  // namespace tolvek
