// Making a station: every list at its full size. The error trap is installed by whoever makes it.
#include "core/station.hpp"

namespace loxe::core {

Station::Station(platform::Platform& p) : platform(p) {}

Station::~Station() {
  if (error_trap && platform.errors.reporter == error_trap.get()) platform.errors.reporter = nullptr;
}

}  // namespace loxe::core
