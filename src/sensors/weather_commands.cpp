// Placeholders until the weather subsystem fills them: "N" finds no weather station and the WX menu
// items do nothing.
#include "sensors/weather_commands.hpp"

namespace loxe::sensors {

int wx_next_station(core::Station&, int) { return -1; }
void wx_show_line(core::Station&, int) {}
void wx_manual_entry(core::Station&) {}
void nws_load_sites(core::Station&) {}
void nws_load_data(core::Station&) {}

}  // namespace loxe::sensors
