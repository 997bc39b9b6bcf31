#pragma once
// What the operator interface remembers between keys: the screen being shown, the last command key,
// the hooked and current stations and the modes that stay on across keys.

#include <array>
#include <string>

namespace loxe::ui {

struct UiState {
  std::string current_screen = "OTHR";
  std::string last_command_key;
  std::string scan_code;
  double key_value = 0;
  double last_key_time = 0;
  bool readout_pending = false;
  bool hooked = false;
  int current_station = 0;
  int hooked_index = 0;
  bool set_position_mode = false;
  bool netcon = false;
  bool maybe_connected = false;
  int help_scroll = 0;
  int first_shown_index = 1;  // first entry on the list screen being shown
  int posits_last_shown = 0;  // last entry shown on the POSITS screen
  int latest_last_shown = 0;  // last entry shown on the LATEST screen
  bool message_lines_on_screen = false;
  // The list screens: the first entry shown on LATEST, HEARD and DIGIPEATERS USED (one value for the
  // three) and on POSITIONS; both stay between visits and are clamped when a list is shown.
  int list_start = 0;
  int p_list_start = 0;
  // The yellow ring that points at a line of a list screen: pixel column, pixel row (scaled, so not
  // whole on the 200-line modes) and the direction of the last Up (-1) or Down (+1).
  struct ListMarker {
    int x = 131;
    double y = 62;
    int direction = 0;
  };
  ListMarker list_marker;
  // While the LATEST list shows its full-length lines (some entries on two rows), the entry each
  // text row belongs to (-1: none), so the marker names the entry it stands on.
  bool full_length_shown = false;
  std::array<int, 26> full_length_rows{};
  // The ring around the station the cursor was last put on: its colour (also the frame of the hooked
  // display) and its place, so the next one can erase it.
  int ring_colour = 10;
  int ring_x = 0;
  int ring_y = 0;
  bool ring_drawn = false;
  int next_station = 0;        // where "+" and "-" step from
  int weather_station = -1;    // the weather station "N" found last; the next search starts after it
  bool grid_square_mode = false;  // the own position goes out as a grid square (Alt-G)
  // "/" + latitude field + "/" + longitude field: the cursor's place, written by every cursor
  // readout, or the operator's typed position; what adding or moving a station puts it at.
  std::string position_text;
  // How the edit dialogue was started: "ADD" (a new station or object), "FIX" (the own position
  // typed in), "" (Ins on a hooked station).
  std::string edit_mode;
  // Where the cursor mark was last drawn, so the next readout can erase it.
  int cursor_mark_x = 0;
  int cursor_mark_y = 0;
  bool cursor_mark_drawn = false;
  // The POSITIONS screen shows only the stations of one symbol ("J"); its lines take no commands.
  bool positions_selection_shown = false;
};

}  // namespace loxe::ui
