// Console operations over the in-memory device: refusals, colours, keys and drawing, dates and
// texts, and how Run ends the program for each kind of stop.
#include "console/TextConsole.h"

#include <gtest/gtest.h>

#include "console/PcKeys.h"
#include "tests/support/MemoryDevice.h"
#include "tests/support/TestDate.h"
#include "tests/unit/FatalErrorOf.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

TEST(TextConsole, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  MemoryDevice device;
  TextConsole console(device);
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"row 0", [&] { console.Locate(0, 1); }},
      {"row 26", [&] { console.Locate(26, 1); }},
      {"column 0", [&] { console.Locate(1, 0); }},
      {"column 81", [&] { console.Locate(std::nullopt, 81); }},
      {"foreground 32", [&] { console.SetColour(32); }},
      {"background 16", [&] { console.SetColour(7, 16); }},
      {"code 256", [&] { TextConsole::CharText(256); }},
      {"text over 32767", [&] { TextConsole::Concatenate(Text(32000, 'a'), Text(768, 'b')); }},
  };
  for (const auto& [name, call] : refused) EXPECT_EQ(FailureOf(call), "Illegal function call") << name;

  const std::pair<const char*, std::function<void()>> accepted[] = {
      {"corners", [&] { console.Locate(25, 80), console.Locate(1, 1); }},
      {"colour limits", [&] { console.SetColour(31, 15); }},
      {"code 255", [&] { EXPECT_EQ(TextConsole::CharText(255), "\xFF"); }},
      {"text of 32767", [&] { EXPECT_EQ(TextConsole::Concatenate(Text(32000, 'a'), Text(767, 'b')).size(), 32767u); }},
  };
  for (const auto& [name, call] : accepted) EXPECT_EQ(FailureOf(call), "") << name;
}

TEST(TextConsole, LocateWithoutRowKeepsTheRowAndEndsThePastTheEndState) {
  MemoryDevice device;
  TextConsole console(device);
  console.Locate(7, 71);
  console.PrintText(Text(10, 'x'), PrintEnding::Stay);
  ASSERT_EQ(console.Grid().CursorColumn(), 81);
  console.Locate(std::nullopt, 5);
  EXPECT_EQ(console.Grid().CursorRow(), 7);
  EXPECT_EQ(console.Grid().CursorColumn(), 5);
}

TEST(TextConsole, ForegroundOnlyKeepsTheBackgroundForClearScreen) {
  MemoryDevice device;
  TextConsole console(device);
  console.SetColour(2, 1);
  console.SetColour(14);
  console.ClearScreen();
  EXPECT_EQ(console.Grid().At(12, 40), (Cell{' ', 14, false, 1}));
}

TEST(TextConsole, PollKeyReturnsWaitingKeysInOrderAndDrawsOnlyWhenNoneWaits) {
  MemoryDevice device;
  TextConsole console(device);
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(device.presents, 1);
  EXPECT_EQ(device.waits, 0);  // PollKey never waits

  device.Type({PcKey::Up, PcKey::Enter});
  console.PrintText("drawn", PrintEnding::Stay);
  device.WaitForInput();  // the batch arrives
  EXPECT_EQ(console.PollKey(), PcKey::Up);
  EXPECT_EQ(console.PollKey(), PcKey::Enter);
  EXPECT_EQ(device.presents, 1);  // typed ahead: no drawing between them
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(device.presents, 2);
  EXPECT_EQ(device.shown.RowText(1).substr(0, 5), "drawn");
}

TEST(TextConsole, WaitKeyDrawsOncePerWait) {
  MemoryDevice device;
  TextConsole console(device);
  device.Type({"a", "b"});
  device.Type({"c"});
  EXPECT_EQ(console.WaitKey(), "a");
  EXPECT_EQ(console.WaitKey(), "b");
  EXPECT_EQ(console.WaitKey(), "c");
  EXPECT_EQ(device.presents, 2);
  EXPECT_THROW(console.WaitKey(), TerminalGone);
}

TEST(TextConsole, TodayTextIsMonthDayYear) {
  const std::pair<std::tm, const char*> cases[] = {
      {Date(2000, 3, 7), "03-07-2000"}, {Date(2000, 1, 1), "01-01-2000"}, {Date(1997, 5, 14), "05-14-1997"},
      {Date(1999, 12, 31), "12-31-1999"}, {Date(2026, 12, 22), "12-22-2026"}};
  for (const auto& [date, text] : cases) {
    MemoryDevice device;
    TextConsole console(device, [date] { return date; });
    EXPECT_EQ(console.TodayText(), text);
  }
}

TEST(TextConsole, UpperCaseAndTextEqualsAreExactOnBytes) {
  EXPECT_EQ(TextConsole::UpperCase("yes, Tolvek.app \x84"), "YES, TOLVEK.APP \x84");  // ä (132) stays
  EXPECT_FALSE(TextConsole::TextEquals("Y", "y"));
  EXPECT_FALSE(TextConsole::TextEquals("Yes", "Yes "));
  EXPECT_TRUE(TextConsole::TextEquals(" No", " No"));
  EXPECT_TRUE(TextConsole::TextEquals("", ""));
}

class ConsoleRun : public InTempDir {
 protected:
  MemoryDevice device;
  TextConsole console{device};
};

TEST_F(ConsoleRun, EndProgramClosesChannelsAndExitsWithZero) {
  const int status = console.Run([&] {
    console.OpenForAppend("TOLVEK.APP", 1);
    console.PrintToFile(1, "kept", PrintEnding::NewLine);
    console.Locate(4, 1);
    console.EndProgram();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "kept\r\n");
  EXPECT_TRUE(device.closed);
  EXPECT_EQ(device.closedCursor.row, 4);
  EXPECT_EQ(device.closedCursor.column, 1);
}

TEST_F(ConsoleRun, FailureShowsTheReportAndExitsWithOne) {
  console.Locate(5, 20);
  const int status = console.Run([&] { console.Locate(0, 1); });
  EXPECT_EQ(status, 1);
  const Text line = device.shown.RowText(6);
  const Text lead = "Illegal function call in module TOLVEK   at address ";
  EXPECT_EQ(line.substr(0, lead.size()), lead);
  const Text address = line.substr(lead.size(), 9);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), Text::npos) << address;
  EXPECT_EQ(address[4], ':');
  EXPECT_EQ(line.substr(lead.size() + 9), Text(80 - lead.size() - 9, ' '));
  EXPECT_EQ(device.shown.RowText(7), Text(80, ' '));  // not interactive: no key wait
  EXPECT_EQ(device.waits, 0);
}

TEST_F(ConsoleRun, ReportAddressIsFixedForTheCallSite) {
  auto addressOf = [](int row) {
    try {
      MemoryDevice device;
      TextConsole console(device);
      console.Locate(row, 1);
    } catch (const FatalError& error) {
      return FormatAddress(error.address);
    }
    return Text();
  };
  EXPECT_EQ(addressOf(0), addressOf(26));
  EXPECT_EQ(addressOf(0).size(), 9u);
  EXPECT_EQ(addressOf(0)[4], ':');
}

TEST_F(ConsoleRun, InteractiveReportWaitsForOneKeyAfterDiscardingTypedAhead) {
  device.interactive = true;
  device.Type({"x"});  // arrives at the report's wait
  const int status = console.Run([&] {
    console.OpenForAppend("TOLVEK.APP", 1);
    console.PrintToFile(1, "block", PrintEnding::NewLine);
    console.OpenForAppend("TOLVEK.APP", 1);  // already open
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(device.shown.RowText(2).substr(0, 17), "File already open");
  EXPECT_EQ(device.shown.RowText(4).substr(0, 31), "Hit any key to return to system");
  EXPECT_EQ(device.waits, 1);
  EXPECT_EQ(device.closedCursor.row, 5);  // a line break after the key
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "block\r\n");  // written out before the end
}

TEST_F(ConsoleRun, BreakEndsWithZeroALostTerminalWithOneBothKeepWrittenOutput) {
  const int broken = console.Run([&] {
    console.OpenForAppend("TOLVEK.APP", 1);
    console.PrintToFile(1, "one", PrintEnding::NewLine);
    throw BreakStop{};
  });
  EXPECT_EQ(broken, 0);
  MemoryDevice other;
  TextConsole second(other);
  const int lost = second.Run([&] {
    second.OpenForAppend("TOLVEK.APP", 1);
    second.PrintToFile(1, "two", PrintEnding::NewLine);
    second.WaitKey();  // the script is empty: the terminal is gone
  });
  EXPECT_EQ(lost, 1);  // the run never reached its end
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "one\r\ntwo\r\n");
}

// Each ending's kind, cause and closing cursor: after Quit the cursor stays where the exit text
// left it; on every other ending it goes to column 1 below the lowest row that shows anything
// (a glyph, or a background other than black), ScreenRows + 1 below a full grid.
TEST_F(ConsoleRun, EveryEndingButQuitPutsTheCursorBelowTheLowestRowHoldingSomething) {
  struct Case {
    const char* name;
    std::function<void(TextConsole&)> draw;  // the screen before the stop
    std::function<void(TextConsole&)> stop;
    RunEnding::Kind kind;
    int row, column;  // the cursor given to Close
  };
  auto textAt = [](int row, int column, Text text) {
    return [=](TextConsole& console) {
      console.Locate(row, column);
      console.PrintText(text, PrintEnding::Stay);
      console.Locate(3, 7);  // the cursor somewhere above
    };
  };
  auto quit = [](TextConsole& console) { console.EndProgram(); };
  auto report = [](TextConsole& console) { console.Locate(0, 1); };
  auto brk = [](TextConsole&) { throw BreakStop{}; };
  auto gone = [](TextConsole& console) { console.WaitKey(); };
  const std::vector<Case> cases = {
      {"Quit", textAt(23, 1, "frame"), quit, RunEnding::Kind::Quit, 3, 7},
      {"break", textAt(23, 1, "frame"), brk, RunEnding::Kind::Break, 24, 1},
      {"terminal gone", textAt(23, 1, "frame"), gone, RunEnding::Kind::InputEnded, 24, 1},
      // The report is written from the cursor on row 3: rows 4 and 5 (a line end, the message,
      // a line end), below the frame's row 23 all the same.
      {"report", textAt(23, 1, "frame"), report, RunEnding::Kind::Report, 24, 1},
      {"report below everything", textAt(1, 1, "top"), report, RunEnding::Kind::Report, 5, 1},
      {"row 25", textAt(25, 80, "x"), brk, RunEnding::Kind::Break, 26, 1},
      {"a blank cell in colour",
       [](TextConsole& console) {
         console.SetColour(15, 1);
         console.Locate(12, 14);
         console.PrintText(" ", PrintEnding::Stay);
         console.SetColour(7, 0);
       },
       brk, RunEnding::Kind::Break, 13, 1},
      {"a blank screen", [](TextConsole&) {}, brk, RunEnding::Kind::Break, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDevice screen;
    TextConsole run(screen);
    run.Run([&] {
      c.draw(run);
      c.stop(run);
    });
    EXPECT_EQ(run.Ending().kind, c.kind);
    ASSERT_TRUE(screen.closed);
    EXPECT_EQ(screen.closedCursor.row, c.row);
    EXPECT_EQ(screen.closedCursor.column, c.column);
    EXPECT_FALSE(screen.closedCursor.visible);
  }
}

// A failing file names its full path and the system's reason; other failures give the report's
// message. Nothing is left over from an earlier run.
TEST_F(ConsoleRun, TheEndingNamesTheFailingFileAndTheSystemsReason) {
  std::filesystem::create_directory("TOLVEK.APP");
  EXPECT_EQ(console.Run([&] { console.OpenForAppend("Tolvek.App", 1); }), 1);
  EXPECT_EQ(console.Ending().kind, RunEnding::Kind::Report);
#ifdef _WIN32
  const char* reason = ": Permission denied";  // Windows opens no directory as a file
#else
  const char* reason = ": Is a directory";
#endif
  EXPECT_EQ(console.Ending().cause, (std::filesystem::current_path() / "TOLVEK.APP").string() + reason);

  EXPECT_EQ(console.Run([&] { console.PrintToFile(7, "x", PrintEnding::NewLine); }), 1);
  EXPECT_EQ(console.Ending().cause, "Bad file name or number");
  EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
  EXPECT_EQ(console.Ending().kind, RunEnding::Kind::Quit);
  EXPECT_EQ(console.Ending().cause, "");
}

}  // namespace
}  // namespace tolvek
