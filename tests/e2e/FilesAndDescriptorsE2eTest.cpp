// The real program against what the file system and its starter hand it: a TOLVEK.APP that is
// no file (a FIFO, a block device), standard descriptors closed at start, and a second program
// in the same directory. Nothing may hang and nothing written may be lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/e2e/Applicant.h"
#include "tests/e2e/ExpectedFile.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/VtermSession.h"

namespace tolvek::e2e {
namespace {

using namespace keys;

testing::AssertionResult ShowsReport(VtermSession& session, const std::string& message) {
  if (auto shown = session.WaitForText("Hit any key to return to system"); !shown) return shown;
  const std::regex report(message + " in module TOLVEK   at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (const std::string& row : session.Rows())
    if (std::regex_search(row, report)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no \"" << message << "\" report\n" << session.Dump();
}

// A loop device on a file of known bytes, while the test runs as root; detached at the end.
class LoopDevice {
 public:
  explicit LoopDevice(const std::filesystem::path& backing) : backing_(backing) {
    if (geteuid() != 0) return;
    std::ofstream(backing, std::ios::binary) << Bytes();
    const std::string command = "losetup -f --show " + backing.string() + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return;
    char line[256] = {};
    if (std::fgets(line, sizeof line, pipe) != nullptr) device_ = std::string(line, std::strcspn(line, "\n"));
    pclose(pipe);
  }
  ~LoopDevice() {
    if (!device_.empty()) std::system(("losetup -d " + device_ + " 2>/dev/null").c_str());
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& Device() const { return device_; }  // empty when none could be made
  static std::string Bytes() {
    std::string bytes;
    for (int i = 0; i < 65536; ++i) bytes.push_back(static_cast<char>('A' + i % 26));
    return bytes;
  }
  std::string BackingBytes() const {
    std::ifstream in(backing_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path backing_;
  std::string device_;
};

// Opening Personal Info (which empties the file) and Quit (which appends the closing line) on
// a TOLVEK.APP that cannot be written as a file: the report at once, exit status 1.
class NoFile : public testing::TestWithParam<int> {
 protected:
  void ReachTheOpening() {
    session.Start();
    ASSERT_TRUE(applicant.WaitForFirstMenu());
    if (GetParam() == PersonalInfo) {
      ASSERT_TRUE(applicant.ReadIntroduction());
      applicant.Choose(PersonalInfo);
    } else {
      applicant.Choose(Quit);
    }
  }
  void ReportAndEnd() {
    EXPECT_TRUE(ShowsReport(session, "Path/File access error"));
    ASSERT_TRUE(session.PressUntilExit("x"));
    EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
    EXPECT_TRUE(session.TerminalGivenBack());
    // After the end, the file is named on standard error with the report's words.
    const std::string named = (std::filesystem::canonical(session.Dir()) / "TOLVEK.APP").string();
    EXPECT_NE(session.StandardError().find("tolvek: " + named + ": Path/File access error"), std::string::npos)
        << session.StandardError();
  }
  static SessionOptions WithStandardErrorToFile() {
    SessionOptions options;
    options.standardErrorToFile = true;
    return options;
  }
  VtermSession session{WithStandardErrorToFile()};
  Applicant applicant{session};
};

TEST_P(NoFile, AFifoIsRefusedWithoutWaitingForAReader) {
  const auto fifo = session.Dir() / "TOLVEK.APP";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ReachTheOpening();
  ReportAndEnd();
  struct stat after {};
  ASSERT_EQ(stat(fifo.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

TEST_P(NoFile, ABlockDeviceBehindALinkKeepsItsBytes) {
  LoopDevice loop(session.Dir() / "backing.img");
  if (loop.Device().empty()) GTEST_SKIP() << "no loop device (needs root and losetup)";
  std::filesystem::create_symlink(loop.Device(), session.Dir() / "TOLVEK.APP");
  ReachTheOpening();
  ReportAndEnd();
  std::system(("blockdev --flushbufs " + loop.Device() + " 2>/dev/null").c_str());
  EXPECT_TRUE(loop.BackingBytes() == LoopDevice::Bytes()) << "the device's bytes were written over";
}

INSTANTIATE_TEST_SUITE_P(Openings, NoFile, testing::Values(PersonalInfo, Quit),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == PersonalInfo ? "PersonalInfo" : "Quit");
                         });

// Started with standard descriptors closed: the program's own files and pipes must not take
// their places. Without a keyboard the input has ended: exit status 1 at once.
struct ClosedCase {
  const char* name;
  std::vector<int> closed;
};
void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class ClosedAtStart : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedAtStart, NoKeyboardEndsAtOnceWithStatusOne) {
  SessionOptions options;
  options.closedAtStart = GetParam().closed;
  VtermSession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitForExit(2s)) << "still running without a keyboard";
  EXPECT_EQ(session.Status(), ExitedWith(1)) << Describe(session.Status());
  EXPECT_TRUE(VtermSession::SameModes(session.ModesAtStart(), session.ModesNow()));
  const bool screenClosed =
      std::find(GetParam().closed.begin(), GetParam().closed.end(), 1) != GetParam().closed.end();
  // Frames go to standard output, whatever it is: none reaches the terminal when it was closed.
  if (screenClosed) {
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << session.Output();
  }
  EXPECT_FALSE(session.FileBytes()) << "no TOLVEK.APP is made";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedAtStart,
                         testing::Values(ClosedCase{"Input", {0}}, ClosedCase{"InputAndOutput", {0, 1}},
                                         ClosedCase{"AllThree", {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two programs in one directory: the second is refused before it changes anything, and the
// first goes on to a whole file.
TEST(TwoPrograms, TheSecondIsRefusedAndTheFirstFileStaysWhole) {
  VtermSession first;
  Applicant firstApplicant(first);
  first.Start();
  ASSERT_TRUE(firstApplicant.WaitForFirstMenu());
  ASSERT_TRUE(firstApplicant.ReadIntroduction());
  ASSERT_TRUE(firstApplicant.CompleteForm(PersonalInfo, PersonalAnswers));
  const auto written = first.FileBytes();
  ASSERT_EQ(written, FileOf({PersonalLines}));

  {
    SessionOptions options;
    options.directory = first.Dir();
    VtermSession second(options);
    Applicant secondApplicant(second);
    second.Start();
    ASSERT_TRUE(secondApplicant.WaitForFirstMenu());
    ASSERT_TRUE(secondApplicant.ReadIntroduction());
    secondApplicant.Choose(PersonalInfo);
    EXPECT_TRUE(ShowsReport(second, "Permission denied"));
    ASSERT_TRUE(second.PressUntilExit("x"));
    EXPECT_EQ(second.Status(), ExitedWith(1)) << Describe(second.Status());
    EXPECT_TRUE(second.TerminalGivenBack());
  }
  EXPECT_EQ(first.FileBytes(), written) << "the second program changed the first one's file";
  EXPECT_FALSE(std::filesystem::exists(first.Dir() / "TOLVEK.BAK"));

  ASSERT_TRUE(firstApplicant.CompleteForm(Artist));
  ASSERT_TRUE(firstApplicant.Quit());
  EXPECT_EQ(first.FileBytes(), FileOf({PersonalLines, Block(Artist, {}), TrailerLines}));
}

}  // namespace
}  // namespace tolvek::e2e
