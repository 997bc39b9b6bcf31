#pragma once
// The questions that set up a new station when no configuration can be read: callsign, TNC port,
// speed, band and kind, time zone, and what is on the second serial port with its periods. The
// answers stay in memory; the operator keeps them with SETUP SAVEconfig.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {
void first_run_setup(core::Station& station);
// The POSrate questions: sensor refresh period and GPS transmit period.
void ask_posrate(core::Station& station);
}  // namespace loxe::ui
