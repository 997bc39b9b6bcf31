// Fuzzing the sensor readers: the NMEA decoder (sentences from the own receiver on the TNC port, on
// the sensor port, and inside packets), SATNAV lines, the weather station's U-II records and both
// DF units. The first byte chooses the reader, the second the settings; the rest is what the device
// sends. Any input must leave the own record whole and under its callsign, the lists within their
// sizes, and never crash or reach undefined behaviour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "platform/devices.hpp"
#include "reception/intake.hpp"
#include "sensors/direction_finding.hpp"
#include "sensors/gps.hpp"
#include "sensors/weather.hpp"
#include "support/fake_platform.hpp"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// A device whose bytes are all waiting at once.
class BufferPort final : public loxe::platform::SerialPort {
 public:
  explicit BufferPort(std::string bytes) : bytes_(std::move(bytes)) {}
  int waiting() override { return static_cast<int>(std::min<std::size_t>(bytes_.size() - at_, 1 << 20)); }
  std::string read(int count) override {
    const std::size_t n = std::min(bytes_.size() - at_, static_cast<std::size_t>(std::max(count, 0)));
    std::string out = bytes_.substr(at_, n);
    at_ += n;
    return out;
  }
  void write(std::string_view) override {}
  int modem_control() override { return modem_; }
  void set_modem_control(int value) override { modem_ = value & 0xFF; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  int modem_ = 3;
};

void check_station(const loxe::core::Station& station, const std::string& own) {
  const loxe::core::StationLists& l = station.lists;
  check(l.p_count >= 0 && l.p_count <= loxe::core::kPListManualLimit);
  check(l.latest_count >= 0 && l.latest_count <= loxe::core::kLatestManualLimit);
  for (int i = 0; i <= l.p_count; ++i) check(l.p_list[static_cast<std::size_t>(i)].size() == 80);
  check(l.p_list[0].substr(0, 10) == own.substr(0, 10));
  const loxe::reception::Reception& r = station.reception;
  if (station.run.pending_store_time != 0) {
    check(r.deferred_position_record.size() == 80);
    check(r.deferred_index >= 0 && r.deferred_index <= loxe::core::kPListLast);
  }
}

// Each line of the text, as a reader that takes one sentence at a time is handed them.
template <typename Each>
void each_line(const std::string& text, Each each) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = text.find('\r', start);
    each(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static loxe::testing::FakePlatform fake;
  loxe::core::Station station(fake.platform);
  loxe::files::install_error_trap(station);
  const std::uint8_t reader = data[0] % 8;
  const std::uint8_t flags = data[1];
  loxe::core::Settings& s = station.settings;
  s.utc_offset_hours = (flags & 1) != 0 ? -5 : 0;
  s.info_gga = (flags & 2) != 0;
  s.single_port = (flags & 4) != 0;
  s.gps_time_wait = (flags & 8) != 0;
  s.gps = (flags & 16) != 0;
  s.rain_resolution = (flags & 32) != 0 ? 100 : ((flags & 64) != 0 ? 10 : 0);
  s.sensor_refresh_seconds = (flags & 128) != 0 ? 1 : 30;
  station.run.own_callsign = "N0LXE-7";
  station.lists.p_list[0] = "N0LXE-7   231000 !******/3930.00N/07630.00W>" + std::string(36, ' ');
  station.link.tnc = std::make_unique<BufferPort>("");
  station.settings.tnc_port_in_use = true;
  const std::string own = station.lists.p_list[0];
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  namespace sensors = loxe::sensors;
  try {
    switch (reader) {
      case 0:
        each_line(text, [&](const std::string& line) {
          sensors::gps_line_from_tnc_port(station, line);
          check_station(station, own);
          fake.clock.advance(0.7);
        });
        break;
      case 1:
        station.link.sensor = std::make_unique<BufferPort>(text);
        while (station.link.sensor->waiting() >= 40) {
          const int before = station.link.sensor->waiting();
          sensors::gps_read_port(station);
          check_station(station, own);
          fake.clock.advance(1.3);
          if (station.link.sensor->waiting() == before) break;
        }
        break;
      case 2:
        // NMEA inside packets from other stations, and GGA bodies without their header.
        each_line(text, [&](const std::string& line) {
          loxe::reception::handle_monitor_line(station, "W3ABC-9>GPS,WIDE:" + line);
          check_station(station, own);
          fake.clock.advance(1.1);
        });
        break;
      case 3:
        each_line(text, [&](const std::string& line) {
          sensors::satnav_line(station, line);
          check_station(station, own);
        });
        break;
      case 4:
        station.link.sensor = std::make_unique<BufferPort>(text);
        for (int k = 0; k < 64 && station.link.sensor->waiting() > 1; ++k) {
          sensors::wx_read_station(station);
          check_station(station, own);
          fake.clock.advance(601);
        }
        break;
      case 5:
        each_line(text, [&](const std::string& line) {
          const std::string weather = sensors::uii_decode(line, s.rain_resolution, station.sensors.rain, station.now());
          check(weather.size() >= 13 && weather.size() <= 40);
          fake.clock.advance(397);
        });
        break;
      default:
        station.settings.df = reader == 6 ? sensors::kDopplerUnit : sensors::kAltdfUnit;
        station.link.sensor = std::make_unique<BufferPort>(text);
        for (int k = 0; k < 64 && station.link.sensor->waiting() > 1; ++k) {
          sensors::df_read_unit(station);
          check_station(station, own);
        }
        break;
    }
  } catch (const loxe::files::FatalStop&) {
    check(false);
  }
  return 0;
}
