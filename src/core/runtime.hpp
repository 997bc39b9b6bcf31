#pragma once
// The run-time state of start-up and the main loop: fixed values, the display kind, the timers that
// the loop polls, the configuration file name and the own station's identity.

#include <array>
#include <string>

namespace loxe::core {

inline constexpr const char* kVersionText = "5.03";

struct MapPoint {
  double latitude = 0;
  double longitude = 0;
  double range = 0;
};

struct Runtime {
  std::string version = kVersionText;
  std::string display_kind = "EGA";  // "EGA" or "CGA"
  double vertical_scale = 1;         // 1 on EGA, 0.5714286 on the 200-line modes
  int map_half_height = 175;
  bool monochrome = false;
  std::string configuration_extension = "LOX";
  std::string configuration_file = "\\CFIG501.LOX";
  std::string attachment_mode = "TNC";
  std::string map_list_file = "MAPLIST.lox";
  std::string own_callsign;

  double last_periodic_run = 0;
  double pending_store_time = 0;
  double gps_rest_time = 0;
  double gps_side_switch_time = 0;
  double sensor_read_time = 0;
  int modem_register = 1020;  // 1020 for COM1, 764 for COM2
  int query_countdown = 0;
  double position_due = 0;       // next own-position transmission
  double position_interval = 30;  // current interval of the own-position report, seconds
  double beacon_due = 0;         // next status/beacon transmission
  double beacon_interval = 120;   // current interval of the beacon text, seconds
  std::string loaded_positions_label = "Default Positions";
  // The window was closed while a loop of its own read the keys (a track replay): that loop ended,
  // and the key dispatcher takes the close next, as if it had come to it.
  bool window_close_pending = false;
};

// The clock fields made every periodic tick.
struct TimeFields {
  std::string ddhhmm = "000000";
  std::string ddhhmm_blank = "000000 ";
  std::string time_stamp = "@000000";  // "@" or "z" followed by DDHHMM
  int day = 0, hour = 0, minute = 0;
};

}  // namespace loxe::core
