// The process's signal settings.
#include "platform/posix/process.hpp"

#include <csignal>

namespace loxe::platform {

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace loxe::platform
