// The program-wide wait.
#include "platform/platform.hpp"

namespace loxe::platform {

void Platform::idle(double seconds) {
  if (run_for_seconds && clock->elapsed_seconds() >= *run_for_seconds) throw ExitRequest{0};
  if (display != nullptr) display->present();
  waiter->idle(seconds < 0 ? 0 : seconds);
  // The wait is not shortened to fit the limit: with a limit of 10, idle(5) begun at 8 can reach
  // 13 before this throws.
  if (run_for_seconds && clock->elapsed_seconds() >= *run_for_seconds) throw ExitRequest{0};
}

}  // namespace loxe::platform
