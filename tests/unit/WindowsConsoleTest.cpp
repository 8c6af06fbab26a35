// The Windows console device with redirected standard streams (a script's keys in a file or a
// pipe, the screens into a file): keys through the same decoder as on POSIX, the end of the input
// ending the run, the escape stream written out. Runs on Windows (and under wine) only.
#include "terminal/WindowsConsole.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/PcKeys.h"
#include "console/ProgramStop.h"

namespace tolvek {
namespace {

// Standard input and output replaced for one test, and put back afterwards.
class Redirected : public testing::Test {
 protected:
  void SetUp() override {
    savedIn_ = GetStdHandle(STD_INPUT_HANDLE);
    savedOut_ = GetStdHandle(STD_OUTPUT_HANDLE);
    outPath_ = std::filesystem::temp_directory_path() / ("tolvek-out-" + std::to_string(GetCurrentProcessId()));
    inPath_ = std::filesystem::temp_directory_path() / ("tolvek-in-" + std::to_string(GetCurrentProcessId()));
    out_ = CreateFileW(outPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out_, INVALID_HANDLE_VALUE);
    SetStdHandle(STD_OUTPUT_HANDLE, out_);
  }
  void TearDown() override {
    SetStdHandle(STD_INPUT_HANDLE, savedIn_);
    SetStdHandle(STD_OUTPUT_HANDLE, savedOut_);
    for (HANDLE h : {in_, out_, pipeWrite_})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    std::error_code ignored;
    std::filesystem::remove(outPath_, ignored);
    std::filesystem::remove(inPath_, ignored);
  }
  void InputFile(const std::string& bytes) {
    std::ofstream(inPath_, std::ios::binary) << bytes;
    in_ = CreateFileW(inPath_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in_, INVALID_HANDLE_VALUE);
    SetStdHandle(STD_INPUT_HANDLE, in_);
  }
  void InputPipe() {
    ASSERT_TRUE(CreatePipe(&in_, &pipeWrite_, nullptr, 0));
    SetStdHandle(STD_INPUT_HANDLE, in_);
  }
  void Send(const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(pipeWrite_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }
  void EndPipe() {
    CloseHandle(pipeWrite_);
    pipeWrite_ = INVALID_HANDLE_VALUE;
  }
  std::string Output() {
    std::ifstream in(outPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every key until the input ends, waiting as the console does.
  static std::vector<Text> KeysUntilTheEnd(WindowsConsole& console) {
    std::vector<Text> all;
    std::deque<Text> keys;
    try {
      for (int rounds = 0; rounds < 1000; ++rounds) {
        console.ReadWaitingKeys(keys);
        all.insert(all.end(), keys.begin(), keys.end());
        keys.clear();
        console.WaitForInput();
      }
    } catch (const TerminalGone&) {
      return all;
    }
    ADD_FAILURE() << "the input did not end";
    return all;
  }

  HANDLE savedIn_ = INVALID_HANDLE_VALUE, savedOut_ = INVALID_HANDLE_VALUE;
  HANDLE in_ = INVALID_HANDLE_VALUE, out_ = INVALID_HANDLE_VALUE, pipeWrite_ = INVALID_HANDLE_VALUE;
  std::filesystem::path inPath_, outPath_;
};

TEST_F(Redirected, AFileOfKeysIsDecodedAsOnPosixAndItsEndEndsTheRun) {
  InputFile("ab\r\n\x1b[A\x1b[B\n\x1bOPx\n");
  WindowsConsole console;
  EXPECT_FALSE(console.Interactive());
  const std::vector<Text> expected = {"a", "b", PcKey::Enter, PcKey::Up, PcKey::Down, PcKey::Enter, PcKey::F1, "x",
                                      PcKey::Enter};
  EXPECT_EQ(KeysUntilTheEnd(console), expected);
  console.Close(ScreenGrid{}, CursorView{});
}

TEST_F(Redirected, APipeGivesItsKeysAsTheyComeAndALoneEscAfterItsWait) {
  InputPipe();
  WindowsConsole console;
  std::deque<Text> keys;
  console.ReadWaitingKeys(keys);
  EXPECT_TRUE(keys.empty()) << "nothing sent yet";
  Send("q\x1b");
  console.WaitForInput();
  console.ReadWaitingKeys(keys);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), "q");
  keys.clear();
  // The ESC stays held until the wait for the rest of a sequence is over, then is Esc.
  for (int rounds = 0; rounds < 20 && keys.empty(); ++rounds) {
    console.WaitForInput();
    console.ReadWaitingKeys(keys);
  }
  EXPECT_EQ(std::vector<Text>(keys.begin(), keys.end()), std::vector<Text>{PcKey::Esc});
  keys.clear();
  Send("\x1b[B");
  EndPipe();
  EXPECT_EQ(KeysUntilTheEnd(console), std::vector<Text>{PcKey::Down});
  console.Close(ScreenGrid{}, CursorView{});
}

TEST_F(Redirected, TheScreensGoOutAsTheEscapeStream) {
  InputFile("");
  {
    WindowsConsole console;
    ScreenGrid grid;
    grid.Print("Hello", PrintEnding::Stay);
    console.Present(grid, CursorView{});
    console.Close(grid, CursorView{true, CursorShape::Underline, 1, 6});
  }
  const std::string bytes = Output();
  EXPECT_NE(bytes.find("Hello"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b["), std::string::npos) << "escape sequences, as on POSIX";
  EXPECT_NE(bytes.rfind("\x1b[?25h"), std::string::npos) << "the cursor shown at the end";
}

}  // namespace
}  // namespace tolvek
