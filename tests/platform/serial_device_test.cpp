// Real serial channels: line settings and raw mode on a pseudo-terminal, exact counts and in-order
// reads, the modem bits, overflow, a vanishing device, a TNC over TCP that drops and comes back, and
// the messages for devices that cannot be opened.
#include "platform/posix/serial_device.hpp"
#include "platform/posix/serial_line.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/posix_peers.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace loxe {
namespace {

using testing::accept_soon;
using testing::listen_on_loopback;
using testing::Listener;
using testing::Pty;
using testing::read_up_to;
using testing::write_all;

using platform::ErrorChannel;
using platform::ErrorReporter;
using platform::PollWaiter;
using platform::SerialPort;
using platform::TrapAction;
namespace error = platform::error;

class RecordingErrors final : public ErrorReporter {
 public:
  TrapAction report(int error_number) override {
    raised.push_back(error_number);
    return TrapAction::retry;
  }
  int count(int number) const { return static_cast<int>(std::count(raised.begin(), raised.end(), number)); }
  std::vector<int> raised;
};

// The descriptor this process holds open on `path`, or -1.
int descriptor_of(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code failure;
    if (std::filesystem::read_symlink(entry.path(), failure) == path) return std::atoi(entry.path().filename().c_str());
  }
  return -1;
}

// A text whose every stretch is distinct, so a kept tail can be told from any other part.
std::string numbered_text(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
  text.resize(size);
  return text;
}

class PtyPortTest : public ::testing::Test {
 protected:
  std::unique_ptr<SerialPort> open(const std::string& options, int record_size = 2048,
                                   PollWaiter* with_waiter = nullptr) {
    std::string message;
    auto port = platform::open_serial_device(pty.slave(), options, record_size, channel, with_waiter, message);
    EXPECT_NE(port, nullptr) << message;
    return port;
  }
  void SetUp() override { ASSERT_TRUE(pty.ok()) << "no pseudo-terminal: " << std::strerror(errno); }

  Pty pty;
  RecordingErrors errors;
  ErrorChannel channel{&errors};
};

// ---- line settings ----

struct LineCase {
  const char* name;
  const char* options;
  speed_t speed;
  tcflag_t size;
  bool parity;
  bool odd;
  bool two_stop_bits;
};

class LineOptionsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOptionsTest, OptionTextGivesSpeedFramingAndRawMode) {
  const LineCase& c = GetParam();
  // A terminal as a login shell leaves it: cooked, echoing, translating, with flow control.
  termios line{};
  line.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | INPCK;
  line.c_oflag = OPOST | ONLCR;
  line.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  line.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  platform::configure_line(line, platform::parse_line_options(c.options));

  EXPECT_EQ(::cfgetispeed(&line), c.speed);
  EXPECT_EQ(::cfgetospeed(&line), c.speed);
  EXPECT_EQ(line.c_cflag & CSIZE, c.size);
  EXPECT_EQ((line.c_cflag & PARENB) != 0, c.parity);
  EXPECT_EQ((line.c_cflag & PARODD) != 0, c.odd);
  EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.two_stop_bits);
  EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD | CRTSCTS), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(line.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Options, LineOptionsTest,
    ::testing::Values(LineCase{"Tnc", "9600,N,8,1,CS0,DS0,CD0", B9600, CS8, false, false, false},
                      LineCase{"EvenSevenTwo", "4800,E,7,2", B4800, CS7, true, false, true},
                      LineCase{"OddInSmallLetters", "2400, o ,8,1", B2400, CS8, true, true, false},
                      LineCase{"FastGps", "115200,N,8,1", B115200, CS8, false, false, false},
                      LineCase{"UnlistedSpeedRoundsDown", "1000,N,8,1", B600, CS8, false, false, false},
                      LineCase{"SpeedBelowEveryStandardOne", "20,N,8,1", B9600, CS8, false, false, false},
                      LineCase{"NoSpeedAtAll", "fast", B9600, CS8, false, false, false},
                      LineCase{"UnknownFramingIsEightNoneOne", "1200,X,9,3", B1200, CS8, false, false, false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The settings really reach the device (a pseudo-terminal keeps speed and modes; it forces 8 bits).
TEST_F(PtyPortTest, OpeningPutsTheDeviceInRawModeAtItsSpeed) {
  const int slave = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  auto port = open("1200,N,8,1,CS0,DS0,CD0");
  ASSERT_NE(port, nullptr);
  termios line{};
  ASSERT_EQ(::tcgetattr(slave, &line), 0);
  ::close(slave);

  EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B1200));
  EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B1200));
  EXPECT_EQ(line.c_cflag & (CLOCAL | CRTSCTS), static_cast<tcflag_t>(CLOCAL));
  EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

// ---- receiving and sending ----

TEST_F(PtyPortTest, CountsArrivingCharactersExactlyAndReadsThemInOrder) {
  auto port = open("9600,N,8,1,CS0,DS0,CD0");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->waiting(), 0);
  EXPECT_EQ(port->read(10), "");  // nothing waits: answers at once

  // Control characters, CR and LF pass unchanged: no signals, no XON/XOFF, no CR/NL translation.
  const std::string line = "KE7XYZ>BEACON,RELAY:\x03\x11\x13!4903.50N/07201.75W-\r\n\x7f";
  write_all(pty.master(), line + std::string(1500, 'x'));
  EXPECT_EQ(port->waiting(), static_cast<int>(line.size()) + 1500);
  EXPECT_EQ(port->read(5), line.substr(0, 5));
  // The line reader's way: the characters go onto the end of what it has.
  std::string taken = "so far ";
  port->read_into(taken, static_cast<int>(line.size()) - 5);
  EXPECT_EQ(taken, "so far " + line.substr(5));
  EXPECT_EQ(port->waiting(), 1500);
  EXPECT_EQ(port->read(4000), std::string(1500, 'x'));
  EXPECT_EQ(port->waiting(), 0);
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(PtyPortTest, WritesReachTheDeviceUnchanged) {
  auto port = open("9600,N,8,1,CS0,DS0,CD0");
  ASSERT_NE(port, nullptr);
  const std::string sent = std::string("\x03") + "MYCALL N0CALL\r" + "conv\r" + "line\nend";
  port->write(sent);
  EXPECT_EQ(read_up_to(pty.master(), sent.size()), sent);
}

TEST_F(PtyPortTest, ModemBitsOfADeviceWithoutModemLinesLiveInMemory) {
  auto port = open("9600,N,8,1,CS0,DS0,CD0");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->modem_control(), 3);  // opening turns DTR and RTS on
  port->set_modem_control(2);
  EXPECT_EQ(port->modem_control(), 2);
  port->set_modem_control(0x101);
  EXPECT_EQ(port->modem_control(), 1);
  EXPECT_TRUE(errors.raised.empty());
}

TEST_F(PtyPortTest, OverflowKeepsTheNewestCharactersAndIsReported) {
  auto port = open("9600,N,8,1,CS0,DS0,CD0", 1024);
  ASSERT_NE(port, nullptr);
  const std::string flood = numbered_text(1500);
  write_all(pty.master(), flood);
  EXPECT_EQ(port->waiting(), 1024);
  EXPECT_EQ(errors.count(error::kBufferOverflow), 1);
  EXPECT_EQ(port->read(2000), flood.substr(flood.size() - 1024));

  // Once the overflow is reported, characters that fit are not reported again.
  write_all(pty.master(), "ok\r");
  EXPECT_EQ(port->waiting(), 3);
  EXPECT_EQ(errors.count(error::kBufferOverflow), 1);
}

// ---- a device that goes away ----

TEST_F(PtyPortTest, AVanishedDeviceIsReportedOnceAndTheCallsGoOnWorking) {
  auto port = open("9600,N,8,1,CS0,DS0,CD0");
  ASSERT_NE(port, nullptr);
  port->set_modem_control(1);
  pty.close_master();

  EXPECT_EQ(port->waiting(), 0);
  EXPECT_EQ(errors.raised, std::vector<int>{error::kDeviceIo});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(port->waiting(), 0);
    EXPECT_EQ(port->read(10), "");
    port->write("dropped\r");
    EXPECT_EQ(port->modem_control(), 1);
  }
  port->set_modem_control(3);
  EXPECT_EQ(port->modem_control(), 3);
  EXPECT_EQ(errors.raised, std::vector<int>{error::kDeviceIo});
}

TEST_F(PtyPortTest, AWaitEndsOnArrivalAndKeepsWhatItDrained) {
  PollWaiter waiter;
  auto port = open("9600,N,8,1,CS0,DS0,CD0", 2048, &waiter);
  ASSERT_NE(port, nullptr);
  write_all(pty.master(), "N0CALL>BEACON:>hello\r");
  waiter.idle(5.0);  // the arrival ends the wait and is taken into the port's buffer there
  // A hung-up terminal gives up nothing more, so the line can only have been drained during the wait.
  pty.close_master();
  EXPECT_EQ(port->read(100), "N0CALL>BEACON:>hello\r");
  // A watched descriptor is read only when a wait finds it ready: the hang-up is seen at the next
  // wait and reported at the call after it.
  EXPECT_TRUE(errors.raised.empty());
  waiter.idle(0);
  EXPECT_EQ(port->waiting(), 0);
  EXPECT_EQ(errors.raised, std::vector<int>{error::kDeviceIo});
}

// The waiter must not keep calling into a port that has gone: its descriptor number is reused at once.
// A stale callback runs on the freed port, which the sanitizer build reports; a callback that reads
// the reused descriptor shows here as the lost character.
TEST_F(PtyPortTest, AClosedPortIsNoLongerWatched) {
  PollWaiter waiter;
  auto port = open("9600,N,8,1,CS0,DS0,CD0", 2048, &waiter);
  ASSERT_NE(port, nullptr);
  const int port_fd = descriptor_of(pty.slave());
  ASSERT_GE(port_fd, 0);
  port.reset();

  // Something else now owns the number, with a character waiting on it.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_EQ(::dup2(pipe_fds[0], port_fd), port_fd);
  write_all(pipe_fds[1], "z");
  waiter.idle(0);
  char byte = 0;
  EXPECT_EQ(::read(port_fd, &byte, 1), 1);  // still there: no stale callback drained it
  ::close(port_fd);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// ---- TCP ----

TEST(TcpPortTest, ExchangesBothWaysAndComesBackAfterThePeerDrops) {
  RecordingErrors errors;
  ErrorChannel channel{&errors};
  PollWaiter waiter;
  Listener listener = listen_on_loopback(0);
  ASSERT_GE(listener.fd, 0);
  std::string message;
  auto port = platform::open_tcp_port("127.0.0.1", std::to_string(listener.port), 2048, channel, &waiter, message);
  ASSERT_NE(port, nullptr) << message;
  int peer = accept_soon(listener.fd);
  ASSERT_GE(peer, 0);

  port->write("MYCALL N0CALL\r");
  EXPECT_EQ(read_up_to(peer, 14), "MYCALL N0CALL\r");
  write_all(peer, "N0CALL>BEACON:!\r");
  waiter.idle(5.0);
  EXPECT_EQ(port->read(100), "N0CALL>BEACON:!\r");
  port->set_modem_control(2);
  EXPECT_EQ(port->modem_control(), 2);
  EXPECT_FALSE(port->came_back()) << "the first connection is no return";

  // The server drops the connection and listens again on the same port.
  ::close(peer);
  ::close(listener.fd);
  listener = listen_on_loopback(listener.port);
  ASSERT_GE(listener.fd, 0);
  waiter.idle(0);  // the wait finds the connection closed

  // The first reconnection is tried at once, at the next call; until it is made, writes are dropped.
  port->write("lost\r");
  EXPECT_EQ(errors.raised, std::vector<int>{error::kDeviceIo});
  EXPECT_EQ(port->waiting(), 0);
  peer = accept_soon(listener.fd);
  ASSERT_GE(peer, 0);
  port->write("again\r");
  EXPECT_EQ(read_up_to(peer, 6), "again\r");
  EXPECT_TRUE(port->came_back());
  EXPECT_FALSE(port->came_back()) << "told once";
  write_all(peer, "back\r");
  waiter.idle(5.0);  // the new connection is watched too
  EXPECT_EQ(port->read(100), "back\r");
  EXPECT_EQ(port->modem_control(), 2);
  EXPECT_EQ(errors.raised, std::vector<int>{error::kDeviceIo});
  ::close(peer);
  ::close(listener.fd);
}

// ---- devices that cannot be opened ----

TEST(UnopenableDeviceTest, MessageNamesTheDeviceAndTheReason) {
  RecordingErrors errors;
  ErrorChannel channel{&errors};
  std::string message;

  EXPECT_EQ(platform::open_serial_device("/dev/loxe-no-such-tty", "9600,N,8,1", 2048, channel, nullptr, message),
            nullptr);
  EXPECT_EQ(message, std::string("/dev/loxe-no-such-tty: ") + std::strerror(ENOENT));

  EXPECT_EQ(platform::open_serial_device("/dev/null", "9600,N,8,1", 2048, channel, nullptr, message), nullptr);
  EXPECT_EQ(message, std::string("/dev/null: ") + std::strerror(ENOTTY));

  Listener closed = listen_on_loopback(0);
  ASSERT_GE(closed.fd, 0);
  ::close(closed.fd);
  const std::string port = std::to_string(closed.port);
  EXPECT_EQ(platform::open_tcp_port("127.0.0.1", port, 2048, channel, nullptr, message), nullptr);
  EXPECT_EQ(message, "tcp:127.0.0.1:" + port + ": " + std::strerror(ECONNREFUSED));

  EXPECT_TRUE(errors.raised.empty());  // the caller decides what to report
}

}  // namespace
}  // namespace loxe
