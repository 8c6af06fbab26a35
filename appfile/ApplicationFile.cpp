#include "appfile/ApplicationFile.h"

namespace tolvek {

void EmptyApplicationFile(FileChannels& files) {
  // Ours first: nothing is done to a file that another program is writing.
  files.Claim(EmptyingFileName);
  files.OpenForOutput(EmptyingFileName, ApplicationChannel);
  files.CloseFile(ApplicationChannel);
}

void AppendFormBlock(FileChannels& files, const FormBlock& block) {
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
