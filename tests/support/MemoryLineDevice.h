// A line device in memory for the plain mode's tests: the lines to be typed are queued, a break
// or the end of the input can be queued among them, and everything written is kept.
#pragma once

#include <deque>
#include <optional>
#include <variant>

#include "console/LineDevice.h"
#include "console/ProgramStop.h"

namespace tolvek {

class MemoryLineDevice : public LineDevice {
 public:
  // What the next read gives.
  struct Break {};
  void TypeLine(const Text& line) { input_.emplace_back(line); }
  void TypeBreak() { input_.emplace_back(Break{}); }
  // A line typed once the report's wait has begun (after DiscardTypedAhead).
  void TypeAfterReport(const Text& line) { later_.emplace_back(line); }

  void Write(const Text& text) override { written += text; }
  // The queued lines in order; a queued break gives nullopt; once they are used up the input
  // has ended (TerminalGone).
  std::optional<Text> ReadLine() override {
    if (input_.empty()) throw TerminalGone{};
    const auto next = input_.front();
    input_.pop_front();
    ++linesRead;
    if (std::holds_alternative<Break>(next)) return std::nullopt;
    return std::get<Text>(next);
  }
  // Everything queued so far was typed ahead; the lines of TypeAfterReport come after.
  void DiscardTypedAhead() override {
    input_ = std::move(later_);
    later_.clear();
    ++discards;
  }
  void Bell() override { ++bells; }
  bool Interactive() const override { return interactive; }
  bool ShowsTypedLines() const override { return showsTypedLines; }
  void Close() override { ++closes; }

  Text written;
  int bells = 0;
  int closes = 0;
  int linesRead = 0;
  int discards = 0;
  bool interactive = true;
  bool showsTypedLines = true;  // as a terminal's echo does: nothing of it lands in written

 private:
  std::deque<std::variant<Text, Break>> input_;
  std::deque<std::variant<Text, Break>> later_;
};

}  // namespace tolvek
