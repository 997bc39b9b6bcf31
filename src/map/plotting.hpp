#pragma once
// Drawing the stations of the P-list over the map.

namespace loxe::core {
struct Station;
}

namespace loxe::map {
// Reads the position and callsign of the current P-list entry for plotting.
void load_station(core::Station& station);
// Draws the current P-list entry over the map picture.
void plot_station(core::Station& station);
}  // namespace loxe::map
