#pragma once
// The ALL list of beacon and message texts in order of first receipt, and the announcement of a new
// entry.

#include <string_view>

namespace loxe::core {
struct Station;
struct StationLists;
}

namespace loxe::reception {

// ALL keeps this many of its newest entries once the beacon log has taken the rest.
inline constexpr int kAllKeptAfterLog = 10;

// The last kAllKeptAfterLog entries of ALL move to indices 1..kAllKeptAfterLog; a list of no more
// entries stays as it is.
void keep_newest_all_entries(core::StationLists& lists);
// Appends a record to the ALL list; when the list is full the beacon log is written and the list cut
// back to its newest entries, so that the new record ends at index 10.
void append_to_all(core::Station& station, std::string_view record);
// With the Morse option on: the newest ALL entry on the bottom row and, in Morse, "de " + the entry.
// Nothing is shown or sounded with the option off.
void new_entry_announcement(core::Station& station);

}  // namespace loxe::reception
