/*
 * Builds the closing message from how the run ended. AfterWords picks the words by the ending's
 * kind, and Quit yields an empty string. Only the unsaved lines of a report pass through Shown,
 * which converts them byte by byte; the cause is added as it stands.
 */
#include "terminal/AfterWords.h"

#include <cstring>

#include "terminal/Cp437.h"

namespace tolvek {
namespace {

// Begins with a blank because it is joined straight onto the reason.
constexpr const char* NoClosingLine = " before Quit; TOLVEK.APP has no closing line\n";

#ifdef _WIN32
const char* SignalName(int) { return "signal"; }  // Windows ends no program by a signal
#else
const char* SignalName(int signal) { return strsignal(signal); }
#endif

std::string Shown(const Text& text, bool utf8) {
  std::string out;
  for (char c : text) AppendGlyph(out, static_cast<std::uint8_t>(c), utf8);
  return out;
}

}  // namespace

std::string AfterWords(const RunEnding& ending, int stopSignal, bool utf8) {
  std::string words;
  switch (ending.kind) {
    case RunEnding::Kind::Quit:
      break;
    case RunEnding::Kind::Report:
      words = "tolvek: " + ending.cause + "\n";
      if (!ending.unsavedLines.empty()) {
        words += "tolvek: the form could not be written; its lines were:\n";
        for (const Text& line : ending.unsavedLines) words += Shown(line, utf8) + "\n";
      }
      break;
    case RunEnding::Kind::Break:
      words = std::string("tolvek: broken off") + NoClosingLine;
      break;
    case RunEnding::Kind::Interrupted:
      words = std::string("tolvek: interrupted while the window was too small") + NoClosingLine;
      break;
    case RunEnding::Kind::InputEnded:
      // This kind covers both a stop signal and a plain end of input, and stopSignal tells them
      // apart; the other kinds ignore it.
      if (stopSignal != 0)
        words = "tolvek: ended by signal " + std::to_string(stopSignal) + " (" + SignalName(stopSignal) + ")" +
                NoClosingLine;
      else
        words = std::string("tolvek: the input ended") + NoClosingLine;
      break;
  }
  return words;
}

}  // namespace tolvek
