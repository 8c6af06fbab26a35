// File channels byte for byte: print zones, the 8-bit column counter, CR LF, the Control-Z rule of
// append, upper-cased names, buffering, and the messages of failures.
#include "console/FileChannels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "console/ProgramStop.h"
#include "tests/unit/FatalErrorOf.h"
#include "tests/unit/TempDir.h"

namespace tolvek {
namespace {

using FileChannelsTest = InTempDir;

TEST_F(FileChannelsTest, NextZoneFillsToTheNextFourteenColumnZone) {
  // label length -> blanks written after it
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 14}, {1, 13}, {13, 1}, {14, 14}, {15, 13},
                                                       {19, 9}, {25, 3},  {27, 1}, {28, 14}, {36, 6}};
  for (auto [length, blanks] : cases) {
    FileChannels files;
    files.OpenForOutput("zone.txt", 1);
    files.PrintToFile(1, Text(length, 'L'), PrintEnding::NextZone);
    files.PrintToFile(1, "v", PrintEnding::NewLine);
    files.CloseFile(1);
    EXPECT_EQ(ReadFile("ZONE.TXT"), Text(length, 'L') + Text(blanks, ' ') + "v\r\n") << "label of " << length;
  }
}

TEST_F(FileChannelsTest, ColumnCounterCountsPrintableBytesModulo256AndResetsAtCarriageReturn) {
  FileChannels files;
  files.OpenForOutput("c.txt", 1);
  files.PrintToFile(1, Text(300, 'x'), PrintEnding::Stay);
  EXPECT_EQ(files.Column(1), 300 % 256);
  files.PrintToFile(1, "", PrintEnding::NextZone);  // 44 mod 14 = 2: 12 blanks
  EXPECT_EQ(files.Column(1), 56);
  files.PrintToFile(1, Text("\x07\x01", 2), PrintEnding::Stay);  // below 32: not counted
  EXPECT_EQ(files.Column(1), 56);
  files.PrintToFile(1, "ab", PrintEnding::NewLine);
  EXPECT_EQ(files.Column(1), 0);
  files.CloseFile(1);
  EXPECT_EQ(ReadFile("C.TXT"), Text(300, 'x') + Text(12, ' ') + "\x07\x01" "ab\r\n");
}

#ifndef _WIN32  // a second file whose name differs only in case needs a case-sensitive file system
TEST_F(FileChannelsTest, NamesAreUsedInCapitals) {
  WriteFile("tolvek.app", "lower case file\r\n");
  FileChannels files;
  files.OpenForOutput("Tolvek.app", 1);
  files.PrintToFile(1, "one", PrintEnding::NewLine);
  files.CloseFile(1);
  files.OpenForAppend("Tolvek.App", 1);
  files.PrintToFile(1, "two", PrintEnding::NewLine);
  files.CloseFile(1);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadFile("tolvek.app"), "lower case file\r\n");
}
#endif

TEST_F(FileChannelsTest, TwoFilesAreOpenAtOnceOnTwoChannels) {
  // The file's identity tells them apart (under wine every file has inode 0).
  FileChannels files;
  files.OpenForOutput("one.txt", 1);
  files.OpenForAppend("two.txt", 2);
  files.PrintToFile(1, "first", PrintEnding::NewLine);
  files.PrintToFile(2, "second", PrintEnding::NewLine);
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("ONE.TXT", 3); }), "File already open");
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("Two.Txt", 3); }), "File already open");
  files.CloseAll();
  EXPECT_EQ(ReadFile("ONE.TXT"), "first\r\n");
  EXPECT_EQ(ReadFile("TWO.TXT"), "second\r\n");
}

TEST_F(FileChannelsTest, AnOutputOpeningRefusedAsAlreadyOpenLeavesTheFileAsItWas) {
  FileChannels files;
  files.OpenForAppend("keep.txt", 1);
  files.PrintToFile(1, Text(600, 'k'), PrintEnding::Stay);  // 512 of them written already
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("Keep.Txt", 2); }), "File already open");
  files.CloseFile(1);
  EXPECT_EQ(ReadFile("KEEP.TXT"), Text(600, 'k'));
}

TEST_F(FileChannelsTest, ACreatedFileGetsItsNameInCapitalsAndOtherSpellingsFindIt) {
  FileChannels files;
  files.OpenForOutput("Tolvek.app", 1);
  files.PrintToFile(1, "one", PrintEnding::NewLine);
  files.CloseFile(1);
  files.OpenForAppend("tolvek.APP", 1);
  files.PrintToFile(1, "two", PrintEnding::NewLine);
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("TOLVEK.app", 2); }), "File already open");
  files.CloseFile(1);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"TOLVEK.APP"});
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "one\r\ntwo\r\n");
}

TEST_F(FileChannelsTest, OpenForOutputThenCloseEmptiesAnExistingFile) {
  WriteFile("TOLVEK.APP", "an earlier application\r\n");
  FileChannels files;
  files.OpenForOutput("Tolvek.app", 1);
  files.CloseFile(1);
  EXPECT_TRUE(std::filesystem::exists("TOLVEK.APP"));
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "");
}

TEST_F(FileChannelsTest, AppendStartsAtTheFirstControlZInTheLast128Bytes) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // after appending "NEW\r\n"
  };
  const std::string old130(130, 'o');
  const Case cases[] = {
      {"missing file is created", "", "NEW\r\n"},
      {"no mark: after the last byte", "abc\r\n", "abc\r\nNEW\r\n"},
      {"last byte 26 is overwritten", "abc\x1A", "abcNEW\r\n"},
      {"first of two marks, the rest stays past the output", "ab\x1A" "cdefghij\x1A",
       "abNEW\r\nghij\x1A"},
      {"a mark before the last 128 bytes is ignored", "\x1A" + old130, "\x1A" + old130 + "NEW\r\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("TOLVEK.APP");
    if (!c.before.empty()) WriteFile("TOLVEK.APP", c.before);
    FileChannels files;
    files.OpenForAppend("TOLVEK.APP", 1);
    files.PrintToFile(1, "NEW", PrintEnding::NewLine);
    files.CloseFile(1);
    EXPECT_EQ(ReadFile("TOLVEK.APP"), c.after) << c.name;
  }
}

TEST_F(FileChannelsTest, OutputGoesToTheFileWhenTheBufferIsFull) {
  FileChannels files;
  files.OpenForOutput("b.txt", 1);
  files.PrintToFile(1, Text(511, 'b'), PrintEnding::Stay);
  EXPECT_EQ(ReadFile("B.TXT").size(), 0u);
  files.PrintToFile(1, Text(89, 'b'), PrintEnding::Stay);
  EXPECT_EQ(ReadFile("B.TXT").size(), 512u);
  files.CloseFile(1);
  EXPECT_EQ(ReadFile("B.TXT"), Text(600, 'b'));
}

TEST_F(FileChannelsTest, MisuseIsRefusedWithItsMessage) {
  FileChannels files;
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("a.txt", 0); }), "Bad file name or number");
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("a.txt", 256); }), "Bad file name or number");
  EXPECT_EQ(FailureOf([&] { files.PrintToFile(1, "x", PrintEnding::NewLine); }), "Bad file name or number");
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("", 1); }), "Bad file name");
  files.OpenForOutput("a.txt", 1);
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("b.txt", 1); }), "File already open");
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("A.txt", 2); }), "File already open");
  EXPECT_FALSE(files.IsOpen(2));
  files.CloseFile(1);
  EXPECT_EQ(FailureOf([&] { files.CloseFile(1); }), "");  // closing a free channel does nothing
}

TEST_F(FileChannelsTest, OperatingSystemRefusalsGiveTheirMessages) {
  std::filesystem::create_directory("TOLVEK.APP");
  FileChannels files;
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("Tolvek.App", 1); }), "Path/File access error");
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("Tolvek.app", 1); }), "Path/File access error");
  EXPECT_EQ(FailureOf([&] { files.OpenForAppend("NOSUCHDIR/TOLVEK.APP", 1); }), "Path not found");
  EXPECT_FALSE(files.IsOpen(1));

#ifdef _WIN32
  // The read-only attribute; under wine run by root, root's right to write it wins.
  WriteFile("RO.TXT", "keep");
  chmod("RO.TXT", 0444);
  std::FILE* writable = std::fopen("RO.TXT", "r+");
  if (writable != nullptr) std::fclose(writable);
  const bool readOnlyHolds = writable == nullptr;
#else
  const bool readOnlyHolds = geteuid() != 0;  // root may write a read-only file
#endif
  if (readOnlyHolds) {
    WriteFile("RO.TXT", "keep");
    chmod("RO.TXT", 0444);
    EXPECT_EQ(FailureOf([&] { files.OpenForAppend("ro.txt", 1); }), "Path/File access error");
    EXPECT_EQ(ReadFile("RO.TXT"), "keep");
  }
}

TEST_F(FileChannelsTest, FullDiskIsReportedAtTheWriteAndTheChannelIsClosed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", "FULL.APP");
  FileChannels files;
  files.OpenForAppend("full.app", 1);
  files.PrintToFile(1, "answer", PrintEnding::NewLine);  // still in the buffer
  EXPECT_EQ(FailureOf([&] { files.CloseFile(1); }), "Disk full");
  EXPECT_FALSE(files.IsOpen(1));
}

#ifndef _WIN32  // FIFOs, sockets, flock and fork are POSIX's
// Runs body in a child process and gives its exit code, or -1 when it has not ended within the
// time (it is killed then): a call that would wait for ever cannot hang the test.
template <typename Body>
int InChild(Body body, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when opening name (in both modes) is refused with message at once, 1 when it is refused
// otherwise or not at all.
int RefusedWith(const Text& name, const Text& message) {
  FileChannels files;
  const bool output = FailureOf([&] { files.OpenForOutput(name, 1); }) == message;
  const bool append = FailureOf([&] { files.OpenForAppend(name, 1); }) == message;
  return output && append && !files.IsOpen(1) ? 0 : 1;
}

TEST_F(FileChannelsTest, WhatCannotBeWrittenAsAFileIsRefusedWithoutWaiting) {
  // A FIFO without a reader: opening it for writing would wait for one for ever.
  ASSERT_EQ(mkfifo("TOLVEK.APP", 0666), 0);
  EXPECT_EQ(InChild([] { return RefusedWith("Tolvek.App", "Path/File access error"); }), 0) << "FIFO";
  std::filesystem::remove("TOLVEK.APP");

  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET.APP");
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(InChild([] { return RefusedWith("socket.app", "Path/File access error"); }), 0) << "socket";
  close(listening);

  // A block device behind a link: refused before it is opened, so any one will do.
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    std::error_code ignored;
    if (!entry.is_block_file(ignored)) continue;
    std::filesystem::create_symlink(entry.path(), "BLOCK.APP");
    EXPECT_EQ(InChild([] { return RefusedWith("block.app", "Path/File access error"); }), 0) << entry.path();
    break;
  }

  // Character devices take output as a stream.
  std::filesystem::create_symlink("/dev/null", "NULL.APP");
  FileChannels files;
  EXPECT_EQ(FailureOf([&] {
              files.OpenForOutput("null.app", 1);
              files.PrintToFile(1, Text(1000, 'x'), PrintEnding::NewLine);
              files.CloseFile(1);
              files.OpenForAppend("null.app", 1);
              files.PrintToFile(1, "more", PrintEnding::NewLine);
              files.CloseFile(1);
            }),
            "");
}

TEST_F(FileChannelsTest, AFileIsLockedFromItsFirstOpeningUntilTheChannelsEnd) {
  WriteFile("TOLVEK.APP", "the first program's block\r\n");
  auto first = std::make_unique<FileChannels>();
  first->OpenForAppend("TOLVEK.APP", 1);
  first->PrintToFile(1, "more", PrintEnding::NewLine);
  // A file open on another channel is refused before it is emptied.
  EXPECT_EQ(FailureOf([&] { first->OpenForOutput("tolvek.app", 2); }), "File already open");
  first->CloseFile(1);
  const Text written = ReadFile("TOLVEK.APP");
  EXPECT_EQ(written, "the first program's block\r\nmore\r\n");

  // Closed, yet still held: another program (here in the same process, on a file description of
  // its own) neither empties it nor writes after it.
  for (int round = 0; round < 2; ++round) {
    FileChannels second;
    EXPECT_EQ(FailureOf([&] { second.OpenForOutput("Tolvek.app", 1); }), "Permission denied");
    EXPECT_EQ(FailureOf([&] { second.OpenForAppend("TOLVEK.APP", 1); }), "Permission denied");
    EXPECT_FALSE(second.IsOpen(1));
  }
  {
    FileChannels second;
    EXPECT_EQ(FailureOf([&] { second.Claim("TOLVEK.APP"); }), "Permission denied");
    EXPECT_EQ(FailureOf([&] { second.Claim("MISSING.APP"); }), "");  // nothing there to hold
  }
  EXPECT_EQ(InChild([] {
              FileChannels other;
              return FailureOf([&] { other.OpenForOutput("TOLVEK.APP", 1); }) == "Permission denied" ? 0 : 1;
            }),
            0)
      << "another process";
  EXPECT_EQ(ReadFile("TOLVEK.APP"), written);

  // The holder itself opens it again as often as it likes.
  first->OpenForOutput("TOLVEK.APP", 1);
  first->CloseFile(1);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "");
  first.reset();
  FileChannels after;
  // Claimed before it is opened: held already, and then opened like any other time.
  EXPECT_EQ(FailureOf([&] { after.Claim("Tolvek.app"); }), "");
  EXPECT_EQ(InChild([] { return RefusedWith("TOLVEK.APP", "Permission denied"); }), 0);
  EXPECT_EQ(FailureOf([&] { after.OpenForAppend("TOLVEK.APP", 1); }), "");
}

TEST_F(FileChannelsTest, AProgramThatDiesLeavesNoLockBehind) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    FileChannels files;
    files.OpenForAppend("TOLVEK.APP", 1);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();  // killed here, with the channel open
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  {
    FileChannels meanwhile;
    EXPECT_EQ(FailureOf([&] { meanwhile.OpenForAppend("TOLVEK.APP", 1); }), "Permission denied");
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  FileChannels files;
  EXPECT_EQ(FailureOf([&] { files.OpenForOutput("TOLVEK.APP", 1); }), "");
}

#endif

// The lock between two holders in one process, each on a file description of its own, which
// conflict as two programs do (flock on POSIX, LockFileEx on Windows).
TEST_F(FileChannelsTest, ALockHeldElsewhereRefusesEveryOpeningBeforeItChangesAnything) {
  WriteFile("TOLVEK.APP", "kept\r\n");
  auto holder = std::make_unique<FileChannels>();
  holder->OpenForAppend("Tolvek.App", 1);
  holder->PrintToFile(1, "more", PrintEnding::NewLine);
  holder->CloseFile(1);
  ASSERT_EQ(ReadFile("TOLVEK.APP"), "kept\r\nmore\r\n");  // the lock's byte keeps no write out
  {
    FileChannels other;
    EXPECT_EQ(FailureOf([&] { other.OpenForOutput("TOLVEK.APP", 1); }), "Permission denied");
    EXPECT_EQ(FailureOf([&] { other.OpenForAppend("tolvek.app", 1); }), "Permission denied");
    EXPECT_EQ(FailureOf([&] { other.Claim("TOLVEK.APP"); }), "Permission denied");
    EXPECT_FALSE(other.IsOpen(1));
  }
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "kept\r\nmore\r\n");
  // The holder empties and reads it again through new channels, the lock still held.
  holder->OpenForOutput("TOLVEK.APP", 1);
  holder->PrintToFile(1, "again", PrintEnding::NewLine);
  holder->CloseFile(1);
  holder->OpenForAppend("TOLVEK.APP", 1);
  holder->CloseFile(1);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "again\r\n");

  // Given up: the next holder takes it, by a claim before any opening.
  holder->ReleaseLocks();
  FileChannels claimer;
  EXPECT_EQ(FailureOf([&] { claimer.Claim("TOLVEK.APP"); }), "");
  EXPECT_EQ(FailureOf([&] { FileChannels().OpenForAppend("TOLVEK.APP", 1); }), "Permission denied");
  holder.reset();
  EXPECT_EQ(FailureOf([&] { FileChannels().OpenForAppend("TOLVEK.APP", 1); }), "Permission denied");
  EXPECT_EQ(FailureOf([&] { claimer.OpenForOutput("TOLVEK.APP", 1); }), "");
  claimer.CloseFile(1);
  EXPECT_EQ(ReadFile("TOLVEK.APP"), "");
}

TEST_F(FileChannelsTest, WritingIsToldFromTheFirstOpeningToTheLastClosing) {
  std::vector<bool> told;
  FileChannels files;
  files.OnWriting([&](bool writing) { told.push_back(writing); });
  files.OpenForAppend("A.TXT", 1);
  files.OpenForAppend("B.TXT", 2);
  files.PrintToFile(1, Text(600, 'a'), PrintEnding::NewLine);
  files.CloseFile(2);
  EXPECT_EQ(told, std::vector<bool>({true}));
  files.CloseFile(1);
  EXPECT_EQ(told, std::vector<bool>({true, false}));
  // A refused opening tells nothing; a write that fails ends the writing with its channel.
  EXPECT_NE(FailureOf([&] { files.OpenForAppend("NOSUCHDIR/A.TXT", 1); }), "");
  EXPECT_EQ(told.size(), 2u);
  if (std::filesystem::exists("/dev/full")) {
    std::filesystem::create_symlink("/dev/full", "FULL.APP");
    files.OpenForAppend("full.app", 1);
    EXPECT_EQ(FailureOf([&] { files.PrintToFile(1, Text(600, 'f'), PrintEnding::NewLine); }), "Disk full");
    EXPECT_EQ(told, std::vector<bool>({true, false, true, false}));
  }
  files.OpenForOutput("C.TXT", 3);
  files.CloseAll();
  EXPECT_EQ(told.back(), false);
}

#ifndef _WIN32  // the errno values; on Windows the reasons come from its own error codes
TEST(FileChannelErrors, MessageTableForOperatingSystemErrors) {
  using Op = FileChannels::Operation;
  const std::tuple<Op, int, const char*> cases[] = {
      {Op::OpenForOutput, EACCES, "Path/File access error"}, {Op::OpenForAppend, EISDIR, "Path/File access error"},
      {Op::OpenForOutput, ENOENT, "Path not found"},         {Op::OpenForAppend, ENOTDIR, "Path not found"},
      {Op::OpenForAppend, ETXTBSY, "Permission denied"},     {Op::OpenForOutput, EROFS, "Permission denied"},
      {Op::OpenForOutput, ENOSPC, "Too many files"},         {Op::OpenForOutput, EMFILE, "Too many files"},
      {Op::OpenForAppend, EMFILE, "Path/File access error"}, {Op::OpenForAppend, ENAMETOOLONG, "Bad file name"},
      {Op::Write, ENOSPC, "Disk full"},                      {Op::Write, EDQUOT, "Disk full"},
      {Op::Write, EROFS, "Permission denied"},               {Op::Write, EIO, "Device I/O error"},
      {Op::Write, ENXIO, "Device unavailable"},
  };
  for (auto [operation, error, message] : cases)
    EXPECT_EQ(FileChannels::MessageForError(operation, error), message) << "errno " << error;
}
#endif

TEST(FileChannelErrors, MessageTableForWindowsErrors) {
  using Op = FileChannels::Operation;
  const std::tuple<Op, unsigned long, const char*> cases[] = {
      {Op::OpenForOutput, 5, "Path/File access error"},      // ERROR_ACCESS_DENIED
      {Op::Write, 5, "Permission denied"},
      {Op::OpenForAppend, 2, "Path not found"},              // ERROR_FILE_NOT_FOUND
      {Op::OpenForOutput, 3, "Path not found"},              // ERROR_PATH_NOT_FOUND
      {Op::Write, 3, "Device I/O error"},
      {Op::OpenForAppend, 32, "Permission denied"},          // ERROR_SHARING_VIOLATION
      {Op::OpenForOutput, 33, "Permission denied"},          // ERROR_LOCK_VIOLATION
      {Op::Write, 19, "Permission denied"},                  // ERROR_WRITE_PROTECT
      {Op::OpenForOutput, 123, "Bad file name"},             // ERROR_INVALID_NAME
      {Op::OpenForAppend, 206, "Bad file name"},             // ERROR_FILENAME_EXCED_RANGE
      {Op::Write, 112, "Disk full"},                         // ERROR_DISK_FULL
      {Op::Write, 39, "Disk full"},                          // ERROR_HANDLE_DISK_FULL
      {Op::OpenForOutput, 112, "Too many files"},
      {Op::OpenForAppend, 82, "Too many files"},             // ERROR_CANNOT_MAKE
      {Op::OpenForOutput, 4, "Too many files"},              // ERROR_TOO_MANY_OPEN_FILES
      {Op::OpenForAppend, 4, "Path/File access error"},
      {Op::Write, 21, "Disk not ready"},                     // ERROR_NOT_READY
      {Op::OpenForOutput, 15, "Device unavailable"},         // ERROR_INVALID_DRIVE
      {Op::Write, 23, "Disk-media error"},                   // ERROR_CRC
      {Op::Write, 31, "Device I/O error"},                   // ERROR_GEN_FAILURE
      {Op::Write, 9999, "Device I/O error"},
  };
  for (auto [operation, error, message] : cases)
    EXPECT_EQ(FileChannels::MessageForWindowsError(operation, error), message) << "error " << error;
}

}  // namespace
}  // namespace tolvek
