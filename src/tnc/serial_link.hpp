#pragma once
// Pacing and reading the TNC channel: the general-purpose pause, the baud-scaled command pause, the
// flush and the one-second line reader.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// Waits the given time on the seconds-of-day clock; a pause that spans midnight waits its full time.
void pause_seconds(core::Station& station, double seconds);
// As pause_seconds, but pauses shorter than 0.1 s are stretched at low TNC baud rates.
void tnc_pause(core::Station& station, double seconds);
// The stretch factor tnc_pause applies to short pauses for a baud text.
double baud_pause_factor(const std::string& baud_text);
// Discards everything waiting from the TNC (only when a TNC channel is open).
void tnc_flush(core::Station& station);
// The next line from the TNC up to a carriage return, or whatever arrived within one second.
std::string tnc_read_line(core::Station& station);
// Sends text followed by one carriage return.
void tnc_send_line(core::Station& station, const std::string& text);

}  // namespace loxe::tnc
