// Operations of subsystems that are not built yet. Each does nothing, so that start-up and the main
// loop around it already run in their final order; each moves to its own module when its subsystem
// is built.
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "reception/intake.hpp"
#include "reception/position_store.hpp"
#include "sensors/sensors.hpp"
#include "ui/first_run.hpp"

namespace loxe {

void ui::first_run_setup(core::Station&) {}
void map::load_map_list(core::Station&) {}
void map::select_map_and_draw(core::Station&) {}
void map::load_station(core::Station&) {}
void map::plot_station(core::Station&) {}
void reception::packet_intake(core::Station&) {}
void reception::immediate_position_store(core::Station&) {}
void reception::deferred_position_store(core::Station&) {}
void sensors::satnav_line(core::Station&, const std::string&) {}
void sensors::gps_read_port(core::Station&) {}
void sensors::weather_station_read(core::Station&) {}
void sensors::df_read(core::Station&) {}

}  // namespace loxe
