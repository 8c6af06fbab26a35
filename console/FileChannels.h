// Numbered file channels 1 to 255: output and append modes, a 512-byte write buffer, an 8-bit
// column counter for print zones, CR LF line ends. Names are used in upper case and taken
// relative to the current directory. Every failure raises a FatalError with the message of the
// failure; nothing here returns an error code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>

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

  bool IsOpen(int channel) const;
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
  };

  void Open(const Text& name, int channel, Operation operation, const std::source_location& where);
  void Flush(int channel, const std::source_location& where);
  void Append(Channel& channel, int number, std::string_view bytes, const std::source_location& where);
  Channel& OpenChannel(int channel, const std::source_location& where);

  std::array<std::optional<Channel>, LastChannel + 1> channels_{};
};

// The name as the file system sees it: letters a to z turned into A to Z.
Text FileNameInCapitals(const Text& name);

}  // namespace tolvek
