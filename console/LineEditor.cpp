#include "console/LineEditor.h"

#include "console/PcKeys.h"

namespace tolvek {

namespace {


bool InRange(std::uint8_t code, int low, int high) { return code >= low && code <= high; }

// F1 to F12, also with Shift or Ctrl: these do nothing at all. With Alt they count as Alt keys.
bool IsFunctionKey(std::uint8_t scan) {
  using namespace ScanCode;
  return InRange(scan, F1, F10) || InRange(scan, ShiftF1, CtrlF10) || InRange(scan, F11, CtrlF12);
}

}  // namespace

bool LineEditor::WordCharacterAt(std::size_t position) const {
  const char c = line_[position];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool LineEditor::TypeCharacter(std::uint8_t code) {
  const char c = static_cast<char>(code);
  if (!insert_ && cursor_ < line_.size()) {
    line_[cursor_++] = c;
    return true;
  }
  if (line_.size() >= MaxLineLength) return false;
  line_.insert(cursor_++, 1, c);
  return true;
}

void LineEditor::DeleteBefore() {
  if (cursor_ > 0) {
    line_.erase(--cursor_, 1);
  } else if (!line_.empty()) {
    line_.erase(0, 1);
  }
}

void LineEditor::DeleteUnder() {
  if (cursor_ < line_.size()) line_.erase(cursor_, 1);
}

void LineEditor::MoveLeft() {
  if (cursor_ > 0) --cursor_;
}

bool LineEditor::MoveRight() {
  if (cursor_ == line_.size()) {
    if (line_.size() >= MaxLineLength) return false;
    line_.push_back(' ');
  }
  ++cursor_;
  return true;
}

void LineEditor::MoveToStart() { cursor_ = 0; }

void LineEditor::MoveToEnd() { cursor_ = line_.size(); }

void LineEditor::MoveToPreviousWord() {
  while (cursor_ > 0 && !WordCharacterAt(cursor_ - 1)) --cursor_;
  while (cursor_ > 0 && WordCharacterAt(cursor_ - 1)) --cursor_;
}

void LineEditor::MoveToNextWord() {
  while (cursor_ < line_.size() && WordCharacterAt(cursor_)) ++cursor_;
  while (cursor_ < line_.size() && !WordCharacterAt(cursor_)) ++cursor_;
}

void LineEditor::DeleteToEnd() { line_.erase(cursor_); }

void LineEditor::DeleteLine() {
  line_.clear();
  cursor_ = 0;
}

void LineEditor::ToggleInsertMode() { insert_ = !insert_; }

bool LineEditor::TabToNextStop() {
  // Blanks are entered one by one as if typed, up to the next position that is a multiple of 8.
  do {
    if (!TypeCharacter(' ')) return false;
  } while (cursor_ % TabStop != 0);
  return true;
}

KeyOutcome LineEditor::Apply(const Text& key) {
  auto applied = [](bool done) { return done ? KeyOutcome::Applied : KeyOutcome::Bell; };
  // Keys that move the cursor, cut the line or finish it also end insert mode; Backspace, Del,
  // Tab and Ins leave it as it is.
  if (key.size() == 1) {
    const auto code = static_cast<std::uint8_t>(key[0]);
    if (code >= KeyCode::Blank) return applied(TypeCharacter(code));
    switch (code) {
      case KeyCode::Enter: insert_ = false; return KeyOutcome::Enter;
      case KeyCode::CtrlC: return KeyOutcome::Break;
      case KeyCode::Backspace: DeleteBefore(); return KeyOutcome::Applied;
      case KeyCode::Tab: return applied(TabToNextStop());
      case KeyCode::CtrlK: insert_ = false; MoveToStart(); return KeyOutcome::Applied;
      case KeyCode::CtrlN: insert_ = false; MoveToEnd(); return KeyOutcome::Applied;
      case KeyCode::CtrlB: insert_ = false; MoveToPreviousWord(); return KeyOutcome::Applied;
      case KeyCode::CtrlF: insert_ = false; MoveToNextWord(); return KeyOutcome::Applied;
      case KeyCode::CtrlE: insert_ = false; DeleteToEnd(); return KeyOutcome::Applied;
      case KeyCode::Esc:
      case KeyCode::CtrlU: insert_ = false; DeleteLine(); return KeyOutcome::Applied;
      case KeyCode::CtrlR: ToggleInsertMode(); return KeyOutcome::Applied;
      case KeyCode::CtrlJ: insert_ = false; return KeyOutcome::Applied;
      case KeyCode::CtrlG:
      case KeyCode::CtrlL: return KeyOutcome::Bell;
      default:
        // Any other control code is refused, so that no control byte (a 26 would end the file
        // for readers that stop at an end-of-file mark) can reach an answer.
        return KeyOutcome::Bell;
    }
  }

  if (key.size() == 2 && key[0] == '\0') {
    const auto scan = static_cast<std::uint8_t>(key[1]);
    if (IsFunctionKey(scan)) return KeyOutcome::Applied;
    switch (scan) {
      case ScanCode::Left: insert_ = false; MoveLeft(); return KeyOutcome::Applied;
      case ScanCode::Right: insert_ = false; return applied(MoveRight());
      case ScanCode::Home: insert_ = false; MoveToStart(); return KeyOutcome::Applied;
      case ScanCode::End: insert_ = false; MoveToEnd(); return KeyOutcome::Applied;
      case ScanCode::CtrlLeft: insert_ = false; MoveToPreviousWord(); return KeyOutcome::Applied;
      case ScanCode::CtrlRight: insert_ = false; MoveToNextWord(); return KeyOutcome::Applied;
      case ScanCode::CtrlEnd: insert_ = false; DeleteToEnd(); return KeyOutcome::Applied;
      case ScanCode::Del: DeleteUnder(); return KeyOutcome::Applied;
      case ScanCode::Ins: ToggleInsertMode(); return KeyOutcome::Applied;
      case ScanCode::Up:
      case ScanCode::Down:
      case ScanCode::PgUp:
      case ScanCode::PgDn:
      case ScanCode::CtrlHome:
      case ScanCode::CtrlPgDn:
      default:
        // Alt with any key, and every extended key without a meaning here, only ring the bell.
        return KeyOutcome::Bell;
    }
  }

  // Not a PC key text at all: refused like an unknown key.
  return KeyOutcome::Bell;
}

std::optional<Text> LineValue(const Text& line) {
  auto blank = [](char c) { return c == ' '; };
  auto onlyBlanksFrom = [&](std::size_t position) {
    for (; position < line.size(); ++position)
      if (!blank(line[position])) return false;
    return true;
  };

  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  if (start == line.size()) return Text{};

  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    if (close == Text::npos) return line.substr(start + 1);
    if (!onlyBlanksFrom(close + 1)) return std::nullopt;
    return line.substr(start + 1, close - start - 1);
  }

  const std::size_t comma = line.find(',', start);
  if (comma != Text::npos) return std::nullopt;
  std::size_t end = line.size();
  while (end > start && blank(line[end - 1])) --end;
  return line.substr(start, end - start);
}

Text LineAsTyped(const Text& typed, int& leftOut) {
  Text line;
  for (const char c : typed) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= KeyCode::Blank) {
      line.push_back(c);
    } else if (code == KeyCode::Tab) {
      do line.push_back(' ');
      while (line.size() % TabStop != 0);
    } else {
      ++leftOut;
    }
  }
  return line;
}

}  // namespace tolvek
