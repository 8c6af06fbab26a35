#include "appfile/ApplicationFile.h"

#include "console/FileBackup.h"

namespace tolvek {

void EmptyApplicationFile(FileChannels& files) {
  // Ours first: nothing is done to a file that another program is writing.
  files.Claim(EmptyingFileName);
  // What it holds is kept in TOLVEK.BAK before it is emptied.
  KeepBackup(EmptyingFileName, BackupFileName);
  files.OpenForOutput(EmptyingFileName, ApplicationChannel);
  files.CloseFile(ApplicationChannel);
}

namespace {

void WriteFormBlock(FileChannels& files, const FormBlock& block) {
  files.OpenForAppend(BlockFileName, ApplicationChannel);
  if (block.header) files.PrintToFile(ApplicationChannel, *block.header, PrintEnding::NewLine);
  files.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  files.PrintToFile(ApplicationChannel, block.sectionTitle, PrintEnding::NewLine);
  files.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  for (const BlockEntry& entry : block.entries) {
    // NextZone pads the label to the next print zone, so every answer of a block lines up.
    files.PrintToFile(ApplicationChannel, entry.label, PrintEnding::NextZone);
    files.PrintToFile(ApplicationChannel, entry.answer, PrintEnding::NewLine);
  }
  files.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  files.CloseFile(ApplicationChannel);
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

void AppendFormBlock(FileChannels& files, const FormBlock& block) {
  try {
    WriteFormBlock(files, block);
  } catch (FatalError& error) {
    // The answers must not be lost with the file: they are told after the end.
    error.unsavedLines = BlockLines(block);
    throw;
  }
}

void WriteTrailer(FileChannels& files) {
  files.OpenForAppend(ApplicationFileName, ApplicationChannel);
  files.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  files.PrintToFile(ApplicationChannel, ClosingLine, PrintEnding::NewLine);
}

int ValueColumn(std::size_t labelLength) {
  const auto width = static_cast<std::size_t>(PrintZoneWidth);
  return static_cast<int>(labelLength + (width - labelLength % width) + 1);
}

}  // namespace tolvek
