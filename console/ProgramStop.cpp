#include "console/ProgramStop.h"

#include <cstdio>
#include <string_view>

namespace tolvek {

std::uint32_t CallSiteAddress(const std::source_location& where) {
  // FNV-1a over the file's base name and the line: stable across builds and checkouts.
  std::string_view file = where.file_name();
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (std::uint32_t line = where.line(); line != 0; line >>= 8) mix(static_cast<unsigned char>(line & 0xFF));
  return hash;
}

Text FormatAddress(std::uint32_t address) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", static_cast<unsigned>(address >> 16),
                static_cast<unsigned>(address & 0xFFFF));
  return buffer;
}

Text FatalReportText(const FatalError& error) {
  return error.message + " in module TOLVEK   at address " + FormatAddress(error.address);
}

void RaiseFatal(const Text& message, const std::source_location& where) {
  throw FatalError{message, CallSiteAddress(where)};
}

}  // namespace tolvek
