// Fuzzing the packet intake: every line of the input goes through everything the intake does with
// a monitor line (classification, bookkeeping, decoding, the store, messages and acknowledgements),
// under settings chosen by the first byte. A line that starts with byte 1 runs a message key instead
// (its next character: K, E, T, X, R or L for the message lines), so the queue and the received
// memory are also trimmed and sent between packets. Any input must leave the lists consistent,
// never crash or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "platform/devices.hpp"
#include "reception/intake.hpp"
#include "reception/messages.hpp"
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
  // Messages: the counts within their tables and the screen, every entry within its width.
  check(l.received_count >= 0 && l.received_count <= loxe::core::kReceivedMessageLast);
  check(l.outgoing_count >= 0 && l.outgoing_count <= loxe::core::kOutgoingMessageLast);
  check(l.received_count + l.outgoing_count <= loxe::reception::kMessageLinesLimit);
  check(l.mail_line >= 0 && l.mail_line <= loxe::reception::kMailLinesUsed);
  for (int i = 1; i <= l.received_count; ++i) check(l.received_messages[static_cast<std::size_t>(i)].size() <= 9 + 67);
  for (int i = 1; i <= l.outgoing_count; ++i) {
    const std::string& entry = l.outgoing_messages[static_cast<std::size_t>(i)];
    check(entry.size() >= 13 && entry.size() <= 9 + 1 + 67 + 2);
  }
  for (int i = 1; i <= loxe::reception::kMailLinesUsed; ++i) {
    check(l.mail_lines[static_cast<std::size_t>(i)].empty() || l.mail_lines[static_cast<std::size_t>(i)].size() == 80);
  }
}

// The TNC the station answers through: it takes every line and has nothing to say itself.
class SilentTnc final : public loxe::platform::SerialPort {
 public:
  int waiting() override { return 0; }
  std::string read(int) override { return {}; }
  void write(std::string_view text) override { written += text.size(); }
  int modem_control() override { return 3; }
  void set_modem_control(int) override {}
  std::size_t written = 0;
};

// A message key between packets.
void message_key(loxe::core::Station& station, char key) {
  namespace r = loxe::reception;
  station.ui.last_command_key = std::string(1, key);
  switch (key) {
    case 'K':
      r::delete_oldest_received_message(station);
      r::show_message_lines(station);
      break;
    case 'E': r::purge_acknowledged_messages(station); break;
    case 'T':
    case 'X': r::send_due_messages(station); break;
    case 'R': r::show_mail_log(station); break;
    default: r::show_message_lines(station); break;
  }
  station.ui.last_command_key.clear();
}

// Messages waiting for acknowledgements from stations the seeds talk to.
void queue_messages(loxe::core::StationLists& l, int count) {
  const char* const addressees[] = {"K3HCR    ", "W3MNO    ", "KC3ABC-9 "};
  for (int i = 1; i <= count; ++i) {
    l.outgoing_messages[static_cast<std::size_t>(i)] =
        std::string(addressees[i % 3]) + ":message " + std::to_string(i) + "{" + std::to_string(i % 9 + 1);
    l.message_retry_interval[static_cast<std::size_t>(i)] = 8;
  }
  l.outgoing_count = count;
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
  // A TNC to answer through, with messages of the own station's in flight.
  station.settings.tnc_port_in_use = true;
  station.link.tnc = std::make_unique<SilentTnc>();
  station.settings.quiet = (flags & 64) != 0;
  queue_messages(station.lists, (flags & 128) != 0 ? 9 : 3);
  const std::string own = station.lists.p_list[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  try {
    while (start <= text.size()) {
      const auto end = text.find('\r', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (line.size() >= 2 && line[0] == '\x01') {
        message_key(station, line[1]);
      } else {
        loxe::reception::handle_monitor_line(station, line);
      }
      check_lists(station.lists);
      fake.clock.advance(1);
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
