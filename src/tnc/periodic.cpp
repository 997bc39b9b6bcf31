// The periodic tick: the clock fields, the hourly heard slot and its companions, the station alarm,
// the screen saver, the time line and the transmit schedule, the queries, and the acknowledgement
// left to be repeated.
#include "tnc/periodic.hpp"

#include <cmath>

#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "map/cursor_placement.hpp"
#include "text/basic_text.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"

namespace loxe::tnc {

namespace {

constexpr int kAlarmTones = 10;
constexpr double kAlarmToneHz = 2000;
constexpr double kAlarmToneTicks = 1;
constexpr double kAlarmPauseSeconds = 0.1;
constexpr double kScreenSaverSeconds = 300;
constexpr double kDelayedAckSeconds = 20;
constexpr int kLastMailLine = 23;
// The mail line of an hour without traffic has "*" here ("TIME*TICK:").
constexpr int kTickMarkColumn = 5;
// An operator's temporary beam heading is given up at the first new hour after this long.
constexpr double kBeamHeadingSeconds = 10800;

void sound_alarm(core::Station& station) {
  core::StationLists& lists = station.lists;
  for (int i = 0; i < kAlarmTones; ++i) {
    station.platform.speaker->tone(kAlarmToneHz, kAlarmToneTicks);
    pause_seconds(station, kAlarmPauseSeconds);
  }
  if (station.ui.current_station != lists.alarm_station && lists.alarm_station >= 0 &&
      lists.alarm_station <= lists.p_count) {
    station.ui.current_station = lists.alarm_station;
    map::put_cursor_on_station(station);
  }
}

void time_tick_mail_line(core::Station& station) {
  core::StationLists& lists = station.lists;
  auto tick_line = [&](int index) {
    return index >= 0 && index <= core::kMailLineLast && text::mid(lists.mail_lines[static_cast<std::size_t>(index)], kTickMarkColumn, 1) == "*";
  };
  if (lists.mail_line > 0) {
    // A run of idle hours keeps overwriting its last tick line.
    if (!(tick_line(lists.mail_line) && tick_line(lists.mail_line - 1))) ++lists.mail_line;
  } else {
    lists.mail_line = 1;
  }
  if (lists.mail_line > kLastMailLine) lists.mail_line = 1;
  lists.mail_lines[static_cast<std::size_t>(lists.mail_line)] = text::fit(
      "TIME*TICK:" + station.clock().date_text() + " " + station.clock().time_text(), core::mail_line::kWidth);
}

}  // namespace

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

void hourly_tick(core::Station& station) {
  core::advance_heard_slot(station.lists, station.time.hour);
  double& beam_heading_time = station.sensors.beam_heading_time;
  if (beam_heading_time != 0 && std::fabs(station.now() - beam_heading_time) > kBeamHeadingSeconds) {
    std::string& own = station.lists.p_list[0];
    own = text::fit(own, core::position_record::kWidth);
    core::set_field(own, core::position_record::kWholeComment, "Beam heading canceled after 3 hours");
    beam_heading_time = 0;
  }
  time_tick_mail_line(station);
}

void periodic_tick(core::Station& station) {
  station.run.last_periodic_run = station.now();
  update_time_fields(station);
  if (station.time.hour != station.lists.heard[static_cast<std::size_t>(station.lists.heard_slot)][0]) {
    hourly_tick(station);
  }
  if (station.lists.alarm) sound_alarm(station);
  if (station.settings.screen_saver && std::fabs(station.now() - station.ui.last_key_time) > kScreenSaverSeconds) {
    station.display().clear();
    console::print_at(station, 1, 1, "ScrnSaved...");
  }
  show_time_line(station);
  transmit_dispatch(station, false);

  core::Runtime& run = station.run;
  if (run.query_countdown > 0 && station.settings.transmit) {
    show_sending(station);
    tnc_send_line(station, "?LOXE?");
    --run.query_countdown;
  }
  band_factor(station);

  Schedule& schedule = station.schedule;
  // The repeat of an acknowledgement goes out whatever the transmit setting.
  if (!schedule.delayed_ack.empty() && std::fabs(station.now() - schedule.delayed_ack_time) > kDelayedAckSeconds) {
    tnc_send_line(station, schedule.delayed_ack);
    schedule.delayed_ack.clear();
  }
}

}  // namespace loxe::tnc
