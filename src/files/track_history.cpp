// The track memory's write-out, the beacon log and the choice of a track history to replay.
#include "files/track_history.hpp"

#include <cstddef>

#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "text/basic_text.hpp"

namespace loxe::files {

void append_to_track_memory(core::Station& station, std::string_view record) {
  core::StationLists& l = station.lists;
  if (l.track_count >= core::kTrackWriteAt) write_track_history(station);
  // Should the memory not have been emptied, the last index is the end: the record is not kept.
  if (l.track_count >= core::kTrackLast) return;
  l.track_count += 1;
  l.track[static_cast<std::size_t>(l.track_count)] = text::fit(record, core::position_record::kWidth);
}

// Until the track-history file itself is written, writing the history only restarts the memory
// from the P-list, which is what keeps the memory from overflowing.
void write_track_history(core::Station& station) { core::refill_track_memory(station.lists); }

void write_beacon_log(core::Station&) {}
void choose_track_history_file(core::Station&) {}

}  // namespace loxe::files
