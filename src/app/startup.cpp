// Start-up, the loop preamble and the main loop.
#include "app/startup.hpp"

#include <cmath>
#include <utility>

#include "text/basic_text.hpp"
#include "core/configuration.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "files/error_trap.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "reception/intake.hpp"
#include "reception/position_store.hpp"
#include "sensors/direction_finding.hpp"
#include "sensors/gps.hpp"
#include "sensors/sensor_port.hpp"
#include "sensors/weather.hpp"
#include "tnc/periodic.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/tnc_init.hpp"
#include "ui/dispatch.hpp"
#include "ui/first_run.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::app {

using core::LoopSteps;
using core::Runtime;
using core::Settings;

namespace {

// A step a test has put its own operation into runs that; every other runs the real one, called
// directly (the loop passes through its steps hundreds of thousands of times a second in a replay).
template <typename Step, typename Real, typename... Arguments>
auto run_step(const Step& step, const Real& real, Station& station, Arguments&&... arguments) {
  // An empty step tests false and falls through to the real function. Only one side of the
  // conditional is evaluated, so the arguments are forwarded once.
  return step ? step(station, std::forward<Arguments>(arguments)...) : real(station, std::forward<Arguments>(arguments)...);
}

// The own station drawn on the map after the satellite navigator has moved it.
void plot_own_station(Station& station) {
  // sensor_step sets lists.p_index to 0 just before this runs.
  map::load_station(station);
  map::plot_station(station);
}

constexpr double kPeriodicSeconds = 5;
constexpr double kDeferredStoreSeconds = 1;
constexpr double kGpsSideSeconds = 2;
// The waiting counts are compared with ">", so 9 means that packet intake starts at a count of 10.
constexpr int kTncThreshold = 9;
constexpr int kSatnavThreshold = 32;
constexpr int kGpsThreshold = 40;
constexpr int kSensorThreshold = 1;
constexpr double kLoopIdleSeconds = 0.05;
constexpr int kComOneRegister = 1020;
constexpr int kComTwoRegister = 764;

// Tries EGA first and falls back to CGA. The scale and half height are set before each mode
// change, and the frames drawn later are scaled by them.
void choose_display_mode(Station& station) {
  Runtime& run = station.run;
  platform::Display& display = station.display();
  run.display_kind = "EGA";
  run.map_half_height = 175;
  run.vertical_scale = 1;
  files::arm_trap(station, files::ArmedTrap::display_1);
  display.set_mode(platform::DisplayMode::ega_640x350x16);
  // display_kind was set to "EGA" above, so this holds only if arming the trap or setting the mode
  // has changed it in between.
  if (run.display_kind == "CGA") {
    run.map_half_height = 100;
    // 200 / 350, which fits the 350-line layout into 200 lines: bottom pixel row 349 becomes 199.4
    // and is rounded to 199.
    run.vertical_scale = 0.5714286;
    files::arm_trap(station, files::ArmedTrap::display_2);
    display.set_mode(platform::DisplayMode::cga_640x200x16);
    if (run.monochrome) display.set_mode(platform::DisplayMode::cga_640x200x2);
  }
}

// Joins name, speed and kPortOptions with nothing added between name and speed, so the port name
// must bring its own separator. The caller owns the opened port.
std::unique_ptr<platform::SerialPort> open_channel(Station& station, const std::string& port_name,
                                                   const std::string& baud, int record_size) {
  return station.platform.serial->open(port_name + baud + kPortOptions, record_size);
}

// At 14 pixel rows to a text row, pixel rows 308 to 335 put one frame round both lines.
void show_map_defaulted_notice(Station& station) {
  console::print_at(station, 23, 1, kMapDefaultedLine1);
  console::print_at(station, 24, 1, kMapDefaultedLine2);
  console::frame_pixel_rows(station, 22 * 14, 24 * 14 - 1, 14);
}

// Seconds between two seconds-of-day values, as an absolute difference (so a timer also fires once
// around midnight, when the clock starts again at 0).
double since(double now, double then) { return std::fabs(now - then); }

// Shares the TNC's port between two sides, with bit 0 of the modem control as the state. While it
// is set, the refresh interval runs from gps_rest_time, then the bit is cleared; kGpsSideSeconds
// later it is set again. At a refresh of 30 seconds a full turn takes a little over 32.
void single_port_switching(Station& station) {
  if (!station.link.tnc) return;
  platform::SerialPort& port = *station.link.tnc;
  const int m = port.modem_control();
  const double now = station.now();
  if ((m & 1) != 0) {
    if (since(now, station.run.gps_rest_time) > station.settings.sensor_refresh_seconds) {
      console::print_at(station, 1, 60, " Toggling for NMEA...");
      // Columns 60 to 80 are pixels 472 to 639. The bottom edge is pixel row 13 at scale 1 and row
      // 7 on the 200-line screen.
      station.display().rectangle(59 * 8, 0, 80 * 8 - 1, static_cast<int>(std::lround(14 * station.run.vertical_scale)) - 1, 10);
      // Clears bit 0 and keeps bits 1 to 7, so 3 becomes 2; the next pass then takes the other
      // branch.
      port.set_modem_control(m & 254);
      station.run.gps_side_switch_time = now;
    }
  } else if (since(now, station.run.gps_side_switch_time) > kGpsSideSeconds) {
    port.set_modem_control(m | 3);
    station.run.gps_rest_time = now;
  }
}

// Serves one source a pass, in the order satnav, gps, hsp, then weather or df. A source further
// down gets no turn while an earlier setting is on.
void sensor_step(Station& station) {
  const Settings& s = station.settings;
  platform::SerialPort* sensor = station.link.sensor.get();
  // Without an open sensor port the count is 0, which passes none of the thresholds, so no read
  // below is reached.
  const auto waiting = [&] { return sensor != nullptr ? sensor->waiting() : 0; };
  const double now = station.now();
  if (s.satnav) {
    if (waiting() > kSatnavThreshold) {
      // One line, up to a carriage return; what follows it stays waiting on the port for the next
      // pass, where it is counted, so lines cannot pile up unread behind the count.
      const std::optional<std::string> line = sensors::sensor_read_line(station);
      if (!line) return;
      run_step(station.loop_steps.satnav_line, sensors::satnav_line, station, *line);
      // Entry 0 is the own station, the same entry loop_preamble takes the callsign from.
      station.lists.p_index = 0;
      run_step(station.loop_steps.plot_own_station, plot_own_station, station);
    }
  } else if (s.gps) {
    if (waiting() > kGpsThreshold && since(now, station.run.gps_rest_time) > s.sensor_refresh_seconds) {
      run_step(station.loop_steps.gps_read_port, sensors::gps_read_port, station);
    }
  } else if (s.hsp) {
    single_port_switching(station);
  } else if (s.weather || s.df != 0) {
    if (waiting() > kSensorThreshold && since(now, station.run.sensor_read_time) > s.sensor_refresh_seconds) {
      // Stamped before the read, so a read that brings nothing still waits a full refresh interval
      // before the next try.
      station.run.sensor_read_time = now;
      // Weather goes first: with both settings on, the direction finder is not read.
      if (s.weather) {
        run_step(station.loop_steps.wx_read_station, sensors::wx_read_station, station);
      } else {
        run_step(station.loop_steps.df_read_unit, sensors::df_read_unit, station);
      }
      station.lists.p_index = 0;
      // Taken after the read and before the store, so the pending record holds what entry 0
      // contains once the sensor has been read.
      station.reception.pending_position_record = text::trim_right(station.lists.p_list[0]);
      run_step(station.loop_steps.immediate_position_store, reception::immediate_position_store, station);
    }
  }
}

}  // namespace

// Each field gets the same function that run_step falls back on, so a filled table and an empty
// one run the same operations. plot_own_station is local to this file and can be named only here.
LoopSteps default_loop_steps() {
  LoopSteps steps;
  steps.read_configuration = core::read_configuration;
  steps.first_run_setup = ui::first_run_setup;
  steps.periodic_tick = tnc::periodic_tick;
  steps.deferred_position_store = reception::deferred_position_store;
  steps.packet_intake = reception::packet_intake;
  steps.dispatch_key = ui::dispatch_key;
  steps.satnav_line = sensors::satnav_line;
  steps.plot_own_station = plot_own_station;
  steps.gps_read_port = sensors::gps_read_port;
  steps.wx_read_station = sensors::wx_read_station;
  steps.df_read_unit = sensors::df_read_unit;
  steps.immediate_position_store = reception::immediate_position_store;
  return steps;
}


// Positions count from 1 and 0 means no slash. For "/ABCD" the slash is at 1, and the three
// characters from position 2 give "ABC".
std::string configuration_extension(const std::string& command_line) {
  const int slash = text::instr(command_line, "/");
  if (slash == 0) return "LOX";
  return text::mid(command_line, slash + 1, 3);
}

// Must run before loop_preamble, which relies on the display scale, the configuration file name,
// the time fields and the attachment mode set here.
void start_up(Station& station) {
  Runtime& run = station.run;
  platform::Display& display = station.display();
  // The lists were made at their full sizes with the station; the map tables come with the map.
  display.clear();
  station.ui.current_screen = "OTHR";
  run.map_list_file = "MAPLIST.lox";

  choose_display_mode(station);
  // Replaces the display trap, which is armed only while the mode is being chosen.
  files::arm_trap(station, files::ArmedTrap::general);

  tnc::update_time_fields(station);
  console::print_at(station, 25, 1, kSuspendedBanner);

  // -1 stands for no station, because 0 is a real index, that of the own station.
  station.lists.alarm_station = -1;
  station.lists.tracked_station = -1;
  run.loaded_positions_label = "Default Positions";
  station.lists.heard_slot = 0;

  map::load_map_list(station);

  run.configuration_extension = configuration_extension(station.platform.command_line);
  // With no slash on the command line the name comes out as \CFIG501.LOX.
  run.configuration_file = "\\CFIG501." + run.configuration_extension;

  console::frame_pixel_rows(station, 24 * 14, 25 * 14 - 1, 11);

  run.attachment_mode = "TNC";
  station.errors.error_number = 0;
  display.locate(22, 3);
  // These defaults must come before loop_preamble reads the configuration; set later, they would
  // overwrite values read there.
  station.settings.sensor_refresh_seconds = 30;
  station.settings.gps_transmit_seconds = 600;
}

void loop_preamble(Station& station) {
  Runtime& run = station.run;
  Settings& s = station.settings;

  // The error number is how a failed read is reported. It is cleared first so that an error left
  // from start-up does not send the operator into first-run setup.
  station.errors.error_number = 0;
  run_step(station.loop_steps.read_configuration, core::read_configuration, station);
  if (station.errors.error_number != 0) {
    station.errors.error_number = 0;
    run_step(station.loop_steps.first_run_setup, ui::first_run_setup, station);
  }

  map::select_map_and_draw(station);
  station.ui.hooked_index = 0;
  station.display().locate(25, 1);

  // The callsign is the first 9 columns of the own record, without its trailing blanks.
  if (run.attachment_mode == "TNC") run.own_callsign = text::trim_right(text::left(station.lists.p_list[0], 9));

  // The callsign is fitted to 9 columns, so the time starts at column 11 however short the
  // callsign is. The whole entry is fitted to 120.
  station.lists.latest[0] = text::fit(text::fit(run.own_callsign, 9) + " " + station.time.ddhhmm + " " + station.time.time_stamp +
                                    "/LOXE " + run.version + " on line.",
                                120);

  // Saved after the first map is selected, so home is the view that map opened with.
  station.view.home_view = {station.view.centre_latitude, station.view.centre_longitude, station.view.range};

  if (s.tnc_port_in_use) {
    station.link.tnc = open_channel(station, s.tnc_port, s.tnc_baud, tnc::kTncRecordSize);
    // The fourth character is the port number: "COM2" gives "2". With another character the
    // register keeps its earlier value.
    const std::string fourth = text::mid(s.tnc_port, 4, 1);
    if (fourth == "1") run.modem_register = kComOneRegister;
    if (fourth == "2") run.modem_register = kComTwoRegister;
    tnc::tnc_initialise(station);
    run.query_countdown = 2;
  }

  // Overrides the configured speed, and must stand before the port is opened with it.
  if (s.satnav) s.sensor_baud = "600";
  // The hsp setting alone opens no sensor port, since it switches the TNC's port instead.
  if (s.gps || s.weather || s.df != 0 || s.satnav) {
    station.link.sensor = open_channel(station, s.sensor_port, s.sensor_baud, tnc::kSensorRecordSize);
  }

  run.position_due = station.now() + 2;
  run.beacon_due = station.now() + 2;
  // The first periodic tick comes one tick after start-up, when both reports are due.
  run.last_periodic_run = station.now();

  tnc::tnc_flush(station);

  if (run.display_kind == "EGA") station.display().set_text_colour(15, 0);

  if (station.ui.set_position_mode) {
    show_map_defaulted_notice(station);
  } else {
    console::show_status_line(station);
  }
  station.errors.file_name_in_use = "COMM";
}

bool main_loop_pass(Station& station) {
  // Cleared on each pass, so an error from one pass is not taken for one in the next.
  station.errors.error_number = 0;

  if (since(station.now(), station.run.last_periodic_run) > kPeriodicSeconds) run_step(station.loop_steps.periodic_tick, tnc::periodic_tick, station);

  // A pending time of 0 means no store is waiting.
  if (station.run.pending_store_time != 0 &&
      station.now() - station.run.pending_store_time > kDeferredStoreSeconds) {
    run_step(station.loop_steps.deferred_position_store, reception::deferred_position_store, station);
  }

  if (station.settings.tnc_port_in_use) tnc::reinitialise_returned_tnc(station);
  // Waiting input is left on the port unless the station is attached in "TNC" mode.
  if (station.settings.tnc_port_in_use && station.link.tnc && station.link.tnc->waiting() > kTncThreshold &&
      station.run.attachment_mode == "TNC") {
    run_step(station.loop_steps.packet_intake, reception::packet_intake, station);
  }

  // The result is held until the sensors have had their turn, so a handled key does not skip them.
  const bool key = run_step(station.loop_steps.dispatch_key, ui::dispatch_key, station);

  sensor_step(station);
  return key;
}

void run_station(Station& station) {
  start_up(station);
  loop_preamble(station);
  for (;;) {
    // A pass that handled a key goes on at once, so keys typed ahead keep their pace; otherwise the
    // loop waits for input or the next timer.
    if (!main_loop_pass(station)) station.platform.idle(kLoopIdleSeconds);
  }
}

}  // namespace loxe::app
