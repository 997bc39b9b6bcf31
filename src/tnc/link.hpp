#pragma once
// The serial channels of the station: channel 1 carries the TNC, channel 2 the sensor port.

#include <memory>
#include <string>

#include "platform/devices.hpp"

namespace loxe::tnc {

inline constexpr int kTncRecordSize = 2048;
inline constexpr int kSensorRecordSize = 1024;

struct Link {
  std::unique_ptr<platform::SerialPort> tnc;     // channel 1
  std::unique_ptr<platform::SerialPort> sensor;  // channel 2
  std::string last_line;                         // the last line read from the TNC
  std::string receive_buffer;                    // characters read but not yet handed out as a line
  std::string sensor_buffer;                     // the same for the sensor channel
};

}  // namespace loxe::tnc
