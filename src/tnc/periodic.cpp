// The periodic tick and the clock fields it keeps.
#include "tnc/periodic.hpp"

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "tnc/serial_link.hpp"

namespace loxe::tnc {

void update_time_fields(core::Station& station) {
  const platform::LocalTime t = station.clock().now();
  core::TimeFields& f = station.time;
  f.day = t.day;
  f.hour = t.hour;
  f.minute = t.minute;
  f.ddhhmm = text::ddhhmm(t.day, t.hour, t.minute);
  f.ddhhmm_blank = f.ddhhmm + " ";
  f.time_stamp = (station.settings.utc_offset_hours != 0 ? "@" : "z") + f.ddhhmm;
}

void hourly_tick(core::Station& station) { core::advance_heard_slot(station.lists, station.time.hour); }

void periodic_tick(core::Station& station) {
  station.run.last_periodic_run = station.now();
  update_time_fields(station);
  if (station.time.hour != station.lists.heard[static_cast<std::size_t>(station.lists.heard_slot)][0]) {
    hourly_tick(station);
  }
  // The alarm, the screen saver, the time line and the transmit schedule come with the scheduler.
  band_factor(station);
}

}  // namespace loxe::tnc
