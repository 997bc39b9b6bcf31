// Making a station: every list at its full size, and the error trap plugged into the platform.
#include "core/station.hpp"

#include "files/error_trap.hpp"

namespace loxe::core {

Station::Station(platform::Platform& p) : platform(p), trap_(std::make_unique<files::ErrorTrap>(*this)) {
  platform.errors.reporter = trap_.get();
}

Station::~Station() {
  if (platform.errors.reporter == trap_.get()) platform.errors.reporter = nullptr;
}

}  // namespace loxe::core
