#pragma once
// The weather commands: the one-line weather display of a station, stepping through the weather
// stations ("N"), the operator's own weather report and the National Weather Service sites and
// observations (the WX menu).

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// The first P-list entry from `start` on whose symbol is the weather symbol; its weather is shown on
// row 1. Answers -1 (and blanks that part of row 1) when there is none.
int wx_next_station(core::Station& station, int start);
// The weather of P-list entry `index` on row 1.
void wx_show_line(core::Station& station, int index);
// WX "E": asks for the weather values and makes the own weather report.
void wx_manual_entry(core::Station& station);
// WX "G": adds the NWS sites within the map range to the P-list.
void nws_load_sites(core::Station& station);
// WX "L": fills the NWS sites in the P-list with their observations.
void nws_load_data(core::Station& station);

}  // namespace loxe::sensors
