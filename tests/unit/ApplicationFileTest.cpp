// The application file: one file TOLVEK.APP under three spellings, the block grammar and the
// print-zone column of the answers, the trailer, and whole runs of the program that build it.
#include "appfile/ApplicationFile.h"
#include "console/FileBackup.h"
#include "console/PcKeys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include "tests/support/FileLines.h"
#include "tests/support/MemoryDevice.h"
#include "tests/support/TestDate.h"
#include "driver/Driver.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

using PcKey::Enter, PcKey::Down;

std::vector<Text> SplitLines(const Text& bytes) {
  std::vector<Text> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != Text::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
  return lines;
}

// The FatalError that a call raises, or nothing.
template <typename Body>
std::optional<FatalError> Raised(Body body) {
  try {
    body();
  } catch (const FatalError& error) {
    return error;
  }
  return std::nullopt;
}

class AppFile : public InTempDir {
 protected:
  int Run(const std::function<void()>& body) { return console.Run(body); }

  MemoryDevice device;
  TextConsole console{device, TestDay};
};

TEST_F(AppFile, TheThreeSpellingsNameOneFileInCapitalsAndLeaveALowerCaseNameAlone) {
  WriteFile("TOLVEK.APP", "an earlier application\r\n");
#ifndef _WIN32  // a second file whose name differs only in case needs a case-sensitive file system
  WriteFile("tolvek.app", "a different file");
#endif
  EXPECT_EQ(Run([&] {
              EmptyApplicationFile(console);  // "Tolvek.app"
              AppendFormBlock(console, {std::nullopt, "Title", {{"Label : ", "answer"}}});  // "Tolvek.App"
              WriteTrailer(console);  // "TOLVEK.APP"
              console.EndProgram();
            }),
            0);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
#ifdef _WIN32
  EXPECT_EQ(names, (std::set<std::string>{"TOLVEK.APP", "TOLVEK.BAK"}));
#else
  EXPECT_EQ(names, (std::set<std::string>{"TOLVEK.APP", "TOLVEK.BAK", "tolvek.app"}));
  EXPECT_EQ(ReadFile("tolvek.app"), "a different file");
#endif
  EXPECT_EQ(ReadFile("TOLVEK.BAK"), "an earlier application\r\n");
  EXPECT_EQ(ReadFile("TOLVEK.APP"),
            FileLines({"", "Title", Rule, "Label :       answer", Rule, "",
                       "Tolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]"}));
}

// Emptying the file first keeps what it held in TOLVEK.BAK, byte for byte, replacing an older
// copy; an empty or missing file makes no copy and leaves an older one alone.
TEST_F(AppFile, EmptyingKeepsANonEmptyFileInTheBackup) {
  Text binary;  // every byte value, an end-of-file mark among them, and more than one read's worth
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>(i * 7 % 256));
  struct Case {
    const char* name;
    std::optional<Text> application;  // TOLVEK.APP before; nullopt: missing
    std::optional<Text> olderBackup;  // TOLVEK.BAK before
    std::optional<Text> backup;       // TOLVEK.BAK after
  };
  const std::vector<Case> cases = {
      {"a first copy", Text("earlier\r\n"), std::nullopt, Text("earlier\r\n")},
      {"an older copy replaced by a shorter one", Text("new"), Text("a much longer older copy"), Text("new")},
      {"all bytes", binary, std::nullopt, binary},
      {"an empty file", Text(""), Text("older"), Text("older")},
      {"an empty file, no copy", Text(""), std::nullopt, std::nullopt},
      {"a missing file", std::nullopt, Text("older"), Text("older")},
      {"a missing file, no copy", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("TOLVEK.APP");
    std::filesystem::remove("TOLVEK.BAK");
    if (c.application) WriteFile("TOLVEK.APP", *c.application);
    if (c.olderBackup) WriteFile("TOLVEK.BAK", *c.olderBackup);
    EXPECT_FALSE(Raised([&] { EmptyApplicationFile(console); }).has_value());
    EXPECT_EQ(ReadFile("TOLVEK.APP"), "");
    EXPECT_TRUE(std::filesystem::exists("TOLVEK.APP"));
    EXPECT_EQ(std::filesystem::exists("TOLVEK.BAK"), c.backup.has_value());
    if (c.backup) {
      EXPECT_EQ(ReadFile("TOLVEK.BAK"), *c.backup);
    }
  }
}

// A copy that cannot be made stops the program with the report, names the copy's full path,
// and leaves the application as it was.
TEST_F(AppFile, ABackupThatFailsLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> prepare;  // makes TOLVEK.BAK unusable
    const char* message;
    int systemError;
  };
  const std::vector<Case> cases = {
#ifdef _WIN32
      {"the copy's name is a directory", [] { std::filesystem::create_directory("TOLVEK.BAK"); },
       "Path/File access error", EACCES},  // Windows refuses to open a directory, so
#else
      {"the copy's name is a directory", [] { std::filesystem::create_directory("TOLVEK.BAK"); },
       "Path/File access error", EISDIR},
#endif
      {"the copy is the file itself", [] { std::filesystem::create_hard_link("TOLVEK.APP", "TOLVEK.BAK"); },
       "Path/File access error", 0},
#ifndef _WIN32  // no FIFOs there
      {"the copy's name is a FIFO", [] { ASSERT_EQ(mkfifo("TOLVEK.BAK", 0600), 0); }, "Device unavailable",
       ENXIO},
#endif
  };
  const Text application = "an application from an earlier run\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("TOLVEK.BAK");
    WriteFile("TOLVEK.APP", application);
    c.prepare();
    const std::optional<FatalError> error = Raised([&] { EmptyApplicationFile(console); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->systemError, c.systemError);
    EXPECT_EQ(error->path, (std::filesystem::current_path() / "TOLVEK.BAK").string());
    EXPECT_EQ(ReadFile("TOLVEK.APP"), application);
    EXPECT_FALSE(console.Files().IsOpen(ApplicationChannel));
  }
}

// A FIFO or a directory under the application's name is no file to copy: no copy is made and
// nothing waits for a reader (opening it for output then decides).
TEST_F(AppFile, NoCopyOfWhatIsNoRegularFile) {
  WriteFile("TOLVEK.BAK", "older");
#ifndef _WIN32  // no FIFOs there
  ASSERT_EQ(mkfifo("TOLVEK.APP", 0600), 0);
  EXPECT_FALSE(Raised([&] { KeepBackup(EmptyingFileName, BackupFileName); }).has_value());
  EXPECT_EQ(ReadFile("TOLVEK.BAK"), "older");
  std::filesystem::remove("TOLVEK.APP");
#endif
  std::filesystem::create_directory("TOLVEK.APP");
  EXPECT_FALSE(Raised([&] { KeepBackup(EmptyingFileName, BackupFileName); }).has_value());
  EXPECT_EQ(ReadFile("TOLVEK.BAK"), "older");
}

TEST_F(AppFile, AnswersStartAtTheNextPrintZoneAfterTheLabel) {
  struct Case {
    std::size_t labelLength;
    int valueColumn;
  };
  const std::vector<Case> cases = {{0, 15},  {1, 15},  {13, 15}, {14, 29}, {15, 29}, {19, 29}, {24, 29},
                                   {25, 29}, {27, 29}, {28, 43}, {35, 43}, {36, 43}, {41, 43}, {42, 57}};
  FormBlock block{std::nullopt, "Zones", {}};
  for (const Case& c : cases) block.entries.push_back({Text(c.labelLength, 'L'), "answer"});
  block.entries.push_back({Text(19, 'E'), ""});  // an empty answer keeps the blanks
  Run([&] { AppendFormBlock(console, block); });

  const std::vector<Text> lines = SplitLines(ReadFile("TOLVEK.APP"));
  ASSERT_EQ(lines.size(), cases.size() + 5);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("label of " + std::to_string(cases[k].labelLength));
    const Text& line = lines[3 + k];
    const auto answerAt = static_cast<std::size_t>(cases[k].valueColumn - 1);
    EXPECT_EQ(line, Text(cases[k].labelLength, 'L') + Text(answerAt - cases[k].labelLength, ' ') + "answer");
    EXPECT_EQ(ValueColumn(cases[k].labelLength), cases[k].valueColumn);
  }
  EXPECT_EQ(lines[3 + cases.size()], Text(19, 'E') + Text(9, ' '));
  EXPECT_EQ(lines.back(), Rule);
}

TEST_F(AppFile, AHeaderLineStandsInFrontOfTheBlocksEmptyLine) {
  Run([&] { AppendFormBlock(console, {ApplicationHeader, "Personal Information", {{"Email            : ", ""}}}); });
  EXPECT_EQ(ReadFile("TOLVEK.APP"), FileLines({"Tolvek '97 \xFE Application for Membership", "", "Personal Information",
                                                Rule, "Email            : " + Text(9, ' '), Rule}));
  EXPECT_EQ(ApplicationHeader.size(), 39u);
}

TEST_F(AppFile, TheTrailerAloneIsSixtyNineBytesAndASecondOneIsAppended) {
  Run([&] {
    WriteTrailer(console);
    console.EndProgram();
  });
  const Text trailer = ReadFile("TOLVEK.APP");
  EXPECT_EQ(trailer.size(), 69u);
  EXPECT_EQ(trailer, "\r\n" + ClosingLine + "\r\n");
  MemoryDevice again;
  TextConsole second(again);
  second.Run([&] {
    WriteTrailer(second);
    second.EndProgram();
  });
  EXPECT_EQ(ReadFile("TOLVEK.APP"), trailer + trailer);
}

TEST_F(AppFile, ABlockAfterAnEndOfFileMarkIsWrittenFromTheMark) {
  WriteFile("TOLVEK.APP", "earlier\x1Astale bytes");
  Run([&] { AppendFormBlock(console, {std::nullopt, "T", {}}); });
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "earlier" + FileLines({"", "T", Rule, Rule}));
}

// Whole runs of the program over the in-memory console.
class Application : public AppFile {
 protected:
  void Keys(const std::vector<Text>& keys) { device.Type(keys); }
  void Lines(const std::vector<Text>& lines) {
    for (const Text& line : lines) device.TypeLine(line);
  }
  // Down the menu `steps` items from where the highlight stands, then Enter.
  void Choose(int steps) {
    std::vector<Text> keys(static_cast<std::size_t>(steps), Down);
    keys.push_back(Enter);
    Keys(keys);
  }
  int RunProgram() {
    return console.Run([&] { RunApplication(console); });
  }
  // Introduction read, then the personal form with these answers, confirmed.
  void ReadIntroductionAndFillPersonalForm(const std::vector<Text>& answers) {
    Keys({Enter});
    Keys({"x"});
    Choose(1);
    Lines(answers);
    Lines({"Y"});
  }
};

TEST_F(Application, PersonalArtistAndCourierFormsThenQuitMakeTheExampleFile) {
  WriteFile("TOLVEK.APP", "a complete application from an earlier run\r\n");
  ReadIntroductionAndFillPersonalForm(SamplePersonalAnswers);
  Choose(3);  // Artist
  Lines(SampleArtistLines);
  Choose(2);  // Courier
  Lines({"FTP", "300", "25", "Yes", "No", "", "", "Y"});
  Choose(5);  // Quit
  EXPECT_EQ(RunProgram(), 0);

  const Text file = ReadFile("TOLVEK.APP");
  EXPECT_EQ(file, FileLines(SamplePersonalBlock) + FileLines(SampleArtistBlock) + FileLines({
                      "",
                      "Courier Information",
                      Rule,
                      "Types of Couriering              : " "       " "FTP",
                      "How Much can you Courier (MB/WK) : " "       " "300",
                      "How Often in IRC (Hours/WK)      : " "       " "25",
                      "Access to 0-2 Day Warez (Yes/No) : " "       " "Yes",
                      "Able to Recruit SiteOPs (Yes/No) : " "       " "No",
                      "Name Your 5 Best Sites           : " "       ",
                      "Your Comments                    : " "       ",
                      Rule,
                      "",
                      "Tolvek '97 Application Generator \xFE Coded by Marlquin [Tolvek '97]",
                  }));
  EXPECT_EQ(SplitLines(file).size(), 34u);
  EXPECT_EQ(file.size(), 1371u);
}

TEST_F(Application, AllNineFormsWithEmptyAnswersMakeNinetySevenLines) {
  ReadIntroductionAndFillPersonalForm(std::vector<Text>(8, ""));
  const std::vector<std::size_t> fieldCounts = {10, 9, 4, 4, 7, 6, 5, 5};  // items 3 to 10
  for (std::size_t fields : fieldCounts) {
    Choose(1);
    Lines(std::vector<Text>(fields, ""));
    Lines({"Y"});
  }
  Choose(2);  // Quit
  EXPECT_EQ(RunProgram(), 0);

  const Text file = ReadFile("TOLVEK.APP");
  const std::vector<Text> lines = SplitLines(file);
  EXPECT_EQ(lines.size(), 97u);
  // The section titles in the order the forms were confirmed.
  std::vector<Text> titles;
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k - 1].empty() && k + 1 < lines.size() && lines[k + 1] == Rule) titles.push_back(lines[k]);
  EXPECT_EQ(titles, (std::vector<Text>{"Personal Information", "Site-Op Information", "BBS-Op Information",
                                       "Artist Information", "Coder Information", "Courier Information",
                                       "Cracker Information", "Supplier Information", "WebMaster Information"}));
  // After the personal block (whose defaults fill four answers), every field line of an empty
  // answer ends in the blanks up to its block's answer column.
  for (std::size_t k = 13; k < lines.size(); ++k) {
    const Text& line = lines[k];
    const std::size_t colon = line.find(" : ");
    if (colon == Text::npos) continue;
    EXPECT_TRUE(line.size() == 28 || line.size() == 42) << line;
    EXPECT_EQ(line.find_last_not_of(' '), colon + 1) << line;
  }
  // The only byte outside ASCII is the 0xFE of the header and the closing line.
  EXPECT_EQ(std::count_if(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }),
            std::count(file.begin(), file.end(), '\xFE'));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\xFE'), 2);
}

TEST_F(Application, ARunThatCompletesThePersonalFormReplacesAnEarlierApplication) {
  ReadIntroductionAndFillPersonalForm({"First", "", "", "", "", "", "", ""});
  Choose(10);  // Quit
  RunProgram();
  const Text first = ReadFile("TOLVEK.APP");
  MemoryDevice secondDevice;
  TextConsole second(secondDevice, [] { return Date(1997, 5, 15); });
  secondDevice.Type({Enter});
  secondDevice.Type({"x"});
  secondDevice.Type({Down, Enter});
  for (const char* answer : {"Second", "", "", "", "", "", "", "", "Y"}) secondDevice.TypeLine(answer);
  secondDevice.Type({Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Enter});
  second.Run([&] { RunApplication(second); });

  const Text file = ReadFile("TOLVEK.APP");
  EXPECT_EQ(SplitLines(file).size(), 15u);
  EXPECT_EQ(file.find("First"), Text::npos);
  EXPECT_NE(file.find("Handle           :          Second\r\n"), Text::npos);
  EXPECT_NE(file.find("Application Date :          05-15-1997\r\n"), Text::npos);
  // The first run's application is kept whole beside it.
  EXPECT_EQ(ReadFile("TOLVEK.BAK"), first);
}

TEST_F(Application, QuittingWithoutThePersonalFormOnlyAddsATrailer) {
  WriteFile("TOLVEK.APP", "kept as it was\r\n");
  Keys({Enter});
  Keys({"x"});
  Choose(2);  // Site-Op, refused: the personal form is not completed
  Choose(9);  // Quit
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "kept as it was\r\n\r\n" + ClosingLine + "\r\n");
}

}  // namespace
}  // namespace tolvek
