// The status line (row 24) and the settings line (row 23).
#include "console/status_line.hpp"

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "console/screen.hpp"

namespace loxe::console {

namespace {

const char* choose(bool on, const char* when_on, const char* when_off) { return on ? when_on : when_off; }

// Every variant is six characters wide, so the fields after it keep their columns. With both hsp
// and gps on, the row starts with "| GPS ".
std::string input_field(const core::Settings& s) {
  // The last rule that applies wins.
  std::string field = s.weather ? "| wx  " : "| TNC ";
  if (s.df != 0) field = "| df  ";
  if (s.single_port) field = "| spm ";
  if (s.hsp) field = "| hsp ";
  if (s.gps) field = "| gps ";
  return text::to_upper(field);
}

}  // namespace

void show_status_line(core::Station& station) {
  core::Settings& s = station.settings;
  // This changes the setting itself, not just the display: transmit stays off until something else
  // sets it again.
  if (!s.tnc_port_in_use) s.transmit = false;
  std::string row = input_field(s);
  row += choose(s.transmit, "| XMT ", "| xmt ");
  row += choose(s.uplinks, "| UP ", "| up ");
  row += choose(s.dead_reckoning, "| DR ", "| dr ");
  row += choose(s.log, "| LOG ", "| log ");
  // Here the capitals mark the switch being off, the reverse of the fields before it; the same
  // holds for BCNS below.
  row += choose(s.fine_filter, "|filter", "| FLTR ");
  row += choose(s.other_packets, "| othr ", "| BCNS ");
  row += choose(s.cw, "| CW ", "| cw ");
  row += choose(s.hf, "| HF  ", "| VHF ");
  // The fixed width of 20 keeps the whole row at 75 characters.
  row += "| " + text::fit(s.unproto_path, 20);
  print_at(station, 24, 1, row);
  frame_pixel_rows(station, 23 * 14, 24 * 14 - 1, 14);
}

void show_settings_line(core::Station& station) {
  const core::Settings& s = station.settings;
  std::string row = choose(s.quiet, "beeps-off ", "BEEPS-ON  ");
  row += choose(s.dgps, "| DGPS-ON  ", "| dgps-off ");
  row += choose(s.screen_saver, "| SCREENSAVER-ON  ", "| ScreenSaver-off ");
  row += "| POSrate =" + text::print_number(s.sensor_refresh_seconds) + "/" +
         text::print_number(s.gps_transmit_seconds) + "  ";
  row += "| MYAlias=" + s.own_alias + " ";
  print_at(station, 23, 2, row);
  // Row 24 is redrawn too, so this call can also clear transmit.
  show_status_line(station);
  // Spans 307 to 322; the bottom edge lies on the status frame's top edge, 23 * 14 = 322.
  frame_pixel_rows(station, 22 * 14 - 1, 23 * 14, 14);
}

}  // namespace loxe::console
