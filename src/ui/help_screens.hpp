#pragma once
// The help screens of the HELPs menu, the on-screen key summary at the top left of the map, and the
// quit screen that asks whether to end the program.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

// The on-screen help: 33 lines of 16 characters, three shown at a time.
inline constexpr int kOnscreenHelpLines = 33;
inline constexpr int kOnscreenHelpLastPage = 31;

// HELPs "H": the key summary, with the two memory figures. Screen "HELP".
void show_help(core::Station& station);
// HELPs "M": operating advice. Screen "MORE".
void show_more_help(core::Station& station);
// HELPs "I": what the lists and colours mean. Screen "INFO".
void show_info(core::Station& station);
// HELPs "N": the short help for a new user; waits for Enter. Screen "HELPNEW".
void show_new_user_help(core::Station& station);
// Three lines of the on-screen help from the help scroll (wrapped round first: below 0 it becomes 31,
// above 33 it becomes 1); with the help scroll at 0 the cursor readout instead.
void show_onscreen_help(core::Station& station);
// Tells what is saved at quit and waits, as long as it takes, for one key. Answers true when the
// operator pressed Q (either case): the caller then hands the TNC back and ends the program; any other
// key goes back to the program.
bool show_quit_screen(core::Station& station);

}  // namespace loxe::ui
