/*
 * Screen output changes the grid alone until Present hands it to the device, which PollKey does
 * whenever no key is waiting. Keys come from the device into the queue keys_, filled by KeyWaiting
 * and taken from the front by PollKey. Run wraps the program body: it has a failure reported on
 * the grid, closes the channels, gives the terminal back and releases the file locks last.
 */
#include "console/TextConsole.h"

#include <cstdio>

namespace tolvek {

std::tm LocalDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

TextConsole::TextConsole(ConsoleDevice& device, DateSource today) : device_(device), today_(std::move(today)) {
  // The callback holds this, so the console must stay at the address where it was built.
  files_.OnWriting([this](bool writing) { device_.WritingFile(writing); });
}

void TextConsole::ClearScreen() { grid_.Clear(); }

void TextConsole::SetColour(int foreground, std::optional<int> background, const std::source_location& where) {
  // Both ranges are checked before the grid is touched, so a refused call leaves the colours as
  // they were.
  if (foreground < 0 || foreground > 31 || (background && (*background < 0 || *background > 15)))
    RaiseFatal("Illegal function call", where);
  grid_.SetColours(foreground, background.value_or(grid_.Background()));
}

void TextConsole::Locate(std::optional<int> row, int column, const std::source_location& where) {
  if ((row && (*row < 1 || *row > ScreenRows)) || column < 1 || column > ScreenColumns)
    RaiseFatal("Illegal function call", where);
  grid_.MoveCursor(row.value_or(grid_.CursorRow()), column);
}

void TextConsole::PrintText(const Text& text, PrintEnding ending) { grid_.Print(text, ending); }

// cursor_ holds how the cursor looks; its position is taken from the grid on each call, so it
// cannot go stale.
CursorView TextConsole::CursorAtGrid() const {
  CursorView view = cursor_;
  view.row = grid_.CursorRow();
  view.column = grid_.CursorColumn();
  return view;
}

void TextConsole::Present() { device_.Present(grid_, CursorAtGrid()); }

bool TextConsole::KeyWaiting() {
  // The device is asked only once the queue is empty, so keys typed ahead are taken first and in
  // order.
  if (keys_.empty()) device_.ReadWaitingKeys(keys_);
  return !keys_.empty();
}

Text TextConsole::PollKey() {
  if (!KeyWaiting()) {
    // Nothing typed ahead: the program is about to wait, so the terminal catches up now.
    Present();
    return {};
  }
  Text key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

Text TextConsole::WaitKey() {
  for (;;) {
    // An empty text means no key. PollKey has then already shown the grid, so it is up to date
    // before the wait blocks.
    if (Text key = PollKey(); !key.empty()) return key;
    device_.WaitForInput();
  }
}

void TextConsole::DiscardWaitingKeys() {
  keys_.clear();
  // Keys the device still holds are fetched too, so that the second clear drops them with the
  // rest.
  device_.ReadWaitingKeys(keys_);
  keys_.clear();
}

void TextConsole::ShowCursor(CursorShape shape) {
  cursor_.visible = true;
  cursor_.placed = false;
  cursor_.shape = shape;
}

void TextConsole::HideCursor() { cursor_.visible = cursor_.placed = false; }

void TextConsole::PlaceHiddenCursor() {
  cursor_.visible = false;
  cursor_.placed = true;
}

void TextConsole::Bell() { device_.Bell(); }

Text TextConsole::TodayText() const { return DateText(today_()); }

Text DateText(const std::tm& date) {
  char buffer[32];
  // tm_mon counts from 0 and tm_year from 1900: month 0, day 5, year 97 gives 01-05-1997.
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
  return buffer;
}

Text TextConsole::UpperCase(const Text& text) { return FileNameInCapitals(text); }

Text TextConsole::CharText(int code, const std::source_location& where) {
  if (code < 0 || code > 255) RaiseFatal("Illegal function call", where);
  return Text(1, static_cast<char>(code));
}

Text TextConsole::Concatenate(const Text& first, const Text& second, const std::source_location& where) {
  // A joined text of exactly 32767 characters still passes.
  if (first.size() + second.size() > MaxTextLength) RaiseFatal("Illegal function call", where);
  return first + second;
}

void TextConsole::EndProgram(const std::source_location& where) {
  // Closing comes first: a failure raised there leaves this method before ProgramEnd is thrown.
  files_.CloseAll(where);
  throw ProgramEnd{0};
}

void TextConsole::ShowFatalReport(const FatalError& error) {
  grid_.LineEnd();
  grid_.Print(FatalReportText(error), PrintEnding::Stay, false);
  grid_.LineEnd();
}

bool TextConsole::FinishReport() {
  if (!device_.Interactive()) return true;
  try {
    grid_.LineEnd();
    grid_.Print(ReportWaitMessage, PrintEnding::Stay, false);
    Present();
    // Keys typed before the report get a moment to arrive and are then discarded, so that they do
    // not dismiss it unread.
    device_.Pause(250);
    DiscardWaitingKeys();
    for (;;) {
      device_.ReadWaitingKeys(keys_);
      if (!keys_.empty()) break;
      device_.WaitForInput();
    }
    keys_.clear();
    grid_.LineEnd();
  } catch (const TerminalGone&) {
    // Nobody is left to press a key.
  } catch (const Interrupted&) {
    return false;
  }
  return true;
}

int TextConsole::Run(const std::function<void()>& program) {
  const RunOutcome outcome = RunToItsEnd(
      [&] {
        program();
        // Closed inside the body, so that a failure raised here reaches RunToItsEnd like one from
        // the program itself.
        files_.CloseAll();
      },
      [this](const FatalError& error) {
        ShowFatalReport(error);
        return FinishReport();
      },
      [this] { return FinishReport(); });
  ending_ = outcome.ending;
  files_.CloseAllQuietly();
  HideCursor();
  CursorView last = CursorAtGrid();
  if (ending_.kind != RunEnding::Kind::Quit) {
    // Below the lowest row that shows anything (ScreenRows + 1: below the whole grid).
    last.row = grid_.LowestRowHoldingSomething() + 1;
    last.column = 1;
  }
  device_.Close(grid_, last);
  files_.ReleaseLocks();
  return outcome.status;
}

}  // namespace tolvek
