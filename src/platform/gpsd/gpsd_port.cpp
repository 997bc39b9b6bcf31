// The connection to gpsd: the TCP port with the watch request as its greeting, and the filter that
// keeps the NMEA sentences of the daemon's output.
#include "platform/gpsd/gpsd_port.hpp"

#include <algorithm>

#include "platform/posix/serial_device.hpp"

namespace loxe::platform {

namespace {

// A line longer than this is no NMEA sentence (the standard allows 82 characters).
constexpr std::size_t kLongestLine = 1024;

class GpsdPort final : public SerialPort {
 public:
  GpsdPort(std::unique_ptr<SerialPort> connection, int record_size)
      : connection_(std::move(connection)), filter_(static_cast<std::size_t>(std::max(record_size, 1))) {}

  int waiting() override {
    pull();
    return static_cast<int>(filter_.output().size());
  }
  std::string read(int count) override {
    pull();
    std::string& out = filter_.output();
    const std::size_t n = std::min(out.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::string taken = out.substr(0, n);
    out.erase(0, n);
    return taken;
  }
  // What the station sends a GPS (DGPS corrections) has no way into gpsd's stream.
  void write(std::string_view) override {}
  int modem_control() override { return modem_; }
  void set_modem_control(int value) override { modem_ = value & 0xFF; }

 private:
  void pull() {
    const int n = connection_->waiting();
    if (n > 0) filter_.take(connection_->read(n));
  }

  std::unique_ptr<SerialPort> connection_;
  NmeaFilter filter_;
  int modem_ = 3;
};

}  // namespace

std::optional<GpsdAddress> parse_gpsd_spec(const std::string& spec, std::string& error) {
  GpsdAddress address;
  if (spec.empty()) return address;
  std::string host = spec;
  const auto colon = spec.rfind(':');
  const bool bracketed_v6 = spec.front() == '[' && spec.find(']') != std::string::npos;
  if (colon != std::string::npos && (!bracketed_v6 || colon > spec.find(']'))) {
    host = spec.substr(0, colon);
    address.port = spec.substr(colon + 1);
    if (address.port.empty() || !std::all_of(address.port.begin(), address.port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error = "bad port \"" + address.port + "\" (gpsd[:HOST[:PORT]])";
      return std::nullopt;
    }
  }
  if (!host.empty()) address.host = host;
  return address;
}

void NmeaFilter::take(std::string_view bytes) {
  for (const char c : bytes) {
    if (line_.size() < kLongestLine) line_ += c;
    if (c != '\n') continue;
    if (line_.front() == '$' || line_.front() == '!') {
      // A receiver ends its sentences with CR LF; gpsd passes them on as they came.
      std::string_view sentence(line_);
      while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r')) sentence.remove_suffix(1);
      output_.append(sentence);
      output_ += "\r\n";
      if (output_.size() > record_size_) output_.erase(0, output_.size() - record_size_);
    }
    line_.clear();
  }
}

std::unique_ptr<SerialPort> open_gpsd_port(const GpsdAddress& address, int record_size, ErrorChannel& errors,
                                           PollWaiter* waiter, std::string& error) {
  // A gpsd that is not up yet is connected to once it is.
  auto connection =
      open_tcp_port_in_background(address.host, address.port, record_size * 4, errors, waiter, error, kGpsdWatch);
  if (!connection) return nullptr;
  return std::make_unique<GpsdPort>(std::move(connection), record_size);
}

}  // namespace loxe::platform
