// Reading the sensor port: lines, backlog, and the row-1 frames of the sensor notices.
#include "sensors/sensor_port.hpp"

#include <cmath>

#include "core/station.hpp"

namespace loxe::sensors {

namespace {
constexpr int kRowPixels = 14;
// A line that never ends (a receiver sending junk without carriage returns) is handed out at this
// length, so the kept part cannot grow without bound.
constexpr std::size_t kLongestSensorLine = 2048;
}  // namespace

int sensor_waiting(core::Station& station) {
  return station.link.sensor != nullptr ? station.link.sensor->waiting() : 0;
}

std::optional<std::string> sensor_read_line(core::Station& station) {
  platform::SerialPort* port = station.link.sensor.get();
  std::string& kept = station.link.sensor_buffer;
  // Characters are taken one at a time so that what follows the carriage return still waits on
  // the port, where the callers count it.
  while (port != nullptr && port->waiting() > 0) {
    const std::string c = port->read(1);
    if (c.empty()) break;
    if (c[0] == '\r' || kept.size() >= kLongestSensorLine) {
      std::string line = std::move(kept);
      kept.clear();
      if (c[0] != '\r') kept = c;
      return line;
    }
    kept += c;
  }
  return std::nullopt;
}

void thin_sensor_backlog(core::Station& station, int above, int count) {
  platform::SerialPort* port = station.link.sensor.get();
  if (port == nullptr) return;
  while (port->waiting() > above) {
    if (port->read(count).empty()) break;
  }
}

void frame_row_one(core::Station& station, int x1, int x2, int colour) {
  station.display().rectangle(x1, 0, x2, static_cast<int>(std::lround(kRowPixels * station.run.vertical_scale)), colour);
}

}  // namespace loxe::sensors
