#pragma once
// The host side of a TNC-2: the characters the host writes (the break, command lines, converse
// lines, typing with deletions), the two modes, the "cmd:" prompts, the echo, PACLEN, and the
// TNC's own beacon timer. What the TNC prints and transmits goes to the body around it: the
// simulated TNC paces it at its character rate, the KISS link hands it on at once.

#include <optional>
#include <string>
#include <string_view>

#include "platform/tnc2/tnc_settings.hpp"

namespace loxe::platform::tnc2 {

enum class PacketKind {
  converse,  // a line sent in converse mode
  beacon,    // BTEXT on the BEACON period
};

class TncBody {
 public:
  virtual ~TncBody() = default;
  // Text towards the host, in order.
  virtual void print(std::string_view text, double moment) = 0;
  // One unproto packet from MYCALL to the UNPROTO destination via its path, with this information.
  virtual void transmit(PacketKind kind, std::string_view info, const TncSettings& settings, double moment) = 0;
  // What the host did, for a tx log: "^C", "C text" (a command), "K text" (a typed line).
  virtual void note(std::string_view entry, double moment) = 0;
};

class CommandLayer {
 public:
  explicit CommandLayer(TncBody& body) : body_(body) {}

  // Characters written by the host in one write, all at `moment`.
  void take(std::string_view text, double moment);
  // A heard packet's monitor line (without its line end): printed while MONITOR is on, glued to
  // whatever is on the line. Answers whether it was printed.
  bool hear(std::string_view line, double moment);
  // Sends the beacon if one is due by `moment` (with a little slack); answers whether it did. Missed
  // periods are not made up: when a whole one has passed too, the next starts from `moment`.
  bool beacon_if_due(double moment);
  // Sends the beacon now (nothing while BTEXT is empty) and starts the next period.
  void beacon(double moment);
  std::optional<double> next_beacon() const { return next_beacon_; }

  bool command_mode() const { return command_mode_; }
  const TncSettings& settings() const { return settings_; }

 private:
  void print(std::string_view text, double moment);
  void prompt(double moment);
  void break_in(double moment);
  void take_line(double moment);
  void take_character(char c, double moment);
  std::size_t packet_length() const;

  TncBody& body_;
  TncSettings settings_;
  bool command_mode_ = true;  // as a TNC that has just been switched on
  bool at_line_start_ = true;
  std::optional<double> next_beacon_;
  std::string line_;          // the line the host is sending
  bool line_touched_ = false;  // characters of it came in the current write
  bool line_typed_ = false;    // characters of it came in an earlier write
  std::string heard_;          // the heard line being printed
};

}  // namespace loxe::platform::tnc2
