#pragma once
// A TNC-2 in text mode, as the station sees it on its serial port, made of a KISS modem: the
// station's breaks, command lists and converse lines go to a TNC-2 command layer; converse lines
// and the beacon leave as AX.25 UI frames in KISS; every UI frame heard comes back as the monitor
// line a TNC-2 prints; the TNC-2's digipeating is done here. Frames that are not UI frames and
// malformed ones are dropped and counted. A modem with several ports is heard on all of them; the
// station sends on the first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/errors.hpp"
#include "platform/kiss/kiss_frames.hpp"
#include "platform/tnc2/command_layer.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::platform::kiss {

// The record size to open the modem's byte channel with: it is drained at every call, but may hold a
// burst of frames.
inline constexpr int kKissModemRecordSize = 64 * 1024;

struct KissCounts {
  long frames_heard = 0;  // data frames that reached the link
  long not_ui = 0;        // good frames of another kind, not shown
  long malformed = 0;     // bad escapes, over-long frames, broken address fields
  long digipeated = 0;
  long dropped() const { return not_ui + malformed; }
};

// Parses "DEVICE[,baud=N]" (the text after "kiss:") into the device path and its speed (9600 when
// not given). Answers false and an explanation in `error` when the text cannot be understood.
bool parse_kiss_device_spec(const std::string& spec, std::string& device, int& baud, std::string& error);

class KissTncPort final : public SerialPort, public EventSource {
 public:
  // `modem` is the byte channel to the KISS modem (a serial device, a TCP connection, or the
  // simulated modem). `name` names the link in the lines given to `log` (not reachable at start-up,
  // connection lost and made again, dropped frames); `log` may be empty. The receive buffer holds `record_size` characters;
  // an overflow drops the oldest whole lines and is reported (error 69) at the next call.
  KissTncPort(std::unique_ptr<SerialPort> modem, Clock& clock, ErrorChannel& errors, int record_size,
              std::string name, std::function<void(std::string_view)> log);
  ~KissTncPort() override;
  KissTncPort(const KissTncPort&) = delete;
  KissTncPort& operator=(const KissTncPort&) = delete;

  int waiting() override;
  std::string read(int count) override;
  void write(std::string_view text) override;
  int modem_control() override { return modem_->modem_control(); }
  void set_modem_control(int value) override { modem_->set_modem_control(value); }
  bool connected() override;
  // The next beacon, or the simulated modem's next delivery.
  std::optional<double> next_event_in() override;

  const tnc2::TncSettings& settings() const { return layer_.settings(); }
  bool command_mode() const { return layer_.command_mode(); }
  const KissCounts& counts() const { return counts_; }

 private:
  class Body;
  void service();
  void take_frame(int port, std::string_view frame, double moment);
  void digipeat(int port, std::string_view frame, int index);
  void tell_drops(double moment);
  void drop_oldest_lines();
  double now() { return clock_.elapsed_seconds() - opened_at_; }

  std::unique_ptr<SerialPort> modem_;
  Clock& clock_;
  ErrorChannel& errors_;
  std::size_t record_size_;
  std::string name_;
  std::function<void(std::string_view)> log_;
  double opened_at_;
  std::unique_ptr<Body> body_;
  tnc2::CommandLayer layer_;
  KissDeframer deframer_;
  KissCounts counts_;
  std::string received_;  // the monitor lines and answers waiting for the station
  std::string line_;      // scratch for one monitor line
  std::string outgoing_;  // scratch for one KISS frame
  bool overflowed_ = false;
  bool reading_mid_line_ = false;  // the station's last read ended inside a line
  bool glitch_ = false;          // a malformed frame since the last call: a link error to show
  bool was_connected_ = true;
  bool first_connect_pending_ = false;  // not connected since start-up, and not yet told
  // A count told when it has changed: at once the first time, then at most once a period.
  struct DropNotice {
    explicit DropNotice(double every) : period(every) {}
    double period;
    long told = 0;
    std::optional<double> told_at;
    bool due(long dropped, double moment);
  };
  DropNotice drops_logged_;
  DropNotice drops_shown_;
};

}  // namespace loxe::platform::kiss
