#include "console/LineConsole.h"

#include "console/LineEditor.h"

namespace tolvek {

Text WithoutBlanks(const Text& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

LineConsole::LineConsole(LineDevice& device, DateSource today) : device_(device), today_(std::move(today)) {}

void LineConsole::Write(const Text& text) {
  if (text.empty()) return;
  device_.Write(text);
  atLineStart_ = text.back() == '\n';
}

void LineConsole::WriteLine(const Text& text) { Write(text + "\n"); }

Text LineConsole::ReadLine(const Text& prompt) {
  Write(prompt);
  const std::optional<Text> typed = device_.ReadLine();
  if (!typed) {
    // The terminal has shown the break (^C) after what was typed; the word follows it.
    Write(BreakMessage);
    throw BreakStop{};
  }
  // The terminal's echo of the line end put the cursor at the start of the next line; where
  // nothing showed the line, the line end is written here.
  if (!device_.ShowsTypedLines()) device_.Write("\n");
  atLineStart_ = true;
  int leftOut = 0;
  Text line = LineAsTyped(*typed, leftOut);
  if (leftOut > 0) device_.Bell();
  return line;
}

Text LineConsole::InputLine(const Text& prompt) {
  for (;;) {
    const Text line = ReadLine(prompt);
    if (line.size() > MaxLineLength) {
      WriteLine(LineTooLongMessage);
      continue;
    }
    if (std::optional<Text> value = LineValue(line)) return *value;
    // As on the screen: an empty line between the refused line and the message.
    WriteLine();
    WriteLine(RedoMessage);
  }
}

void LineConsole::EndProgram(const std::source_location& where) {
  files_.CloseAll(where);
  throw ProgramEnd{0};
}

bool LineConsole::FinishReport() {
  if (!device_.Interactive()) return true;
  try {
    // Lines typed before the wait is asked for do not end it.
    device_.DiscardTypedAhead();
    WriteLine();
    Write(ReportWaitMessage);
    // Any line ends the wait, and so does another break.
    device_.ReadLine();
    atLineStart_ = device_.ShowsTypedLines();
  } catch (const TerminalGone&) {
    // Nobody is left to press Enter.
  }
  return true;
}

int LineConsole::Run(const std::function<void()>& program) {
  const RunOutcome outcome = RunToItsEnd(
      [&] {
        program();
        files_.CloseAll();
      },
      [this](const FatalError& error) {
        try {
          if (!atLineStart_) WriteLine();
          WriteLine();
          WriteLine(FatalReportText(error));
        } catch (const TerminalGone&) {
          return true;
        }
        return FinishReport();
      },
      [this] { return FinishReport(); });
  ending_ = outcome.ending;
  try {
    // The shell's prompt comes on a line of its own.
    if (!atLineStart_) WriteLine();
  } catch (const TerminalGone&) {
  }
  files_.CloseAllQuietly();
  device_.Close();
  files_.ReleaseLocks();
  return outcome.status;
}

}  // namespace tolvek
