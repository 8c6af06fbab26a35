#include "console/FileBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/FileChannels.h"
#include "console/ProgramStop.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace tolvek {
namespace {

#ifdef _WIN32
// Windows: binary mode, so that the copy is byte for byte (no CR LF or Control-Z translation),
// not inherited; no FIFO can stand under the name there.
constexpr int OpenFlags = O_BINARY | O_NOINHERIT;
constexpr int NonBlocking = 0;
int Truncate(int fd) { return _chsize_s(fd, 0) == 0 ? 0 : -1; }
int Sync(int fd) { return _commit(fd); }
#else
constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY;
constexpr int NonBlocking = O_NONBLOCK;
int Truncate(int fd) { return ::ftruncate(fd, 0); }
int Sync(int fd) { return ::fsync(fd); }
#endif

// A descriptor closed on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

int OpenRetrying(const char* path, int flags, int mode = 0) {
  int fd;
  do fd = ::open(path, flags | OpenFlags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

void KeepBackup(const Text& name, const Text& backupName, const std::source_location& where) {
  using Operation = FileChannels::Operation;
  const Text path = FileNameInCapitals(name);
  const Text backupPath = FileNameInCapitals(backupName);

#ifdef _WIN32
  // A directory under the name is no file to copy (it cannot even be opened there).
  if (struct stat named {}; ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return;
#endif
  // Non-blocking, so that a FIFO under the name cannot hold the program here.
  Descriptor source{OpenRetrying(path.c_str(), O_RDONLY | NonBlocking)};
  if (source.fd < 0) {
    if (errno == ENOENT) return;
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForAppend, errno), path, errno, where);
  }
  struct stat original {};
  if (::fstat(source.fd, &original) != 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForAppend, errno), path, errno, where);
  if (!S_ISREG(original.st_mode) || original.st_size == 0) return;

  Descriptor copy{OpenRetrying(backupPath.c_str(), O_WRONLY | O_CREAT | NonBlocking, 0666)};
  if (copy.fd < 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForOutput, errno), backupPath, errno, where);
  struct stat old {};
  if (::fstat(copy.fd, &old) != 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForOutput, errno), backupPath, errno, where);
  // A copy that is the file itself (a hard link) would be emptied with it; a copy that is no
  // regular file would not keep the bytes.
  if (!S_ISREG(old.st_mode) || SameOpenFile(copy.fd, source.fd))
    RaiseFileFatal("Path/File access error", backupPath, 0, where);
  if (Truncate(copy.fd) != 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), backupPath, errno, where);

  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(source.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), path, errno, where);
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(copy.fd, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write that makes no progress counts as a full disk.
      const int error = put < 0 ? errno : ENOSPC;
      if (put <= 0)
        RaiseFileFatal(FileChannels::MessageForError(Operation::Write, error), backupPath, error, where);
      done += put;
    }
  }
  // The copy must be on the disk before the original is emptied.
  if (Sync(copy.fd) != 0 && errno != EINVAL && errno != EROFS)
    RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), backupPath, errno, where);
  if (::close(copy.Release()) != 0 && errno != EINTR)
    RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), backupPath, errno, where);
}

}  // namespace tolvek
