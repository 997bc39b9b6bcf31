#pragma once
// The one-line menus of the command keys: FILE, HELPs, INPUT POSITION, MAP CMDS with its SaveMap
// question, OPERATIONS, CONTROLS, WX commands, and SETUP with GPS OPTIONS. Each shows its line on row
// 25, takes one key (small letters count as capitals; Enter or 15 seconds without a key choose
// nothing) and runs the item chosen.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

// "F": append or load a backup, the command interpreter, reorder, replay a track file, save a
// backup, clear the lists.
void file_menu(core::Station& station);
// "?" and F1: the help screens, the on-screen help and the symbol chart.
void helps_menu(core::Station& station);
// "I": add a station or object at the cursor or at a typed position, or type the own position.
void input_position_menu(core::Station& station);
// "M": alternative map, borders, CAP grid, features, grid squares, range rings, SaveMap.
void map_commands_menu(core::Station& station);
// MAP CMDS "S": keeps the current view in saved view 3, 5, 7 or 9 for the digit keys.
void save_map(core::Station& station);
// "O": beam heading, sensor or TNC terminal, ping, query, track replay, unproto path.
void operations_menu(core::Station& station);
// "C": the CONTROLS switches and the band.
void controls_menu(core::Station& station);
// "W": the weather commands.
void wx_commands_menu(core::Station& station);
// Alt-S: the SETUP switches and questions. Answers "S" when the operator chose SAVEconfig; the caller
// then saves the configuration.
std::string setup_menu(core::Station& station);
// SETUP "G": the GPS switches. Answers the key chosen, except that SPM ("S") answers "", so that the
// SETUP caller does not take it for SAVEconfig.
std::string gps_options_menu(core::Station& station);

}  // namespace loxe::ui
