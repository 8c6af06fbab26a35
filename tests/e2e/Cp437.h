// Code page 437 for the end-to-end tests: the Unicode character that a terminal shows for each
// of the 256 bytes, and the way back from a character shown on the emulated screen to its byte.
#pragma once

#include <cstdint>
#include <string>

namespace tolvek::e2e {

// The Unicode code point of the glyph of a code page 437 byte (byte 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte whose glyph is the code point, or UnknownGlyph when no byte shows
// that character.
inline constexpr int UnknownGlyph = -1;
int UnicodeToCp437(char32_t codePoint);

// The UTF-8 encoding of a code point (for writing screenshots).
std::string Utf8(char32_t codePoint);
// A code page 437 text as a terminal shows it, in UTF-8 (for messages); byte 0, which the
// screen reader gives for a character outside code page 437, shows as U+FFFD.
std::string ShownAs(const std::string& cp437);

}  // namespace tolvek::e2e
