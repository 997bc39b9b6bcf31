#pragma once
// The key dispatcher: one look at the keyboard per pass of the main loop, the two key tables, the map
// cursor and its steps, hooking and unhooking with Enter, stepping through the stations with "+" and
// "-", the map-view keys (zoom, home view, saved views, fit-all) and the NETCON and VIEW modes.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

// Cursor steps in screen pixels: the arrow keys move 5, the digit keys 2, 4, 6 and 8 move 20.
inline constexpr double kCursorStepPixels = 5;
inline constexpr double kCursorBigStepPixels = 20;

// Reads the waiting key, if any, and runs its command to completion, then the after-key steps. A
// cursor readout that keys came too fast for is written here once they have stopped. Answers true
// when a key was read.
bool dispatch_key(core::Station& station);

// Enter: unhooks a hooked station; otherwise hooks the first station within the tolerance of the
// cursor on the map, or opens the line commands of the list screen shown.
void press_enter(core::Station& station);
// Hooks P-list entry `index` and puts the cursor on it.
void hook_station(core::Station& station, int index);
// The unhook steps: "Cursr@" on row 22, the alarm tone stops, the green row-22 frame, the ring erased
// and row 25 blanked.
void unhook_station(core::Station& station);
// Centres the map on the current station (drawing the map unless the key was "G" on the map itself)
// and puts the cursor on it unhooked.
void centre_on_station(core::Station& station);
// "G": the tracked station, or the own station when none is tracked, with the range held to 32.
void go_to_tracked_station(core::Station& station);
// "+" (direction +1) and "-" (direction -1): the next station round the P-list, with the question
// whether to redraw the map when it lies off the screen.
void step_to_station(core::Station& station, int direction);
// F9: the smallest power-of-two range and the centre that hold every station of the operating area;
// the map is then drawn.
void fit_all_stations(core::Station& station);
// Moves the cursor by screen pixels (east and north positive) and writes the cursor readout.
void move_cursor(core::Station& station, double east_pixels, double north_pixels);
// "V": the VIEW screen with its banner.
void view_mode(core::Station& station);
// Alt-G: grid-square reporting on or off, then the POSITIONS list and the status line.
void toggle_grid_square_mode(core::Station& station);
// "Q": the quit screen; when the operator confirms, the TNC is handed back and the program ends.
void quit_program(core::Station& station);

}  // namespace loxe::ui
