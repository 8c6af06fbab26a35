// Numbered file channels 1 to 255: output and append modes, a 512-byte write buffer, an 8-bit
// column counter for print zones, CR LF line ends. Names are used in upper case and taken
// relative to the current directory. Every failure raises a FatalError with the message of the
// failure; nothing here returns an error code.
//
// Opening never waits: a FIFO, a socket or a block device is refused before it is opened (and
// again after, in case the name changed meanwhile), and the open itself is non-blocking. A
// regular file is locked (an advisory lock, kept on a descriptor of its own) from its first
// opening until these channels end, so that a second program writing the same file is refused
// with "Permission denied" before it changes anything. The lock goes with the descriptor, so a
// program that dies leaves none behind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <vector>

#include "console/Text.h"

namespace tolvek {

class FileChannels {
 public:
  static constexpr int FirstChannel = 1;
  static constexpr int LastChannel = 255;
  static constexpr std::size_t BufferSize = 512;
  static constexpr std::size_t EndMarkWindow = 128;  // bytes searched for a Control-Z on append

  FileChannels() = default;
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;
  ~FileChannels();  // closes every channel without raising

  void OpenForOutput(const Text& name, int channel,
                     const std::source_location& where = std::source_location::current());
  void OpenForAppend(const Text& name, int channel,
                     const std::source_location& where = std::source_location::current());
  void PrintToFile(int channel, const Text& text, PrintEnding ending,
                   const std::source_location& where = std::source_location::current());
  void CloseFile(int channel, const std::source_location& where = std::source_location::current());
  // Closes every open channel, raising on the first failure (the failed channel is closed).
  void CloseAll(const std::source_location& where = std::source_location::current());
  // Closes every open channel, ignoring failures: the last step of a program that is stopping.
  void CloseAllQuietly() noexcept;
  // Takes the lock on the named file now, if it is a regular file, so that nothing is done to it
  // (a copy made of it, say) while another program holds it: that raises "Permission denied".
  // A missing or unreadable file is left to the opening that follows.
  void Claim(const Text& name, const std::source_location& where = std::source_location::current());
  // Gives up the locks on the files opened so far: the program has ended with them.
  void ReleaseLocks() noexcept;

  bool IsOpen(int channel) const;
  // True while any channel is open: a block of the file is being written.
  bool AnyOpen() const;
  // Told true when the first channel opens and false when the last one closes, so that
  // whoever runs the program can let a block be written whole before the program ends.
  void OnWriting(std::function<void(bool)> observer) { writingObserver_ = std::move(observer); }
  // The column counter of an open channel (bytes of code 32 or above since the last CR, mod 256).
  std::uint8_t Column(int channel) const;

  // The messages for an operating system error number, as the report shows them.
  enum class Operation { OpenForOutput, OpenForAppend, Write };
  static Text MessageForError(Operation operation, int errorNumber);
  // The same for a Windows error code (GetLastError), which is where the reasons come from there.
  static Text MessageForWindowsError(Operation operation, unsigned long error);

 private:
  struct Channel {
    int fd = -1;
    Text buffer;
    std::uint8_t column = 0;
    Text name;  // as opened, in capitals: named when a write fails
  };

  void Open(const Text& name, int channel, Operation operation, const std::source_location& where);
  void Flush(int channel, const std::source_location& where);
  void Append(Channel& channel, int number, std::string_view bytes, const std::source_location& where);
  Channel& OpenChannel(int channel, const std::source_location& where);
  // Locks the file open on fd unless it is locked here already: 0, or the system's error (an
  // errno value; on Windows a Windows error code).
  int HoldLock(int fd);
  // Frees an open channel (its descriptor already closed).
  void Release(int channel);
  void TellWriting(bool wasWriting);

  // A file locked since its first opening, with the descriptor that holds the lock.
  struct Held {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    int fd = -1;
  };

  std::array<std::optional<Channel>, LastChannel + 1> channels_{};
  int openCount_ = 0;
  std::vector<Held> held_;
  std::function<void(bool)> writingObserver_;
};

// The name as the file system sees it: letters a to z turned into A to Z.
Text FileNameInCapitals(const Text& name);

// True when two open descriptors are one file (device and inode; on Windows, where every inode is
// 0 under wine, volume and file index).
bool SameOpenFile(int a, int b);

}  // namespace tolvek
