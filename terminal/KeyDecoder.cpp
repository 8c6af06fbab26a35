#include "terminal/KeyDecoder.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "console/PcKeys.h"
#include "terminal/Cp437.h"

namespace tolvek {
namespace {

// ESC: the Esc key alone, and the start of the terminal's key sequences.
constexpr std::uint8_t EscapeByte = KeyCode::Esc;
// A control sequence longer than this is not a key: it is dropped up to its final byte.
constexpr std::size_t MaxSequenceLength = 32;

// The keys that terminals send as sequences.
enum class Named {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Begin,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab, Char,
  Same,  // in the Linux console column: the key of the common column
};

// Modifier bits of the xterm parameter (parameter - 1); Meta counts as Alt.
constexpr int ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8;

// How a sequence starts: CSI (ESC [), SS3 (ESC O) or the Linux console's ESC [ [.
enum class Introducer { Csi, Ss3, LinuxCsi };

// One row of the key table. For CSI keys ending in '~' (and rxvt's '$' '^' '@'), and for st's
// CSI 4h, CSI 4l and CSI 2K, the number is the first parameter; for the others it is 0 and the
// first parameter, if any, must be 1, or NoParameters for a sequence that has none (st's).
struct SequenceRow {
  Introducer introducer;
  int number;
  char final;
  Named key;
  int impliedModifiers = 0;  // modifier bits the sequence itself stands for
  char character = 0;        // for Named::Char: the character the key types
  // The key the Linux console sends this sequence for, where it differs (with the same
  // modifiers): its keymaps give Shift-F1 to Shift-F8 the strings of F13 to F20.
  Named onLinuxConsole = Named::Same;
};

constexpr int NoParameters = -1;

// Every key sequence the decoder knows. A modifier parameter (CSI 1;5A, CSI 5;5~, SS3 5A) or an
// rxvt ending adds its modifiers to the row's key.
constexpr SequenceRow KeyTable[] = {
    // Cursor keys: xterm normal mode (CSI) and application mode (SS3), VT100, screen, tmux,
    // Linux console. CSI 1;m X carries the modifiers.
    {Introducer::Csi, 0, 'A', Named::Up},
    {Introducer::Csi, 0, 'B', Named::Down},
    {Introducer::Csi, 0, 'C', Named::Right},
    {Introducer::Csi, 0, 'D', Named::Left},
    {Introducer::Ss3, 0, 'A', Named::Up},
    {Introducer::Ss3, 0, 'B', Named::Down},
    {Introducer::Ss3, 0, 'C', Named::Right},
    {Introducer::Ss3, 0, 'D', Named::Left},
    // Home, End and the keypad centre: xterm (CSI and SS3); CSI G is the Linux console's centre.
    {Introducer::Csi, 0, 'H', Named::Home},
    {Introducer::Csi, 0, 'F', Named::End},
    {Introducer::Csi, 0, 'E', Named::Begin},
    {Introducer::Csi, 0, 'G', Named::Begin},
    {Introducer::Ss3, 0, 'H', Named::Home},
    {Introducer::Ss3, 0, 'F', Named::End},
    {Introducer::Ss3, 0, 'E', Named::Begin},
    // rxvt: Shift-arrows as CSI a..d, Ctrl-arrows as SS3 a..d.
    {Introducer::Csi, 0, 'a', Named::Up, ShiftBit},
    {Introducer::Csi, 0, 'b', Named::Down, ShiftBit},
    {Introducer::Csi, 0, 'c', Named::Right, ShiftBit},
    {Introducer::Csi, 0, 'd', Named::Left, ShiftBit},
    {Introducer::Ss3, 0, 'a', Named::Up, CtrlBit},
    {Introducer::Ss3, 0, 'b', Named::Down, CtrlBit},
    {Introducer::Ss3, 0, 'c', Named::Right, CtrlBit},
    {Introducer::Ss3, 0, 'd', Named::Left, CtrlBit},
    // F1 to F4: xterm and VT100 (SS3), and CSI 1;m P..S with modifiers.
    {Introducer::Ss3, 0, 'P', Named::F1},
    {Introducer::Ss3, 0, 'Q', Named::F2},
    {Introducer::Ss3, 0, 'R', Named::F3},
    {Introducer::Ss3, 0, 'S', Named::F4},
    {Introducer::Csi, 0, 'P', Named::F1},
    {Introducer::Csi, 0, 'Q', Named::F2},
    {Introducer::Csi, 0, 'R', Named::F3},
    {Introducer::Csi, 0, 'S', Named::F4},
    // Shift-Tab (back tab).
    {Introducer::Csi, 0, 'Z', Named::BackTab},
    // st in its default (normal) keypad mode sends its editing keys as the editing sequences of
    // its output: Del CSI P, Ins CSI 4h, Ctrl-End CSI J, Shift-Ins CSI 4l, Ctrl-Ins CSI L,
    // Shift-Del CSI 2K, Shift-End CSI K. None of them is another terminal's key (a bare CSI P is
    // no F1: F1 with modifiers is CSI 1;m P). Its Ctrl-Del, CSI M, begins an X10 mouse report; as
    // that has no PC code, it is swallowed once nothing follows within the short wait.
    {Introducer::Csi, NoParameters, 'P', Named::Delete},
    {Introducer::Csi, 4, 'h', Named::Insert},
    {Introducer::Csi, NoParameters, 'J', Named::End, CtrlBit},
    {Introducer::Csi, 4, 'l', Named::Insert, ShiftBit},
    {Introducer::Csi, NoParameters, 'L', Named::Insert, CtrlBit},
    {Introducer::Csi, 2, 'K', Named::Delete, ShiftBit},
    {Introducer::Csi, NoParameters, 'K', Named::End, ShiftBit},
    // VT220 editing keys, CSI n ~ (xterm, screen, tmux, Linux console); 1 and 4 are Find and
    // Select, sent for Home and End by screen, tmux and the Linux console.
    {Introducer::Csi, 1, '~', Named::Home},
    {Introducer::Csi, 2, '~', Named::Insert},
    {Introducer::Csi, 3, '~', Named::Delete},
    {Introducer::Csi, 4, '~', Named::End},
    {Introducer::Csi, 5, '~', Named::PageUp},
    {Introducer::Csi, 6, '~', Named::PageDown},
    // rxvt Home and End.
    {Introducer::Csi, 7, '~', Named::Home},
    {Introducer::Csi, 8, '~', Named::End},
    // VT220 function keys; 11 to 15 are F1 to F5 as rxvt and PuTTY send them.
    {Introducer::Csi, 11, '~', Named::F1},
    {Introducer::Csi, 12, '~', Named::F2},
    {Introducer::Csi, 13, '~', Named::F3},
    {Introducer::Csi, 14, '~', Named::F4},
    {Introducer::Csi, 15, '~', Named::F5},
    {Introducer::Csi, 17, '~', Named::F6},
    {Introducer::Csi, 18, '~', Named::F7},
    {Introducer::Csi, 19, '~', Named::F8},
    {Introducer::Csi, 20, '~', Named::F9},
    {Introducer::Csi, 21, '~', Named::F10},
    {Introducer::Csi, 23, '~', Named::F11},
    {Introducer::Csi, 24, '~', Named::F12},
    // The VT220's F13 to F20: Shift-F3 to Shift-F10 on rxvt (its Shift-F1 and Shift-F2 are F11
    // and F12); Shift-F1 to Shift-F8 on the Linux console (its Shift-F9 to Shift-F12 send nothing).
    {Introducer::Csi, 25, '~', Named::F3, ShiftBit, 0, Named::F1},
    {Introducer::Csi, 26, '~', Named::F4, ShiftBit, 0, Named::F2},
    {Introducer::Csi, 28, '~', Named::F5, ShiftBit, 0, Named::F3},
    {Introducer::Csi, 29, '~', Named::F6, ShiftBit, 0, Named::F4},
    {Introducer::Csi, 31, '~', Named::F7, ShiftBit, 0, Named::F5},
    {Introducer::Csi, 32, '~', Named::F8, ShiftBit, 0, Named::F6},
    {Introducer::Csi, 33, '~', Named::F9, ShiftBit, 0, Named::F7},
    {Introducer::Csi, 34, '~', Named::F10, ShiftBit, 0, Named::F8},
    // Linux console F1 to F5: ESC [ [ A..E.
    {Introducer::LinuxCsi, 0, 'A', Named::F1},
    {Introducer::LinuxCsi, 0, 'B', Named::F2},
    {Introducer::LinuxCsi, 0, 'C', Named::F3},
    {Introducer::LinuxCsi, 0, 'D', Named::F4},
    {Introducer::LinuxCsi, 0, 'E', Named::F5},
    // Numeric keypad in application mode (SS3): the characters its keys type.
    {Introducer::Ss3, 0, 'M', Named::Char, 0, '\r'},
    {Introducer::Ss3, 0, 'I', Named::Char, 0, '\t'},
    {Introducer::Ss3, 0, 'X', Named::Char, 0, '='},
    {Introducer::Ss3, 0, 'j', Named::Char, 0, '*'},
    {Introducer::Ss3, 0, 'k', Named::Char, 0, '+'},
    {Introducer::Ss3, 0, 'l', Named::Char, 0, ','},
    {Introducer::Ss3, 0, 'm', Named::Char, 0, '-'},
    {Introducer::Ss3, 0, 'n', Named::Char, 0, '.'},
    {Introducer::Ss3, 0, 'o', Named::Char, 0, '/'},
    {Introducer::Ss3, 0, 'p', Named::Char, 0, '0'},
    {Introducer::Ss3, 0, 'q', Named::Char, 0, '1'},
    {Introducer::Ss3, 0, 'r', Named::Char, 0, '2'},
    {Introducer::Ss3, 0, 's', Named::Char, 0, '3'},
    {Introducer::Ss3, 0, 't', Named::Char, 0, '4'},
    {Introducer::Ss3, 0, 'u', Named::Char, 0, '5'},
    {Introducer::Ss3, 0, 'v', Named::Char, 0, '6'},
    {Introducer::Ss3, 0, 'w', Named::Char, 0, '7'},
    {Introducer::Ss3, 0, 'x', Named::Char, 0, '8'},
    {Introducer::Ss3, 0, 'y', Named::Char, 0, '9'},
};

const SequenceRow* FindRow(Introducer introducer, int number, char final) {
  for (const SequenceRow& row : KeyTable)
    if (row.introducer == introducer && row.number == number && row.final == final) return &row;
  return nullptr;
}

// The PC key of a terminal key with modifiers. Where several modifiers are held the PC keyboard
// lets Alt win over Ctrl and Ctrl over Shift. Combinations the PC has no code for give "".
Text PcKeyFor(Named key, int modifiers, char character) {
  const bool alt = modifiers & (AltBit | MetaBit);
  const bool ctrl = modifiers & CtrlBit;
  const bool shift = modifiers & ShiftBit;
  constexpr std::uint8_t NoCtrlCode = 0;
  auto plainOrCtrl = [&](std::uint8_t plain, std::uint8_t withCtrl) {
    if (alt || (ctrl && withCtrl == NoCtrlCode)) return Text{};
    return ExtendedKey(ctrl ? withCtrl : plain);
  };
  switch (key) {
    case Named::Up: return plainOrCtrl(ScanCode::Up, NoCtrlCode);
    case Named::Down: return plainOrCtrl(ScanCode::Down, NoCtrlCode);
    case Named::Left: return plainOrCtrl(ScanCode::Left, ScanCode::CtrlLeft);
    case Named::Right: return plainOrCtrl(ScanCode::Right, ScanCode::CtrlRight);
    case Named::Home: return plainOrCtrl(ScanCode::Home, ScanCode::CtrlHome);
    case Named::End: return plainOrCtrl(ScanCode::End, ScanCode::CtrlEnd);
    case Named::PageUp: return plainOrCtrl(ScanCode::PgUp, ScanCode::CtrlPgUp);
    case Named::PageDown: return plainOrCtrl(ScanCode::PgDn, ScanCode::CtrlPgDn);
    case Named::Insert: return plainOrCtrl(ScanCode::Ins, NoCtrlCode);
    case Named::Delete: return plainOrCtrl(ScanCode::Del, NoCtrlCode);
    case Named::Begin: return {};
    case Named::BackTab: return plainOrCtrl(ScanCode::ShiftTab, NoCtrlCode);
    case Named::F11:
    case Named::F12: {
      const bool f11 = key == Named::F11;
      if (alt) return ExtendedKey(f11 ? ScanCode::AltF11 : ScanCode::AltF12);
      if (ctrl) return ExtendedKey(f11 ? ScanCode::CtrlF11 : ScanCode::CtrlF12);
      if (shift) return ExtendedKey(f11 ? ScanCode::ShiftF11 : ScanCode::ShiftF12);
      return ExtendedKey(f11 ? ScanCode::F11 : ScanCode::F12);
    }
    case Named::Char: return alt || ctrl ? Text{} : Text(1, character);
    default: {
      const int n = static_cast<int>(key) - static_cast<int>(Named::F1);  // F1 to F10
      const std::uint8_t first = alt     ? ScanCode::AltF1
                                 : ctrl  ? ScanCode::CtrlF1
                                 : shift ? ScanCode::ShiftF1
                                         : ScanCode::F1;
      return ExtendedKey(static_cast<std::uint8_t>(first + n));
    }
  }
}

// The key that Alt held with a key gives: letters their key's scan code, the top-row digits,
// '-' and '=' 120 to 131, function keys their Alt form; everything else has no Alt code.
Text AltOf(const Text& key) {
  static constexpr std::string_view Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t RowStarts[] = {ScanCode::AltQ, ScanCode::AltA, ScanCode::AltZ};
  static constexpr std::string_view TopRow = "1234567890-=";
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (int r = 0; r < 3; ++r)
      if (auto at = Rows[r].find(c); at != std::string_view::npos && c != '\0')
        return ExtendedKey(static_cast<std::uint8_t>(RowStarts[r] + at));
    if (auto at = TopRow.find(c); at != std::string_view::npos && c != '\0')
      return ExtendedKey(static_cast<std::uint8_t>(ScanCode::Alt1 + at));
    return {};
  }
  if (key.size() == 2 && key[0] == '\0') {
    const auto sc = static_cast<std::uint8_t>(key[1]);
    auto altF = [](int n) { return ExtendedKey(static_cast<std::uint8_t>(ScanCode::AltF1 + n)); };
    if (sc >= ScanCode::F1 && sc <= ScanCode::F10) return altF(sc - ScanCode::F1);
    if (sc >= ScanCode::ShiftF1 && sc <= ScanCode::AltF10) return altF((sc - ScanCode::ShiftF1) % 10);
    // F11 and F12 come in pairs: plain, Shift, Ctrl, Alt.
    if (sc >= ScanCode::F11 && sc <= ScanCode::AltF12)
      return ExtendedKey(static_cast<std::uint8_t>(ScanCode::AltF11 + (sc - ScanCode::F11) % 2));
  }
  return {};
}

// The result of decoding from the start of the held bytes.
struct Step {
  bool needMore = false;
  std::size_t length = 0;
  Text key;               // empty: the bytes are swallowed
  bool refused = false;   // a typed character the code page lacks
  bool skipRest = false;  // an over-long sequence: drop bytes up to its final byte
  bool sequence = false;  // a control sequence up to its final byte, known or not
  std::optional<CursorReport> report;  // the sequence is a cursor position report
};

Step NeedMore() {
  Step step;
  step.needMore = true;
  return step;
}
Step Done(std::size_t length, Text key = {}) {
  Step step;
  step.length = length;
  step.key = std::move(key);
  return step;
}
Step Refused(std::size_t length) {
  Step step = Done(length);
  step.refused = true;
  return step;
}
Step Complete(std::size_t length, Text key) {
  Step step = Done(length, std::move(key));
  step.sequence = true;
  return step;
}

bool IsParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Splits "1;5" into numbers; a sub-parameter after ':' is ignored. Empty fields are 0. Returns
// nothing for a private parameter string (mouse reports and the like) or one too large.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> values;
  if (text.empty()) return values;
  values.push_back(0);
  bool inSub = false;
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9') {
      if (inSub) continue;
      values.back() = values.back() * 10 + (c - '0');
      if (values.back() > 9999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return values;
}

// The key of a complete sequence; modifierParam is the xterm modifier parameter (1 = none).
Text SequenceKey(const KeyDecoderOptions& options, Introducer introducer, int number, char final, int modifierParam,
                 int extraModifiers) {
  if (modifierParam < 1 || modifierParam > 16) return {};
  const SequenceRow* row = FindRow(introducer, number, final);
  if (row == nullptr) return {};
  const Named key = options.linuxConsole && row->onLinuxConsole != Named::Same ? row->onLinuxConsole : row->key;
  return PcKeyFor(key, (modifierParam - 1) | row->impliedModifiers | extraModifiers, row->character);
}

Text CsiKey(const KeyDecoderOptions& options, std::string_view parameters, std::string_view intermediates,
            char final) {
  if (!intermediates.empty()) return {};
  auto values = Parameters(parameters);
  if (!values) return {};
  const int first = values->empty() ? 0 : (*values)[0];
  const int modifierParam = values->size() >= 2 ? (*values)[1] : 1;
  if (values->size() > 2) return {};
  switch (final) {
    case '~': return SequenceKey(options, Introducer::Csi, first, '~', modifierParam, 0);
    case '$': return SequenceKey(options, Introducer::Csi, first, '~', modifierParam, ShiftBit);               // rxvt
    case '^': return SequenceKey(options, Introducer::Csi, first, '~', modifierParam, CtrlBit);                // rxvt
    case '@': return SequenceKey(options, Introducer::Csi, first, '~', modifierParam, CtrlBit | ShiftBit);     // rxvt
    case 'h':
    case 'l':
      // st's Ins and Shift-Ins (CSI 4h, CSI 4l); no modifier parameter.
      return values->size() == 1 ? SequenceKey(options, Introducer::Csi, first, final, 1, 0) : Text{};
    default:
      if (values->empty()) {
        // A sequence without parameters: st's own forms come first (CSI P is Del, not F1).
        if (FindRow(Introducer::Csi, NoParameters, final) != nullptr)
          return SequenceKey(options, Introducer::Csi, NoParameters, final, 1, 0);
      } else if (final == 'K' && values->size() == 1) {
        return SequenceKey(options, Introducer::Csi, first, final, 1, 0);  // st's Shift-Del, CSI 2K
      }
      // Older terminals send the modifier as the only parameter of a cursor key (ESC [5D).
      if (values->size() == 1 && first > 1 && std::string_view("ABCDHF").find(final) != std::string_view::npos)
        return SequenceKey(options, Introducer::Csi, 0, final, first, 0);
      if (first > 1) return {};
      return SequenceKey(options, Introducer::Csi, 0, final, modifierParam, 0);
  }
}

Step DecodeAt(std::string_view s, bool noMoreBytes, bool altAllowed, const KeyDecoderOptions& options);

// ESC [ ... : parameter bytes, intermediate bytes, one final byte. rxvt ends modified keys with
// '$', which is taken as a final byte here.
Step DecodeCsi(std::string_view s, bool noMoreBytes, const KeyDecoderOptions& options) {
  if (s.size() == 2) return noMoreBytes ? Done(2) : NeedMore();
  if (s[2] == '[') {  // Linux console F1 to F5
    if (s.size() == 3) return noMoreBytes ? Done(3) : NeedMore();
    if (!IsFinalByte(static_cast<unsigned char>(s[3]))) return Done(3);
    return Complete(4, SequenceKey(options, Introducer::LinuxCsi, 0, s[3], 1, 0));
  }
  if (s[2] == 'M') {
    // An X10 mouse report (mouse reporting left on by another program): ESC [ M and three raw
    // bytes for the button and the position, all swallowed.
    if (s.size() < 6) return noMoreBytes ? Done(s.size()) : NeedMore();
    return Complete(6, {});
  }
  std::size_t i = 2;
  while (i < s.size() && IsParameterByte(static_cast<unsigned char>(s[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (i < s.size() && IsIntermediateByte(static_cast<unsigned char>(s[i])) && s[i] != '$') ++i;
  if (i >= MaxSequenceLength) {
    Step step = Done(i);
    step.skipRest = true;
    return step;
  }
  if (i == s.size()) return noMoreBytes ? Done(i) : NeedMore();
  const auto final = static_cast<unsigned char>(s[i]);
  if (final != '$' && !IsFinalByte(final)) return Done(i);  // broken off: the byte is decoded alone
  if (options.cursorReports && final == 'R' && i == parametersEnd) {
    const auto values = Parameters(s.substr(2, parametersEnd - 2));
    if (values && values->size() == 2 && (*values)[0] >= 2) {
      Step step = Complete(i + 1, {});
      step.report = CursorReport{(*values)[0], (*values)[1]};
      return step;
    }
  }
  return Complete(i + 1, CsiKey(options, s.substr(2, parametersEnd - 2), s.substr(parametersEnd, i - parametersEnd),
                                static_cast<char>(final)));
}

// ESC O [digits] final: application mode keys; old xterm puts the modifier between (ESC O 5 P).
Step DecodeSs3(std::string_view s, bool noMoreBytes, const KeyDecoderOptions& options) {
  if (s.size() == 2) return noMoreBytes ? Done(2, AltOf("O")) : NeedMore();
  constexpr std::size_t MaxSs3Length = 8;
  auto isParameter = [](char c) { return (c >= '0' && c <= '9') || c == ';'; };
  std::size_t i = 2;
  while (i < s.size() && i < MaxSs3Length && isParameter(s[i])) ++i;
  if (i == s.size()) return noMoreBytes ? Done(i) : NeedMore();
  if (isParameter(s[i])) {  // too long for a key: dropped up to its final byte
    Step step = Done(i);
    step.skipRest = true;
    return step;
  }
  const auto final = static_cast<unsigned char>(s[i]);
  if (!IsFinalByte(final)) return i == 2 ? Done(2, AltOf("O")) : Done(i);
  auto values = Parameters(s.substr(2, i - 2));
  const int modifierParam = values && !values->empty() ? values->back() : 1;
  if (!values) return Complete(i + 1, {});
  return Complete(i + 1, SequenceKey(options, Introducer::Ss3, 0, static_cast<char>(final), modifierParam, 0));
}

// ESC before a key is Alt held with that key where the PC keyboard has an Alt code for it (a
// letter, the top-row digits, '-', '='). Before a complete sequence it is the Alt form of that
// key (rxvt sends Alt-Up as ESC ESC [ A), swallowed where the PC has none: one key was pressed.
// Before any other key the ESC is Esc and the key is decoded afresh, so nothing typed is lost:
// ESC CR is Esc and Enter, ESC ESC is Esc and whatever the second ESC starts.
Step DecodeEscape(std::string_view s, bool noMoreBytes, bool altAllowed, const KeyDecoderOptions& options) {
  if (s.size() == 1) return noMoreBytes ? Done(1, PcKey::Esc) : NeedMore();
  if (s[1] == '[') return DecodeCsi(s, noMoreBytes, options);
  if (s[1] == 'O') return DecodeSs3(s, noMoreBytes, options);
  if (!altAllowed) return Done(1, PcKey::Esc);
  Step inner = DecodeAt(s.substr(1), noMoreBytes, false, options);
  if (inner.needMore) return inner;
  if (inner.report) return Done(1, PcKey::Esc);  // Esc typed just before the terminal's answer
  Text alt = AltOf(inner.key);
  if (!inner.sequence && alt.empty()) return Done(1, PcKey::Esc);
  Step step = Done(1 + inner.length, std::move(alt));
  step.skipRest = inner.skipRest;
  return step;
}

// A UTF-8 character: its code page 437 code, or refused.
Step DecodeUtf8(std::string_view s, bool noMoreBytes) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return Refused(1);
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= s.size()) return noMoreBytes ? Refused(k) : NeedMore();
    const auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xC0) != 0x80) return Refused(k);
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return Refused(length);
  if (auto code = UnicodeToCp437(cp)) return Done(length, Text(1, static_cast<char>(*code)));
  // A letter the code page lacks is entered as its plain letter, where it has one.
  if (auto plain = PlainLatinLetter(cp)) return Done(length, Text(1, *plain));
  return Refused(length);
}

// A byte below 128 is its own key, except NUL (Ctrl-Space, Ctrl-2: the PC's 0,3) and DEL
// (sent by the Backspace key of most terminals: Backspace, 8).
Text ByteKey(unsigned char b) {
  if (b == 0) return ExtendedKey(ScanCode::Ctrl2);
  if (b == 127) return PcKey::Backspace;
  return Text(1, static_cast<char>(b));
}

Step DecodeAt(std::string_view s, bool noMoreBytes, bool altAllowed, const KeyDecoderOptions& options) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == EscapeByte) return DecodeEscape(s, noMoreBytes, altAllowed, options);
  if (b < 0x80) return Done(1, ByteKey(b));
  return DecodeUtf8(s, noMoreBytes);
}

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

void KeyDecoder::Feed(std::string_view bytes, std::deque<Text>& keys) {
  held_.append(bytes);
  Decode(false, keys);
}

void KeyDecoder::Timeout(std::deque<Text>& keys) {
  Decode(true, keys);
  skippingSequence_ = false;
}

int KeyDecoder::TakeRefused() { return std::exchange(refused_, 0); }

std::optional<CursorReport> KeyDecoder::TakeCursorReport() { return std::exchange(report_, std::nullopt); }

void KeyDecoder::Decode(bool noMoreBytes, std::deque<Text>& keys) {
  std::size_t at = 0;
  while (at < held_.size()) {
    afterCarriageReturn_ = afterCarriageReturn_ && held_[at] == '\n';
    if (skippingSequence_) {
      const auto b = static_cast<unsigned char>(held_[at]);
      if (IsParameterByte(b) || IsIntermediateByte(b)) {
        ++at;
        continue;
      }
      if (IsFinalByte(b)) ++at;
      skippingSequence_ = false;
      continue;
    }
    if (options_.lineFeedIsEnter && held_[at] == '\n') {
      // A line ends with LF, or with CR LF: either is one Enter.
      if (!afterCarriageReturn_) keys.push_back(PcKey::Enter);
      afterCarriageReturn_ = false;
      ++at;
      continue;
    }
    const Step step = DecodeAt(std::string_view(held_).substr(at), noMoreBytes, true, options_);
    if (step.needMore) break;
    afterCarriageReturn_ = step.length == 1 && held_[at] == '\r';
    at += step.length;
    if (!step.key.empty()) keys.push_back(step.key);
    if (step.refused) ++refused_;
    if (step.skipRest) skippingSequence_ = true;
    if (step.report) report_ = step.report;
  }
  held_.erase(0, at);
}

bool IsPcKeyText(const Text& key) {
  if (key.size() == 1) return key[0] != '\0';
  if (key.size() != 2 || key[0] != '\0') return false;
  using namespace ScanCode;
  const auto sc = static_cast<std::uint8_t>(key[1]);
  // Every code from End on is a key (Shift-, Ctrl- and Alt-F keys, the Ctrl and Alt codes, F11,
  // F12); below it the cursor keys leave gaps (74 and 78 are the keypad's minus and plus).
  return sc == Ctrl2 || sc == ShiftTab || (sc >= AltQ && sc <= AltP) || (sc >= AltA && sc <= AltL) ||
         (sc >= AltZ && sc <= AltM) || (sc >= F1 && sc <= F10) || sc == Home || sc == Up || sc == PgUp || sc == Left ||
         sc == Right || (sc >= End && sc <= AltF12);
}

}  // namespace tolvek
