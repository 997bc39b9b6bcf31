#pragma once
// Hooked stations and objects: the hooked display (rows 22-24), the typed position question, adding a
// station or object and moving one with the shared edit dialogue (symbol, course, speed, comment,
// time, confirmation), and the line commands of the POSITIONS list (CMDS) and of the LATEST, HEARD and
// DIGIPEATERS USED lists (HOOKED COMMANDS).
//
// The dialogues work on the operator-interface state: the current station (ui.current_station), the
// position text (ui.position_text: the cursor's, from the cursor readout, or a typed one) and the edit
// mode (ui.edit_mode: "ADD", "FIX", or "" for Ins), which each dialogue takes and clears, so that a
// later Ins starts without one. The built record goes to the P-list through the pending position
// record and the store without filter.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

inline constexpr int kPositionTextWidth = 19;  // "/" + DDMM.mmN + "/" + DDDMM.mmW


// Row 24: " POS: " and the first 74 characters of the pending position record, framed in light cyan.
void show_pending_record(core::Station& station);

// Asks for latitude and longitude until they make a 19-character position text, or both answers are
// empty (the prompt row is then cleared and the text is 2 characters long, which callers take as
// "nothing typed"). Set-position mode ends. The text (upper case) is left in ui.position_text and
// answered.
std::string type_position(core::Station& station);

// A new station or object at ui.position_text, named by the operator, then the edit dialogue (the
// callers set the edit mode "ADD"). Refused with the ARRAYS ARE FULL notice when the P-list holds 80
// entries or LATEST 60; nothing is added for an empty name or an edit abandoned with "N". Answers
// true when the new entry was stored; it is then hooked, and unhooked again at the end.
bool add_station(core::Station& station);

// The edit dialogue on the existing current station, placing it at ui.position_text, in mode
// ui.edit_mode ("" for Ins; "FIX" for the own position typed in, which is not hooked). Answers true
// when stored.
bool reposition_station(core::Station& station);

// Enter on the POSITIONS screen: the CMDS menu for the line under the list marker (Alarm, Change,
// Delete, Kill, Move, QuitXmit, Show, Track, Uplink, #Mark). Nothing while the screen shows just one
// symbol type (ui.positions_selection_shown) or the marker is on no entry.
void position_line_commands(core::Station& station);

// Enter on the LATEST, HEARD or DIGIPEATERS USED screen: the HOOKED COMMANDS menu for the line under
// the list marker (Show, All beacons, Create posit, Delete).
void list_line_commands(core::Station& station);

}  // namespace loxe::ui
