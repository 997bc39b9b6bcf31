#pragma once
// A station with a scripted TNC on COM1, as every test of the TNC dialogue needs it.

#include <string>

#include "support/station_fixture.hpp"

namespace loxe::testing {

inline constexpr const char* kCtrlC = "\x03";

class TncTest : public StationTest {
 protected:
  void SetUp() override {
    station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
    station.settings.tnc_port_in_use = true;
    station.run.own_callsign = "N0CALL   ";
  }
  platform::ScriptedSerialPort& tnc() { return fake.serial.port("COM1:"); }
  const std::string& written() { return tnc().written(); }
  double elapsed() { return fake.clock.elapsed_seconds(); }
};

}  // namespace loxe::testing
