// The console layer: the one way every screen reaches the grid, the keyboard, the clock and the
// file channels. The grid is a pure model; a ConsoleDevice shows it and delivers keys.
//
// No operation returns an error: a failing operation raises a FatalError, and Run turns every
// stop (EndProgram, a failure, a break, a lost terminal) into the program's ending.
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <source_location>

#include "console/ConsoleDevice.h"
#include "console/FileChannels.h"
#include "console/ProgramStop.h"
#include "console/ScreenGrid.h"
#include "console/Text.h"

namespace tolvek {

// Today's local date; replaced in tests.
using DateSource = std::function<std::tm()>;
std::tm LocalDateNow();
// A date as TodayText gives it: MM-DD-YYYY.
Text DateText(const std::tm& date);

class TextConsole {
 public:
  explicit TextConsole(ConsoleDevice& device, DateSource today = LocalDateNow);

  // Screen.
  void ClearScreen();
  void SetColour(int foreground, std::optional<int> background = std::nullopt,
                 const std::source_location& where = std::source_location::current());
  void Locate(std::optional<int> row, int column, const std::source_location& where = std::source_location::current());
  void PrintText(const Text& text, PrintEnding ending = PrintEnding::NewLine);

  // Keyboard. PollKey never waits; WaitKey blocks (showing the grid first) until a key arrives.
  Text PollKey();
  Text WaitKey();
  // Reads one edited line at the cursor after writing the prompt; returns its value.
  Text InputLine(const Text& prompt);

  // Clock and texts.
  Text TodayText() const;
  static Text UpperCase(const Text& text);
  static bool TextEquals(const Text& a, const Text& b) { return a == b; }
  static Text CharText(int code, const std::source_location& where = std::source_location::current());
  static Text Concatenate(const Text& first, const Text& second,
                          const std::source_location& where = std::source_location::current());

  // File channels.
  void OpenForOutput(const Text& name, int channel, const std::source_location& where = std::source_location::current()) {
    files_.OpenForOutput(name, channel, where);
  }
  void OpenForAppend(const Text& name, int channel, const std::source_location& where = std::source_location::current()) {
    files_.OpenForAppend(name, channel, where);
  }
  void PrintToFile(int channel, const Text& text, PrintEnding ending,
                   const std::source_location& where = std::source_location::current()) {
    files_.PrintToFile(channel, text, ending, where);
  }
  void CloseFile(int channel, const std::source_location& where = std::source_location::current()) {
    files_.CloseFile(channel, where);
  }
  // Takes the lock on an existing file before anything else is done to it (FileChannels::Claim):
  // another program's file is then refused with "Permission denied", untouched.
  void ClaimFile(const Text& name, const std::source_location& where = std::source_location::current()) {
    files_.Claim(name, where);
  }
  // Copies a non-empty file to backupName beside it (FileBackup.h).
  void KeepBackup(const Text& name, const Text& backupName,
                  const std::source_location& where = std::source_location::current());

  // Closes every channel and ends the program with exit code 0.
  [[noreturn]] void EndProgram(const std::source_location& where = std::source_location::current());

  // Runs the program body and finishes whichever way it stops; returns the exit status. Every
  // ending but Quit's leaves the cursor in column 1 below the lowest row that holds something,
  // so that whatever comes next on the terminal (the shell's prompt) comes below the screen.
  int Run(const std::function<void()>& program);
  // How the last Run ended.
  const RunEnding& Ending() const { return ending_; }

  // For the line editor and the tests.
  ScreenGrid& Grid() { return grid_; }
  const ScreenGrid& Grid() const { return grid_; }
  FileChannels& Files() { return files_; }
  void ShowCursor(CursorShape shape);
  void HideCursor();
  // Keeps the cursor hidden but has the terminal's cursor stand at the grid's cursor.
  void PlaceHiddenCursor();
  const CursorView& Cursor() const { return cursor_; }
  void Bell();
  // True when a key has arrived that has not been taken yet.
  bool KeyWaiting();
  // Throws away every key typed so far.
  void DiscardWaitingKeys();
  // Shows the grid now.
  void Present();

 private:
  void ShowFatalReport(const FatalError& error);
  // The report's last key wait; false when Ctrl-C where no key could act ended it.
  bool FinishReport();
  CursorView CursorAtGrid() const;

  ConsoleDevice& device_;
  DateSource today_;
  ScreenGrid grid_;
  FileChannels files_;
  std::deque<Text> keys_;
  CursorView cursor_;
  RunEnding ending_;
};

}  // namespace tolvek
