#pragma once
// Putting the map cursor on a station: the cursor moved onto it, the readout, the ring around it in
// the colour of its state, and the hooked display. Hooking, the station keys and the follow rule of
// a tracked station all place the cursor this one way.

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// Radius of the ring drawn around the station the cursor was put on.
inline constexpr int kStationRingRadius = 20;

// Puts the cursor on the current station (on the map centre when it has no position), writes the
// cursor readout, draws the ring around it in the colour of its state (yellow hooked, light blue
// while weather stations are selected, else light green) and shows the hooked display.
void put_cursor_on_station(core::Station& station);
// Erases the ring of the last placement, if one is drawn.
void erase_ring(core::Station& station);

}  // namespace loxe::map
