#pragma once
// Track histories and the beacon log: the track memory and its write-out, writing the ALL list out, and choosing a track history to
// replay.

namespace loxe::core {
struct Station;
}

#include <string_view>

namespace loxe::files {

// Appends a position record to the track memory; at the write-out count the track history is
// written first.
void append_to_track_memory(core::Station& station, std::string_view record);
// Writes the track memory out and restarts it from the P-list.
void write_track_history(core::Station& station);

// Writes the ALL list to the beacon log and keeps its newest entries.
void write_beacon_log(core::Station& station);
// FILE "R": lists the track histories, asks for one and replays it ("FILE ERROR!" when it cannot be
// opened).
void choose_track_history_file(core::Station& station);

}  // namespace loxe::files
