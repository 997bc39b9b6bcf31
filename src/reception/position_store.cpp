// Storing positions: the pending record through the position filter into the P-list and the track
// memory, then onto the list screen or the map, where a tracked station that leaves the view takes
// the map with it; the deferred GPS fix and the course and speed merged into it.
#include "reception/position_store.hpp"

#include <cmath>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "console/list_row.hpp"
#include "core/station.hpp"
#include "files/track_history.hpp"
#include "map/cursor_placement.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "reception/position_decode.hpp"

namespace loxe::reception {

namespace {

namespace pos = core::position_record;

// A GPS fix waits this long for the course and speed that may follow it.
constexpr double kCourseSpeedWaitSeconds = 3;

// The follow rule: map range units per degree of latitude, and how far from the centre a tracked
// station may go (of the half width, of the half height) and where it is put back (of that limit,
// on the other side of the centre).
constexpr double kRangePerDegree = 75;
constexpr double kLatitudeShare = 0.7;
constexpr double kPutBackShare = 0.8;

double sign_of(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The centre cosine of the last map choice; a view centred on a pole would make it 0.
double centre_cosine(const core::Station& station) {
  constexpr double kSmallest = 1e-6;
  const double c = station.view.projection.centre_cosine;
  return std::isnan(c) || std::fabs(c) < kSmallest ? kSmallest : c;
}

// Moves the map centre when the tracked station, just loaded for plotting, has left the part of the
// view it is kept in; answers whether it moved.
bool follow_tracked_station(core::Station& station, int index) {
  if (index != station.lists.tracked_station) return false;
  map::MapView& view = station.view;
  const map::PlottedStation& p = station.plotted;
  const double longitude_limit = view.range / (kRangePerDegree * centre_cosine(station));
  const double latitude_limit = kLatitudeShare * view.range / kRangePerDegree;
  const double d_longitude = view.centre_longitude - p.longitude;
  const double d_latitude = view.centre_latitude - p.latitude;
  if (std::fabs(d_longitude) > longitude_limit) {
    view.centre_latitude = p.latitude;
    view.centre_longitude = p.longitude - kPutBackShare * longitude_limit * sign_of(d_longitude);
    return true;
  }
  if (std::fabs(d_latitude) > latitude_limit) {
    view.centre_longitude = p.longitude;
    view.centre_latitude = p.latitude - kPutBackShare * latitude_limit * sign_of(d_latitude);
    return true;
  }
  return false;
}

// The map cursor goes onto the station, unhooked, placed as every other placement places it.
void put_cursor_on_station(core::Station& station, int index) {
  ui::UiState& ui = station.ui;
  ui.hooked = false;
  ui.hooked_index = -1;
  ui.current_station = index;
  map::put_cursor_on_station(station);
}

// The freshly stored entry on the screen being shown.
void show_stored_position(core::Station& station, int index) {
  if (station.ui.current_screen != "MAP") {
    console::list_row_update(station, station.lists.p_list[static_cast<std::size_t>(index)], console::RowKind::position,
                          station.ui.first_shown_index);
    return;
  }
  // Drawn over the picture as it stands; nothing is erased.
  map::load_station(station, index);
  if (follow_tracked_station(station, index)) {
    map::select_map_and_draw(station);
    put_cursor_on_station(station, index);
    // The new map has plotted every station; the stored one is loaded again to be drawn last.
    map::load_station(station, index);
  }
  map::plot_station(station);
}

// The pending record into the current entry, through the position filter or with the moved result
// left by the caller.
void store_pending(core::Station& station, bool filtered) {
  station.run.pending_store_time = 0;
  const int index = station.lists.p_index;
  if (index < 0 || index > core::kPListLast) return;
  // Nothing on the way to the lists changes the pending record, so a record of the full width is
  // stored from where it is; any other is fitted first.
  const std::string& pending = station.reception.pending_position_record;
  const std::string fitted = pending.size() == pos::kWidth ? std::string() : text::fit(pending, pos::kWidth);
  const std::string_view record = pending.size() == pos::kWidth ? std::string_view(pending) : std::string_view(fitted);
  if (filtered) {
    store_position(station, record);
  } else {
    store_position_unfiltered(station, record);
  }
  show_stored_position(station, index);
}

}  // namespace

bool store_position(core::Station& station, std::string_view record) {
  core::StationLists& l = station.lists;
  if (l.p_index < 0 || l.p_index > core::kPListLast) return false;
  core::position_filter(l, record, station.settings.fine_filter);
  store_position_unfiltered(station, record);
  return l.position_moved;
}

void store_position_unfiltered(core::Station& station, std::string_view record) {
  core::StationLists& l = station.lists;
  if (l.p_index < 0 || l.p_index > core::kPListLast) return;
  text::fit_into(l.p_list[static_cast<std::size_t>(l.p_index)], record, pos::kWidth);
  if (l.position_moved) files::append_to_track_memory(station, record);
}

void immediate_position_store(core::Station& station) { store_pending(station, true); }

void store_without_filter(core::Station& station) { store_pending(station, false); }

void deferred_position_store(core::Station& station) {
  Reception& r = station.reception;
  station.lists.p_index = r.deferred_index;
  r.pending_position_record = r.deferred_position_record;
  immediate_position_store(station);
}

bool merge_course_speed(core::Station& station, std::string_view callsign, std::string_view course_speed) {
  const int index = core::find_in_p_list(station.lists, callsign);
  return index >= 0 && merge_course_speed_at(station, index, course_speed);
}

bool fix_awaits_course_speed(core::Station& station, int index) {
  const double waiting = station.run.pending_store_time;
  if (waiting == 0 || std::fabs(station.now() - waiting) > kCourseSpeedWaitSeconds) return false;
  return station.reception.deferred_index == index;
}

bool merge_course_speed_at(core::Station& station, int index, std::string_view course_speed) {
  if (!fix_awaits_course_speed(station, index)) return false;
  Reception& r = station.reception;
  core::set_field(r.deferred_position_record, pos::kCourseSpeed, course_speed);
  deferred_position_store(station);
  return true;
}

}  // namespace loxe::reception
