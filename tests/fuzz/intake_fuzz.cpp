// Fuzzing the packet intake: every line of the input goes through everything the intake does with
// a monitor line (classification, bookkeeping, decoding, the store), under settings chosen by the
// first byte. Any input must leave the lists consistent, never crash or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "reception/intake.hpp"
#include "support/fake_platform.hpp"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void check_lists(const loxe::core::StationLists& l) {
  check(l.p_count >= 0 && l.p_count <= loxe::core::kPListManualLimit);
  check(l.latest_count >= 0 && l.latest_count <= loxe::core::kLatestManualLimit);
  check(l.all_count >= 0 && l.all_count <= loxe::core::kAllLast);
  check(l.track_count >= 0 && l.track_count <= loxe::core::kTrackLast);
  check(l.heard_slot >= 0 && l.heard_slot <= 23);
  for (int i = 0; i <= l.p_count; ++i) check(l.p_list[static_cast<std::size_t>(i)].size() == 80);
  for (int i = 0; i <= l.latest_count; ++i) check(l.latest[static_cast<std::size_t>(i)].size() == 120);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static loxe::testing::FakePlatform fake;
  loxe::core::Station station(fake.platform); loxe::files::install_error_trap(station);
  const std::uint8_t flags = data[0];
  station.settings.aea = (flags & 1) != 0;
  station.settings.other_packets = (flags & 2) != 0;
  station.settings.fine_filter = (flags & 4) != 0;
  station.settings.nmea_on_tnc_port = (flags & 8) != 0;
  station.ui.current_screen = (flags & 16) != 0 ? "VIEW" : ((flags & 32) != 0 ? "LSL" : "MAP");
  station.run.own_callsign = "N0LXE";
  station.lists.p_list[0] = "N0LXE     231000 !******/3930.00N/07630.00W-" + std::string(36, ' ');
  const std::string own = station.lists.p_list[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  try {
    while (start <= text.size()) {
      const auto end = text.find('\r', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      loxe::reception::handle_monitor_line(station, line);
      check_lists(station.lists);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } catch (const loxe::files::FatalStop&) {
    // The trap's orderly stop is an answer too, but no monitor line should lead there.
    check(false);
  }
  check(station.lists.p_list[0].substr(0, 9) == own.substr(0, 9));
  return 0;
}
