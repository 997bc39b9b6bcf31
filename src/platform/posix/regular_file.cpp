// Whole regular files, read at once.
#include "platform/posix/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace loxe::platform {

// When this answers false, `text` may be untouched (the open failed), empty or partly filled;
// `reason` is written only then.
bool read_regular_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Asking the descriptor rather than the path ties these checks to the very file that is read,
  // even if the path is replaced meanwhile.
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
    ok = false;
  } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    reason = "it is larger than " + std::to_string(max_bytes) + " bytes";
    ok = false;
  }
  // read_rest counts what `text` already holds, so old content would use up part of the limit.
  text.clear();
  if (ok) {
    if (const int err = read_rest(fd, text, max_bytes); err != 0) {
      reason = std::strerror(err);
      ok = false;
    } else if (text.size() > max_bytes) {
      // A file that grows while it is read is cut off at the limit all the same.
      reason = "it is larger than " + std::to_string(max_bytes) + " bytes";
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

int read_rest(int fd, std::string& text, std::size_t max_bytes) {
  char buffer[16384];
  // Equality must read again: at a limit of 16384 a full first read gives exactly 16384, and only
  // the next read tells the end from an excess.
  while (text.size() <= max_bytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace loxe::platform
