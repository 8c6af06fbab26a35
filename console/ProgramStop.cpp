#include "console/ProgramStop.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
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

RunOutcome RunToItsEnd(const std::function<void()>& body, const std::function<bool(const FatalError&)>& showReport,
                       const std::function<bool()>& finishBreak) {
  RunOutcome outcome;
  RunEnding& ending = outcome.ending;
  try {
    body();
  } catch (const ProgramEnd& end) {
    outcome.status = end.exitCode;
  } catch (const FatalError& error) {
    // A failed run must not look like success to whoever started the program.
    outcome.status = 1;
    ending = {RunEnding::Kind::Report, FatalCause(error), error.unsavedLines};
    if (!showReport(error)) outcome.status = InterruptedExitStatus;
  } catch (const BreakStop&) {
    ending.kind = RunEnding::Kind::Break;
    if (!finishBreak()) {
      outcome.status = InterruptedExitStatus;
      ending.kind = RunEnding::Kind::Interrupted;
    }
  } catch (const Interrupted&) {
    outcome.status = InterruptedExitStatus;
    ending.kind = RunEnding::Kind::Interrupted;
  } catch (const TerminalGone&) {
    // Ends at once: no key can be waited for. The run never reached Quit, so whoever started
    // it (a script feeding the keys, say) learns that the application is not complete.
    outcome.status = 1;
    ending.kind = RunEnding::Kind::InputEnded;
  }
  return outcome;
}

Text FatalReportText(const FatalError& error) {
  return error.message + " in module TOLVEK   at address " + FormatAddress(error.address);
}

void RaiseFatal(const Text& message, const std::source_location& where) {
  throw FatalError{message, CallSiteAddress(where)};
}

void RaiseFileFatal(const Text& message, const Text& name, int systemError, const std::source_location& where) {
  std::string path = name;
  if (!name.starts_with('/')) {
    // The name is relative to the current directory, which the program never changes.
    std::string directory(4096, '\0');
    if (::getcwd(directory.data(), directory.size()) != nullptr) {
      directory.resize(std::strlen(directory.c_str()));
#ifdef _WIN32
      constexpr char Separator = '\\';
#else
      constexpr char Separator = '/';
#endif
      path = directory + (directory.ends_with(Separator) ? "" : std::string(1, Separator)) + name;
    }
  }
  throw FatalError{message, CallSiteAddress(where), std::move(path), systemError};
}

std::string FatalCause(const FatalError& error) {
  if (error.path.empty()) return error.message;
  return error.path + ": " + (error.systemError != 0 ? std::strerror(error.systemError) : error.message);
}

}  // namespace tolvek
