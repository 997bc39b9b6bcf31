// Fuzzing the map list and map file readers and the drawing of what they read: the input is taken
// as the map list and as the map file at once, then the view it gives is chosen, shown with its
// borders and drawn. Any input must end in a picture (or the stop for a missing map), never in a
// crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "map/map_draw.hpp"
#include "map/map_list.hpp"
#include "map/projection.hpp"
#include "support/fake_platform.hpp"

namespace {

void run_one(const std::string& text, bool lines_200) {
  // One station directory for the whole run; a fresh station and screen for every input.
  static loxe::testing::FakePlatform fake;
  fake.dir.write("MAPLIST.lox", text);
  fake.dir.write("MAPS/F.MAP", text);
  fake.display.set_mode(lines_200 ? loxe::platform::DisplayMode::cga_640x200x16 : loxe::platform::DisplayMode::ega_640x350x16);
  loxe::core::Station station(fake.platform);
  loxe::files::install_error_trap(station);
  station.run.vertical_scale = lines_200 ? 0.5714286 : 1;
  station.run.map_half_height = lines_200 ? 100 : 175;
  try {
    loxe::map::load_map_list(station);
    loxe::map::choose_current_map(station);
    loxe::map::update_projection(station);
    station.view.borders_mode = true;
    loxe::map::draw_map_borders(station);
    // Whatever entry the view chose, it names the input as a map file.
    station.view.map_list[static_cast<std::size_t>(station.view.current_map)].name = "F.MAP       ";
    loxe::map::show_map(station);
    station.view.features.dimmed = true;
    loxe::map::draw_map(station);
  } catch (const loxe::files::FatalStop&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  run_one(text, (data[0] & 1) != 0);
  return 0;
}
