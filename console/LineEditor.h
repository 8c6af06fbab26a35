// The line editor behind InputLine: the typed line, the editing cursor and insert mode, changed
// one PC key at a time, and the rule that turns a finished line into its value.
//
// It is pure: it knows nothing of the grid, the terminal or the bell. Apply says what a key did;
// InputLine draws the line and rings the bell. Positions are 0-based offsets into the line; the
// editing cursor runs from 0 (the start) to the line's length (just past its end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/Text.h"

namespace tolvek {

// Longest line that can be typed.
inline constexpr std::size_t MaxLineLength = 255;
// A Tab enters blanks up to the next position in the line that is a multiple of this.
inline constexpr std::size_t TabStop = 8;
// Shown below a line whose value cannot be taken, before the line is asked for again.
inline const Text RedoMessage = "Redo from start";

// What a key did to the line.
enum class KeyOutcome {
  Applied,  // done (possibly with no visible change)
  Bell,     // refused, or a key that only sounds the bell; a Tab may have entered some blanks
  Enter,    // the line is finished
  Break,    // Ctrl-C: the program is to stop
};

class LineEditor {
 public:
  // Dispatches one key text ("x", "\r", "\0K", ...) to the operation it names.
  KeyOutcome Apply(const Text& key);

  const Text& Line() const { return line_; }
  std::size_t Cursor() const { return cursor_; }
  bool InsertMode() const { return insert_; }

  // The editing operations, one per row of the key table.
  bool TypeCharacter(std::uint8_t code);  // false when the line is full
  void DeleteBefore();                    // Backspace
  void DeleteUnder();                     // Del
  void MoveLeft();
  bool MoveRight();  // false when a blank was due at the end of a full line
  void MoveToStart();
  void MoveToEnd();
  void MoveToPreviousWord();
  void MoveToNextWord();
  void DeleteToEnd();
  void DeleteLine();
  void ToggleInsertMode();
  bool TabToNextStop();  // false when the line filled up before the stop

 private:
  bool WordCharacterAt(std::size_t position) const;

  Text line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

// The value of a finished line: leading blanks skipped; a quoted value taken up to the closing
// double quote (or the end) as it stands; an unquoted one up to a comma, trailing blanks removed.
// Empty when something other than blanks follows the value: the line is to be typed again.
std::optional<Text> LineValue(const Text& line);

// A line typed whole, with the terminal's own line editing (the plain mode): its characters as
// typed, each Tab as the blanks up to the next stop, as the editor enters them. Any other control
// code is left out, as the editor refuses it, and counted in leftOut. The length is not limited
// here: the caller refuses a line longer than MaxLineLength.
Text LineAsTyped(const Text& typed, int& leftOut);

}  // namespace tolvek
