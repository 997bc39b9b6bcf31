#pragma once
// Track histories and the beacon log: writing the ALL list out, and choosing a track history to
// replay.

namespace loxe::core {
struct Station;
}

namespace loxe::files {

// Writes the ALL list to the beacon log and keeps its newest entries.
void write_beacon_log(core::Station& station);
// FILE "R": lists the track histories, asks for one and replays it ("FILE ERROR!" when it cannot be
// opened).
void choose_track_history_file(core::Station& station);

}  // namespace loxe::files
