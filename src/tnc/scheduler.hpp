#pragma once
// The transmit schedule: what the station sends and when, the answer to a query, the test packet, the
// time line with its countdowns, and the Morse rendition of newly heard texts.

#include <string>
#include <string_view>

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
// Plays `text` ("de " and a new ALL entry) in Morse on the speaker and waits until it has been played.
void morse_announce(core::Station& station, const std::string& text);

// The decay of an unchanged report: factor x interval + 2, never above `maximum`.
double grown_interval(double interval, double factor, double maximum);
// A countdown of the time line in at most two characters: the digits below 99, whole minutes and "m"
// below 600, ">9" from 600 on.
std::string remaining_time_text(double seconds);
// The Morse pattern of a character ("-" a unit of tone, " " a unit of silence), "" when the table
// has none.
std::string morse_pattern(char c);

}  // namespace loxe::tnc
