// Placeholders until the GPS decoder is built: the packet intake already calls them in their places.
#include "sensors/gps.hpp"

namespace loxe::sensors {

void gps_read_port(core::Station&) {}
void satnav_line(core::Station&, const std::string&) {}
void gps_line_from_tnc_port(core::Station&, const std::string&) {}
void vtg_sentence(core::Station&, const std::string&, int, const std::string&) {}
void nmea_in_packet(core::Station&) {}
void bare_gga_repair(core::Station&) {}

}  // namespace loxe::sensors
