#pragma once
// Track histories and the beacon log: the track memory and the ALL list written out under the day,
// hour and minute of writing, the memories restarted afterwards, and choosing a track history to
// replay.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::files {

// Appends a position record to the track memory; at the write-out count the track history is
// written first.
void append_to_track_memory(core::Station& station, std::string_view record);
// Writes the track memory to HSTS\TKddhhmm.HST (when the loG option is on or a write is forced),
// then restarts the memory from the P-list and rings the bell. A missing HSTS directory (or a write
// that fails) leaves the memory as it was.
void write_track_history(core::Station& station);
// Writes the ALL list to LOGS\BLddhhmm.LOG (loG option or forced), then keeps only its newest 10
// entries and rings the bell; a write that fails leaves the list as it was.
void write_beacon_log(core::Station& station);
// FILE "R": lists the track histories, asks for one and replays it ("FILE ERROR!" when it cannot be
// opened).
void choose_track_history_file(core::Station& station);

}  // namespace loxe::files
