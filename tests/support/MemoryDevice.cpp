#include "tests/support/MemoryDevice.h"

#include "console/PcKeys.h"
#include "console/ProgramStop.h"

namespace tolvek {

void MemoryDevice::TypeText(const Text& text) {
  std::vector<Text> keys;
  for (char c : text) keys.emplace_back(1, c);
  batches_.push_back(std::move(keys));
}

void MemoryDevice::TypeLine(const Text& text) {
  TypeText(text);
  batches_.back().push_back(PcKey::Enter);
}

void MemoryDevice::ReadWaitingKeys(std::deque<Text>& keys) {
  keys.insert(keys.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
}

void MemoryDevice::WaitForInput() {
  ++waits;
  if (batches_.empty()) throw TerminalGone{};
  arrived_.insert(arrived_.end(), batches_.front().begin(), batches_.front().end());
  batches_.pop_front();
}

void MemoryDevice::Present(const ScreenGrid& grid, const CursorView& cursor) {
  ++presents;
  shown = grid;
  shownCursor = cursor;
}

void MemoryDevice::Close(const ScreenGrid& grid, const CursorView& cursor) {
  // The last frame is shown; the cursor the terminal is given back with is kept apart, so that
  // shownCursor stays the one the program last showed.
  Present(grid, shownCursor);
  closedCursor = cursor;
  closed = true;
}

}  // namespace tolvek
