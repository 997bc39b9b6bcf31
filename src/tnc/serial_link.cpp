// Pauses, flush and the line reader of the TNC channel.
#include "tnc/serial_link.hpp"

#include <cmath>

#include "core/station.hpp"

namespace loxe::tnc {

namespace {
constexpr double kLineTimeLimitSeconds = 1.0;
}

void pause_seconds(core::Station& station, double seconds) {
  if (!(seconds > 0)) return;
  double start = station.now();
  for (;;) {
    const double now = station.now();
    if (now > start + seconds) return;
    if (now < start) start = now;  // midnight passed: wait the full time again
    station.platform.idle(start + seconds - now);
  }
}

double baud_pause_factor(const std::string& baud_text) {
  double factor = 1;
  if (baud_text == "4800") factor = 2;
  if (baud_text == "2400") factor = 4;
  if (baud_text <= "1200") factor = 8;
  return factor;
}

void tnc_pause(core::Station& station, double seconds) {
  if (seconds < 0.1) seconds *= baud_pause_factor(station.settings.tnc_baud);
  pause_seconds(station, seconds);
}

void tnc_flush(core::Station& station) {
  if (!station.link.tnc) return;
  tnc_pause(station, 0.01);
  station.link.receive_buffer.clear();
  platform::SerialPort& port = *station.link.tnc;
  if (const int waiting = port.waiting(); waiting > 0) station.link.last_line = port.read(waiting);
}

std::string tnc_read_line(core::Station& station) {
  std::string& buffer = station.link.receive_buffer;
  const double start = station.now();
  for (;;) {
    if (const auto cr = buffer.find('\r'); cr != std::string::npos) {
      std::string line = buffer.substr(0, cr);
      buffer.erase(0, cr + 1);
      return line;
    }
    if (std::fabs(station.now() - start) >= kLineTimeLimitSeconds || !station.link.tnc) {
      std::string line;
      line.swap(buffer);
      return line;
    }
    platform::SerialPort& port = *station.link.tnc;
    if (const int waiting = port.waiting(); waiting > 0) {
      buffer += port.read(waiting);
    } else {
      station.platform.idle(0.01);
    }
  }
}

void tnc_send_line(core::Station& station, const std::string& text) {
  if (station.link.tnc) station.link.tnc->write(text + "\r");
}

}  // namespace loxe::tnc
