#pragma once
// Everything that passes between the station and the TNC at the character level: the general pause
// and the baud-scaled command pause, the flush and the one-second line reader, breaking into command
// mode and going back to converse mode, the command exchange before a beacon, the "sending" marker
// with its GATE warning, and the query and change of the unproto path.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// True when a TNC is attached and its channel is open; every TNC operation does nothing otherwise.
bool tnc_attached(const core::Station& station);

// Waits the given time on the seconds-of-day clock; a pause that spans midnight waits its full time.
void pause_seconds(core::Station& station, double seconds);
// As pause_seconds, but pauses shorter than 0.1 s are stretched at low TNC baud rates.
void tnc_pause(core::Station& station, double seconds);
// The stretch factor tnc_pause applies to short pauses for a baud text.
double baud_pause_factor(const std::string& baud_text);
// Discards everything waiting from the TNC (only when a TNC channel is open).
void tnc_flush(core::Station& station);
// The next line from the TNC up to a carriage return, or whatever arrived within one second; leading
// control characters (the line feed of a CR LF line end) are removed. Also kept as the last line.
std::string tnc_read_line(core::Station& station);
// The same, into `line` (whose room is reused: the intake reads every packet this way).
void tnc_read_line_into(core::Station& station, std::string& line);
// Sends text followed by one carriage return.
void tnc_send_line(core::Station& station, const std::string& text);
// CTRL-C alone: the TNC goes to command mode.
void send_break(core::Station& station);
// "conv": the TNC goes back to converse mode.
void return_to_converse(core::Station& station);

// Recomputes the band factor from the HF setting (2 on HF, 1 on VHF), keeps it in the link and
// answers it. The periodic tick calls this; so does the TNC terminal for its idle limit.
int band_factor(core::Station& station);

// The fixed command exchange (callsign, disconnect, the pending TNC command) and then `text` as one
// packet in converse mode. Shows " *TNC not respondng*" when no "cmd:" prompt comes back.
void tnc_commands_and_send(core::Station& station, const std::string& text);
// The "Sending to TNC" marker at the top right, the tone and a 0.2 s pause; on VHF a path through
// GATE also brings up the eight-line warning.
void show_sending(core::Station& station);
// Asks the TNC (already in command mode) for its unproto path and keeps it as the unproto path
// setting. An answer without "VIA" leaves the setting as it was.
void tnc_query_path(core::Station& station);
// The operator dialogue on row 23 that shows the TNC's path and sets a new one.
void tnc_change_path(core::Station& station);

}  // namespace loxe::tnc
