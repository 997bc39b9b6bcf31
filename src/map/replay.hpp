#pragma once
// Track replay: the stored tracks drawn again over the map.

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// OPERATIONS "R": replays the tracks; returns when the replay ends.
void replay_tracks(core::Station& station);

}  // namespace loxe::map
