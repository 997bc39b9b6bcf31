#pragma once
// The sensor subsystem's state: what the readers of the GPS, the weather station and the DF unit
// keep from one reading to the next: the parts of the fix built from an NMEA sentence, the SATNAV
// fix parts, the rain history and the temporary beam heading.

#include <array>
#include <string>

namespace loxe::sensors {

// The counter values that turn the U-II rain counter into the rain of the last hour and day.
struct RainHistory {
  bool initialised = false;
  std::array<int, 6> ten_minute{};  // the counter at the end of each ten-minute slot of the hour
  int current_slot = 0;             // 0-5
  std::array<int, 24> hourly{};     // the counter at the end of each hour of the day
  int current_hour = 0;             // 0-23
};

struct GpsState {
  // The parts of the fix being built.
  std::string time_stamp;          // "z" + DDHHMM, or "*******"
  std::string latitude_longitude;  // "/DDMM.mmN/DDDMM.mmW"
  std::string symbol = "/";
  std::string course_speed;  // CCC/SSS, or "GGA/NUL" and its kin
  std::string altitude;      // "'" + altitude + " Altitude", kept from one GGA to the next
  std::string fix_comment;
  bool rmc_seen = false;  // a read ends once an RMC (or a VTG after a fix) has come
  bool fix_seen = false;
  // SATNAV receivers send latitude and longitude on lines of their own; a SPEED line completes
  // the fix from the last of each.
  std::string satnav_latitude = "/0000.00N";
  std::string satnav_longitude = "/00000.00W";
};

struct SensorsState {
  RainHistory rain;  // the own weather station's rain gauge
  GpsState gps;
  // When a temporary beam heading was set (seconds of day); 0 when none is waiting to be cancelled.
  double beam_heading_time = 0;
};

}  // namespace loxe::sensors
