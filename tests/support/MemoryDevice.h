// An in-memory ConsoleDevice for tests: keys come from a script, frames are recorded.
//
// The script is a list of batches. A batch arrives when the console waits for input, so the keys
// of one batch are all waiting at once (typed ahead, or pasted). When the script is used up a
// further wait throws TerminalGone, so a test never hangs.
#pragma once

#include <initializer_list>
#include <vector>

#include "console/ConsoleDevice.h"

namespace tolvek {

class MemoryDevice : public ConsoleDevice {
 public:
  // One batch of keys that arrive together.
  void Type(std::initializer_list<Text> keys) { batches_.emplace_back(keys); }
  void Type(const std::vector<Text>& keys) { batches_.push_back(keys); }
  // Each byte of text as a character key, all in one batch.
  void TypeText(const Text& text);
  // Each byte of text as a character key, then Enter, all in one batch.
  void TypeLine(const Text& text);

  void ReadWaitingKeys(std::deque<Text>& keys) override;
  void WaitForInput() override;
  void Present(const ScreenGrid& grid, const CursorView& cursor) override;
  void Bell() override { ++bells; }
  bool Interactive() const override { return interactive; }
  void Pause(int) override {}
  void Close(const ScreenGrid& grid, const CursorView& cursor) override;

  bool interactive = false;
  int presents = 0;
  int bells = 0;
  int waits = 0;
  bool closed = false;
  ScreenGrid shown;       // the grid as last presented
  CursorView shownCursor;  // the cursor as last presented
  CursorView closedCursor;  // the cursor given to Close

 private:
  std::deque<std::vector<Text>> batches_;
  std::vector<Text> arrived_;
};

}  // namespace tolvek
