// Turns the bytes a terminal sends for keys into PC key texts: one byte for a character key,
// or a zero byte followed by the PC scan code for an extended key ("\0H" is Up).
//
// A pure state machine: bytes go in through Feed, keys come out; a sequence split over several
// reads is held back until it is complete. No file descriptor and no clock inside: the caller
// calls Timeout when no byte has followed for the Esc wait, and what is held back is decided then
// (a lone ESC becomes the Esc key).
//
// The escape sequences come from one table of names (KeyDecoder.cpp): CSI and SS3 forms of
// xterm (normal and application cursor mode), VT220, rxvt/urxvt, the Linux console, screen and
// tmux, with the xterm modifier parameters ;2 to ;8 and the rxvt '$' '^' '@' endings. Unknown
// sequences are swallowed whole. ESC before a key is Alt with it only where the PC has an Alt
// code for that key; otherwise it is Esc and the key follows. Typed UTF-8 characters become their code page 437 code;
// characters the code page lacks are refused and counted (the terminal sounds the bell).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/Text.h"

namespace tolvek {

// How the bytes are read where terminals or the input differ.
struct KeyDecoderOptions {
  // The input is not a terminal (a pipe, a file): LF ends a line as Enter does, and CR LF is one
  // Enter. On a terminal LF is Ctrl-J.
  bool lineFeedIsEnter = false;
  // The Linux console (TERM=linux): CSI 25~ to 34~ are its Shift-F1 to Shift-F8, not rxvt's
  // Shift-F3 to Shift-F10.
  bool linuxConsole = false;
  // CSI row ; column R from row 2 on is a cursor position report, taken apart from the keys.
  // While no answer is expected it is decoded as a key sequence (it is none, so it gives none).
  bool cursorReports = true;
};

// A terminal's answer to CSI 6 n (DSR): where its cursor is, 1-based. Only answers from row 2
// on are told from keys, since CSI 1;m R is also F3 with modifiers.
struct CursorReport {
  int row = 0;
  int column = 0;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});
  // Consumes the bytes and appends every key that they complete, in the order typed.
  void Feed(std::string_view bytes, std::deque<Text>& keys);
  // No more bytes came in time: decides whatever is held back (a lone ESC is Esc).
  void Timeout(std::deque<Text>& keys);
  // True while bytes are held back waiting for the rest of a sequence.
  bool Pending() const { return !held_.empty(); }
  // The number of typed characters refused since the last call.
  int TakeRefused();
  // The last cursor position report among the bytes fed since the last call; it is no key.
  std::optional<CursorReport> TakeCursorReport();
  // Whether the bytes fed from now on may hold a cursor position report (cursorReports).
  void ExpectCursorReports(bool expected) { options_.cursorReports = expected; }

 private:
  void Decode(bool noMoreBytes, std::deque<Text>& keys);

  KeyDecoderOptions options_;
  std::string held_;
  bool afterCarriageReturn_ = false;  // the last byte was a CR: an LF now belongs to it
  bool skippingSequence_ = false;  // dropping the rest of an over-long control sequence
  int refused_ = 0;
  std::optional<CursorReport> report_;
};

// True for a text that PollKey may return: one non-zero byte, or "\0" and a scan code that the
// PC keyboard gives.
bool IsPcKeyText(const Text& key);

}  // namespace tolvek
