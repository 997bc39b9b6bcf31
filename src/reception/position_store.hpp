#pragma once
// The one road by which every decoded, typed or sensor position reaches the P-list: the pending
// record and its deferred twin for GPS fixes, the store with its filter, the track memory, the
// screen, and the rule that keeps a tracked station on the map.

#include <string>
#include <string_view>

#include "reception/packet.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

struct Reception {
  CurrentPacket packet;
  // The record a decoder, a sensor or the operator has made; empty (or blank) when there is none.
  std::string pending_position_record;
  std::string deferred_position_record;
  int deferred_index = 0;  // the P-list index the deferred record belongs to

  // The comment of the position report being decoded: for the time-stamped formats its first 7
  // characters and "/" in front of the text from the comment start. The comment length counts only
  // the text from the comment start.
  std::string comment;
  int comment_length = 0;
};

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

}  // namespace loxe::reception
