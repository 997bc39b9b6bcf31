// Operations of subsystems that are not built yet. Each does nothing, so that start-up and the main
// loop around it already run in their final order; each moves to its own module when its subsystem
// is built.
#include "sensors/sensors.hpp"

namespace loxe {

void sensors::satnav_line(core::Station&, const std::string&) {}
void sensors::gps_read_port(core::Station&) {}
void sensors::weather_station_read(core::Station&) {}
void sensors::df_read(core::Station&) {}

}  // namespace loxe
