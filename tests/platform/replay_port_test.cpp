// Recorded sensor logs played back as a serial port: the port text, the line rate on the virtual
// clock, the receive buffer that loses the oldest characters, looping, and the wake-ups that let
// the virtual wait jump to the next line.
#include "platform/replay/replay_port.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/virtual_clock.hpp"

namespace loxe::platform {
namespace {

TEST(ReplaySpec, OptionsAndMistakes) {
  struct Case {
    const char* spec;
    bool ok;
    const char* path;
    int baud;  // 0: none given
    bool loop;
  };
  const std::vector<Case> cases = {
      {"drive.nmea", true, "drive.nmea", 0, false},
      {"drive.nmea,baud=4800,loop", true, "drive.nmea", 4800, true},
      {"wx.log,LOOP", true, "wx.log", 0, true},
      {"", false, "", 0, false},
      {"drive.nmea,baud=fast", false, "", 0, false},
      {"drive.nmea,baud=", false, "", 0, false},
      {"drive.nmea,speed=9", false, "", 0, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = parse_replay_spec(c.spec, error);
    ASSERT_EQ(options.has_value(), c.ok) << c.spec;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.spec;
      continue;
    }
    EXPECT_EQ(options->path, c.path) << c.spec;
    EXPECT_EQ(options->baud.value_or(0), c.baud) << c.spec;
    EXPECT_EQ(options->loop, c.loop) << c.spec;
  }
}

TEST(ReplayPort, CharactersArriveAtTheLineRate) {
  VirtualClock clock({2026, 12, 23, 10, 0, 0});
  // 1000 baud: 100 characters a second.
  ReplayPort port("$GPGGA,1\r\n$GPRMC,2\r\n", 1000, false, clock, 1024);
  EXPECT_EQ(port.waiting(), 0);
  ASSERT_TRUE(port.next_event_in().has_value());
  EXPECT_NEAR(*port.next_event_in(), 0.09, 1e-9) << "the first carriage return, the 9th character";
  clock.advance(0.05);
  EXPECT_EQ(port.read(100), "$GPGG");
  clock.advance(1);
  EXPECT_EQ(port.read(100), "A,1\r\n$GPRMC,2\r\n");
  EXPECT_FALSE(port.next_event_in().has_value()) << "the recording is over";
  clock.advance(10);
  EXPECT_EQ(port.waiting(), 0);
}

TEST(ReplayPort, AFullReceiveBufferLosesTheOldestAndALoopGoesOn) {
  VirtualClock clock({2026, 12, 23, 10, 0, 0});
  ReplayPort port("0123456789", 100, true, clock, 4);
  clock.advance(1.25);  // 12 characters have come
  EXPECT_EQ(port.waiting(), 4);
  EXPECT_EQ(port.read(10), "8901");
  clock.advance(0.3);
  EXPECT_EQ(port.read(10), "234");
  ASSERT_TRUE(port.next_event_in().has_value());
}

}  // namespace
}  // namespace loxe::platform
