#pragma once
// The map list and the choice of the map that covers the view.

namespace loxe::core {
struct Station;
}

namespace loxe::map {
// Reads the map list file at start-up.
void load_map_list(core::Station& station);
// Chooses, loads and draws the map for the map centre and range.
void select_map_and_draw(core::Station& station);
}  // namespace loxe::map
