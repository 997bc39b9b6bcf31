#pragma once
// The line settings of a serial device: the station's option text ("9600,N,8,1,CS0,DS0,CD0") read
// into speed and framing, and applied to a terminal's settings in raw mode without flow control.

#include <termios.h>

#include <string>

namespace loxe::platform {

struct LineSettings {
  speed_t speed = B9600;
  char parity = 'N';  // 'N', 'E' or 'O'
  int data_bits = 8;
  int stop_bits = 1;
};

LineSettings parse_line_options(const std::string& options);
void configure_line(termios& line, const LineSettings& settings);

}  // namespace loxe::platform
