#pragma once
// The TNC-2 command interpreter: the command words (case-insensitive, abbreviated as
// far as each allows), the settings they change and the answers they print. No timing, no output
// queue: the port around it does that.

#include <string>
#include <string_view>
#include <vector>

#include "platform/tnc2/tnc_settings.hpp"

namespace loxe::platform::tnc2 {

struct TncCommandResult {
  std::vector<std::string> lines;  // printed, each followed by CR LF
  bool converse = false;           // the TNC goes to converse mode (no prompt follows)
  bool beacon_set = false;         // a beacon period was given: its timer starts again
};

// Runs one command line (without its CR). A line that is empty or only blanks does nothing.
TncCommandResult run_tnc_command(std::string_view line, TncSettings& settings);

// MYCALL>DEST,DIGI,... as an unproto packet from these settings is addressed.
std::string tnc_packet_header(const TncSettings& settings);

// 1..6 letters or digits and an optional -SSID of 0..15, in any case.
bool is_tnc_callsign(std::string_view call);

}  // namespace loxe::platform::tnc2
