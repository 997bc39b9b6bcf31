#pragma once
// The hooked display on rows 22-24: which station the cursor is on (hooked or not), its position
// record and its beacon text.

namespace loxe::core {
struct Station;
}

namespace loxe::console {

// Rows 22-24 for the current station, framed in `ring_colour`: "Hooked " or "Cursr@ " and its
// callsign, "Pos:" and its position record from column 18, "Bcn:" and its beacon text when it has a
// LATEST entry; while hooked, the re-position banner on row 25.
void show_hooked(core::Station& station, int ring_colour);
// The same in the colour of the ring the cursor was last put on (ui.ring_colour).
void show_hooked(core::Station& station);

}  // namespace loxe::console
