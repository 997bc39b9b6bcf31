#pragma once
// A TNC-2 compatible text-mode TNC inside the program, as a host sees it on its serial port: command
// mode and converse mode, the commands the station sends, monitor output replayed from a capture
// file at the port's character rate, and a log of everything transmitted.
//
// How it behaves where TNCs differ:
// - It starts in command mode (just switched on) with ECHO and MONITOR on and prints nothing until
//   something happens. CTRL-C enters command mode and prints "cmd:" on a fresh line; so does the end
//   of every command line that does not switch to converse mode ("conv", "CONV", "K").
// - Answers to commands are printed as they come (after a "cmd:" that is still on the line, so with
//   ECHO off an answer can read "cmd:UNPROTO LOXE VIA RELAY"); each ends with CR LF. Anything wrong
//   with a command line, unknown word or bad value alike, answers "?EH".
// - Heard packets (capture lines) are printed in either mode while MONITOR is on, glued to whatever is
//   on the line, as a real TNC does; with MONITOR off they are heard and dropped.
// - Everything the TNC prints leaves through one output queue at the character rate, first come first
//   served: an answer waits behind a monitor line that is already being printed.
// - What the host writes reaches the TNC at once (the host-to-TNC direction is not paced).
// - Typed characters: a line whose characters arrived over more than one write is logged as
//   "K <line>" when its CR (or a CTRL-C) arrives; a converse line typed that way also goes on the air
//   and is logged as "T" after its "K". BS and DEL delete the last character.
// - In converse mode a line that reaches PACLEN characters is sent as a packet at once, as TNC-2s do.
// - BEACON EVERY n sends BTEXT every n x 10 s from the moment it is set (nothing while BTEXT is empty);
//   BEACON AFTER n is taken as EVERY, since the simulation keeps no channel activity.
// - "*** CONNECTED" lines are only printed: no connection is kept, converse lines stay unproto.
// - Answering stations: a converse line in message form (a 9-character addressee, ":" and the text)
//   to one of the answering calls (or to anyone with "all") is answered a few seconds later by a
//   heard line from that station acknowledging the message's number, "CALL>LOXE:MYCALL   :ack5".
//   Acknowledgements themselves are not answered.
// - Served as KISS (a KISS modem rather than a TNC-2) it has no commands: every capture line that is
//   a packet ("SRC>DEST,DIGI*:info", a "cmd:" in front skipped) leaves as a KISS data frame holding
//   its AX.25 UI frame, other lines are not heard, and every frame the host sends is logged as
//   "F <monitor line>" ("X <what was wrong>" when it is no UI frame).

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/errors.hpp"
#include "platform/tnc2/tnc_settings.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::platform {

struct SimulatedTncOptions {
  std::string capture_path;  // the capture file (monitor lines)
  std::string tx_log_path;   // empty: no tx log
  int baud = 9600;
  // Time stamps of reports and objects are moved on by the playback start minus the capture's base
  // moment (its "# base" comment), so a capture made on one day plays as today's traffic.
  bool restamp = false;
  // The capture starts again when it ends (restamped anew when restamping).
  bool loop = false;
  std::optional<LocalTime> base = std::nullopt;  // read from the capture by open_simulated_tnc when restamping
  // Calls (upper case) that acknowledge the messages sent to them; "ALL" stands for any call.
  std::vector<std::string> answering_calls = {};
  bool kiss = false;  // serve KISS frames instead of TNC-2 text (a KISS modem)
  // A GPS sharing the port through a switch on DTR (gps=FILE): while DTR is low the host hears the
  // file's sentences instead of the TNC. The file is read by open_simulated_tnc.
  std::string gps_path = {};
  std::string gps_sentences = {};
};

// An answering station's acknowledgement is heard this long after the message went out.
inline constexpr double kAnswerDelaySeconds = 3;

// Parses "CAPTURE[,tx=FILE][,baud=N][,restamp][,loop][,ack=CALL[,CALL...]|,ack=all][,kiss]" (the text
// after "sim:"). Answers nullopt and an explanation in `error` when the text cannot be understood.
std::optional<SimulatedTncOptions> parse_simulated_tnc_spec(const std::string& spec, std::string& error);

// A port speed the simulated TNC accepts (the standard rates 110 to 115200), from its text.
std::optional<int> parse_simulated_tnc_baud(std::string_view text);

// The calls of "CALL[,CALL...]" or "all", upper-cased; nullopt and `error` for an empty or
// malformed call.
std::optional<std::vector<std::string>> parse_answering_calls(std::string_view list, std::string& error);
// The heard line with which an answering station acknowledges a converse line `packet` sent by
// `mycall`; nothing when the line is no message, is itself an acknowledgement, or is addressed to a
// call that does not answer.
std::optional<std::string> answering_station_reply(const std::vector<std::string>& answering_calls,
                                                   std::string_view mycall, std::string_view packet);

// What the TNC has been told, as its commands set it.
using SimulatedTncSettings = tnc2::TncSettings;

class SimulatedTncPort;

// Opens the simulated TNC. A capture that cannot be read is named in `error` and answers nullptr.
// The port is also an EventSource (for the virtual clock's wait).
std::unique_ptr<SimulatedTncPort> open_simulated_tnc(const SimulatedTncOptions& options, Clock& clock,
                                                     ErrorChannel& errors, int record_size, std::string& error);

// Its time is the clock's elapsed seconds since the port was opened, so on the virtual clock a long
// capture replays in moments and always the same way. The receive buffer holds `record_size`
// characters; an overflow keeps the newest and is reported (error 69) at the next waiting() or read().
class SimulatedTncPort final : public SerialPort, public EventSource {
 public:
  // open_simulated_tnc checks the files first; this takes them opened. `tx_log` may be null.
  SimulatedTncPort(const SimulatedTncOptions& options, Clock& clock, ErrorChannel& errors, int record_size,
                   std::unique_ptr<std::istream> capture, std::unique_ptr<std::ostream> tx_log);
  ~SimulatedTncPort() override;
  SimulatedTncPort(const SimulatedTncPort&) = delete;
  SimulatedTncPort& operator=(const SimulatedTncPort&) = delete;

  int waiting() override;
  std::string read(int count) override;
  void read_into(std::string& buffer, int count) override;
  int read_waiting_into(std::string& buffer) override;
  void write(std::string_view text) override;
  int modem_control() override { return modem_control_; }
  void set_modem_control(int value) override;
  // Until the next character reaches the receive buffer, the next capture line is heard or the next
  // beacon goes out; nothing when none of these is ahead.
  std::optional<double> next_event_in() override;
  // Like next_event_in, but a monitor line or an answer being printed counts once, when its CR has
  // arrived: the station reads lines, so a wait need not end at every character.
  std::optional<double> next_wake_in() override;
  double seconds_to_wake() override;
  double no_line_end_for() override;

  bool command_mode() const;
  const SimulatedTncSettings& settings() const;
  // Seconds since the port was opened.
  double seconds_open() const;

 private:
  struct Engine;
  bool gps_connected() const;
  void gps_deliver();
  // The TNC's output, or the GPS's while the port is switched to it.
  void serve();
  // Brings the receive buffer up to now and moves up to `count` of its characters to the end of
  // `buffer`; answers how many it moved.
  std::size_t take_into(std::string& buffer, std::size_t count);

  std::unique_ptr<Engine> engine_;
  int modem_control_ = 3;  // opening a channel turns DTR and RTS on
  std::string gps_sentences_;
  std::size_t gps_at_ = 0;     // the next character of the GPS file
  double gps_since_ = 0;       // when the port was last switched to the GPS
  long long gps_sent_ = 0;     // characters the GPS has sent since then
};

}  // namespace loxe::platform
