#pragma once
// Reading the sensor port: GPS and SATNAV receivers, weather stations and DF units.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {
// A SATNAV receiver's line updates the own record.
void satnav_line(core::Station& station, const std::string& line);
// Reads NMEA sentences from the sensor port.
void gps_read_port(core::Station& station);
// A weather station's record updates the own record.
void weather_station_read(core::Station& station);
// A DF unit's bearing updates the own record.
void df_read(core::Station& station);
}  // namespace loxe::sensors
