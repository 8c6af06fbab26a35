// The application file TOLVEK.APP: its name in the three spellings its writers use, the fixed
// lines, the grammar of a block and the accesses that write it.
//
// Every access opens the file on channel 1 and closes it again (the trailer is closed by
// EndProgram), so the file is never held open while a screen waits for the applicant. Lines end
// in CR LF; a field line is its label, blanks up to the next 14-column print zone, the answer.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "console/TextConsole.h"

namespace tolvek {

inline constexpr int ApplicationChannel = 1;

// The writers spell the name three ways; names are used in capitals, so all are TOLVEK.APP.
inline const Text ApplicationFileName = "TOLVEK.APP";  // the trailer
inline const Text BlockFileName = "Tolvek.App";        // a form's block
inline const Text EmptyingFileName = "Tolvek.app";     // emptied by the personal form
// What the file held before it was emptied, kept beside it.
inline const Text BackupFileName = "TOLVEK.BAK";

inline const Text ApplicationHeader = "Tolvek '97 \xFE Application for Membership";
inline const Text ClosingLine = "Tolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]";
inline const Text RuleLine = Text(65, '-');

// One field line of a block: the label, blanks to the next print zone, the answer.
struct BlockEntry {
  Text label;
  Text answer;
};

// One form's block: an optional header line, an empty line, the section title, a rule line,
// the field lines, a rule line. The personal form's block, the PersonalBlock, is the only one
// with a header (the ApplicationHeader); every other FormBlock starts with its empty line.
struct FormBlock {
  std::optional<Text> header;
  Text sectionTitle;
  std::vector<BlockEntry> entries;
};

// The accesses, on the file channels of either console (the full-screen or the plain one).
// Cuts the file to no bytes (creating it if missing). A file that another program holds is
// refused with "Permission denied" before anything is done to it. A file with bytes in it is
// first copied to TOLVEK.BAK, replacing an older copy; when that copy fails, the program stops
// with the report and the file keeps its bytes.
void EmptyApplicationFile(FileChannels& files);
// Opens the file for appending, writes the block and closes the file. When that fails, the
// report's FatalError carries the block's lines (BlockLines), so that they can still be told.
void AppendFormBlock(FileChannels& files, const FormBlock& block);
// The lines of a block as the file gets them, without their CR LF.
std::vector<Text> BlockLines(const FormBlock& block);
// Opens the file for appending and writes the empty line and the closing line. The channel is
// left open: EndProgram closes it.
void WriteTrailer(FileChannels& files);

inline void EmptyApplicationFile(TextConsole& console) { EmptyApplicationFile(console.Files()); }
inline void AppendFormBlock(TextConsole& console, const FormBlock& block) { AppendFormBlock(console.Files(), block); }
inline void WriteTrailer(TextConsole& console) { WriteTrailer(console.Files()); }

// The 1-based column of a field line at which the answer starts after a label of this length:
// the label is followed by 1 to 14 blanks up to the next print-zone start (1, 15, 29, 43, ...).
int ValueColumn(std::size_t labelLength);

}  // namespace tolvek
