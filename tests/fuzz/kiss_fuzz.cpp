// Fuzzing the KISS link's receive side: the input is a byte stream from a modem, cut into reads
// whose sizes the first byte chooses, through the deframer, the AX.25 decoder and the TNC-2 link in
// front of the station. The first byte also chooses how often the station reads: when it reads
// rarely its buffer is small, so that a burst overflows it. Nothing may crash, grow without bound
// or hand the station a line that is not one whole monitor line of a frame heard.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kiss/ax25.hpp"
#include "platform/kiss/kiss_frames.hpp"
#include "platform/kiss/kiss_tnc.hpp"
#include "support/fake_platform.hpp"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

using namespace loxe::platform;

// Every frame the decoder takes is rebuilt from what it decoded: the rebuilt frame must decode to
// the same monitor line, and the line must be one line with the header a TNC-2 prints. The line of
// a UI frame is added to `lines`.
void check_frame(std::string_view frame, std::vector<std::string>& lines) {
  kiss::Ax25Frame decoded;
  const kiss::Ax25Result result = kiss::decode_ax25(frame, decoded);
  if (result == kiss::Ax25Result::malformed) return;
  check(decoded.address_count >= 2 && decoded.address_count <= kiss::kMaxAddresses);
  if (const auto next = kiss::next_digipeater(decoded)) {
    check(*next >= 2 && kiss::ssid_byte_offset(*next) < frame.size());
  }
  if (result != kiss::Ax25Result::ui) return;
  std::string line;
  kiss::append_monitor_line(decoded, true, line);
  check(line.find_first_of("\r\n") == std::string::npos);
  check(line.find('>') != std::string::npos && line.find(':') != std::string::npos);
  std::string rebuilt;
  kiss::append_ax25_ui(decoded.addresses[1], decoded.addresses[0],
                       std::span(decoded.addresses).subspan(2, static_cast<std::size_t>(decoded.digipeater_count())),
                       decoded.info, rebuilt);
  kiss::Ax25Frame again;
  check(kiss::decode_ax25(rebuilt, again) == kiss::Ax25Result::ui);
  std::string line_again;
  kiss::append_monitor_line(again, true, line_again);
  check(line_again == line);
  lines.push_back(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::size_t reads_every = 1 + data[0] / 64;
  const int record_size = reads_every == 1 ? 2048 : 128;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The monitor lines of the frames heard, in order: what the station may be handed.
  std::vector<std::string> lines;
  kiss::KissDeframer deframer;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    deframer.push(
        stream.substr(at, piece),
        [&lines](int port, std::string_view frame) {
          check(port >= 0 && port <= 15);
          check(frame.size() <= kiss::kMaxKissFrame);
          check_frame(frame, lines);
        },
        [] {});
  }

  // The whole link, as the station holds it: it digipeats for N0LXE and RELAY.
  static loxe::testing::FakePlatform fake;
  auto modem = std::make_unique<ScriptedSerialPort>(fake.clock, fake.platform.errors, kiss::kKissModemRecordSize);
  ScriptedSerialPort* peer = modem.get();
  kiss::KissTncPort link(std::move(modem), fake.clock, fake.platform.errors, record_size, "COM1:", {});
  link.write(std::string("\x03") + "MYCALL N0LXE\rMYA RELAY\rconv\r");
  link.read(link.waiting());
  std::size_t next_line = 0;  // lines before this one have been handed over or dropped
  std::size_t deliveries = 0;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    peer->deliver(std::string(stream.substr(at, piece)));
    if (++deliveries % reads_every != 0 && at + piece < stream.size()) continue;
    const int waiting = link.waiting();
    check(waiting >= 0 && waiting <= record_size);
    const std::string text = link.read(waiting);
    // Only whole lines, each ended by CR LF, each the line of a frame heard after the last one
    // handed over: an overflow drops lines, never a piece of one.
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t cr = text.find('\r', from);
      check(cr != std::string::npos && cr + 1 < text.size() && text[cr + 1] == '\n');
      check(text.find('\n', from) == cr + 1);
      const std::string_view line = std::string_view(text).substr(from, cr - from);
      while (next_line < lines.size() && lines[next_line] != line) ++next_line;
      check(next_line < lines.size());
      ++next_line;
      from = cr + 2;
    }
  }
  return 0;
}
