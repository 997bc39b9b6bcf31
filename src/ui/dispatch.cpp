// The key dispatcher: reading one key per pass, the ordinary and the extended key tables, the map
// cursor with its steps and its ring, hooking with Enter, "+" and "-", the view keys (zoom, page,
// home view, saved views, fit-all), NETCON, VIEW, grid-square mode, the quit, and the steps that
// follow every key.
#include "ui/dispatch.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "text/basic_text.hpp"
#include "console/hooked_display.hpp"
#include "core/configuration.hpp"
#include "ui/save_configuration.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "files/backup.hpp"
#include "map/cursor_placement.hpp"
#include "map/grid_squares.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"
#include "map/zoom_keys.hpp"
#include "platform/platform.hpp"
#include "reception/all_list.hpp"
#include "reception/messages.hpp"
#include "sensors/weather_commands.hpp"
#include "tnc/own_reports.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/terminal.hpp"
#include "tnc/tnc_help.hpp"
#include "tnc/tnc_init.hpp"
#include "ui/help_screens.hpp"
#include "ui/hooked.hpp"
#include "ui/list_screens.hpp"
#include "ui/menus.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::ui {

namespace {

// Keys closer together than this leave the three-row cursor readout for later.
constexpr double kReadoutDelaySeconds = 0.1;
// Enter hooks a station this close to the cursor, in degrees per mile of map range.
constexpr double kHookToleranceFactor = 0.0008;
// "G" never shows the tracked station at a wider range than this.
constexpr double kGoToRangeLimit = 32;
// The cursor keys stop at the poles and at the date line.
constexpr double kLargestLatitude = 90;
constexpr double kLargestLongitude = 180;
// A station further from the map centre than range / 38 in longitude or range / 55 in latitude is
// off the picture.
constexpr double kOffScreenLongitudeDivisor = 38;
constexpr double kOffScreenLatitudeDivisor = 55;

constexpr char kEnter = '\r';
constexpr char kTab = 9;
constexpr char kCtrlN = 14;

// Scan codes of the extended keys, as they arrive after upper-casing.
namespace scan {
constexpr char kIns = 0x52;
constexpr char kRight = 0x4D;
constexpr char kLeft = 0x4B;
constexpr char kUp = 0x48;
constexpr char kDown = 0x50;
constexpr char kEnd = 0x4F;
constexpr char kAltG = 0x22;
constexpr char kAltS = 0x1F;
constexpr char kF1 = 0x3B;
constexpr char kF3 = 0x3D;
constexpr char kF4 = 0x3E;
constexpr char kF9 = 0x43;
}  // namespace scan

const std::string kViewBanner = "**************  VIEW MODE IS ON   *   CANCEL WITH ANY OTHER SCREEN  ************";
const std::string kNetconBanner = "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";

bool is_list_screen(const std::string& screen) { return text::left(screen, 2) == "LS"; }

int scaled_row(const core::Station& station, int row_350) {
  return static_cast<int>(std::lround(row_350 * station.run.vertical_scale));
}

// Frames around the text rows of the bottom of the screen.
void frame_row_22_start(core::Station& station, int colour) {
  station.display().rectangle(0, scaled_row(station, 21 * 14), 128, scaled_row(station, 22 * 14 - 1), colour);
}
void frame_row_24(core::Station& station, int colour) { console::frame_pixel_rows(station, 23 * 14, 24 * 14 - 1, colour); }
void frame_row_25(core::Station& station, int colour) { console::frame_pixel_rows(station, 24 * 14, 25 * 14 - 1, colour); }
void blank_row_25(core::Station& station) { console::print_at(station, 25, 1, std::string(80, ' ')); }


bool has_position(const map::PlottedStation& p) { return p.latitude != 0 && p.longitude != 0; }

// The steps of a pixel in degrees; the same angle east-west as north-south.
double degrees_per_pixel(const core::Station& station) {
  const double ppd = station.view.projection.pixels_per_degree;
  return ppd > 0 && std::isfinite(ppd) ? 1 / ppd : 0;
}

// The page keys on the list screens, the zoom keys everywhere else.
void zoom_or_page(core::Station& station, const map::ZoomKey& key) {
  UiState& ui = station.ui;
  const std::string& screen = ui.current_screen;
  if (screen == "LSL" || screen == "LSH" || screen == "LSD") {
    ui.list_start += key.page_step;
    ui.last_command_key = screen.substr(2, 1);
    if (screen == "LSL") show_latest_list(station);
    if (screen == "LSH") show_heard_list(station);
    if (screen == "LSD") show_digipeaters_list(station);
  } else if (screen == "POSITS") {
    ui.p_list_start += key.page_step;
    ui.last_command_key = "P";
    show_positions_list(station);
  } else {
    map::zoom_map(station, key);
  }
  // Nothing else may act on this key.
  ui.scan_code.clear();
}

void recall_saved_view(core::Station& station, int slot) {
  const core::MapPoint& saved = station.view.saved_views[static_cast<std::size_t>(slot)];
  if (saved.latitude == 0) return;
  station.view.centre_latitude = saved.latitude;
  station.view.centre_longitude = saved.longitude;
  station.view.range = saved.range;
  map::select_map_and_draw(station);
}

// Up and Down: the list marker on the lists, the on-screen help while it scrolls, else the cursor.
void up_or_down(core::Station& station, int direction) {
  UiState& ui = station.ui;
  if (ui.current_screen == "POSITS" || is_list_screen(ui.current_screen)) {
    ui.list_marker.direction = direction;
    marker_move(station);
  } else if (ui.help_scroll != 0) {
    ui.help_scroll += 3 * direction;
    show_onscreen_help(station);
  } else {
    // Up (-1) goes north.
    move_cursor(station, 0, -kCursorStepPixels * direction);
  }
}

void insert_key(core::Station& station) {
  UiState& ui = station.ui;
  if (!ui.hooked && !ui.set_position_mode) return;
  map::cursor_readout(station);
  ui.current_station = ui.hooked_index;
  if (ui.current_station < 0) return;
  // A move by Ins has no edit mode of its own; whatever a menu left there must not count.
  ui.edit_mode.clear();
  reposition_station(station);
}

void delete_key(core::Station& station) {
  UiState& ui = station.ui;
  core::StationLists& lists = station.lists;
  if (ui.hooked && ui.hooked_index > 0 && ui.hooked_index <= lists.p_count) {
    lists.p_index = ui.hooked_index;
    core::delete_p_list_entry(station);
    ui.hooked = false;
    ui.current_station = 0;
    map::select_map_and_draw(station);
    return;
  }
  // The DIGIPEATERS USED list draws no marker of its own; the first Up or Down brings it here.
  ui.list_marker.x = kMarkerColumnDigipeaters;
  ui.list_marker.y = 62 * station.run.vertical_scale;
  show_digipeaters_list(station);
  console::show_status_line(station);
}

void beacon_key(core::Station& station) {
  if (tnc::enter_beacon_text(station).empty()) return;
  reception::append_to_all(station, station.lists.latest[0]);
}

void symbol_key(core::Station& station) {
  UiState& ui = station.ui;
  const std::string symbol = map::choose_symbol(station);
  // The menus took the answers as the last command key; the drawing looks for "J".
  ui.last_command_key = "J";
  if (!symbol.empty()) {
    station.settings.show_all = false;
    station.plotted.symbol_selection = symbol;
  }
  if (ui.current_screen == "POSITS") {
    if (!symbol.empty()) list_selected_stations(station, symbol);
    return;
  }
  map::select_map_and_draw(station);
  if (!symbol.empty()) map::show_selection_banner(station, symbol);
}

void next_weather_station(core::Station& station) {
  UiState& ui = station.ui;
  const int found = sensors::wx_next_station(station, ui.weather_station + 1);
  if (found >= 0) {
    ui.weather_station = found;
    ui.current_station = found;
    ui.hooked = false;
    ui.hooked_index = -1;
    map::put_cursor_on_station(station);
  } else {
    // Nothing further down the list: the next search starts from the top.
    ui.weather_station = -1;
  }
  blank_row_25(station);
}

void traffic_now(core::Station& station) {
  reception::send_due_messages(station);
  reception::show_message_lines(station);
  station.ui.last_command_key.clear();
}

void kill_received_message(core::Station& station) {
  reception::delete_oldest_received_message(station);
  reception::show_message_lines(station);
}

void transmit_now(core::Station& station) {
  tnc::transmit_dispatch(station, true);
  station.ui.last_command_key.clear();
}

void toggle_netcon(core::Station& station) {
  station.ui.netcon = !station.ui.netcon;
  if (!station.ui.netcon) console::print_at(station, 24, 1, std::string(79, ' '));
}

void show_view_banner(core::Station& station) {
  console::print_at(station, 25, 1, kViewBanner);
  frame_row_25(station, 12);
}

// The ordinary keys; a key the table does not list does nothing.
void ordinary_key(core::Station& station, char key) {
  switch (key) {
    case kEnter: press_enter(station); break;
    case 'A':
      if (station.run.attachment_mode == "TNC") show_all_list(station);
      break;
    case 'B': beacon_key(station); break;
    case 'C': controls_menu(station); break;
    case 'D': delete_key(station); break;
    case 'E': reception::purge_acknowledged_messages(station); break;
    case 'F': file_menu(station); break;
    case 'G': go_to_tracked_station(station); break;
    case 'H': show_heard_list(station); break;
    case '?': helps_menu(station); break;
    case 'I': input_position_menu(station); break;
    case 'J': symbol_key(station); break;
    case 'K': kill_received_message(station); break;
    case 'L':
    case '>': show_latest_list(station); break;
    case 'M': map_commands_menu(station); break;
    case 'N': next_weather_station(station); break;
    case 'O': operations_menu(station); break;
    case 'P': show_positions_list(station); break;
    case 'Q': quit_program(station); break;
    case 'R': reception::show_mail_log(station); break;
    case ' ':
      station.settings.show_all = true;
      station.view.borders_mode = false;
      map::select_map_and_draw(station);
      break;
    case '#':
    case '*':
      station.settings.show_all = false;
      map::select_map_and_draw(station);
      break;
    case 'S': reception::compose_message(station); break;
    case 'T': traffic_now(station); break;
    case 'U':
      tnc::show_digi_help(station);
      tnc::tnc_change_path(station);
      break;
    case 'V': view_mode(station); break;
    case 'W': wx_commands_menu(station); break;
    case 'X': transmit_now(station); break;
    case '+': step_to_station(station, 1); break;
    case '-': step_to_station(station, -1); break;
    case '6': move_cursor(station, kCursorBigStepPixels, 0); break;
    case '4': move_cursor(station, -kCursorBigStepPixels, 0); break;
    case '8': move_cursor(station, 0, kCursorBigStepPixels); break;
    case '2': move_cursor(station, 0, -kCursorBigStepPixels); break;
    case '1':
    case '3':
    case '5':
    case '7':
    case '9': recall_saved_view(station, key - '0'); break;
    case kCtrlN: toggle_netcon(station); break;
    case kTab:
      console::show_status_line(station);
      console::show_settings_line(station);
      break;
    default: break;
  }
}

void extended_key(core::Station& station) {
  UiState& ui = station.ui;
  if (ui.scan_code.empty()) return;
  if (const map::ZoomKey* zoom = map::find_zoom_key(ui.scan_code)) {
    zoom_or_page(station, *zoom);
    return;
  }
  switch (ui.scan_code[0]) {
    case scan::kIns: insert_key(station); break;
    case scan::kRight: move_cursor(station, kCursorStepPixels, 0); break;
    case scan::kLeft: move_cursor(station, -kCursorStepPixels, 0); break;
    case scan::kUp: up_or_down(station, -1); break;
    case scan::kDown: up_or_down(station, 1); break;
    case scan::kEnd:
      station.view.centre_latitude = station.view.home_view.latitude;
      station.view.centre_longitude = station.view.home_view.longitude;
      station.view.range = station.view.home_view.range;
      map::select_map_and_draw(station);
      break;
    case scan::kAltG: toggle_grid_square_mode(station); break;
    case scan::kAltS:
      if (setup_menu(station) == "S") ui::save_configuration(station);
      break;
    case scan::kF1: helps_menu(station); break;
    case scan::kF3:
      station.view.border_threshold /= 2;
      map::draw_map_borders(station);
      break;
    case scan::kF4:
      station.view.border_threshold *= 2;
      map::select_map_and_draw(station);
      break;
    case scan::kF9: fit_all_stations(station); break;
    default: break;
  }
}

// What every key is followed by: the time of the key, the banners of the modes that stay on, the
// reset of the map-only states when the map is not shown, and the end of help scrolling.
void after_key_steps(core::Station& station) {
  UiState& ui = station.ui;
  ui.last_key_time = station.now();
  if (ui.maybe_connected) console::print_at(station, 1, 17, " YOU MAY BE STILL CONNECTED...");
  if (ui.netcon) {
    console::print_at(station, 24, 1, kNetconBanner);
    frame_row_24(station, 12);
  }
  if (ui.current_screen != "MAP") {
    ui.hooked = false;
    station.view.borders_mode = false;
    station.settings.show_all = true;
  }
  if (ui.current_screen == "VIEW") show_view_banner(station);
  const char code = ui.scan_code.empty() ? '\0' : ui.scan_code[0];
  if (code != scan::kUp && code != scan::kDown && code != scan::kF1) ui.help_scroll = 0;
}

}  // namespace

bool dispatch_key(core::Station& station) {
  UiState& ui = station.ui;
  std::string key =
      station.run.window_close_pending ? std::string(platform::kWindowClose) : station.platform.keyboard->read_key();
  station.run.window_close_pending = false;
  if (std::fabs(station.now() - ui.last_key_time) > kReadoutDelaySeconds && ui.readout_pending) {
    // The keys have stopped: the readout they came too fast for is written now.
    map::cursor_readout(station);
  }
  if (key.empty()) return false;
  // Closing the window asks to quit, wherever the operator is.
  if (platform::is_window_close(key)) key = "Q";

  key = text::to_upper(key);
  ui.last_command_key = key;
  ui.key_value = text::val(key);
  ui.scan_code = key.size() == 2 ? key.substr(1, 1) : std::string();

  const std::string screen_before = ui.current_screen;
  if (key.size() == 1) {
    ordinary_key(station, key[0]);
  } else if (key.size() == 2) {
    extended_key(station);
  }
  // A readout left pending belongs to the screen it was made for; once another screen than the map
  // is shown it is not written over that.
  if (ui.current_screen != screen_before && ui.current_screen != "MAP") ui.readout_pending = false;

  after_key_steps(station);
  return true;
}

void press_enter(core::Station& station) {
  UiState& ui = station.ui;
  if (ui.hooked) {
    unhook_station(station);
    return;
  }
  if (ui.current_screen == "MAP") {
    const double tolerance = station.view.range * kHookToleranceFactor;
    for (int i = 0; i <= station.lists.p_count; ++i) {
      map::load_station(station, i);
      const map::PlottedStation& p = station.plotted;
      if (std::fabs(p.latitude - station.view.cursor_latitude) < tolerance &&
          std::fabs(p.longitude - station.view.cursor_longitude) < tolerance) {
        hook_station(station, i);
        return;
      }
    }
    ui.current_station = 0;
    console::print_at(station, 22, 1, "Nothing found...");
    frame_row_22_start(station, 10);
    map::erase_ring(station);
    blank_row_25(station);
  } else if (ui.current_screen == "POSITS") {
    position_line_commands(station);
  } else if (is_list_screen(ui.current_screen)) {
    list_line_commands(station);
  }
}

void hook_station(core::Station& station, int index) {
  UiState& ui = station.ui;
  ui.hooked = true;
  ui.hooked_index = index;
  ui.current_station = index;
  map::put_cursor_on_station(station);
}


void unhook_station(core::Station& station) {
  UiState& ui = station.ui;
  console::print_at(station, 22, 1, "Cursr@");
  station.lists.alarm = false;
  frame_row_22_start(station, 10);
  ui.hooked = false;
  map::erase_ring(station);
  blank_row_25(station);
}

void centre_on_station(core::Station& station) {
  UiState& ui = station.ui;
  map::load_station(station, ui.current_station);
  if (has_position(station.plotted)) {
    station.view.centre_latitude = station.plotted.latitude;
    station.view.centre_longitude = station.plotted.longitude;
  }
  if (ui.last_command_key != "G") map::select_map_and_draw(station);
  ui.hooked = false;
  ui.hooked_index = -1;
  map::put_cursor_on_station(station);
}

void go_to_tracked_station(core::Station& station) {
  UiState& ui = station.ui;
  const int tracked = station.lists.tracked_station;
  ui.current_station = tracked >= 0 && tracked <= station.lists.p_count ? tracked : 0;
  if (ui.current_screen != "MAP") ui.last_command_key = " ";
  if (station.view.range > kGoToRangeLimit) station.view.range = kGoToRangeLimit;
  centre_on_station(station);
}

void step_to_station(core::Station& station, int direction) {
  UiState& ui = station.ui;
  const int last = station.lists.p_count;
  int pointer = ui.next_station + direction;
  if (pointer > last) pointer = 0;
  if (pointer < 0) pointer = last;
  ui.next_station = pointer;
  ui.current_station = pointer;
  map::load_station(station, pointer);
  const map::PlottedStation& p = station.plotted;
  if (!has_position(p)) {
    // Both notices fill the row, so nothing of what row 25 held before shows beside them.
    console::print_at(station, 25, 1,
             text::fit(" *** Next station, " + text::left(p.record, 9) + "has invalid position report.   *** ", 80));
    return;
  }
  const double latitude = p.latitude;
  const double longitude = p.longitude;
  const std::string callsign = text::fit(p.callsign, 9);
  ui.hooked = false;
  ui.hooked_index = -1;
  map::put_cursor_on_station(station);
  const map::MapView& view = station.view;
  if (std::fabs(view.centre_longitude - longitude) > view.range / kOffScreenLongitudeDivisor ||
      std::fabs(view.centre_latitude - latitude) > view.range / kOffScreenLatitudeDivisor) {
    console::print_at(station, 25, 1,
             text::fit("*****|  THIS STATION " + callsign + "IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*****", 80));
    frame_row_25(station, 11);
    if (console::wait_key(station) == "Y") {
      centre_on_station(station);
    } else {
      blank_row_25(station);
    }
  }
}

void fit_all_stations(core::Station& station) {
  namespace pr = core::position_record;
  const core::StationLists& lists = station.lists;
  double largest_latitude = 0, smallest_latitude = 60;
  double largest_longitude = 0, smallest_longitude = 99;
  bool any = false;
  for (int i = 1; i <= lists.p_count; ++i) {
    const std::string& record = lists.p_list[static_cast<std::size_t>(i)];
    const double latitude = text::val(text::field(record, pr::kLatitude.column, 2)) +
                            text::val(text::field(record, pr::kLatitude.column + 2, 5)) / 60;
    const double longitude = text::val(text::field(record, pr::kLongitude.column, 3)) +
                             text::val(text::field(record, pr::kLongitude.column + 3, 5)) / 60;
    if (!(latitude > 20 && longitude > 63 && longitude < 100)) continue;
    any = true;
    if (latitude > largest_latitude) largest_latitude = latitude;
    if (latitude < smallest_latitude) smallest_latitude = latitude;
    if (longitude > largest_longitude) largest_longitude = longitude;
    if (longitude < smallest_longitude) smallest_longitude = longitude;
  }
  // Without a station in the area the starting values would put the centre at the pole: the view
  // stays as it is.
  if (any) {
    const double h = std::fabs(largest_latitude - smallest_latitude) / 2;
    const double w = std::fabs(largest_longitude - smallest_longitude) / 2;
    const double r = h * 1.3 < w ? w * 42 + 1 : h * 60 + 1;
    station.view.range = std::pow(2.0, std::floor(std::log2(r)) + 1);
    station.view.centre_latitude = smallest_latitude + h;
    station.view.centre_longitude = smallest_longitude + w;
  }
  map::select_map_and_draw(station);
}

void move_cursor(core::Station& station, double east_pixels, double north_pixels) {
  map::MapView& view = station.view;
  const double step = degrees_per_pixel(station);
  // Longitudes grow westward. The cursor stays on the globe, so that a station placed at it always
  // gets position texts of their proper widths.
  view.cursor_longitude = std::clamp(view.cursor_longitude - east_pixels * step, -kLargestLongitude, kLargestLongitude);
  view.cursor_latitude = std::clamp(view.cursor_latitude + north_pixels * step, -kLargestLatitude, kLargestLatitude);
  map::cursor_readout(station);
}

void view_mode(core::Station& station) {
  UiState& ui = station.ui;
  if (ui.current_screen != "VIEW") {
    ui.current_screen = "VIEW";
    ui.message_lines_on_screen = false;
    station.display().clear();
  }
  show_view_banner(station);
}

void toggle_grid_square_mode(core::Station& station) {
  UiState& ui = station.ui;
  ui.grid_square_mode = !ui.grid_square_mode;
  if (ui.grid_square_mode) {
    ui.current_station = 0;
    map::put_cursor_on_station(station);
    station.settings.other_packets = true;
  } else {
    station.settings.other_packets = false;
  }
  map::set_own_report_form(station);
  ui.p_list_start = 0;
  show_positions_list(station);
  console::show_status_line(station);
}

void quit_program(core::Station& station) {
  std::unique_ptr<platform::InputFile> restore_file = tnc::open_restore_file(station);
  if (!show_quit_screen(station)) {
    tnc::show_resumed(station);
    return;
  }
  tnc::tnc_restore_at_quit(station, restore_file.get());
  files::save_backup_at_quit(station);
  throw platform::ExitRequest{0};
}

}  // namespace loxe::ui
