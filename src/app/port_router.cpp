// Routing port names to serial backends.
#include "app/port_router.hpp"

#include "text/basic_text.hpp"
#include "platform/gpsd/gpsd_port.hpp"
#include "platform/headless/headless_devices.hpp"
#include "platform/kiss/kiss_tnc.hpp"
#include "platform/posix/poll_waiter.hpp"
#include "platform/posix/serial_device.hpp"
#include "platform/replay/replay_port.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::app {

namespace {

// A simulated device (or a KISS link with its beacon) as the station holds it: the virtual wait asks
// it for its next delivery for as long as the station has it, and forgets it when the station lets
// it go.
template <typename Port>
class WaitedChannel final : public platform::SerialPort {
 public:
  WaitedChannel(std::unique_ptr<Port> port, platform::VirtualWaiter* waiter) : port_(std::move(port)), waiter_(waiter) {
    if (waiter_ != nullptr) waiter_->add_source(port_.get());
  }
  ~WaitedChannel() override {
    if (waiter_ != nullptr) waiter_->remove_source(port_.get());
  }
  WaitedChannel(const WaitedChannel&) = delete;
  WaitedChannel& operator=(const WaitedChannel&) = delete;

  int waiting() override { return port_->waiting(); }
  std::string read(int count) override { return port_->read(count); }
  void read_into(std::string& buffer, int count) override { port_->read_into(buffer, count); }
  int read_waiting_into(std::string& buffer) override { return port_->read_waiting_into(buffer); }
  // Only the virtual wait is sure to move the clock no further than it is asked to.
  double no_line_end_for() override { return waiter_ != nullptr ? port_->no_line_end_for() : 0; }
  void write(std::string_view text) override { port_->write(text); }
  int modem_control() override { return port_->modem_control(); }
  void set_modem_control(int value) override { port_->set_modem_control(value); }
  bool connected() override { return port_->connected(); }

 private:
  std::unique_ptr<Port> port_;
  platform::VirtualWaiter* waiter_;
};

// The line rate of a port's option text ("4800,N,8,1,..."); 9600 when it names none.
int baud_of(const std::string& options) {
  const int baud = static_cast<int>(text::val(options));
  return baud > 0 ? baud : 9600;
}

// "HOST:PORT" at its last colon (so "[::1]:8001" works); false when either part is missing.
bool split_host_port(const std::string& address, std::string& host, std::string& port) {
  const auto last_colon = address.rfind(':');
  if (last_colon == std::string::npos || last_colon == 0 || last_colon + 1 == address.size()) return false;
  host = address.substr(0, last_colon);
  port = address.substr(last_colon + 1);
  return true;
}

}  // namespace

std::string port_spec_error(const std::string& spec) {
  std::string error;
  std::string host;
  std::string port_text;
  if (spec.rfind("sim:", 0) == 0) {
    platform::parse_simulated_tnc_spec(spec.substr(4), error);
  } else if (spec == "gpsd" || spec.rfind("gpsd:", 0) == 0) {
    platform::parse_gpsd_spec(spec.size() > 5 ? spec.substr(5) : std::string(), error);
  } else if (spec.rfind("replay:", 0) == 0) {
    platform::parse_replay_spec(spec.substr(7), error);
  } else if (spec.rfind("kiss:", 0) == 0) {
    int baud = 0;
    platform::kiss::parse_kiss_device_spec(spec.substr(5), host, baud, error);
  } else if (spec.rfind("kiss-tcp:", 0) == 0) {
    if (!split_host_port(spec.substr(9), host, port_text)) error = "a KISS modem's port is given as kiss-tcp:HOST:PORT";
  } else if (spec.rfind("tcp:", 0) == 0) {
    if (!split_host_port(spec.substr(4), host, port_text)) error = "a TCP port is given as tcp:HOST:PORT";
  }
  return error;
}

std::unique_ptr<platform::SerialPort> PortRouter::fail(int error_number, std::string why) {
  last_failure_ = std::move(why);
  notices_ << "loxe: " << last_failure_ << "\n";
  errors_.raise(error_number);
  return nullptr;
}

std::unique_ptr<platform::SerialPort> PortRouter::kiss_link(std::unique_ptr<platform::SerialPort> modem,
                                                            const std::string& name, const std::string& spec,
                                                            int record_size) {
  auto link = std::make_unique<platform::kiss::KissTncPort>(std::move(modem), *services_.clock, errors_, record_size,
                                                            name + " " + spec, services_.link_log);
  return std::make_unique<WaitedChannel<platform::kiss::KissTncPort>>(std::move(link), services_.virtual_waiter);
}

std::unique_ptr<platform::SerialPort> PortRouter::open(std::string_view device_text, int record_size) {
  const std::string text(device_text);
  const auto colon = text.find(':');
  const std::string name = text::to_upper(colon == std::string::npos ? text : text.substr(0, colon + 1));
  const std::string options = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  const auto found = specs_.find(name);
  if (found == specs_.end()) return fail(platform::error::kBadFileName, "no such port: " + name);
  const std::string& spec = found->second;
  std::string error;

  if (spec == "none") return std::make_unique<platform::DetachedPort>();

  if (spec.rfind("sim:", 0) == 0) {
    const auto options_of_sim = platform::parse_simulated_tnc_spec(spec.substr(4), error);
    if (!options_of_sim) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    const int sim_record_size = options_of_sim->kiss ? platform::kiss::kKissModemRecordSize : record_size;
    auto port = platform::open_simulated_tnc(*options_of_sim, *services_.clock, errors_, sim_record_size, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    // Served as KISS, the simulator is the modem and the link in front of it is the TNC-2.
    if (options_of_sim->kiss) return kiss_link(std::move(port), name, spec, record_size);
    // On the virtual clock the wait jumps to the simulator's next delivery.
    return std::make_unique<WaitedChannel<platform::SimulatedTncPort>>(std::move(port), services_.virtual_waiter);
  }

  if (spec == "gpsd" || spec.rfind("gpsd:", 0) == 0) {
    const auto address = platform::parse_gpsd_spec(spec.size() > 5 ? spec.substr(5) : std::string(), error);
    if (!address) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    auto port = platform::open_gpsd_port(*address, record_size, errors_, services_.poll_waiter, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " gpsd " + error);
    return port;
  }

  if (spec.rfind("replay:", 0) == 0) {
    const auto options_of_replay = platform::parse_replay_spec(spec.substr(7), error);
    if (!options_of_replay) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    auto port = platform::open_replay_port(*options_of_replay, baud_of(options), *services_.clock, record_size, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    return std::make_unique<WaitedChannel<platform::ReplayPort>>(std::move(port), services_.virtual_waiter);
  }

  if (spec.rfind("kiss:", 0) == 0) {
    std::string device;
    int baud = 0;
    if (!platform::kiss::parse_kiss_device_spec(spec.substr(5), device, baud, error)) {
      return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    }
    // Without baud= the modem's line runs at the station's TNC speed.
    const std::string line_options = baud != 0 ? std::to_string(baud) + ",N,8,1" : options;
    auto modem = platform::open_serial_device(device, line_options, platform::kiss::kKissModemRecordSize, errors_,
                                              services_.poll_waiter, error);
    if (!modem) return fail(platform::error::kDeviceIo, name + " " + error);
    return kiss_link(std::move(modem), name, spec, record_size);
  }

  if (spec.rfind("kiss-tcp:", 0) == 0) {
    std::string host;
    std::string port_text;
    if (!split_host_port(spec.substr(9), host, port_text)) {
      return fail(platform::error::kDeviceIo, name + " " + spec + ": a KISS modem's port is given as kiss-tcp:HOST:PORT");
    }
    // The modem may start after the station, and may restart: the connection is made in the
    // background, so the station never waits for it.
    auto modem = platform::open_tcp_port_in_background(host, port_text, platform::kiss::kKissModemRecordSize, errors_,
                                                       services_.poll_waiter, error);
    // The reason names the address as "tcp:HOST:PORT"; the operator typed it with "kiss-" in front.
    if (!modem) return fail(platform::error::kDeviceIo, name + " kiss-" + error);
    return kiss_link(std::move(modem), name, spec, record_size);
  }

  if (spec.rfind("tcp:", 0) == 0) {
    std::string host;
    std::string port_text;
    if (!split_host_port(spec.substr(4), host, port_text)) {
      return fail(platform::error::kDeviceIo, name + " " + spec + ": a TCP port is given as tcp:HOST:PORT");
    }
    auto port = platform::open_tcp_port(host, port_text, record_size, errors_, services_.poll_waiter, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + error);
    return port;
  }

  auto port = platform::open_serial_device(spec, options, record_size, errors_, services_.poll_waiter, error);
  if (!port) return fail(platform::error::kDeviceIo, name + " " + error);
  return port;
}

}  // namespace loxe::app
