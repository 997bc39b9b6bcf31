#pragma once
// The own reports: the own position record stamped and sent, with the TNC beacon command that keeps
// the TNC's own beacon in step; the beacon text and the operator's command that replaces it; and the
// texts of the beacon and of an object as they go on the air.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// Columns 11-16 of the own position record := the current DDHHMM; 18-24 := the time stamp field.
void stamp_own_position(core::Station& station);
// Sends the own position text (a never-set position sends nothing), makes the TNC beacon command when
// the text changed from its 8th character on, and sets the next position due time. `own_speed` is
// the speed found when the own station was last plotted.
void send_own_position(core::Station& station, double own_speed);

// Key "B": shows the beacon text, asks for a new one and makes it due at once. Answers what the
// operator typed ("" when the text stays as it was).
std::string enter_beacon_text(core::Station& station);
// The beacon text on rows 24 and 25 in a green frame.
void show_beacon_text(core::Station& station);

// What goes on the air for the beacon text: the own LATEST record from column 18, trimmed.
std::string beacon_text(const core::Station& station);
// What goes on the air for P-list entry `index`: its name, its marker ("+" goes out as "*") and the
// record from column 19, trimmed.
std::string object_text(const core::Station& station, int index);

}  // namespace loxe::tnc
