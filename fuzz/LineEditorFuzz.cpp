// Fuzzes the line editor and InputLine with random key sequences, and the plain console's
// InputLine with the same bytes as whole typed lines.
//
// Input layout: byte 0 the start row, byte 1 the start column, byte 2 the prompt length, byte 3
// the colours; every further byte is a key (see KeysFrom). The keys are applied twice: to a bare
// LineEditor, and as typed keys to InputLine on a TextConsole whose device checks every frame.
//
// Invariants: nothing crashes or reads outside the grid; the line never exceeds 255 bytes and
// the editing cursor never leaves it; the value of a line is never longer than the line; the
// grid cursor always stands inside the grid (rows 1 to 25, columns 1 to 81); the text cursor is
// visible whenever a frame is shown during editing; every value InputLine returns is at most
// 255 bytes; the run ends with the cursor given back below the lowest row holding something. The
// plain console's InputLine takes the bytes after the first four as lines (split at LF): every
// value it returns is at most 255 bytes and holds no control code, and each typed line is read
// once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "console/LineConsole.h"
#include "console/LineEditor.h"
#include "console/PcKeys.h"
#include "console/TextConsole.h"

namespace {

using tolvek::Text;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Extended keys worth reaching often: every editing key, the bell keys, function keys, Alt keys.
using namespace tolvek::ScanCode;
constexpr std::uint8_t InterestingScans[] = {
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
    CtrlLeft, CtrlRight, CtrlEnd, CtrlPgDn, CtrlHome, CtrlPgUp,
    F1, F10, F11, F12, ShiftF1, CtrlF1, AltF1, ShiftF11, AltF12,
    AltQ, AltX, Alt1, AltEquals, ShiftTab, Ctrl2, CtrlPrtSc,
};
constexpr std::size_t InterestingCount = sizeof InterestingScans;

// Bytes 0-31 are control keys, 32-127 and 192-255 character keys; 128-191 are extended keys,
// from the table above or, past its end, with the next input byte as the scan code.
std::vector<Text> KeysFrom(const std::uint8_t* data, std::size_t size) {
  std::vector<Text> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b < 128 || b >= 192) {
      keys.push_back(tolvek::CharacterKey(b));
    } else if (std::size_t index = b - 128; index < InterestingCount) {
      keys.push_back(tolvek::ExtendedKey(InterestingScans[index]));
    } else if (i + 1 < size) {
      keys.push_back(tolvek::ExtendedKey(data[++i]));
    }
  }
  return keys;
}

void CheckCursorInGrid(int row, int column) {
  Check(row >= 1 && row <= tolvek::ScreenRows, "cursor row inside the grid");
  Check(column >= 1 && column <= tolvek::ScreenColumns + 1, "cursor column inside the grid");
}

// Delivers one key per wait, so that the console shows a frame after every key, and checks
// every frame.
class CheckingDevice : public tolvek::ConsoleDevice {
 public:
  explicit CheckingDevice(const std::vector<Text>& keys) : keys_(keys.begin(), keys.end()) {}

  void ReadWaitingKeys(std::deque<Text>& keys) override {
    if (arrived_) keys.push_back(*arrived_);
    arrived_.reset();
  }
  void WaitForInput() override {
    if (keys_.empty()) throw tolvek::TerminalGone{};
    arrived_ = keys_.front();
    keys_.pop_front();
  }
  void Present(const tolvek::ScreenGrid& grid, const tolvek::CursorView& cursor) override {
    CheckCursorInGrid(grid.CursorRow(), grid.CursorColumn());
    CheckCursorInGrid(cursor.row, cursor.column);
    Check(cursor.visible, "text cursor visible while a line is edited");
  }
  void Bell() override {}
  bool Interactive() const override { return false; }
  void Pause(int) override {}
  void Close(const tolvek::ScreenGrid& grid, const tolvek::CursorView& cursor) override {
    CheckCursorInGrid(grid.CursorRow(), grid.CursorColumn());
    // The run never reaches a Quit here: the terminal is given back with the cursor in column 1
    // below the lowest row that holds something (ScreenRows + 1 below a full grid).
    Check(cursor.row == grid.LowestRowHoldingSomething() + 1 && cursor.column == 1,
          "the cursor given back below the screen's text");
    Check(!cursor.visible, "the cursor given back hidden (Close shows it in the terminal's shape)");
  }

 private:
  std::deque<Text> keys_;
  std::optional<Text> arrived_;
};

void FuzzEditor(const std::vector<Text>& keys) {
  tolvek::LineEditor editor;
  for (const Text& key : keys) {
    editor.Apply(key);
    Check(editor.Line().size() <= tolvek::MaxLineLength, "line at most 255 bytes");
    Check(editor.Cursor() <= editor.Line().size(), "editing cursor inside the line");
    if (const std::optional<Text> value = tolvek::LineValue(editor.Line()))
      Check(value->size() <= editor.Line().size(), "value no longer than the line");
  }
}

void FuzzInputLine(int row, int column, const Text& prompt, int colours, const std::vector<Text>& keys) {
  CheckingDevice device(keys);
  tolvek::TextConsole console(device);
  console.Run([&] {
    console.SetColour(colours % 32, colours / 32);
    console.Locate(row, column);
    for (;;) {
      const Text value = console.InputLine(prompt);
      Check(value.size() <= tolvek::MaxLineLength, "value at most 255 bytes");
      CheckCursorInGrid(console.Grid().CursorRow(), console.Grid().CursorColumn());
      Check(console.Grid().CursorColumn() == 1, "cursor in column 1 after a line");
    }
  });
}

// Lines typed whole, one per read; their end ends the input.
class LinesDevice : public tolvek::LineDevice {
 public:
  explicit LinesDevice(std::deque<Text> lines) : lines_(std::move(lines)) {}
  void Write(const Text&) override {}
  std::optional<Text> ReadLine() override {
    if (lines_.empty()) throw tolvek::TerminalGone{};
    Text line = std::move(lines_.front());
    lines_.pop_front();
    ++read;
    return line;
  }
  void DiscardTypedAhead() override {}
  void Bell() override {}
  bool Interactive() const override { return false; }
  bool ShowsTypedLines() const override { return false; }
  void Close() override {}
  std::size_t read = 0;

 private:
  std::deque<Text> lines_;
};

void FuzzPlainInputLine(const std::uint8_t* data, std::size_t size) {
  std::deque<Text> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(static_cast<char>(data[i]));
  }
  const std::size_t typed = lines.size();
  LinesDevice device(std::move(lines));
  tolvek::LineConsole console(device);
  console.Run([&] {
    for (;;) {
      const Text value = console.InputLine("p");
      Check(value.size() <= tolvek::MaxLineLength, "plain value at most 255 bytes");
      for (const char c : value) Check(static_cast<std::uint8_t>(c) >= 32, "no control code in a plain value");
    }
  });
  Check(device.read == typed, "every typed line read once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int row = data[0] % tolvek::ScreenRows + 1;
  const int column = data[1] % tolvek::ScreenColumns + 1;
  const Text prompt(data[2] % 200, 'p');
  const int colours = data[3] % (32 * 16);
  const std::vector<Text> keys = KeysFrom(data + 4, size - 4);
  FuzzEditor(keys);
  FuzzInputLine(row, column, prompt, colours, keys);
  FuzzPlainInputLine(data + 4, size - 4);
  return 0;
}
