#pragma once
// The GPS as the Linux GPS daemon serves it: a TCP connection to gpsd that asks for the raw NMEA
// stream and hands the station the NMEA sentences alone, as a receiver on a serial line would send
// them. A station never fights gpsd for the device; a gpsd that restarts is connected again.

#include <memory>
#include <optional>
#include <string>

#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {

class PollWaiter;

struct GpsdAddress {
  std::string host = "localhost";
  std::string port = "2947";
};

// Parses "[HOST[:PORT]]" (the text after "gpsd:", or nothing after "gpsd").
std::optional<GpsdAddress> parse_gpsd_spec(const std::string& spec, std::string& error);

// What gpsd is asked for on every connection.
inline constexpr const char* kGpsdWatch = "?WATCH={\"enable\":true,\"nmea\":true}\n";

// The sentences in gpsd's output, one line at a time: NMEA lines pass with their line ends, the
// daemon's own JSON reports do not. Kept apart from the connection so that it can be tested alone.
class NmeaFilter {
 public:
  explicit NmeaFilter(std::size_t record_size) : record_size_(record_size) {}
  // Takes what arrived; complete NMEA lines join the output (the newest `record_size` characters).
  void take(std::string_view bytes);
  std::string& output() { return output_; }

 private:
  std::size_t record_size_;
  std::string line_;
  std::string output_;
};

std::unique_ptr<SerialPort> open_gpsd_port(const GpsdAddress& address, int record_size, ErrorChannel& errors,
                                           PollWaiter* waiter, std::string& error);

}  // namespace loxe::platform
