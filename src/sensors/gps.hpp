#pragma once
// GPS input: NMEA sentences from the own receiver (on the sensor port or sharing the TNC port) and
// NMEA sentences heard inside packets, decoded into position records; SATNAV receiver lines.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// One NMEA sentence whose "$" stands at `offset` + 1, decoded by its type (GGA, GLL, RMC, VTG) into
// a fix for the station whose record starts with `record_prefix` (callsign and blank, 10
// characters). The caller clears the RMC-seen and fix-seen flags of the read.
void nmea_sentence(core::Station& station, const std::string& sentence, int offset, const std::string& record_prefix);
// Reads the own GPS on the sensor port for at most 3 seconds, or until an RMC has come.
void gps_read_port(core::Station& station);
// One NMEA sentence of the own GPS that arrived on the TNC port (single-port mode); `line` begins
// with the "$" (offset 0).
void gps_line_from_tnc_port(core::Station& station, const std::string& line);
// A VTG sentence: course and speed for the deferred fix of the station whose record starts with
// `record_prefix` (callsign and blank, 10 characters). The sentence's "$" is at `offset` + 1.
void vtg_sentence(core::Station& station, const std::string& sentence, int offset, const std::string& record_prefix);
// The information field of the current packet is an NMEA sentence ("$" right after the separator):
// decoded for the sender, whose callsign field is the record prefix. The packet label may become
// "LOR:" for a LORAN-C fix.
void nmea_in_packet(core::Station& station);
// An information field that is a GGA body without its "$GPGGA," header gets the header inserted:
// the current packet's line, information, length and data type ("$") are rewritten together.
void bare_gga_repair(core::Station& station);
// One line of a SATNAV receiver: a LAT or LON line keeps its part of the fix, a SPEED line makes
// the own record from the last of them.
void satnav_line(core::Station& station, const std::string& line);

}  // namespace loxe::sensors
