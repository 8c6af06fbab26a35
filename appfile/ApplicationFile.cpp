#include "appfile/ApplicationFile.h"

namespace tolvek {

void EmptyApplicationFile(TextConsole& console) {
  // Ours first: nothing is done to a file that another program is writing.
  console.ClaimFile(EmptyingFileName);
  // What it holds is kept in TOLVEK.BAK before it is emptied.
  console.KeepBackup(EmptyingFileName, BackupFileName);
  console.OpenForOutput(EmptyingFileName, ApplicationChannel);
  console.CloseFile(ApplicationChannel);
}

namespace {

void WriteFormBlock(TextConsole& console, const FormBlock& block) {
  console.OpenForAppend(BlockFileName, ApplicationChannel);
  if (block.header) console.PrintToFile(ApplicationChannel, *block.header, PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, block.sectionTitle, PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  for (const BlockEntry& entry : block.entries) {
    // NextZone pads the label to the next print zone, so every answer of a block lines up.
    console.PrintToFile(ApplicationChannel, entry.label, PrintEnding::NextZone);
    console.PrintToFile(ApplicationChannel, entry.answer, PrintEnding::NewLine);
  }
  console.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  console.CloseFile(ApplicationChannel);
}

}  // namespace

std::vector<Text> BlockLines(const FormBlock& block) {
  std::vector<Text> lines;
  if (block.header) lines.push_back(*block.header);
  lines.insert(lines.end(), {"", block.sectionTitle, RuleLine});
  for (const BlockEntry& entry : block.entries) {
    const auto blanks = static_cast<std::size_t>(ValueColumn(entry.label.size()) - 1) - entry.label.size();
    lines.push_back(entry.label + Text(blanks, ' ') + entry.answer);
  }
  lines.push_back(RuleLine);
  return lines;
}

void AppendFormBlock(TextConsole& console, const FormBlock& block) {
  try {
    WriteFormBlock(console, block);
  } catch (FatalError& error) {
    // The answers must not be lost with the file: they are told after the end.
    error.unsavedLines = BlockLines(block);
    throw;
  }
}

void WriteTrailer(TextConsole& console) {
  console.OpenForAppend(ApplicationFileName, ApplicationChannel);
  console.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, ClosingLine, PrintEnding::NewLine);
}

int ValueColumn(std::size_t labelLength) {
  const auto width = static_cast<std::size_t>(PrintZoneWidth);
  return static_cast<int>(labelLength + (width - labelLength % width) + 1);
}

}  // namespace tolvek
