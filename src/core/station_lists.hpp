#pragma once
// The station lists: every table of stations, beacons, paths, heard counts, tracks and messages, at
// their full fixed sizes, and the operations that find, add, store, delete, clear and reorder their
// entries. Records are fixed-width texts; their column layouts are in core/record_layout.hpp.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/keyed_records.hpp"
#include "core/record_table.hpp"

namespace loxe::core {

struct Station;

inline constexpr int kPListLast = 81;        // P-list indices 0..81 exist
inline constexpr int kPListAddLimit = 79;    // adds from packets keep the count at most 79
inline constexpr int kPListManualLimit = 80; // a manual entry may bring it to 80
inline constexpr int kLatestLast = 61;
inline constexpr int kLatestAddLimit = 59;
inline constexpr int kLatestManualLimit = 60;
inline constexpr int kHeardSlotLast = 25;    // slots 0..25
inline constexpr int kHeardStationLast = 60; // stations 0..60
inline constexpr int kHeardLastCurrentSlot = 23;  // the current slot never goes past 23
inline constexpr int kHeardCountCap = 99;
inline constexpr int kAllLast = 49;
inline constexpr int kTrackLast = 199;
inline constexpr int kTrackWriteAt = 198;    // the track history is written out at this count
inline constexpr int kReceivedMessageLast = 22;
inline constexpr int kOutgoingMessageLast = 10;
inline constexpr int kMailLineLast = 24;
// The P-list and LATEST are keyed by the callsign at the start of their records.
inline constexpr std::size_t kCallsignKeyWidth = 9;

// A new station's object send interval, seconds.
inline constexpr double kFirstObjectIntervalSeconds = 8;

// Position filter thresholds, in minutes of arc (the units of the DDMM.mm texts).
inline constexpr double kFineFilterMinutes = 0.005;    // about 30 feet
inline constexpr double kCoarseFilterMinutes = 0.04;   // about 80 yards

struct StationLists {
  // Every record blank at its width, every count and number 0.
  StationLists();

  // P-list and its parallel tables.
  KeyedRecords<kPListLast + 1, kCallsignKeyWidth> p_list;
  std::array<bool, kPListLast + 1> mark_flags{};
  std::array<double, kPListLast + 1> object_send_time{};
  std::array<double, kPListLast + 1> object_send_interval{};
  int p_count = 0;
  int p_index = 0;  // current P-list index, -1 = not found

  // LATEST, DIGIPEATERS USED and the heard table, parallel by station.
  KeyedRecords<kLatestLast + 1, kCallsignKeyWidth> latest;
  RecordTable<kLatestLast + 1> paths;
  // heard[slot][station]; heard[slot][0] is the hour label of the slot.
  std::array<std::array<std::int16_t, kHeardStationLast + 1>, kHeardSlotLast + 1> heard{};
  int latest_count = 0;
  int latest_index = 0;  // current LATEST index, -1 = not found
  int heard_slot = 0;    // current slot (0..23)

  std::array<std::string, kAllLast + 1> all;
  int all_count = 0;  // last used index

  std::array<std::string, kTrackLast + 1> track;
  int track_count = 0;

  std::array<std::string, kReceivedMessageLast + 1> received_messages;
  std::array<int, kReceivedMessageLast + 1> duplicate_counts{};
  int received_count = 0;

  std::array<std::string, kOutgoingMessageLast + 1> outgoing_messages;
  std::array<double, kOutgoingMessageLast + 1> message_next_send{};
  std::array<double, kOutgoingMessageLast + 1> message_retry_interval{};
  int outgoing_count = 0;

  std::array<std::string, kMailLineLast + 1> mail_lines;
  int mail_line = 0;  // current mail line (1..23 once in use)

  // Stations that follow their entries when the lists are reordered or shifted (-1 = none).
  int tracked_station = -1;
  int alarm_station = -1;
  bool alarm = false;

  // The result of the last position filter; the unfiltered store uses what its caller left here.
  bool position_moved = false;

  // Set by the intake when the packet just read repeated a stored beacon text.
  bool duplicate_beacon = false;
  // The 4-character label the intake shows in front of the packet; an add sets "Add:".
  std::string packet_label = "Hrd:";
};

// --- find ---
// The first index 0..count whose first 9 characters equal the key's first 9 characters (exact, so a
// key shorter than 9 matches nothing); also left in the current index. -1 when absent.
int find_in_p_list(StationLists& lists, std::string_view key);
int find_in_latest(StationLists& lists, std::string_view key);

// --- add ---
// A new P-list entry for the callsign (its first 9 characters) received now, at count + 1; a full list
// drops its oldest entries first. The current P-list index is left at the new entry.
void add_to_p_list(Station& station, std::string_view callsign);
// The same for LATEST, with the text "NEW".
void add_to_latest(Station& station, std::string_view callsign);

// --- delete ---
// Removes the current entry (never index 0); the entries above move down one.
void delete_p_list_entry(Station& station);
void delete_latest_entry(Station& station);

// --- clear and reorder ---
// Empties both lists (index 0 stays), ALL and the heard slots in use.
void clear_all_lists(Station& station);
// Sorts LATEST and the P-list by receive time, oldest first, telling the operator on a cleared screen.
void reorder_lists(Station& station);
// The sorts alone: exchange sorts on the DDHHMM text of columns 11-16.
void order_latest_by_time(StationLists& lists);
void order_p_list_by_time(StationLists& lists);

// --- positions ---
// Moved or not, between a new record and the entry at the current P-list index; sets the alarm when
// the alarm station moved. The result is also left in `position_moved`.
bool position_filter(StationLists& lists, std::string_view record, bool fine_filter);

// --- track memory ---
// Track memory 1..P-list count := P-list 1..P-list count; track count := P-list count.
void refill_track_memory(StationLists& lists);
// The "Track Memory is N % full." figure.
int track_memory_percent_full(const StationLists& lists);

// --- heard table ---
// One more packet from the LATEST station (index 1 and up), capped at 99, in the current slot.
void count_heard(StationLists& lists, int latest_index);
// A new hour: advance the current slot and label it; past slot 23 the oldest hour is dropped.
void advance_heard_slot(StationLists& lists, int hour);

}  // namespace loxe::core
