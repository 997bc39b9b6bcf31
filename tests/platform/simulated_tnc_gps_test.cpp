// A GPS sharing the simulated TNC's port through a switch on DTR: while DTR is low the host hears
// the GPS, and the TNC's monitor lines wait until the port is the TNC's again.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/simulated_tnc.hpp"
#include "support/fake_platform.hpp"

namespace loxe::platform {
namespace {

TEST(SimulatedTncGps, DtrLowSwitchesThePortToTheGps) {
  testing::FakePlatform fake;
  fake.dir.write("c.cap", "@1 KC3ABC>LOXE:>heard while the GPS talks\n");
  fake.dir.write("gps.nmea", "$GPRMC,1*00\r\n$GPGGA,2*00\r\n");
  std::string error;
  const auto options = parse_simulated_tnc_spec((fake.dir.path() / "c.cap").string() +
                                                    ",baud=1200,gps=" + (fake.dir.path() / "gps.nmea").string(),
                                                error);
  ASSERT_TRUE(options.has_value()) << error;
  auto port = open_simulated_tnc(*options, fake.clock, fake.platform.errors, 2048, error);
  ASSERT_NE(port, nullptr) << error;

  port->set_modem_control(port->modem_control() & ~1);
  ASSERT_TRUE(port->next_event_in().has_value());
  EXPECT_NEAR(*port->next_event_in(), 13.0 / 120, 1e-9) << "the end of the first sentence";
  // 120 characters a second: in 3 s the GPS file comes round more than ten times, the TNC is silent.
  fake.clock.advance(26.0 / 120);
  EXPECT_EQ(port->read(1000), "$GPRMC,1*00\r\n$GPGGA,2*00\r\n");
  fake.clock.advance(3 - 26.0 / 120);
  const std::string gps = port->read(1000);
  EXPECT_EQ(gps.find("heard"), std::string::npos);
  EXPECT_EQ(gps.substr(0, 13), "$GPRMC,1*00\r\n");

  // Back to the TNC: what it heard meanwhile comes out, and no more GPS.
  port->set_modem_control(port->modem_control() | 3);
  fake.clock.advance(1);
  const std::string tnc = port->read(1000);
  EXPECT_NE(tnc.find("KC3ABC>LOXE:>heard while the GPS talks"), std::string::npos) << tnc;
  EXPECT_EQ(tnc.find("$GP"), std::string::npos) << tnc;
}

TEST(SimulatedTncGps, AGpsFileMustBeThere) {
  testing::FakePlatform fake;
  fake.dir.write("c.cap", "");
  std::string error;
  const auto options =
      parse_simulated_tnc_spec((fake.dir.path() / "c.cap").string() + ",gps=" + (fake.dir.path() / "none").string(), error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(open_simulated_tnc(*options, fake.clock, fake.platform.errors, 2048, error), nullptr);
  EXPECT_NE(error.find("GPS file"), std::string::npos) << error;
  EXPECT_FALSE(parse_simulated_tnc_spec("c.cap,gps=", error).has_value());
}

}  // namespace
}  // namespace loxe::platform
