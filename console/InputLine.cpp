// Placeholder line input until the line editor lands: characters and Enter only.
#include "console/TextConsole.h"

namespace tolvek {

Text TextConsole::InputLine(const Text& prompt) {
  grid_.Print(prompt, PrintEnding::Stay, false);
  if (grid_.CursorColumn() > ScreenColumns) grid_.LineEnd();
  Text line;
  ShowCursor(CursorShape::Underline);
  for (;;) {
    const Text key = WaitKey();
    if (key == "\r") break;
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && line.size() < 255) {
      line += key;
      grid_.PutByte(static_cast<std::uint8_t>(key[0]));
    }
  }
  HideCursor();
  grid_.LineEnd();
  return line;
}

}  // namespace tolvek
