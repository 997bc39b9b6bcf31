#pragma once
// What the operator interface remembers between keys: the screen being shown, the last command key,
// the hooked and current stations and the modes that stay on across keys.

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
};

}  // namespace loxe::ui
