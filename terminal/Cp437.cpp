#include "terminal/Cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tolvek {
namespace {

// Glyphs of the codes 0 to 31 and 128 to 255; 32 to 127 are ASCII apart from 127, the house.
constexpr std::array<char16_t, 32> LowGlyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

constexpr std::array<char16_t, 128> HighGlyphs = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Characters that keyboards and input methods send for a glyph the code page shows in one form.
constexpr std::array<std::pair<char16_t, std::uint8_t>, 7> Aliases = {{
    {u'\u03B2', 0xE1},  // Greek beta for the sharp s
    {u'\u03BC', 0xE6},  // Greek mu for the micro sign
    {u'\u2211', 0xE4},  // n-ary summation for capital sigma
    {u'\u2126', 0xEA},  // ohm sign for capital omega
    {u'\u2205', 0xED},  // empty set for phi
    {u'\u03D5', 0xED},  // phi symbol for phi
    {u'\u2208', 0xEE},  // element of for epsilon
}};

struct ReverseEntry {
  char16_t codePoint;
  std::uint8_t code;
};

// The high half sorted by code point, for lookups of typed characters.
std::array<ReverseEntry, HighGlyphs.size() + Aliases.size()> MakeReverse() {
  std::array<ReverseEntry, HighGlyphs.size() + Aliases.size()> table{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < HighGlyphs.size(); ++i) table[n++] = {HighGlyphs[i], static_cast<std::uint8_t>(128 + i)};
  for (const auto& [codePoint, code] : Aliases) table[n++] = {codePoint, code};
  std::sort(table.begin(), table.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
  return table;
}

const auto Reverse = MakeReverse();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return LowGlyphs[code];
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return HighGlyphs[code - 128];
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  if (codePoint < 0x80 || codePoint > 0xFFFF) return std::nullopt;
  auto it = std::lower_bound(Reverse.begin(), Reverse.end(), codePoint,
                             [](const ReverseEntry& e, char32_t cp) { return e.codePoint < cp; });
  if (it == Reverse.end() || it->codePoint != codePoint) return std::nullopt;
  return it->code;
}

char AsciiStandIn(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (IsBlankGlyph(code)) return ' ';
  switch (code) {
    case 0xC4: case 0xCD: return '-';                     // ─ ═
    case 0xB3: case 0xBA: return '|';                     // │ ║
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC:
    case 0xDD: case 0xDE: case 0xDF: case 0xFE: return '#';  // shades, blocks, ■
    default: break;
  }
  if (code >= 0xB4 && code <= 0xDA) return '+';  // corners and junctions
  return '?';
}

namespace {

// Each range's letters in code point order, one character each: the plain letter, or '.' where
// there is none.
struct PlainLetters {
  char32_t first;
  std::string_view letters;
};
constexpr PlainLetters PlainLetterTable[] = {
    // Latin-1 Supplement, U+00C0 to U+00FF: À to ÿ.
    {0x00C0,
     "AAAAAA.C" "EEEEIIII" "DNOOOOO." "OUUUUY.."  // À Á Â Ã Ä Å Æ Ç ... Ø Ù Ú Û Ü Ý Þ ß
     "aaaaaa.c" "eeeeiiii" "dnooooo." "ouuuuy.y"},
    // Latin Extended-A, U+0100 to U+017F: Ā to ſ.
    {0x0100,
     "AaAaAaCc" "CcCcCcDd" "DdEeEeEe" "EeEeGgGg"   // Ā ā Ă ă Ą ą Ć ć ... Ğ ğ
     "GgGgHhHh" "IiIiIiIi" "Ii..JjKk" "kLlLlLlL"   // Ġ ġ ... İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ... Ŀ
     "lLlNnNnN" "nnNnOoOo" "Oo..RrRr" "RrSsSsSs"   // ŀ Ł ł Ń ... Ő ő Œ œ Ŕ ... ş
     "SsTtTtTt" "UuUuUuUu" "UuUuWwYy" "YZzZzZzs"}, // Š š Ţ ... Ÿ Ź ź Ż ż Ž ž ſ
    // The Romanian letters with a comma below, U+0218 to U+021B: Ș ș Ț ț.
    {0x0218, "SsTt"},
};

}  // namespace

std::optional<char> PlainLatinLetter(char32_t codePoint) {
  for (const PlainLetters& range : PlainLetterTable) {
    if (codePoint < range.first || codePoint >= range.first + range.letters.size()) continue;
    const char letter = range.letters[codePoint - range.first];
    if (letter == '.') return std::nullopt;
    return letter;
  }
  return std::nullopt;
}

}  // namespace tolvek
