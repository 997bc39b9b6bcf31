#pragma once
// Reading the monitored packets from the TNC and dispatching them by data type: the intake loop, the
// per-station bookkeeping, objects, queries, beacon texts and the bottom-row display of each packet.

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

// The bottom row shows the packet label from column 1 and the packet from column 5.
inline constexpr int kLabelColumn = 1;
inline constexpr int kPacketColumn = 5;

// Reads whole lines from the TNC channel until no character waits, and handles each. A connection
// reported by the TNC ("*** CONN...") is then taken into the TNC terminal.
void packet_intake(core::Station& station);
// Everything the intake does with one line after reading it: the VIEW screen, the TNC prompt
// prefix, the length and sensor-line tests, header classification, bookkeeping, dispatch to the
// decoders, and the label on the bottom row (and in the traffic log).
void handle_monitor_line(core::Station& station, std::string_view line);
// The text area of the VIEW and MAIL screens scrolls: rows 1-24 move up one and row 24 becomes blank.
void scroll_text_area(core::Station& station);
// Text on row 25 from `column` (1 or 5): shown only when the screen is not VIEW, no station is
// hooked and borders mode is off. From column 5 the row is cleared first; at most 80 - column
// characters are shown.
void show_on_bottom_row(core::Station& station, std::string_view text, int column);

}  // namespace loxe::reception
