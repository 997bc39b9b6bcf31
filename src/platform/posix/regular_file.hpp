#pragma once
// Reading a whole file the program is named on its command line (a key script): only a regular file
// of a sane size, opened without waiting, so a directory, a FIFO or an endless device is refused.

#include <cstddef>
#include <string>

namespace loxe::platform {

// Answers false with the reason when `path` is not a readable regular file of at most `max_bytes`.
bool read_regular_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& reason);

// Appends what is left to read from `fd` to `text`, stopping once `text` holds more than `max_bytes`.
// Answers 0, or the system's error number of a read that failed.
int read_rest(int fd, std::string& text, std::size_t max_bytes);

}  // namespace loxe::platform
