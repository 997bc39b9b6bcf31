// The GPS daemon's side: where it is, and which of its lines reach the station.
#include "platform/gpsd/gpsd_port.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loxe::platform {
namespace {

// A missing part takes its default, so an empty spec means localhost on 2947. The colons inside a
// bracketed IPv6 address are not port separators, and the brackets stay in the host. Once a colon
// announces a port, it must be a number.
TEST(GpsdSpec, HostAndPort) {
  struct Case {
    const char* spec;
    bool ok;
    const char* host;
    const char* port;
  };
  const std::vector<Case> cases = {
      {"", true, "localhost", "2947"},
      {"gps.lan", true, "gps.lan", "2947"},
      {"gps.lan:3000", true, "gps.lan", "3000"},
      {"[::1]", true, "[::1]", "2947"},
      {"[::1]:3000", true, "[::1]", "3000"},
      {"gps.lan:", false, "", ""},
      {"gps.lan:port", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto address = parse_gpsd_spec(c.spec, error);
    ASSERT_EQ(address.has_value(), c.ok) << c.spec;
    if (!c.ok) continue;
    EXPECT_EQ(address->host, c.host) << c.spec;
    EXPECT_EQ(address->port, c.port) << c.spec;
  }
}

TEST(GpsdOutput, OnlyTheNmeaSentencesReachTheStation) {
  NmeaFilter filter(1024);
  filter.take("{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n{\"class\":\"WATCH\",\"nmea\":true}\r\n$GPGGA,1");
  EXPECT_EQ(filter.output(), "") << "half a sentence waits for its end";
  // The first bytes finish the sentence left open by the previous call. A bare LF ends a sentence
  // too but is written out as CR LF, and the blank line yields nothing.
  filter.take("50015.00,3924.1768,N*59\r\n$GPRMC,2*6B\n!AIVDM,1*00\r\n\r\n");
  EXPECT_EQ(filter.output(), "$GPGGA,150015.00,3924.1768,N*59\r\n$GPRMC,2*6B\r\n!AIVDM,1*00\r\n");
}

TEST(GpsdOutput, TheReceiveBufferKeepsTheNewest) {
  NmeaFilter filter(16);
  // The sentences take 19 and 13 bytes, 32 in all. The newest 16 are the whole second one and the
  // last 3 bytes of the first, so the cut may fall inside a sentence.
  filter.take("$GPAAA,1111111*00\r\n$GPBBB,2*00\r\n");
  EXPECT_EQ(filter.output(), "0\r\n$GPBBB,2*00\r\n");
}

}  // namespace
}  // namespace loxe::platform
