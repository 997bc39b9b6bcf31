#pragma once
// The operator's shell: the terminal LOXE was started from when it has one, else $SHELL in a terminal
// window.

#include "platform/devices.hpp"

namespace loxe::platform {

class PosixShell final : public Shell {
 public:
  bool run_interactive() override;
};

}  // namespace loxe::platform
