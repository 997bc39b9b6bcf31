// Routing port names to serial backends.
#include "app/port_router.hpp"

#include "text/basic_text.hpp"
#include "platform/headless/headless_devices.hpp"
#include "platform/posix/poll_waiter.hpp"
#include "platform/posix/serial_device.hpp"
#include "platform/replay/replay_port.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::app {

namespace {

// A simulated device as the station holds it: the virtual wait asks it for its next delivery for as
// long as the station has it, and forgets it when the station lets it go.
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
  void write(std::string_view text) override { port_->write(text); }
  int modem_control() override { return port_->modem_control(); }
  void set_modem_control(int value) override { port_->set_modem_control(value); }

 private:
  std::unique_ptr<Port> port_;
  platform::VirtualWaiter* waiter_;
};

// The line rate of a port's option text ("4800,N,8,1,..."); 9600 when it names none.
int baud_of(const std::string& options) {
  const int baud = static_cast<int>(text::val(options));
  return baud > 0 ? baud : 9600;
}

}  // namespace

std::unique_ptr<platform::SerialPort> PortRouter::fail(int error_number, std::string why) {
  last_failure_ = std::move(why);
  notices_ << "loxe: " << last_failure_ << "\n";
  errors_.raise(error_number);
  return nullptr;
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
    auto port = platform::open_simulated_tnc(*options_of_sim, *services_.clock, errors_, record_size, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    // On the virtual clock the wait jumps to the simulator's next delivery.
    return std::make_unique<WaitedChannel<platform::SimulatedTncPort>>(std::move(port), services_.virtual_waiter);
  }

  if (spec.rfind("replay:", 0) == 0) {
    const auto options_of_replay = platform::parse_replay_spec(spec.substr(7), error);
    if (!options_of_replay) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    auto port = platform::open_replay_port(*options_of_replay, baud_of(options), *services_.clock, record_size, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + spec + ": " + error);
    return std::make_unique<WaitedChannel<platform::ReplayPort>>(std::move(port), services_.virtual_waiter);
  }

  if (spec.rfind("tcp:", 0) == 0) {
    const std::string address = spec.substr(4);
    const auto last_colon = address.rfind(':');
    if (last_colon == std::string::npos || last_colon == 0 || last_colon + 1 == address.size()) {
      return fail(platform::error::kDeviceIo, name + " " + spec + ": a TCP port is given as tcp:HOST:PORT");
    }
    auto port = platform::open_tcp_port(address.substr(0, last_colon), address.substr(last_colon + 1), record_size,
                                        errors_, services_.poll_waiter, error);
    if (!port) return fail(platform::error::kDeviceIo, name + " " + error);
    return port;
  }

  auto port = platform::open_serial_device(spec, options, record_size, errors_, services_.poll_waiter, error);
  if (!port) return fail(platform::error::kDeviceIo, name + " " + error);
  return port;
}

}  // namespace loxe::app
