// Preloaded into the program by the end-to-end tests (LD_PRELOAD): a write to a regular file
// first waits as many milliseconds as the file named by TOLVEK_SLOW_WRITE_DELAY says (read at
// every write, so a test can slow the disk down at any moment; no file, no wait), as a slow
// disk would, and a signal handled meanwhile does not shorten the wait. Before each such wait one
// byte is appended to the file named by TOLVEK_SLOW_WRITE_MARK, so that a test sees when a write
// has begun. Relative names are taken in the program's working directory.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

long DelayMilliseconds() {
  const char* path = std::getenv("TOLVEK_SLOW_WRITE_DELAY");
  if (path == nullptr) return 0;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char digits[32] = {};
  const ssize_t got = read(fd, digits, sizeof digits - 1);
  close(fd);
  return got > 0 ? std::atol(digits) : 0;
}

void Mark() {
  const char* path = std::getenv("TOLVEK_SLOW_WRITE_MARK");
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const char byte = 'w';
  ssize_t ignored = RealWrite()(fd, &byte, 1);
  (void)ignored;
  close(fd);
}

void Wait(long milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  const int savedErrno = errno;
  struct stat file {};
  if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
    if (const long delay = DelayMilliseconds(); delay > 0) {
      Mark();
      Wait(delay);
    }
  }
  errno = savedErrno;
  return RealWrite()(fd, bytes, count);
}
