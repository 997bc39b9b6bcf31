#pragma once
// What the station's port names open: "COM1:" and "COM2:" are routed to the SPEC given on the command
// line ("none" for nothing attached, or a device).

#include <map>
#include <ostream>
#include <memory>
#include <string>

#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::app {

class PortRouter final : public platform::SerialPorts {
 public:
  // Failures are also told on `notices` (the terminal the program was started from), naming the device.
  PortRouter(std::map<std::string, std::string> specs, platform::ErrorChannel& errors, std::ostream& notices)
      : specs_(std::move(specs)), errors_(errors), notices_(notices) {}
  std::unique_ptr<platform::SerialPort> open(std::string_view device_text, int record_size) override;
  // What went wrong at the last failed open, for the operator.
  const std::string& last_failure() const { return last_failure_; }

 private:
  std::map<std::string, std::string> specs_;  // "COM1:" -> SPEC
  platform::ErrorChannel& errors_;
  std::ostream& notices_;
  std::string last_failure_;
};

}  // namespace loxe::app
