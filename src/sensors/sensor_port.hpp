#pragma once
// What every sensor reader shares: lines read from the sensor port up to their carriage return,
// thinning a backlog, and the framed notices of row 1.

#include <optional>
#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// The next line from the sensor port up to its carriage return (without it; the line feed of the
// line end before it stays in front). A line whose carriage return has not arrived yet is kept for
// the next call and nothing is answered. Only characters already waiting are read.
std::optional<std::string> sensor_read_line(core::Station& station);
// Characters waiting on the sensor port (0 without one).
int sensor_waiting(core::Station& station);
// While more than `above` characters wait, `count` of them are thrown away.
void thin_sensor_backlog(core::Station& station, int above, int count);
// A rectangle outline across row 1 from pixel column x1 to x2, one text row high.
void frame_row_one(core::Station& station, int x1, int x2, int colour);

}  // namespace loxe::sensors
