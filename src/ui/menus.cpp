// The menus of the command keys. Each one shows its line with menu_prompt, tests the answer against
// its keys and runs the item; an answer that is no item does nothing. Unless an item says otherwise
// the menu ends with the last command key cleared, so the key does not count again.
#include "ui/menus.hpp"

#include <string>

#include "core/station.hpp"
#include "text/basic_text.hpp"
#include "core/station_lists.hpp"
#include "files/backup.hpp"
#include "files/track_history.hpp"
#include "map/grid.hpp"
#include "map/grid_squares.hpp"
#include "map/map_draw.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "map/replay.hpp"
#include "map/symbols.hpp"
#include "platform/display.hpp"
#include "sensors/direction_finding.hpp"
#include "sensors/weather_commands.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/terminal.hpp"
#include "tnc/tnc_help.hpp"
#include "tnc/tnc_init.hpp"
#include "ui/first_run.hpp"
#include "ui/help_screens.hpp"
#include "ui/hooked.hpp"
#include "ui/list_screens.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::ui {

namespace {

// OPERATIONS Query: the number of position queries the scheduler sends.
constexpr int kQueryCount = 2;

// Clearing runs after the chosen item, so it also wipes a key that the item stored itself. A
// branch that must leave the key alone has to return before this call, as Append and Load do in
// file_menu.
void end_menu(core::Station& station) { station.ui.last_command_key.clear(); }

// Blanks go over all 80 columns, because the menu line stood on this row and not every item draws
// over it.
void blank_row_25(core::Station& station) { console::print_at(station, 25, 1, std::string(80, ' ')); }

// The graphics mode start-up chose: EGA, or on CGA the two-colour mode when the monochrome fallback
// was needed.
platform::DisplayMode graphics_mode(const core::Station& station) {
  // The monochrome flag counts for "CGA" alone; any other display kind gets the EGA mode whatever
  // the flag says.
  if (station.run.display_kind != "CGA") return platform::DisplayMode::ega_640x350x16;
  return station.run.monochrome ? platform::DisplayMode::cga_640x200x2 : platform::DisplayMode::cga_640x200x16;
}

void run_command_interpreter(core::Station& station) {
  platform::Shell* shell = station.platform.shell;
  // The null test comes first, so run_interactive is called only on a shell that exists. A missing
  // shell and a failed start share this branch, which leaves the display mode untouched.
  if (shell == nullptr || !shell->run_interactive()) {
    // Nothing ran: the screen stays as it is, and the operator is told why.
    const std::string why = shell != nullptr ? shell->failure() : "no command interpreter can be started here";
    console::print_at(station, 25, 1, text::fit(" DOS shell not started: " + why, 80));
    return;
  }
  // Reached only when a shell did run. The mode is set before the time line is drawn, so that the
  // line lands on the graphics screen.
  station.display().set_mode(graphics_mode(station));
  tnc::show_time_line(station);
}

}  // namespace

// The answer is one capital letter or empty, so at most one of the separate tests matches, and an
// empty answer falls straight through to end_menu.
void file_menu(core::Station& station) {
  const std::string answer =
      console::menu_prompt(station, "FILE CMDs: Append, DOS, Load, OrderLists, ReplayFile, Save, ZeroMem");
  if (answer == "A" || answer == "L") {
    // The load routine reads the answer to know whether to add or to replace; the keys stay.
    if (files::load_backup(station, answer)) show_latest_list(station);
    // This return skips end_menu, whether the load worked or failed; the LATEST list is shown only
    // after a load that worked.
    return;
  }
  if (answer == "D") run_command_interpreter(station);
  if (answer == "O") {
    core::reorder_lists(station);
    // show_latest_list chooses its form by the last command key: a ">" left there would bring up
    // the whole records, while "L" gives the rows of 80 characters. end_menu clears the key again
    // afterwards.
    station.ui.last_command_key = "L";
    show_latest_list(station);
  }
  if (answer == "R") files::choose_track_history_file(station);
  if (answer == "S") files::save_backup(station);
  if (answer == "Z") {
    // The lists are emptied first, so the LATEST screen drawn next no longer shows the old
    // entries.
    core::clear_all_lists(station);
    show_latest_list(station);
  }
  end_menu(station);
}

void helps_menu(core::Station& station) {
  const std::string answer = console::menu_prompt(station, "HELPs:  AEA, Digi, Help, Info, More, NEWusr, On-screen, Symbols");
  if (answer == "A") tnc::show_aea_help(station);
  if (answer == "D") {
    tnc::show_digi_help(station);
    console::show_status_line(station);
  }
  if (answer == "H") show_help(station);
  if (answer == "I") show_info(station);
  if (answer == "M") show_more_help(station);
  if (answer == "N") show_new_user_help(station);
  if (answer == "O") {
    // Set before the call, so a scroll value left from an earlier visit does not carry over.
    station.ui.help_scroll = 1;
    show_onscreen_help(station);
  }
  if (answer == "S") map::show_symbol_chart(station);
  end_menu(station);
}

// position_text and edit_mode carry the request to add_station and reposition_station, so both
// must be filled before either is called.
void input_position_menu(core::Station& station) {
  UiState& ui = station.ui;
  const std::string answer = console::menu_prompt(station, "INPUT POSITION:   AddOBJ,  EnterL/L,  FixMY-L/L");
  // Both ways out of this branch return before end_menu, so this menu does not clear the last
  // command key for AddOBJ.
  if (answer == "A") {
    // Only the map has a cursor to add at; the menu ends at once.
    if (ui.current_screen != "MAP") return;
    // At the cursor, even when a typed position was the last one kept.
    const map::PositionFields fields =
        map::degrees_to_position_text(station.view.cursor_latitude, station.view.cursor_longitude);
    ui.position_text = "/" + fields.latitude + "/" + fields.longitude;
    ui.edit_mode = "ADD";
    add_station(station);
    return;
  }
  if (answer == "F") {
    // Every cursor readout writes position_text too. Without this clearing, an old cursor position
    // could pass the length test below when the operator types nothing.
    ui.position_text.clear();
    type_position(station);
    // Only a text of the full width is taken; a shorter one leaves the own position as it is.
    if (static_cast<int>(ui.position_text.size()) == kPositionTextWidth) {
      // Entry 0 is the own station, so the typed position goes to it and not to the station that
      // was current before.
      ui.current_station = 0;
      ui.edit_mode = "FIX";
      reposition_station(station);
    }
  }
  if (answer == "E") {
    ui.position_text.clear();
    type_position(station);
    ui.edit_mode = "ADD";
    if (static_cast<int>(ui.position_text.size()) == kPositionTextWidth) add_station(station);
    // Emptied whether or not a station was added, so no scan code from the typing is left for
    // later key handling.
    ui.scan_code.clear();
  }
  end_menu(station);
}

void map_commands_menu(core::Station& station) {
  map::MapView& view = station.view;
  const std::string answer =
      console::menu_prompt(station, "MAP CMDS:  ALTmap, Bndrys, CAP, Features, GridSQ, RngRngs, SaveMap");
  if (answer == "B") {
    // The mode flips before the drawing call, which is made for both the on and the off state.
    view.borders_mode = !view.borders_mode;
    map::draw_map_borders(station);
  }
  if (answer == "C") map::draw_cap_grid(station);
  if (answer == "G") map::draw_grid_squares(station);
  if (answer == "F") {
    // select_features reports how much its change affects, so a change that touches only labels or
    // stations does not cost a redraw of the whole map.
    switch (map::select_features(station)) {
      case map::FeaturesRedraw::map_screen: map::select_map_and_draw(station); break;
      case map::FeaturesRedraw::stations: map::plot_all_stations(station); break;
      case map::FeaturesRedraw::labels: map::draw_map_labels(station); break;
      case map::FeaturesRedraw::nothing: break;
    }
  }
  if (answer == "R") map::show_range_bearing(station);
  if (answer == "A") {
    station.settings.show_all = true;
    // The swap keeps both maps: with A current and B alternative, the first ALTmap shows B and the
    // second shows A again.
    std::swap(view.current_map, view.alternative_map);
    map::show_map(station);
  }
  if (answer == "S") save_map(station);
  end_menu(station);
}

void save_map(core::Station& station) {
  const std::string answer = console::menu_prompt(station, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  // Only these four one-digit answers go on, which keeps the index below within 3 to 9: "7" gives
  // '7' - '0' = 7. An empty answer returns here and saves nothing.
  if (answer != "3" && answer != "5" && answer != "7" && answer != "9") return;
  const map::MapView& view = station.view;
  // The three values are copied, so moving the map later does not change the saved view.
  station.view.saved_views[static_cast<std::size_t>(answer[0] - '0')] = {view.centre_latitude, view.centre_longitude,
                                                                          view.range};
}

void operations_menu(core::Station& station) {
  const std::string answer =
      console::menu_prompt(station, "OPERATIONS:  BeamHdng, COMM, Ping, Query, ReplayTracks, UnprotoVIA");
  if (answer == "B") {
    sensors::beam_heading_own(station);
    map::cursor_readout(station);
  }
  if (answer == "P") tnc::send_ping(station);
  // Nothing is sent here; the scheduler works from this counter. Choosing Query again sets it back
  // to 2 and does not add to it.
  if (answer == "Q") station.run.query_countdown = kQueryCount;
  if (answer == "R") map::replay_tracks(station);
  if (answer == "C") tnc::sensor_terminal(station);
  if (answer == "U") tnc::tnc_change_path(station);
  blank_row_25(station);
  end_menu(station);
}

void controls_menu(core::Station& station) {
  core::Settings& s = station.settings;
  // Shown before the question, so the operator sees the present state before choosing a switch.
  console::show_status_line(station);
  const std::string answer =
      console::menu_prompt(station, "CONTROLS:   DR, Filter, HF, loG, OtherPkts, Uplinks, VHF, XmtON/off, cW");
  if (answer == "D") {
    // Flipped first, so the stations are plotted again under the new setting.
    s.dead_reckoning = !s.dead_reckoning;
    map::plot_all_stations(station);
  }
  if (answer == "F") {
    s.fine_filter = !s.fine_filter;
    show_positions_list(station);
  }
  if (answer == "G") s.log = !s.log;
  if (answer == "O") s.other_packets = !s.other_packets;
  if (answer == "U") {
    s.uplinks = !s.uplinks;
    console::show_status_line(station);
  }
  if (answer == "X") s.transmit = !s.transmit;
  if (answer == "W") s.cw = !s.cw;
  if (answer == "H") tnc::select_hf_band(station);
  if (answer == "V") tnc::select_vhf_band(station);
  // Drawn once more after the item, from the settings as they now stand.
  console::show_status_line(station);
  end_menu(station);
}

void wx_commands_menu(core::Station& station) {
  const std::string answer =
      console::menu_prompt(station, "WX commands:  EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites");
  if (answer == "G") sensors::nws_load_sites(station);
  if (answer == "L") sensors::nws_load_data(station);
  if (answer == "Q") {
    // The weather query goes out even while transmit is off.
    tnc::show_sending(station);
    tnc::tnc_send_line(station, "?WX?");
  }
  if (answer == "S") {
    console::prompt_row(station);
    station.display().print("Not yet implemented..");
  }
  if (answer == "E") {
    sensors::wx_manual_entry(station);
    sensors::wx_show_line(station, 0);
    // plot_station takes no index, so entry 0, the own station, must be loaded first.
    map::load_station(station, 0);
    map::plot_station(station);
  }
  end_menu(station);
}

std::string setup_menu(core::Station& station) {
  core::Settings& s = station.settings;
  std::string answer =
      console::menu_prompt(station, "SETUP:  Beeps, GPSoptns, InitTNC, POSrate, SAVEconfig, scrnsaVr, setWIDE");
  // The setting is the reverse of the menu word: quiet true means beeps off.
  if (answer == "B") s.quiet = !s.quiet;
  if (answer == "I") tnc::tnc_initialise(station);
  if (answer == "P") ask_posrate(station);
  if (answer == "V") s.screen_saver = !s.screen_saver;
  if (answer == "W") tnc::set_wide_alias(station);
  // The GPS key replaces the "G" that the caller would get. This line stays after the other tests:
  // "I" for InfoGGA would otherwise start the TNC initialisation as well.
  if (answer == "G") answer = gps_options_menu(station);
  blank_row_25(station);
  console::show_settings_line(station);
  end_menu(station);
  // SAVEconfig has no branch above; its "S" only travels back to the caller.
  return answer;
}

std::string gps_options_menu(core::Station& station) {
  core::Settings& s = station.settings;
  std::string answer = console::menu_prompt(station, "GPS OPTIONS:  DGPS, HSP, InfoGGA, SPM, Timesync");
  if (answer == "D") s.dgps = !s.dgps;
  if (answer == "I") s.info_gga = !s.info_gga;
  // Set and not flipped, so choosing Timesync twice still leaves the wait on.
  if (answer == "T") s.gps_time_wait = true;
  // Single-port mode is what lets the intake take NMEA sentences from the TNC port, and what the
  // configuration keeps.
  if (answer == "H") {
    s.hsp = true;
    s.single_port = true;
    s.nmea_on_tnc_port = true;
  }
  // The hsp switch is not touched, so SPM chosen after HSP leaves HSP on.
  if (answer == "S") {
    s.single_port = true;
    s.nmea_on_tnc_port = true;
    answer.clear();
  }
  return answer;
}

}  // namespace loxe::ui
