// InputLine: writes the prompt, lets the applicant type and edit one line at the cursor, and
// returns the line's value; a line whose value cannot be taken is refused with "Redo from start"
// and asked for again below. The editing itself is LineEditor's; this file draws it on the grid.
//
// Keys are applied as they are taken; the grid reaches the terminal only when no further key
// waits (TextConsole::WaitKey), so a pasted or typed-ahead run of keys is drawn once.
#include <optional>

#include "console/LineEditor.h"
#include "console/LineOnGrid.h"
#include "console/TextConsole.h"

namespace tolvek {

namespace {

void ShowEditingCursor(TextConsole& console, const LineEditor& editor) {
  console.ShowCursor(editor.InsertMode() ? CursorShape::Block : CursorShape::Underline);
}

// Ctrl-C: the typed text stays, "*Break*" follows it, and the program stops.
[[noreturn]] void StopOnBreak(TextConsole& console, LineOnGrid& onGrid, const LineEditor& editor) {
  const std::size_t end = editor.Line().size();
  onGrid.PlaceCursor(end, end);
  console.DiscardWaitingKeys();
  console.Grid().Print(BreakMessage, PrintEnding::Stay, false);
  console.HideCursor();
  throw BreakStop{};
}

// Edits one line from the cursor until Enter; afterwards the cursor is in column 1 of the row
// below the editing cursor's row. Returns the line as typed.
Text EditLine(TextConsole& console) {
  ScreenGrid& grid = console.Grid();
  LineEditor editor;
  LineOnGrid onGrid(grid);
  ShowEditingCursor(console, editor);
  for (;;) {
    const std::size_t lengthBefore = editor.Line().size(), cursorBefore = editor.Cursor();
    const KeyOutcome outcome = editor.Apply(console.WaitKey());
    if (outcome == KeyOutcome::Break) StopOnBreak(console, onGrid, editor);
    // A refused key leaves line and cursor as they were: nothing to lay or place, which keeps a
    // long paste into a full line cheap. A Tab that rang may have entered blanks first, which
    // lengthen the line or (typed over) move the cursor.
    if (outcome != KeyOutcome::Bell || editor.Line().size() != lengthBefore || editor.Cursor() != cursorBefore) {
      onGrid.Draw(editor.Line());
      onGrid.PlaceCursor(editor.Cursor(), editor.Line().size());
    }
    if (outcome == KeyOutcome::Bell) console.Bell();
    if (outcome == KeyOutcome::Enter) {
      console.HideCursor();
      grid.LineEnd();
      return editor.Line();
    }
    ShowEditingCursor(console, editor);
  }
}

}  // namespace

Text TextConsole::InputLine(const Text& prompt) {
  for (;;) {
    // The prompt goes where the cursor is, never moved to a fresh row first.
    grid_.Print(prompt, PrintEnding::Stay, false);
    if (grid_.CursorColumn() > ScreenColumns) grid_.LineEnd();
    const Text line = EditLine(*this);
    if (std::optional<Text> value = LineValue(line)) return *value;
    grid_.LineEnd();
    grid_.Print(RedoMessage, PrintEnding::Stay, false);
    grid_.LineEnd();
  }
}

}  // namespace tolvek
