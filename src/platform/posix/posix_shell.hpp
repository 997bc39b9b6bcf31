#pragma once
// The operator's shell: the terminal LOXE was started from when it has one, else $SHELL in a terminal
// window.

#include <string>

#include "platform/devices.hpp"

namespace loxe::platform {

class PosixShell final : public Shell {
 public:
  bool run_interactive() override;
  std::string failure() const override { return failure_; }

 private:
  std::string failure_;
};

}  // namespace loxe::platform
