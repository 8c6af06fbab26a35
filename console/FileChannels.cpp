#include "console/FileChannels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstring>

#include "console/ProgramStop.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace tolvek {
namespace {

#ifdef _WIN32
// Windows: files open in binary mode, so that neither CR LF nor Control-Z is translated, and are
// not inherited. A failure's reason is the Windows error, which the C runtime keeps in _doserrno
// beside errno. The identity of an open file is its volume and file index (fstat gives no inode).
constexpr int PlatformOpenFlags = O_BINARY | O_NOINHERIT;
constexpr int NoProgressError = 112;  // ERROR_DISK_FULL
int LastFailure() { return static_cast<int>(_doserrno); }
// The C library's number for the same failure (for its words in strerror), which it set beside;
// a lock held elsewhere (from LockFileEx, which sets none) is EACCES, as the C library has it.
int ErrorNumber(int failure) {
  return failure == NoProgressError ? ENOSPC : failure == ERROR_LOCK_VIOLATION ? EACCES : errno;
}
Text MessageForFailure(FileChannels::Operation operation, int error) {
  return FileChannels::MessageForWindowsError(operation, static_cast<unsigned long>(error));
}
bool SameFile(int a, int b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(a)), &x) &&
         GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(b)), &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}
long ReadAt(int fd, char* buffer, std::size_t size, long long offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _read(fd, buffer, static_cast<unsigned>(size));
}
#else
constexpr int PlatformOpenFlags = O_CLOEXEC;
constexpr int NoProgressError = ENOSPC;
int LastFailure() { return errno; }
int ErrorNumber(int failure) { return failure; }
Text MessageForFailure(FileChannels::Operation operation, int error) {
  return FileChannels::MessageForError(operation, error);
}
bool SameFile(int a, int b) {
  struct stat x {}, y {};
  return ::fstat(a, &x) == 0 && ::fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) { return ::pread(fd, buffer, size, offset); }
#endif

bool ValidChannel(int channel) {
  return channel >= FileChannels::FirstChannel && channel <= FileChannels::LastChannel;
}

// Writes all of bytes, retrying short writes and interruptions. Returns 0 or the system's error;
// a write that makes no progress counts as a full disk.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return LastFailure();
    }
    if (written == 0) return NoProgressError;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

#if !defined(_WIN32)
// Whether a file of this type can be written as a file. A FIFO would make the open (or the
// first write) wait for a reader; a socket cannot be opened; a block device would get the
// output over its first bytes. Character devices (/dev/null, a terminal) take output as a
// stream and are fine.
bool WritableAsFile(mode_t mode) { return !S_ISFIFO(mode) && !S_ISSOCK(mode) && !S_ISBLK(mode); }
#endif

}  // namespace

bool SameOpenFile(int a, int b) { return SameFile(a, b); }

Text FileNameInCapitals(const Text& name) {
  Text upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The message of an error that neither table lists, by what was being done.
static Text UnlistedErrorMessage(FileChannels::Operation operation) {
  switch (operation) {
    case FileChannels::Operation::OpenForOutput:
      return "Too many files";
    case FileChannels::Operation::OpenForAppend:
      return "Path/File access error";
    case FileChannels::Operation::Write:
      return "Device I/O error";
  }
  return "Device I/O error";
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
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return operation == Operation::Write ? "Disk full" : "Too many files";
    case ENXIO:
    case ENODEV:
      return "Device unavailable";
    case EIO:
      return "Device I/O error";
    default:
      return UnlistedErrorMessage(operation);
  }
}

Text FileChannels::MessageForWindowsError(Operation operation, unsigned long error) {
  // The codes of winerror.h, by number, so that the table is the same on every system.
  switch (error) {
    case 123:   // ERROR_INVALID_NAME
    case 161:   // ERROR_BAD_PATHNAME
    case 206:   // ERROR_FILENAME_EXCED_RANGE
    case 267:   // ERROR_DIRECTORY
      return "Bad file name";
    case 2:     // ERROR_FILE_NOT_FOUND
    case 3:     // ERROR_PATH_NOT_FOUND
    case 53:    // ERROR_BAD_NETPATH
    case 67:    // ERROR_BAD_NET_NAME
      return operation == Operation::Write ? "Device I/O error" : "Path not found";
    case 19:    // ERROR_WRITE_PROTECT
    case 32:    // ERROR_SHARING_VIOLATION
    case 33:    // ERROR_LOCK_VIOLATION
      return "Permission denied";
    case 5:     // ERROR_ACCESS_DENIED (a read-only file, a directory)
      return operation == Operation::Write ? "Permission denied" : "Path/File access error";
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return operation == Operation::Write ? "Disk full" : "Too many files";
    case 82:    // ERROR_CANNOT_MAKE: no room for a new directory entry
      return "Too many files";
    case 21:    // ERROR_NOT_READY
    case 1112:  // ERROR_NO_MEDIA_IN_DRIVE
      return "Disk not ready";
    case 15:    // ERROR_INVALID_DRIVE
    case 20:    // ERROR_BAD_UNIT
    case 55:    // ERROR_DEV_NOT_EXIST
    case 1167:  // ERROR_DEVICE_NOT_CONNECTED
      return "Device unavailable";
    case 23:    // ERROR_CRC
    case 25:    // ERROR_SEEK
    case 26:    // ERROR_NOT_DOS_DISK
    case 27:    // ERROR_SECTOR_NOT_FOUND
    case 1785:  // ERROR_UNRECOGNIZED_MEDIA
      return "Disk-media error";
    case 29:    // ERROR_WRITE_FAULT
    case 30:    // ERROR_READ_FAULT
    case 31:    // ERROR_GEN_FAILURE
    case 1117:  // ERROR_IO_DEVICE
      return "Device I/O error";
    default:
      return UnlistedErrorMessage(operation);
  }
}

FileChannels::~FileChannels() {
  writingObserver_ = nullptr;  // whoever watched may be gone already
  CloseAllQuietly();
  ReleaseLocks();
}

void FileChannels::ReleaseLocks() noexcept {
  for (const Held& held : held_) ::close(held.fd);
  held_.clear();
}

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

#if !defined(_WIN32)
  // Looked at before opening, since opening a FIFO could wait for ever.
  if (struct stat named {}; ::stat(path.c_str(), &named) == 0 && !WritableAsFile(named.st_mode))
    RaiseFileFatal("Path/File access error", path, 0, where);
  // Non-blocking, so that nothing put there since can make the open wait; the file is emptied
  // only once it is known to be ours (below), never by the open itself. A terminal named so
  // never becomes the controlling one.
  const int flags = (operation == Operation::OpenForOutput ? O_WRONLY : O_RDWR) | O_CREAT | O_NONBLOCK | O_NOCTTY;
#else
  // Emptied only once it is known to be ours (below), as on POSIX.
  const int flags = operation == Operation::OpenForOutput ? (O_WRONLY | O_CREAT) : (O_RDWR | O_CREAT);
#endif
  // O_NOFOLLOW is not used: a link named TOLVEK.APP is the user's own choice of where it goes.
  int fd;
  do fd = ::open(path.c_str(), flags | PlatformOpenFlags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int failure = LastFailure();
    RaiseFileFatal(MessageForFailure(operation, failure), path, ErrorNumber(failure), where);
  }

  auto fail = [&](int error) {
    const int number = ErrorNumber(error);
    ::close(fd);
    RaiseFileFatal(MessageForFailure(operation, error), path, number, where);
  };

  struct stat opened {};
  if (::fstat(fd, &opened) != 0) fail(LastFailure());
#if !defined(_WIN32)
  if (!WritableAsFile(opened.st_mode)) {
    ::close(fd);
    RaiseFileFatal("Path/File access error", path, 0, where);
  }
#endif
  for (int other = FirstChannel; other <= LastChannel; ++other) {
    if (channels_[other] && SameFile(channels_[other]->fd, fd)) {
      ::close(fd);
      RaiseFileFatal("File already open", path, 0, where);
    }
  }

#if !defined(_WIN32)
  if (S_ISREG(opened.st_mode)) {
    if (const int error = HoldLock(fd); error != 0) fail(error);
    if (operation == Operation::OpenForOutput) {
      int truncated;
      do truncated = ::ftruncate(fd, 0);
      while (truncated != 0 && errno == EINTR);
      if (truncated != 0) fail(errno);
    }
    // What the file holds now that nobody else may change it.
    if (::fstat(fd, &opened) != 0) fail(errno);
  }
  // Writes to a device wait as they always do; only the open was not to.
  if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0)
    fail(errno);
#else
  if (S_ISREG(opened.st_mode)) {
    if (const int error = HoldLock(fd); error != 0) fail(error);
    // What the file holds now that nobody else may change it.
    if (::fstat(fd, &opened) != 0) fail(LastFailure());
  }
  if (operation == Operation::OpenForOutput && _chsize_s(fd, 0) != 0) fail(LastFailure());
#endif

  if (operation == Operation::OpenForAppend && S_ISREG(opened.st_mode) && opened.st_size > 0) {
    // Writing starts at the first Control-Z among the last 128 bytes, or at the end.
    const off_t size = opened.st_size;
    const off_t windowStart = size > static_cast<off_t>(EndMarkWindow) ? size - static_cast<off_t>(EndMarkWindow) : 0;
    char tail[EndMarkWindow];
    const auto wanted = static_cast<std::size_t>(size - windowStart);
    std::size_t got = 0;
    while (got < wanted) {
      const auto n = ReadAt(fd, tail + got, wanted - got, windowStart + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(LastFailure());
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    off_t start = size;
    if (const void* mark = std::memchr(tail, 26, got)) start = windowStart + (static_cast<const char*>(mark) - tail);
    if (::lseek(fd, start, SEEK_SET) < 0) fail(LastFailure());
  }

  const bool wasWriting = AnyOpen();
  channels_[channel] = Channel{fd, {}, 0, path};
  channels_[channel]->buffer.reserve(BufferSize);
  ++openCount_;
  TellWriting(wasWriting);
}

void FileChannels::Claim(const Text& name, const std::source_location& where) {
#if !defined(_WIN32)
  const Text path = FileNameInCapitals(name);
  if (path.empty() || path.find('\0') != Text::npos) return;
  if (struct stat named {}; ::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat opened {};
  const int error = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) ? HoldLock(fd) : 0;
  ::close(fd);
  // Held by another program: the report's own words say it better than EWOULDBLOCK's.
  if (error != 0)
    RaiseFileFatal(MessageForError(Operation::OpenForOutput, error), path, error == EWOULDBLOCK ? 0 : error, where);
#else
  const Text path = FileNameInCapitals(name);
  if (path.empty() || path.find('\0') != Text::npos) return;
  if (struct stat named {}; ::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | PlatformOpenFlags);
  if (fd < 0) return;
  struct stat opened {};
  const int error = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) ? HoldLock(fd) : 0;
  ::close(fd);
  // Held by another program: "Permission denied", with no C library words beside it.
  if (error != 0)
    RaiseFileFatal(MessageForFailure(Operation::OpenForOutput, error), path,
                   error == ERROR_LOCK_VIOLATION ? 0 : ErrorNumber(error), where);
#endif
}

bool FileChannels::AnyOpen() const { return openCount_ > 0; }

void FileChannels::Release(int channel) {
  channels_[channel].reset();
  --openCount_;
  if (openCount_ == 0) TellWriting(true);
}

void FileChannels::TellWriting(bool wasWriting) {
  if (writingObserver_ && AnyOpen() != wasWriting) writingObserver_(AnyOpen());
}

int FileChannels::HoldLock(int fd) {
#if !defined(_WIN32)
  struct stat file {};
  if (::fstat(fd, &file) != 0) return errno;
  for (const Held& held : held_)
    if (held.device == static_cast<std::uint64_t>(file.st_dev) && held.inode == static_cast<std::uint64_t>(file.st_ino))
      return 0;
  // A descriptor of its own holds the lock, so that closing the channel keeps it; flock's lock
  // belongs to the open file, and a second open of the same file (another program's) is refused.
  const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (lockFd < 0) return errno;
  int locked;
  do locked = ::flock(lockFd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;  // EWOULDBLOCK: another program holds it
    ::close(lockFd);
    return error;
  }
  held_.push_back(Held{static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino), lockFd});
#else
  // The same on Windows, with the volume and file index for the device and inode. The lock is on
  // a handle of its own, reopened from fd (a file object of its own, so that closing the channel
  // keeps it), and on one byte far beyond any data: Windows' locks keep other handles, even this
  // program's own, from reading and writing the bytes they cover.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION file{};
  if (!GetFileInformationByHandle(handle, &file)) return static_cast<int>(GetLastError());
  const std::uint64_t device = file.dwVolumeSerialNumber;
  const std::uint64_t index = (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
  for (const Held& held : held_)
    if (held.device == device && held.inode == index) return 0;
  const HANDLE own = ReOpenFile(handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (own == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  OVERLAPPED at{};
  at.OffsetHigh = 0x7FFFFFFF;
  at.Offset = 0;
  if (!LockFileEx(own, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(own);
    // ERROR_LOCK_VIOLATION (or ERROR_IO_PENDING for an asynchronous handle): another program holds it.
    return static_cast<int>(error == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : error);
  }
  // A descriptor over the handle, so that it is closed like the POSIX one; the lock ends with it.
  const int lockFd = _open_osfhandle(reinterpret_cast<intptr_t>(own), O_RDONLY | O_BINARY);
  if (lockFd < 0) {
    CloseHandle(own);
    return 4;  // ERROR_TOO_MANY_OPEN_FILES
  }
  held_.push_back(Held{device, index, lockFd});
#endif
  return 0;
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
    Release(channel);
    RaiseFileFatal(MessageForFailure(Operation::Write, error), name, ErrorNumber(error), where);
  }
  open.buffer.clear();
}

void FileChannels::CloseFile(int channel, const std::source_location& where) {
  if (!IsOpen(channel)) return;
  Flush(channel, where);
  const int closed = ::close(channels_[channel]->fd);
  const int error = errno;
  const int failure = LastFailure();
  const Text name = std::move(channels_[channel]->name);
  Release(channel);
  if (closed != 0 && error != EINTR)
    RaiseFileFatal(MessageForFailure(Operation::Write, failure), name, ErrorNumber(failure), where);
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
    Release(channel);
  }
}

}  // namespace tolvek
