#pragma once
// The one road by which every decoded, typed or sensor position reaches the P-list: the pending
// record and its deferred twin for GPS fixes, the store with its filter, the track memory, the
// screen, and the rule that keeps a tracked station on the map.

#include <string>
#include <string_view>

#include "reception/reception_state.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::reception {


// The record goes into the current P-list entry after the position filter; a moved record is also
// appended to the track memory. Answers whether it moved.
bool store_position(core::Station& station, std::string_view record);
// The same without the filter: moved is whatever the caller left in `position_moved`.
void store_position_unfiltered(core::Station& station, std::string_view record);

// Stores the pending position record at the current P-list index: the position filter, the P-list
// entry, the track memory for a move, then the station's row on a list screen, or its symbol on the
// map (moving the map when it is the tracked station and leaves the view).
void immediate_position_store(core::Station& station);
// Stores the deferred position record left by a GPS fix at its own P-list index.
void deferred_position_store(core::Station& station);
// Course and speed (CCC/SSS) for the deferred GPS fix of `callsign` (its first 9 characters are the
// key), heard at most 3 seconds after the fix: written into the deferred record, which is stored at
// once. Answers false, changing nothing, when the station is not listed, no fix of it is waiting or
// the fix is older.
bool merge_course_speed(core::Station& station, std::string_view callsign, std::string_view course_speed);
// Whether a deferred GPS fix of the station at P-list index `index` is waiting for its course and
// speed (it was made at most 3 seconds ago).
bool fix_awaits_course_speed(core::Station& station, int index);
// The same merge for the station at P-list index `index`, for a caller that has just looked it up.
bool merge_course_speed_at(core::Station& station, int index, std::string_view course_speed);

}  // namespace loxe::reception
