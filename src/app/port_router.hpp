#pragma once
// What the station's port names open: "COM1:" and "COM2:" are routed to what the command line gives
// for them: "none" (nothing attached), "sim:CAPTURE[,tx=FILE][,baud=N][,kiss]" (the built-in simulated
// TNC), "tcp:HOST:PORT" (a TNC behind a serial terminal server), "kiss:DEVICE[,baud=N]" and
// "kiss-tcp:HOST:PORT" (a KISS modem, which the station sees as a TNC-2), "replay:FILE[,baud=N][,loop]"
// (a recorded sensor log), "gpsd[:HOST[:PORT]]" (the GPS daemon's NMEA stream) or a device path
// (termios).

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {
class PollWaiter;
class VirtualWaiter;
}  // namespace loxe::platform

namespace loxe::app {

// What is wrong with a port's text as the command line gives it ("" when nothing is): a "sim:" text
// whose options cannot be understood, a "tcp:" text without HOST:PORT.
std::string port_spec_error(const std::string& spec);

struct PortRouterServices {
  platform::Clock* clock = nullptr;
  platform::PollWaiter* poll_waiter = nullptr;        // the real wait, when the program runs on it
  platform::VirtualWaiter* virtual_waiter = nullptr;  // the virtual clock's wait, when it runs on that
  // Where a KISS link tells of its connection and of the frames it dropped (may be empty).
  std::function<void(std::string_view)> link_log;
};

class PortRouter final : public platform::SerialPorts {
 public:
  // Failures are also told on `notices` (the terminal the program was started from), naming the device.
  PortRouter(std::map<std::string, std::string> specs, platform::ErrorChannel& errors, std::ostream& notices,
             PortRouterServices services = {})
      : specs_(std::move(specs)), errors_(errors), notices_(notices), services_(services) {}
  std::unique_ptr<platform::SerialPort> open(std::string_view device_text, int record_size) override;
  // What went wrong at the last failed open, for the operator.
  const std::string& last_failure() const { return last_failure_; }

 private:
  std::unique_ptr<platform::SerialPort> fail(int error_number, std::string why);
  std::unique_ptr<platform::SerialPort> kiss_link(std::unique_ptr<platform::SerialPort> modem, const std::string& name,
                                                  const std::string& spec, int record_size);

  std::map<std::string, std::string> specs_;  // "COM1:" -> SPEC
  platform::ErrorChannel& errors_;
  std::ostream& notices_;
  PortRouterServices services_;
  std::string last_failure_;
};

}  // namespace loxe::app
