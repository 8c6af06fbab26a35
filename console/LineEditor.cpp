#include "console/LineEditor.h"

namespace tolvek {

namespace {

// Character keys with an editing meaning (Ctrl with a letter gives 1 to 26).
constexpr std::uint8_t CtrlB = 2;
constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t CtrlE = 5;
constexpr std::uint8_t CtrlF = 6;
constexpr std::uint8_t CtrlG = 7;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t CtrlJ = 10;
constexpr std::uint8_t CtrlK = 11;
constexpr std::uint8_t CtrlL = 12;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t CtrlN = 14;
constexpr std::uint8_t CtrlR = 18;
constexpr std::uint8_t CtrlU = 21;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t FirstCharacter = 32;

// Scan codes of extended keys (the second byte after the zero byte).
constexpr std::uint8_t ScanHome = 71;
constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanPgUp = 73;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;
constexpr std::uint8_t ScanEnd = 79;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanPgDn = 81;
constexpr std::uint8_t ScanIns = 82;
constexpr std::uint8_t ScanDel = 83;
constexpr std::uint8_t ScanCtrlLeft = 115;
constexpr std::uint8_t ScanCtrlRight = 116;
constexpr std::uint8_t ScanCtrlEnd = 117;
constexpr std::uint8_t ScanCtrlPgDn = 118;
constexpr std::uint8_t ScanCtrlHome = 119;

bool InRange(std::uint8_t code, int low, int high) { return code >= low && code <= high; }

// F1 to F12, also with Shift or Ctrl: these do nothing at all. With Alt they count as Alt keys.
bool IsFunctionKey(std::uint8_t scan) {
  return InRange(scan, 59, 68) || InRange(scan, 84, 103) || InRange(scan, 133, 138);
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
    if (code >= FirstCharacter) return applied(TypeCharacter(code));
    switch (code) {
      case Enter: insert_ = false; return KeyOutcome::Enter;
      case CtrlC: return KeyOutcome::Break;
      case Backspace: DeleteBefore(); return KeyOutcome::Applied;
      case Tab: return applied(TabToNextStop());
      case CtrlK: insert_ = false; MoveToStart(); return KeyOutcome::Applied;
      case CtrlN: insert_ = false; MoveToEnd(); return KeyOutcome::Applied;
      case CtrlB: insert_ = false; MoveToPreviousWord(); return KeyOutcome::Applied;
      case CtrlF: insert_ = false; MoveToNextWord(); return KeyOutcome::Applied;
      case CtrlE: insert_ = false; DeleteToEnd(); return KeyOutcome::Applied;
      case Esc:
      case CtrlU: insert_ = false; DeleteLine(); return KeyOutcome::Applied;
      case CtrlR: ToggleInsertMode(); return KeyOutcome::Applied;
      case CtrlJ: insert_ = false; return KeyOutcome::Applied;
      case CtrlG:
      case CtrlL: return KeyOutcome::Bell;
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
      case ScanLeft: insert_ = false; MoveLeft(); return KeyOutcome::Applied;
      case ScanRight: insert_ = false; return applied(MoveRight());
      case ScanHome: insert_ = false; MoveToStart(); return KeyOutcome::Applied;
      case ScanEnd: insert_ = false; MoveToEnd(); return KeyOutcome::Applied;
      case ScanCtrlLeft: insert_ = false; MoveToPreviousWord(); return KeyOutcome::Applied;
      case ScanCtrlRight: insert_ = false; MoveToNextWord(); return KeyOutcome::Applied;
      case ScanCtrlEnd: insert_ = false; DeleteToEnd(); return KeyOutcome::Applied;
      case ScanDel: DeleteUnder(); return KeyOutcome::Applied;
      case ScanIns: ToggleInsertMode(); return KeyOutcome::Applied;
      case ScanUp:
      case ScanDown:
      case ScanPgUp:
      case ScanPgDn:
      case ScanCtrlHome:
      case ScanCtrlPgDn:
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
    if (code >= FirstCharacter) {
      line.push_back(c);
    } else if (code == Tab) {
      do line.push_back(' ');
      while (line.size() % TabStop != 0);
    } else {
      ++leftOut;
    }
  }
  return line;
}

}  // namespace tolvek
