// The application file TOLVEK.APP: its name in the three spellings its writers use, the fixed
// lines, and the accesses that write it. Every access opens the file on channel 1 and closes it
// again (the trailer is closed by EndProgram), so it is never held open while a screen waits.
#pragma once

#include <utility>
#include <vector>

#include "console/TextConsole.h"

namespace tolvek {

inline constexpr int ApplicationChannel = 1;

// The writers spell the name three ways; names are used in capitals, so all are TOLVEK.APP.
inline const Text ApplicationFileName = "TOLVEK.APP";  // the trailer
inline const Text BlockFileName = "Tolvek.App";        // a form's block
inline const Text EmptyingFileName = "Tolvek.app";     // emptied by the personal form

inline const Text ApplicationHeader = "Tolvek '97 \xFE Application for Membership";
inline const Text ClosingLine = "Tolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]";
inline const Text RuleLine = Text(65, '-');

// One field line of a block: the label, blanks to the next print zone, the answer.
struct BlockEntry {
  Text label;
  Text answer;
};

// Cuts the file to no bytes (creating it if missing).
void EmptyApplicationFile(TextConsole& console);
// Appends a block: the header line when one is given, an empty line, the section title, a rule
// line, the field lines, a rule line.
void AppendFormBlock(TextConsole& console, const Text* header, const Text& sectionTitle,
                     const std::vector<BlockEntry>& entries);
// Opens the file for appending and writes the empty line and the closing line. The channel is
// left open: EndProgram closes it.
void WriteTrailer(TextConsole& console);

}  // namespace tolvek
