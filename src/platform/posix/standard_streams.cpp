// Standard output's attachment.
#include "platform/posix/standard_streams.hpp"

#include <unistd.h>

namespace loxe::platform {

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace loxe::platform
