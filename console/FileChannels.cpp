#include "console/FileChannels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/ProgramStop.h"

namespace tolvek {
namespace {

bool ValidChannel(int channel) {
  return channel >= FileChannels::FirstChannel && channel <= FileChannels::LastChannel;
}

// Writes all of bytes, retrying short writes and interruptions. Returns 0 or an errno value;
// a write that makes no progress counts as a full disk.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

Text FileNameInCapitals(const Text& name) {
  Text upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

Text FileChannels::MessageForError(Operation operation, int errorNumber) {
  switch (errorNumber) {
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return operation == Operation::Write ? "Device I/O error" : "Path not found";
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
    case EROFS:
    case EPERM:
      return "Permission denied";
    case EACCES:
    case EISDIR:
      return operation == Operation::Write ? "Permission denied" : "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return operation == Operation::Write ? "Disk full" : "Too many files";
    case ENXIO:
    case ENODEV:
      return "Device unavailable";
    case EIO:
      return "Device I/O error";
    default:
      switch (operation) {
        case Operation::OpenForOutput:
          return "Too many files";
        case Operation::OpenForAppend:
          return "Path/File access error";
        case Operation::Write:
          return "Device I/O error";
      }
  }
  return "Device I/O error";
}

FileChannels::~FileChannels() { CloseAllQuietly(); }

bool FileChannels::IsOpen(int channel) const { return ValidChannel(channel) && channels_[channel].has_value(); }

std::uint8_t FileChannels::Column(int channel) const { return IsOpen(channel) ? channels_[channel]->column : 0; }

FileChannels::Channel& FileChannels::OpenChannel(int channel, const std::source_location& where) {
  if (!IsOpen(channel)) RaiseFatal("Bad file name or number", where);
  return *channels_[channel];
}

void FileChannels::OpenForOutput(const Text& name, int channel, const std::source_location& where) {
  Open(name, channel, Operation::OpenForOutput, where);
}

void FileChannels::OpenForAppend(const Text& name, int channel, const std::source_location& where) {
  Open(name, channel, Operation::OpenForAppend, where);
}

void FileChannels::Open(const Text& name, int channel, Operation operation, const std::source_location& where) {
  if (!ValidChannel(channel)) RaiseFatal("Bad file name or number", where);
  if (channels_[channel]) RaiseFatal("File already open", where);
  const Text path = FileNameInCapitals(name);
  if (path.empty() || path.find('\0') != Text::npos) RaiseFatal("Bad file name", where);

  const int flags = operation == Operation::OpenForOutput ? (O_WRONLY | O_CREAT | O_TRUNC) : (O_RDWR | O_CREAT);
  // O_NOFOLLOW is not used: a link named TOLVEK.APP is the user's own choice of where it goes.
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseFileFatal(MessageForError(operation, errno), path, errno, where);

  auto fail = [&](int error) {
    ::close(fd);
    RaiseFileFatal(MessageForError(operation, error), path, error, where);
  };

  struct stat opened {};
  if (::fstat(fd, &opened) != 0) fail(errno);
  for (int other = FirstChannel; other <= LastChannel; ++other) {
    struct stat held {};
    if (channels_[other] && ::fstat(channels_[other]->fd, &held) == 0 && held.st_dev == opened.st_dev &&
        held.st_ino == opened.st_ino) {
      ::close(fd);
      RaiseFileFatal("File already open", path, 0, where);
    }
  }

  if (operation == Operation::OpenForAppend && S_ISREG(opened.st_mode) && opened.st_size > 0) {
    // Writing starts at the first Control-Z among the last 128 bytes, or at the end.
    const off_t size = opened.st_size;
    const off_t windowStart = size > static_cast<off_t>(EndMarkWindow) ? size - static_cast<off_t>(EndMarkWindow) : 0;
    char tail[EndMarkWindow];
    const auto wanted = static_cast<std::size_t>(size - windowStart);
    std::size_t got = 0;
    while (got < wanted) {
      const ssize_t n = ::pread(fd, tail + got, wanted - got, windowStart + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    off_t start = size;
    if (const void* mark = std::memchr(tail, 26, got)) start = windowStart + (static_cast<const char*>(mark) - tail);
    if (::lseek(fd, start, SEEK_SET) < 0) fail(errno);
  }

  channels_[channel] = Channel{fd, {}, 0, path};
  channels_[channel]->buffer.reserve(BufferSize);
}

void FileChannels::Append(Channel& channel, int number, std::string_view bytes, const std::source_location& where) {
  for (char c : bytes) {
    channel.buffer.push_back(c);
    if (c == '\r')
      channel.column = 0;
    else if (static_cast<unsigned char>(c) >= 32)
      ++channel.column;  // wraps at 256 like the 8-bit counter it is
    if (channel.buffer.size() == BufferSize) Flush(number, where);
  }
}

void FileChannels::PrintToFile(int channel, const Text& text, PrintEnding ending, const std::source_location& where) {
  Channel& open = OpenChannel(channel, where);
  Append(open, channel, text, where);
  switch (ending) {
    case PrintEnding::Stay:
      break;
    case PrintEnding::NextZone:
      Append(open, channel, Text(static_cast<std::size_t>(PrintZoneWidth - open.column % PrintZoneWidth), ' '),
             where);
      break;
    case PrintEnding::NewLine:
      Append(open, channel, "\r\n", where);
      break;
  }
}

void FileChannels::Flush(int channel, const std::source_location& where) {
  Channel& open = *channels_[channel];
  if (open.buffer.empty()) return;
  if (const int error = WriteAll(open.fd, open.buffer); error != 0) {
    // A channel whose write failed is closed before the report.
    ::close(open.fd);
    const Text name = std::move(open.name);
    channels_[channel].reset();
    RaiseFileFatal(MessageForError(Operation::Write, error), name, error, where);
  }
  open.buffer.clear();
}

void FileChannels::CloseFile(int channel, const std::source_location& where) {
  if (!IsOpen(channel)) return;
  Flush(channel, where);
  const int fd = channels_[channel]->fd;
  const Text name = std::move(channels_[channel]->name);
  channels_[channel].reset();
  if (::close(fd) != 0 && errno != EINTR) RaiseFileFatal(MessageForError(Operation::Write, errno), name, errno, where);
}

void FileChannels::CloseAll(const std::source_location& where) {
  for (int channel = FirstChannel; channel <= LastChannel; ++channel) CloseFile(channel, where);
}

void FileChannels::CloseAllQuietly() noexcept {
  for (int channel = FirstChannel; channel <= LastChannel; ++channel) {
    if (!channels_[channel]) continue;
    Channel& open = *channels_[channel];
    WriteAll(open.fd, open.buffer);
    ::close(open.fd);
    channels_[channel].reset();
  }
}

}  // namespace tolvek
