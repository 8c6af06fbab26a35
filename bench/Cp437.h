// Code page 437 to Unicode, as a PC text screen shows each byte.
#pragma once

#include <cstdint>

namespace tolvek::bench {

// The Unicode code point of the glyph that the PC shows for a byte (0 to 255).
std::uint32_t UnicodeFromCp437(std::uint8_t code);

}  // namespace tolvek::bench
