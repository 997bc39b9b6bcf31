// The one cursor placement on a station.
#include "map/cursor_placement.hpp"

#include "console/hooked_display.hpp"
#include "core/station.hpp"
#include "map/grid_squares.hpp"
#include "map/plotting.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"

namespace loxe::map {

// Loads the current station, then moves the view's cursor before anything is drawn, because both
// cursor_readout and the ring take their place from that cursor.
void put_cursor_on_station(core::Station& station) {
  ui::UiState& ui = station.ui;
  MapView& view = station.view;
  load_station(station, ui.current_station);
  const PlottedStation& p = station.plotted;
  // Only zero in both counts as no position; latitude 0 with longitude 75 still moves the cursor
  // there.
  if (p.latitude != 0 || p.longitude != 0) {
    view.cursor_latitude = p.latitude;
    view.cursor_longitude = p.longitude;
  } else {
    view.cursor_latitude = view.centre_latitude;
    view.cursor_longitude = view.centre_longitude;
  }
  cursor_readout(station);
  // Tested first, so a hooked station gets 14 even while the selection is "_".
  if (ui.hooked) {
    ui.ring_colour = 14;
  } else if (station.plotted.symbol_selection == "_") {
    ui.ring_colour = 9;
  } else {
    ui.ring_colour = 10;
  }
  // Must come before ring_x and ring_y change, since the old ring is erased at its stored centre.
  erase_ring(station);
  ui.ring_x = to_pixel(longitude_to_x(station, view.cursor_longitude));
  ui.ring_y = to_pixel(latitude_to_y(station, view.cursor_latitude));
  station.display().circle(ui.ring_x, ui.ring_y, kStationRingRadius, ui.ring_colour);
  ui.ring_drawn = true;
  console::show_hooked(station);
}

// Overdraws the ring in colour 0 with the same radius; once ring_drawn is false, a repeated call
// draws nothing.
void erase_ring(core::Station& station) {
  ui::UiState& ui = station.ui;
  if (ui.ring_drawn) station.display().circle(ui.ring_x, ui.ring_y, kStationRingRadius, 0);
  ui.ring_drawn = false;
}

}  // namespace loxe::map
