// Code page 437, the character set of the console's grid, and its Unicode glyphs.
//
// Every one of the 256 codes has a glyph, the control codes 1 to 31 and 127 included (the
// smileys, card suits, arrows and the house); code 0 shows as a blank and 255 as a no-break
// space. Typed Unicode characters are mapped back only onto the codes 128 to 255, so that a
// typed glyph never turns into a control key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvek {

// The Unicode code point shown for a code page 437 code.
char32_t Cp437ToUnicode(std::uint8_t code);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code page 437 code (128 to 255) of a typed character, if the code page has it.
// Plain ASCII is not looked up here: those keys are their own codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// The plain ASCII letter of a Latin letter with a mark (ø o, Ł L, ź z, ő o, ș s), from the
// Latin-1 Supplement, Latin Extended-A and the Romanian comma letters; nothing for any other
// character and for letters without one plain letter (Æ, Œ, Þ, ß). A typed letter that code page
// 437 lacks is entered as this letter.
std::optional<char> PlainLatinLetter(char32_t codePoint);

// What a terminal whose locale is not UTF-8 shows for a code: the code itself for printable
// ASCII, '-' '|' '+' for the box-drawing lines, '#' for the blocks and the square, a blank for
// 0 and 255, and '?' for every other glyph, so that the screen still lines up.
char AsciiStandIn(std::uint8_t code);

// True for the codes whose glyph is empty (0, 32, 255): only their background can be seen.
constexpr bool IsBlankGlyph(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

}  // namespace tolvek
