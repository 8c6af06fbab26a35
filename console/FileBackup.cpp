#include "console/FileBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/FileChannels.h"
#include "console/ProgramStop.h"

namespace tolvek {
namespace {

// A descriptor closed on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

void KeepBackup(const Text& name, const Text& backupName, const std::source_location& where) {
  using Operation = FileChannels::Operation;
  const Text path = FileNameInCapitals(name);
  const Text backupPath = FileNameInCapitals(backupName);

  // Non-blocking, so that a FIFO under the name cannot hold the program here.
  Descriptor source{OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK)};
  if (source.fd < 0) {
    if (errno == ENOENT) return;
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForAppend, errno), path, errno, where);
  }
  struct stat original {};
  if (::fstat(source.fd, &original) != 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForAppend, errno), path, errno, where);
  if (!S_ISREG(original.st_mode) || original.st_size == 0) return;

  Descriptor copy{OpenRetrying(backupPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK, 0666)};
  if (copy.fd < 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForOutput, errno), backupPath, errno, where);
  struct stat old {};
  if (::fstat(copy.fd, &old) != 0)
    RaiseFileFatal(FileChannels::MessageForError(Operation::OpenForOutput, errno), backupPath, errno, where);
  // A copy that is the file itself (a hard link) would be emptied with it; a copy that is no
  // regular file would not keep the bytes.
  if (!S_ISREG(old.st_mode) || (old.st_dev == original.st_dev && old.st_ino == original.st_ino))
    RaiseFileFatal("Path/File access error", backupPath, 0, where);
  if (::ftruncate(copy.fd, 0) != 0)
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
  if (::fsync(copy.fd) != 0 && errno != EINVAL && errno != EROFS)
    RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), backupPath, errno, where);
  if (::close(copy.Release()) != 0 && errno != EINTR)
    RaiseFileFatal(FileChannels::MessageForError(Operation::Write, errno), backupPath, errno, where);
}

}  // namespace tolvek
