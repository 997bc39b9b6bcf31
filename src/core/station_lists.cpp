// The station lists' operations: find, add, delete, clear, reorder, the position filter and store,
// the track memory, the heard table and the row a freshly stored record gets on the screen.
// Index 0 of the P-list and of LATEST is the own station; nothing here moves or removes it.
#include "core/station_lists.hpp"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <utility>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"

namespace loxe::core {

namespace pos = position_record;
namespace bcn = beacon_record;

namespace {

auto at(int index) { return static_cast<std::size_t>(index); }

bool has_heard_column(int station_index) { return station_index >= 0 && station_index <= kHeardStationLast; }

// The numbers of a position text are compared at the resolution they are written in; the tolerance
// keeps a difference of exactly the threshold ("3859.49" against "3859.53") from counting as more.
constexpr double kFilterTolerance = 1e-7;
// Hundredths of a minute: "3930.00", "07630.00".
constexpr std::size_t kPositionDecimals = 2;

// Entries removed+1..last+1 of a table move down to removed..last; entry last+1 keeps what it held.
template <typename T, std::size_t N>
void shift_down(std::array<T, N>& values, int removed, int last) {
  std::copy(values.begin() + removed + 1, values.begin() + last + 2, values.begin() + removed);
}

// --- P-list entries with their parallel tables ---

void blank_p_entry(StationLists& l, int index) {
  l.p_list[at(index)].assign(at(pos::kWidth), ' ');
  l.mark_flags[at(index)] = false;
  l.object_send_time[at(index)] = 0;
  l.object_send_interval[at(index)] = 0;
}

void swap_p_entries(StationLists& l, int p, int q) {
  std::swap(l.p_list[at(p)], l.p_list[at(q)]);
  std::swap(l.mark_flags[at(p)], l.mark_flags[at(q)]);
  std::swap(l.object_send_time[at(p)], l.object_send_time[at(q)]);
  std::swap(l.object_send_interval[at(p)], l.object_send_interval[at(q)]);
}

// Where a P-list index points once entry `removed` is gone and the entries above it have moved down
// one: the removed station itself is no longer anywhere.
int index_after_removal(int index, int removed) {
  if (index == removed) return -1;
  return index > removed ? index - 1 : index;
}

// Entry `removed` leaves the P-list: entries removed+1..last+1 move to removed..last, and the tracked
// and alarm stations follow theirs.
void remove_p_entry(StationLists& l, int removed, int last) {
  if (last >= removed) {
    l.p_list.shift_down(at(removed), at(last));
    shift_down(l.mark_flags, removed, last);
    shift_down(l.object_send_time, removed, last);
    shift_down(l.object_send_interval, removed, last);
  }
  l.tracked_station = index_after_removal(l.tracked_station, removed);
  l.alarm_station = index_after_removal(l.alarm_station, removed);
}

// --- LATEST entries with their paths and heard counts ---

void blank_latest_entry(StationLists& l, int index) {
  l.latest[at(index)].assign(at(bcn::kWidth), ' ');
  l.paths[at(index)].assign(at(path_record::kWidth), ' ');
  if (!has_heard_column(index)) return;
  for (auto& slot : l.heard) slot[at(index)] = 0;
}

void swap_latest_entries(StationLists& l, int p, int q) {
  std::swap(l.latest[at(p)], l.latest[at(q)]);
  std::swap(l.paths[at(p)], l.paths[at(q)]);
  if (!has_heard_column(p) || !has_heard_column(q)) return;
  for (int s = 0; s <= l.heard_slot; ++s) std::swap(l.heard[at(s)][at(p)], l.heard[at(s)][at(q)]);
}

// Entry `removed` leaves LATEST: entries removed+1..last+1 move to removed..last with their paths.
// The heard counts move only for the slots in use (1..current), as the table keeps them, and a
// station past the heard table brings none.
void remove_latest_entry(StationLists& l, int removed, int last) {
  if (last < removed) return;
  l.latest.shift_down(at(removed), at(last));
  l.paths.shift_down(at(removed), at(last));
  // Columns removed..min(last, kHeardStationLast) take the counts of the column after them; the last
  // column of the table has none after it and is emptied.
  const int end = std::min(last, kHeardStationLast);
  if (removed > end) return;
  const int copied = std::min(end, kHeardStationLast - 1);
  for (int s = 1; s <= l.heard_slot; ++s) {
    auto& slot = l.heard[at(s)];
    if (copied >= removed) std::copy(slot.begin() + removed + 1, slot.begin() + copied + 2, slot.begin() + removed);
    if (end == kHeardStationLast) slot[at(kHeardStationLast)] = 0;
  }
}

// The key is the callsign field at the start of the record, compared as it stands: a key shorter
// than the field is not padded, so it matches nothing.
template <std::size_t N>
int find_by_key(KeyedRecords<N, kCallsignKeyWidth>& records, int count, Column callsign, std::string_view key) {
  static_assert(pos::kCallsign.column == 1 && bcn::kCallsign.column == 1);
  static_assert(pos::kCallsign.width == kCallsignKeyWidth && bcn::kCallsign.width == kCallsignKeyWidth);
  const auto width = static_cast<std::size_t>(callsign.width);
  const std::string_view wanted = key.substr(0, width);
  const int last = std::min(count, static_cast<int>(N) - 1);
  if (last < 0) return -1;
  // A whole key (the usual case) is looked up among the table's keys.
  if (wanted.size() == width) return records.find(last, wanted);
  const auto start = static_cast<std::size_t>(callsign.column - 1);
  const auto& read = std::as_const(records);
  for (int i = 0; i <= last; ++i) {
    if (std::string_view(read[at(i)]).substr(start, width) == wanted) return i;
  }
  return -1;
}

// Plain text order of the DDHHMM receive times, so a new month's day numbers sort first.
bool received_before(std::string_view a, std::string_view b, Column receive_time) {
  return field(a, receive_time) < field(b, receive_time);
}

}  // namespace

StationLists::StationLists() {
  p_list.fill(text::blank_record(pos::kWidth));
  track.fill(text::blank_record(pos::kWidth));
  latest.fill(text::blank_record(bcn::kWidth));
  all.fill(text::blank_record(bcn::kWidth));
  paths.fill(text::blank_record(path_record::kWidth));
  mail_lines.fill(text::blank_record(mail_line::kWidth));
}

// --- find ---

int find_in_p_list(StationLists& lists, std::string_view key) {
  lists.p_index = find_by_key(lists.p_list, lists.p_count, pos::kCallsign, key);
  return lists.p_index;
}

int find_in_latest(StationLists& lists, std::string_view key) {
  lists.latest_index = find_by_key(lists.latest, lists.latest_count, bcn::kCallsign, key);
  return lists.latest_index;
}

// --- add ---

void add_to_p_list(Station& station, std::string_view callsign) {
  StationLists& l = station.lists;
  int count = l.p_count + 1;
  // A full list drops its oldest station. After a manual entry has brought the count to 80 this drops
  // the two oldest, so that the manually entered station survives the add.
  while (count > kPListAddLimit) {
    remove_p_entry(l, 1, kPListAddLimit);
    --count;
  }
  l.p_count = count;
  l.p_index = count;

  // Made in the room the entry already has.
  std::string& record = l.p_list[at(count)];
  record.assign(at(pos::kWidth), ' ');
  set_field(record, pos::kCallsign, callsign);
  set_field(record, pos::kReceiveTime, station.time.ddhhmm);
  set_field(record, pos::kAddTail, pos::kAddTailText);
  l.object_send_time[at(count)] = 0;
  l.object_send_interval[at(count)] = kFirstObjectIntervalSeconds;
  l.mark_flags[at(count)] = false;
  l.packet_label = "Add:";
}

void add_to_latest(Station& station, std::string_view callsign) {
  StationLists& l = station.lists;
  int count = l.latest_count + 1;
  while (count > kLatestAddLimit) {
    remove_latest_entry(l, 1, kLatestAddLimit);
    --count;
  }
  l.latest_count = count;
  l.latest_index = count;

  // A new station has heard nothing yet, whatever the entry held before it.
  blank_latest_entry(l, count);
  std::string& record = l.latest[at(count)];
  set_field(record, bcn::kCallsign, callsign);
  set_field(record, bcn::kReceiveTime, station.time.ddhhmm);
  set_field(record, bcn::kText, bcn::kNewText);
  l.packet_label = "Add:";
}

// --- delete ---

void delete_p_list_entry(Station& station) {
  StationLists& l = station.lists;
  const int i = l.p_index;
  if (i < 1 || i > l.p_count) return;
  l.p_count -= 1;
  remove_p_entry(l, i, l.p_count);
  blank_p_entry(l, l.p_count + 1);
  if (station.ui.posits_last_shown > l.p_count) station.ui.posits_last_shown = l.p_count;
  station.ui.hooked = false;
}

void delete_latest_entry(Station& station) {
  StationLists& l = station.lists;
  const int i = l.latest_index;
  if (i < 1 || i > l.latest_count) return;
  l.latest_count -= 1;
  remove_latest_entry(l, i, l.latest_count);
  blank_latest_entry(l, l.latest_count + 1);
  if (station.ui.latest_last_shown > l.latest_count) station.ui.latest_last_shown = l.latest_count;
}

// --- clear and reorder ---

void clear_all_lists(Station& station) {
  StationLists& l = station.lists;
  for (int i = 1; i <= l.latest_count; ++i) {
    l.latest[at(i)] = text::blank_record(bcn::kWidth);
    if (!has_heard_column(i)) continue;
    for (int s = 1; s <= l.heard_slot; ++s) l.heard[at(s)][at(i)] = 0;
  }
  l.latest_count = 0;
  for (int i = 1; i <= l.p_count; ++i) {
    l.p_list[at(i)] = text::blank_record(pos::kWidth);
    l.mark_flags[at(i)] = false;
  }
  l.p_count = 0;
  l.tracked_station = -1;
  l.alarm_station = -1;
  l.all_count = 0;
  l.heard_slot = 0;
  station.ui.last_command_key = "L";
}

void order_latest_by_time(StationLists& l) {
  for (int p = 1; p <= l.latest_count; ++p) {
    for (int q = p + 1; q <= l.latest_count; ++q) {
      if (received_before(l.latest[at(q)], l.latest[at(p)], bcn::kReceiveTime)) swap_latest_entries(l, p, q);
    }
  }
}

void order_p_list_by_time(StationLists& l) {
  // The tracked and alarm stations go where their entries go.
  auto follow = [](int index, int a, int b) { return index == a ? b : index == b ? a : index; };
  for (int p = 1; p <= l.p_count; ++p) {
    for (int q = p + 1; q <= l.p_count; ++q) {
      if (!received_before(l.p_list[at(q)], l.p_list[at(p)], pos::kReceiveTime)) continue;
      swap_p_entries(l, p, q);
      l.tracked_station = follow(l.tracked_station, p, q);
      l.alarm_station = follow(l.alarm_station, p, q);
    }
  }
}

void reorder_lists(Station& station) {
  platform::Display& display = station.display();
  display.clear();
  display.print("Ordering LATEST list with latest last.");
  display.new_line();
  order_latest_by_time(station.lists);
  display.print("Now ordering POSITS list with latest last.");
  display.new_line();
  order_p_list_by_time(station.lists);
}

// --- positions ---

namespace {

// How far one number of a position moved between two records. The same text reads the same number:
// a station heard where it stood needs no reading.
template <Column Number>
double position_change(std::string_view record, std::string_view stored) {
  const std::string_view now = field_view(record, Number);
  const std::string_view before = field_view(stored, Number);
  if (now == before) return 0.0;
  return std::fabs(text::val_fixed<Number.width, kPositionDecimals>(now) - text::val_fixed<Number.width, kPositionDecimals>(before));
}

}  // namespace

bool position_filter(StationLists& l, std::string_view record, bool fine_filter) {
  const double threshold = (fine_filter ? kFineFilterMinutes : kCoarseFilterMinutes) + kFilterTolerance;
  // Read in place: a number ends at the blank padding as it ends at the record's end.
  const std::string_view stored = (l.p_index >= 0 && l.p_index <= kPListLast) ? std::string_view(l.p_list[at(l.p_index)]) : std::string_view();

  bool moved = false;
  if (fine_filter) {
    // Weather and DF reports are worth keeping in the track memory even from a station that stands.
    const std::string_view symbol = field_view(record, pos::kSymbol);
    moved = symbol == "_" || symbol == "\\";
  }
  const double latitude_change = position_change<pos::kLatitudeNumber>(record, stored);
  const double longitude_change = position_change<pos::kLongitudeNumber>(record, stored);
  if (latitude_change > threshold || longitude_change > threshold) moved = true;

  if (moved && l.p_index == l.alarm_station) l.alarm = true;
  l.position_moved = moved;
  return moved;
}

// --- track memory ---

void refill_track_memory(StationLists& l) {
  const int count = std::min(l.p_count, kTrackLast);
  for (int i = 1; i <= count; ++i) l.track[at(i)] = l.p_list[at(i)];
  l.track_count = count;
}

int track_memory_percent_full(const StationLists& l) { return l.track_count / 2; }

// --- heard table ---

void count_heard(StationLists& l, int latest_index) {
  if (latest_index < 1 || !has_heard_column(latest_index)) return;
  auto& count = l.heard[at(l.heard_slot)][at(latest_index)];
  count = static_cast<std::int16_t>(std::min(count + 1, kHeardCountCap));
}

void advance_heard_slot(StationLists& l, int hour) {
  l.heard_slot += 1;
  l.heard[at(l.heard_slot)][0] = static_cast<std::int16_t>(hour);
  if (l.heard_slot > kHeardLastCurrentSlot) {
    // Slot 1, the oldest hour, goes; every later slot moves down one and the never-used last slot
    // comes in at the top, so the new hour lands in slot 23.
    for (int s = 1; s < kHeardSlotLast; ++s) l.heard[at(s)] = l.heard[at(s + 1)];
    l.heard_slot = kHeardLastCurrentSlot;
  }
  // The new hour starts from nothing for every station.
  auto& current = l.heard[at(l.heard_slot)];
  std::fill(current.begin() + 1, current.end(), std::int16_t{0});
}

}  // namespace loxe::core
