#pragma once
// The operator's settings: what the configuration file keeps, what the menus toggle and what the
// status lines show. Flags are plain booleans here; the configuration file writes them as -1 / 0.

#include <string>

namespace loxe::core {

struct Settings {
  // Ports and attachments.
  std::string tnc_port = "COM1:";
  bool tnc_port_in_use = false;  // nothing is opened until a configuration says so
  std::string tnc_baud = "9600";
  bool aea = false;
  bool kam = false;  // asked by the first-run setup; lives only for the run
  bool satnav = false;
  std::string sensor_port = "NONE";
  std::string sensor_baud = "4800";
  bool gps = false;
  bool nmea_on_tnc_port = false;
  bool single_port = false;  // SPM or HSP
  bool hsp = false;          // GPS and TNC share one port
  bool weather = false;
  int df = 0;  // 0 none, 99 or -1 for the two unit types
  int rain_resolution = 0;
  double sensor_refresh_seconds = 30;
  double gps_transmit_seconds = 600;
  double utc_offset_hours = -5;
  std::string reserved_text;

  // Switches.
  bool fine_filter = false;
  bool other_packets = false;
  bool transmit = true;
  bool uplinks = true;
  bool dead_reckoning = true;
  bool log = true;
  bool show_all = true;
  bool cw = false;
  bool hf = false;
  bool quiet = false;  // no beeps (SETUP Beeps, the error tones)
  bool dgps = false;
  bool info_gga = false;
  bool gps_time_wait = false;  // GPS OPTIONS Timesync: the next GPS time sets the PC clock
  bool screen_saver = false;
  std::string unproto_path = "RELAY";
  std::string own_alias;
  double max_object_interval = 750;
};

}  // namespace loxe::core
