#include "appfile/ApplicationFile.h"

namespace tolvek {

void EmptyApplicationFile(TextConsole& console) {
  console.OpenForOutput(EmptyingFileName, ApplicationChannel);
  console.CloseFile(ApplicationChannel);
}

void AppendFormBlock(TextConsole& console, const Text* header, const Text& sectionTitle,
                     const std::vector<BlockEntry>& entries) {
  console.OpenForAppend(BlockFileName, ApplicationChannel);
  if (header) console.PrintToFile(ApplicationChannel, *header, PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, sectionTitle, PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  for (const BlockEntry& entry : entries) {
    console.PrintToFile(ApplicationChannel, entry.label, PrintEnding::NextZone);
    console.PrintToFile(ApplicationChannel, entry.answer, PrintEnding::NewLine);
  }
  console.PrintToFile(ApplicationChannel, RuleLine, PrintEnding::NewLine);
  console.CloseFile(ApplicationChannel);
}

void WriteTrailer(TextConsole& console) {
  console.OpenForAppend(ApplicationFileName, ApplicationChannel);
  console.PrintToFile(ApplicationChannel, "", PrintEnding::NewLine);
  console.PrintToFile(ApplicationChannel, ClosingLine, PrintEnding::NewLine);
}

}  // namespace tolvek
