#pragma once
// The two pass-through terminals: straight to the TNC (for the operator's own commands and for an
// incoming connection), and to the sensor port (GPS, weather station or DF unit). Packet processing
// stops while either is open; the resumed screen is shown when one ends.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// Idle limit of the TNC terminal: 120 s plus 120 s per band factor (240 s on VHF, 360 s on HF).
inline constexpr double kTerminalIdleBaseSeconds = 120;

// Pass-through to the TNC. `heading` is shown on the first row; a heading that begins "*** CONN"
// (the TNC reporting an incoming connection) also puts the TNC into converse mode with "K". ESC, or
// no key within the idle limit, leaves it and puts the TNC back into its monitoring state; Alt-X
// leaves it without telling the TNC anything and sets the maybe-connected flag.
void tnc_terminal(core::Station& station, const std::string& heading);
// The COMM menu: G, W or D opens a terminal to the sensor port (only when such a unit is configured
// and its port is open); any other answer opens the TNC terminal.
void sensor_terminal(core::Station& station);
// The screen shown when a terminal or another long operation ends.
void show_resumed(core::Station& station);

}  // namespace loxe::tnc
