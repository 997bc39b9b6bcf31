#pragma once
// The one program-wide error trap. Backends report a failure by its error number; the trap records it
// in `error number`, tells the operator at the top right of the screen, and answers whether the
// failing operation is tried again or skipped. Anything it does not expect ends the program through
// the fatal stop, after a diagnostic.

#include <string>
#include <vector>

#include "files/files_state.hpp"
#include "platform/errors.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::files {

// Thrown by the fatal stop once the operator has seen the diagnostic; main ends the program with
// status 3.
struct FatalStop {
  int error_number = 0;
  std::vector<std::string> diagnostic;  // the lines shown, so a terminal can show them too
};

class ErrorTrap final : public platform::ErrorReporter {
 public:
  explicit ErrorTrap(core::Station& station) : station_(station) {}
  platform::TrapAction report(int error_number) override;
  // Shown on the bottom row, and told on the notice channel when there is one.
  void explain(const std::string& text) override;

 private:
  core::Station& station_;
};

// Makes the station's error trap and plugs it into the platform's error channel: every platform
// error of the station is reported to it from then on.
void install_error_trap(core::Station& station);

// Arms the trap for choosing the display mode (display_1, then display_2) and then for the rest of
// the run (general); see ErrorState::armed.
void arm_trap(core::Station& station, ArmedTrap which);

// Waits, before a fatal stop, for Enter (or for any key) while a key can come at all. The end of a
// key script or of the run's time only ends the wait: the stop stays the fatal stop it is.
void wait_before_stop(core::Station& station, bool enter_only);

// The orderly stop: closes what is open, prints the diagnostic, waits for Enter, then throws FatalStop.
[[noreturn]] void fatal_stop(core::Station& station, int error_number);

}  // namespace loxe::files
