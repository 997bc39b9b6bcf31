#pragma once
// A recorded sensor log played back as a serial port: the bytes of a file (an NMEA drive, a DF
// unit's output, weather-station records) arrive at the line rate from the moment the port is
// opened, on the station's clock, so under the virtual clock a long recording plays in moments and
// always the same way.

#include <memory>
#include <optional>
#include <string>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::platform {

struct ReplayOptions {
  std::string path;
  std::optional<int> baud;  // none: the rate the port is opened with
  bool loop = false;        // start again at the end of the file
};

// Parses "FILE[,baud=N][,loop]" (the text after "replay:"). Answers nullopt and an explanation in
// `error` when the text cannot be understood.
std::optional<ReplayOptions> parse_replay_spec(const std::string& spec, std::string& error);

// The port. Characters not read in time are lost beyond the receive buffer (`record_size`), oldest
// first, as on a real serial line whose program is busy elsewhere.
class ReplayPort final : public SerialPort, public EventSource {
 public:
  ReplayPort(std::string bytes, int baud, bool loop, Clock& clock, int record_size);

  int waiting() override;
  std::string read(int count) override;
  // What the station sends to a recording goes nowhere.
  void write(std::string_view) override {}
  int modem_control() override { return modem_control_; }
  void set_modem_control(int value) override { modem_control_ = value & 0xFF; }
  // Until the next line end of the recording has arrived (or the next few characters, in a
  // recording without line ends).
  std::optional<double> next_event_in() override;

 private:
  // Characters of the recording that have arrived by now (more than the file holds when looping).
  long long arrived();
  char byte_at(long long index) const;

  std::string bytes_;
  double seconds_per_character_;
  bool loop_;
  Clock& clock_;
  double opened_at_;
  long long record_size_;
  long long consumed_ = 0;
  int modem_control_ = 3;  // opening a channel turns DTR and RTS on
};

// Opens a replay port, reading the whole recording; answers nullptr and the reason in `error` when
// the file cannot be read. `port_baud` is the rate of the port's option text.
std::unique_ptr<ReplayPort> open_replay_port(const ReplayOptions& options, int port_baud, Clock& clock, int record_size,
                                             std::string& error);

}  // namespace loxe::platform
