// The simulated TNC served as a KISS modem: capture lines leave as KISS frames in the time their
// lines take (lines that are no packet are not heard), and what the host sends is logged frame by
// frame.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kiss/ax25_bytes.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"
#include "support/fake_platform.hpp"

namespace loxe {
namespace {

using namespace std::string_literals;
using testing::frame_bytes;
using testing::kiss_bytes;

struct Modem {
  testing::TempDir dir;
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  platform::ErrorChannel errors;
  std::unique_ptr<platform::SimulatedTncPort> port;

  explicit Modem(const std::string& capture) {
    dir.write("c.cap", capture);
    platform::SimulatedTncOptions options;
    options.capture_path = (dir.path() / "c.cap").string();
    options.tx_log_path = (dir.path() / "tx.log").string();
    options.kiss = true;
    std::string error;
    port = platform::open_simulated_tnc(options, clock, errors, 65536, error);
    EXPECT_NE(port, nullptr) << error;
  }
  std::vector<std::string> tx_log() const {
    std::vector<std::string> lines;
    std::istringstream in(dir.read("tx.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST(SimulatedKissModem, CaptureLinesLeaveAsFramesAtTheirMoments) {
  Modem modem(
      "@1 N3TWN>LOXE,RELAY*,WIDE:@231000/x\n"
      "Link state is: DISCONNECTED\n"
      "cmd:W3ABD>BEACON:Aberdeen\n"
      "@5 KC3ABCDEF12>LOXE:too long a call\n"
      "@6 KC3ABC-9>BEACON:>\n");
  const std::string first =
      kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE", 0, true}, {{"RELAY", 0, true}, {"WIDE"}}, "@231000/x"));
  const std::string second = kiss_bytes(frame_bytes({"W3ABD"}, {"BEACON", 0, true}, {}, "Aberdeen"));
  modem.clock.advance(1);
  EXPECT_EQ(modem.port->waiting(), 0);
  // A frame takes as long as its line would from a text-mode TNC (ten bits a character at 9600
  // baud, the line and its CR LF), and the next line follows it.
  const double first_line = (std::string("N3TWN>LOXE,RELAY*,WIDE:@231000/x").size() + 2) * 10.0 / 9600;
  const double second_line = (std::string("cmd:W3ABD>BEACON:Aberdeen").size() + 2) * 10.0 / 9600;
  modem.clock.advance(first_line + 1e-6);
  EXPECT_EQ(modem.port->read(1000), first);
  modem.clock.advance(second_line / 2);
  EXPECT_EQ(modem.port->read(1000), second.substr(0, second.size() / 2));
  modem.clock.advance(second_line / 2);
  EXPECT_EQ(modem.port->read(1000), second.substr(second.size() / 2));
  modem.clock.advance(10);
  EXPECT_EQ(modem.port->read(1000), kiss_bytes(frame_bytes({"KC3ABC", 9}, {"BEACON", 0, true}, {}, ">")));
  EXPECT_FALSE(modem.port->next_event_in().has_value());
}

TEST(SimulatedKissModem, FramesFromTheHostAreLoggedOneALine) {
  Modem modem("# nothing heard\n");
  modem.clock.advance(2.5);
  const std::string converse = kiss_bytes(frame_bytes({"N0LXE"}, {"LOXE", 0, true}, {{"RELAY"}}, "hello"));
  modem.port->write(converse.substr(0, 8));
  modem.port->write(converse.substr(8) + kiss_bytes(frame_bytes({"N0LXE"}, {"ID"}, {}, "", 0x3F, -1)) +
                    kiss_bytes("\x01\x02") + "\xC0\x00" "a\xDBq\xC0"s);
  // Commands are no frames: a modem does not understand them.
  modem.port->write("\x03MYCALL N0LXE\r");
  EXPECT_EQ(modem.tx_log(), (std::vector<std::string>{"2.5 F N0LXE>LOXE,RELAY:hello", "2.5 X a frame that is not a UI frame",
                                                      "2.5 X a malformed AX.25 frame", "2.5 X a bad KISS frame"}));
  EXPECT_EQ(modem.port->waiting(), 0);
}

}  // namespace
}  // namespace loxe
