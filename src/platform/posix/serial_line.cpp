// Reading the option text of a serial device and turning it into terminal settings.
#include "platform/posix/serial_line.hpp"

#include <cctype>
#include <charconv>
#include <vector>
#include "text/basic_text.hpp"

namespace loxe::platform {

namespace {

struct StandardSpeed {
  long baud;
  speed_t code;
};

constexpr StandardSpeed kStandardSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},       {134, B134},       {150, B150},     {200, B200},
    {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},     {2400, B2400},   {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400},   {57600, B57600},   {115200, B115200},
#ifdef B230400
    {230400, B230400},
#endif
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B921600
    {921600, B921600},
#endif
};

std::vector<std::string> split_fields(const std::string& options) {
  std::vector<std::string> fields = text::split(options, ',');
  for (std::string& field : fields) field = text::trim_left(text::trim_right(field));
  return fields;
}

// Leading digits of a field, as a number; 0 when there are none.
long leading_number(const std::string& field) {
  long value = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  return result.ec == std::errc() ? value : 0;
}

// A speed the table does not list (say "1000") becomes the nearest standard speed not above it, so
// the line never runs faster than the operator asked; text that is no speed at all, or one below the
// slowest standard speed, gives 9600, the station's usual TNC speed.
speed_t speed_code(const std::string& field) {
  const long baud = leading_number(field);
  speed_t code = B9600;
  bool found = false;
  for (const StandardSpeed& standard : kStandardSpeeds) {
    if (standard.baud <= baud) {
      code = standard.code;
      found = true;
    }
  }
  return found ? code : B9600;
}

}  // namespace

// "9600,N,8,1,CS0,DS0,CD0": speed, parity, data bits, stop bits. The CS, DS and CD items (how long to
// wait for CTS, DSR and carrier) need no reading: this program never waits on those lines.
LineSettings parse_line_options(const std::string& options) {
  const std::vector<std::string> fields = split_fields(options);
  LineSettings settings;
  settings.speed = speed_code(fields[0]);
  if (fields.size() > 1 && !fields[1].empty()) {
    const char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[1][0])));
    if (parity == 'E' || parity == 'O') settings.parity = parity;
  }
  if (fields.size() > 2) {
    const long data = leading_number(fields[2]);
    if (data >= 5 && data <= 8) settings.data_bits = static_cast<int>(data);
  }
  if (fields.size() > 3 && leading_number(fields[3]) == 2) settings.stop_bits = 2;
  return settings;
}

// Raw mode: every character passes unchanged both ways (no echo, no line editing, no signals, no
// CR/NL translation, no XON/XOFF), and with no hardware flow control or carrier wait.
void configure_line(termios& line, const LineSettings& settings) {
  line.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                         IXANY | INPCK);
  line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  line.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
#ifdef CRTSCTS
  line.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
  line.c_cflag |= CLOCAL | CREAD;
  switch (settings.data_bits) {
    case 5: line.c_cflag |= CS5; break;
    case 6: line.c_cflag |= CS6; break;
    case 7: line.c_cflag |= CS7; break;
    default: line.c_cflag |= CS8; break;
  }
  if (settings.parity != 'N') line.c_cflag |= PARENB;
  if (settings.parity == 'O') line.c_cflag |= PARODD;
  if (settings.stop_bits == 2) line.c_cflag |= CSTOPB;
  // With VMIN 1 a non-blocking read answers EAGAIN when nothing waits, so a read of 0 characters
  // can only mean the device hung up.
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  ::cfsetispeed(&line, settings.speed);
  ::cfsetospeed(&line, settings.speed);
}

}  // namespace loxe::platform
