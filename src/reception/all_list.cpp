// The ALL list: beacon and message texts in the order they were first heard, written to the beacon
// log when the list fills, and the Morse announcement of each new entry.
#include "reception/all_list.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "files/track_history.hpp"
#include "reception/intake.hpp"
#include "tnc/scheduler.hpp"

namespace loxe::reception {

namespace {

auto at(int index) { return static_cast<std::size_t>(index); }

}  // namespace

void keep_newest_all_entries(core::StationLists& l) {
  const int count = std::min(l.all_count, core::kAllLast);
  if (count <= kAllKeptAfterLog) return;
  const int first = count - kAllKeptAfterLog + 1;
  for (int k = 0; k < kAllKeptAfterLog; ++k) l.all[at(1 + k)] = l.all[at(first + k)];
  for (int k = kAllKeptAfterLog + 1; k <= count; ++k) l.all[at(k)].assign(core::beacon_record::kWidth, ' ');
  l.all_count = kAllKeptAfterLog;
}

void append_to_all(core::Station& station, std::string_view record) {
  core::StationLists& l = station.lists;
  // A list left full (its log could not be written) makes room before it takes another entry.
  if (l.all_count >= core::kAllLast) keep_newest_all_entries(l);
  l.all_count = std::max(l.all_count, 0) + 1;
  text::fit_into(l.all[at(l.all_count)], record, core::beacon_record::kWidth);
  if (l.all_count < core::kAllLast) return;
  // The log writer keeps the newest entries after writing the rest out.
  files::write_beacon_log(station);
}

void new_entry_announcement(core::Station& station) {
  if (!station.settings.cw) return;
  const core::StationLists& l = station.lists;
  const std::string& newest = l.all[at(std::clamp(l.all_count, 0, core::kAllLast))];
  show_on_bottom_row(station, newest, kPacketColumn);
  tnc::morse_announce(station, "de " + text::trim_right(newest));
}

}  // namespace loxe::reception
