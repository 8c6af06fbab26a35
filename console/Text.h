// Texts of the console: byte strings in code page 437, never UTF-8 inside the program.
// Conversion to and from the terminal's encoding happens only in the terminal backend.
#pragma once

#include <string>
#include <string_view>

namespace tolvek {

using Text = std::string;

// How a printed text ends. The screen is written with Stay and NewLine, file channels with
// NextZone and NewLine.
enum class PrintEnding { Stay, NextZone, NewLine };

// Blanks up to the next print zone are counted in zones of this many characters.
inline constexpr int PrintZoneWidth = 14;

// Longest text the console will make.
inline constexpr std::size_t MaxTextLength = 32767;

}  // namespace tolvek
