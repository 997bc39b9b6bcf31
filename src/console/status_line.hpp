#pragma once
// The two rows of settings at a glance: the status line (row 24) with the input mode, the CONTROLS
// switches, the band and the unproto path, and the settings line (row 23) with the SETUP switches.

namespace loxe::core {
struct Station;
}

namespace loxe::console {

void show_status_line(core::Station& station);
void show_settings_line(core::Station& station);

}  // namespace loxe::console
