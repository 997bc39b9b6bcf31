#pragma once
// The transmit schedule: what the station sends and when, the test packet, and the time line with
// its countdowns.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// Sends the beacon text, the own position, the objects and the messages that are due; `forced`
// (key "X") sends them all now without moving their due times.
void transmit_dispatch(core::Station& station, bool forced);
// OPERATIONS "P": one test packet over the unproto path.
void send_ping(core::Station& station);
// The row-1 time line with the countdowns to the next transmissions.
void show_time_line(core::Station& station);
// A query for this station was heard: the beacon text and the own position go out after a short
// delay, randomly spread over a minute when `random_spread` is 1 (a general query), and the objects
// and messages follow them.
void reschedule_for_query(core::Station& station, int random_spread);
// Plays `text` ("de " and a new ALL entry) in Morse on the speaker, while the CW setting is on.
void morse_announce(core::Station& station, const std::string& text);

}  // namespace loxe::tnc
