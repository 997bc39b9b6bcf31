// Routing port names to serial backends.
#include "app/port_router.hpp"

#include "core/basic_text.hpp"
#include "platform/headless/headless_devices.hpp"

namespace loxe::app {

std::unique_ptr<platform::SerialPort> PortRouter::open(std::string_view device_text, int) {
  const std::string text(device_text);
  const auto colon = text.find(':');
  const std::string name = core::to_upper(colon == std::string::npos ? text : text.substr(0, colon + 1));
  const auto spec = specs_.find(name);
  if (spec == specs_.end()) {
    last_failure_ = "no such port: " + name;
    notices_ << "loxe: " << last_failure_ << "\n";
    errors_.raise(platform::error::kBadFileName);
    return nullptr;
  }
  if (spec->second == "none") return std::make_unique<platform::DetachedPort>();
  last_failure_ = name + " " + spec->second + ": this build cannot open serial devices yet";
  notices_ << "loxe: " << last_failure_ << "\n";
  errors_.raise(platform::error::kDeviceIo);
  return nullptr;
}

}  // namespace loxe::app
