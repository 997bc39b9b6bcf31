// The KISS port kinds against real peers: a modem's TCP server that starts after the station,
// drops the connection and comes back, and a KISS TNC on a pseudo-terminal; and the port texts
// that cannot be used.
#include "app/port_router.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/kiss/ax25_bytes.hpp"
#include "support/recording_errors.hpp"
#include "platform/posix_peers.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe {
namespace {

using testing::frame_bytes;
using testing::kiss_bytes;

using testing::RecordingReporter;

constexpr const char* kDeviceText = "COM1:9600,N,8,1,CS0,DS0,CD0";

struct Router {
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  RecordingReporter reporter;
  platform::ErrorChannel errors{&reporter};
  std::ostringstream notices;
  std::vector<std::string> log;
  std::unique_ptr<app::PortRouter> router;

  explicit Router(const std::string& spec) {
    app::PortRouterServices services;
    services.clock = &clock;
    services.link_log = [this](std::string_view line) { log.emplace_back(line); };
    router = std::make_unique<app::PortRouter>(std::map<std::string, std::string>{{"COM1:", spec}}, errors, notices,
                                               services);
  }
};

// Calls the port until `done` or a bounded number of rounds has passed (a guard against a broken
// link hanging the suite, not a measurement).
template <class Done>
void serve_until(platform::SerialPort& port, Done done) {
  for (int round = 0; round < 100 && !done(); ++round) {
    port.waiting();
    ::poll(nullptr, 0, 50);
  }
}

int accept_while_serving(platform::SerialPort& port, int listener) {
  for (int round = 0; round < 100; ++round) {
    port.waiting();
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  return -1;
}

// The monitor lines the station would read, once `count` characters are there.
std::string read_line(platform::SerialPort& port) {
  std::string text;
  serve_until(port, [&] {
    text += port.read(port.waiting());
    return text.find('\n') != std::string::npos;
  });
  return text;
}

TEST(KissPorts, TcpModemStartingLaterDroppingAndComingBack) {
  // A port nothing listens on yet: the station opens it without waiting.
  testing::Listener listener = testing::listen_on_loopback(0);
  ASSERT_GE(listener.fd, 0);
  const int port_number = listener.port;
  ::close(listener.fd);
  Router r("kiss-tcp:127.0.0.1:" + std::to_string(port_number));
  auto port = r.router->open(kDeviceText, 2048);
  ASSERT_NE(port, nullptr) << r.notices.str();
  EXPECT_EQ(port->waiting(), 0);
  EXPECT_FALSE(port->connected());
  // Nothing answers: the station is told as for a lost modem, and the link goes on trying.
  const std::string name = "COM1: kiss-tcp:127.0.0.1:" + std::to_string(port_number);
  serve_until(*port, [&] { return !r.log.empty(); });
  EXPECT_EQ(r.log, std::vector<std::string>{name + ": KISS modem not reachable, trying again"});
  EXPECT_EQ(r.reporter.numbers, std::vector<int>{platform::error::kDeviceIo});

  listener = testing::listen_on_loopback(port_number);
  ASSERT_GE(listener.fd, 0);
  int modem = accept_while_serving(*port, listener.fd);
  ASSERT_GE(modem, 0);
  serve_until(*port, [&] { return port->connected(); });
  ASSERT_EQ(r.log.size(), 2u);
  EXPECT_EQ(r.log[1], name + ": KISS modem connected");

  testing::write_all(modem, kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {{"RELAY", 0, true}}, "@231000/x")));
  EXPECT_EQ(read_line(*port), "N3TWN>LOXE,RELAY*:@231000/x\r\n");
  port->write("\x03" "Echo off\rMYCALL N0LXE\rUN LOXE VIA RELAY\rconv\r");
  port->write("!3930.00N/07630.00W-hello\r");
  const std::string expected =
      kiss_bytes(frame_bytes({"N0LXE"}, {"LOXE", 0, true}, {{"RELAY"}}, "!3930.00N/07630.00W-hello"));
  EXPECT_EQ(testing::read_up_to(modem, expected.size()), expected);
  EXPECT_EQ(port->read(port->waiting()), "cmd:Echo off\r\ncmd:\r\ncmd:\r\ncmd:");

  // The modem restarts: the station is told, and the link comes back by itself.
  ::close(modem);
  ::close(listener.fd);
  serve_until(*port, [&] { return r.log.size() >= 3; });
  ASSERT_EQ(r.log.size(), 3u);
  EXPECT_EQ(r.log[2], name + ": KISS modem connection lost");
  EXPECT_EQ(r.reporter.numbers, (std::vector<int>{platform::error::kDeviceIo, platform::error::kDeviceIo}));
  listener = testing::listen_on_loopback(port_number);
  ASSERT_GE(listener.fd, 0);
  modem = accept_while_serving(*port, listener.fd);
  ASSERT_GE(modem, 0);
  serve_until(*port, [&] { return r.log.size() >= 4; });
  ASSERT_EQ(r.log.size(), 4u);
  EXPECT_EQ(r.log[3], name + ": KISS modem connected");
  testing::write_all(modem, kiss_bytes(frame_bytes({"W3MNO"}, {"LOXE"}, {}, "back")));
  EXPECT_EQ(read_line(*port), "W3MNO>LOXE:back\r\n");
  ::close(modem);
  ::close(listener.fd);
}

TEST(KissPorts, KissTncOnAPseudoTerminal) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  Router r("kiss:" + pty.slave() + ",baud=19200");
  auto port = r.router->open(kDeviceText, 2048);
  ASSERT_NE(port, nullptr) << r.notices.str();
  testing::write_all(pty.master(), kiss_bytes(frame_bytes({"KC3ABC", 9}, {"LOXE"}, {{"W3XYZ", 1, true}}, ">x")));
  EXPECT_EQ(read_line(*port), "KC3ABC-9>LOXE,W3XYZ-1*:>x\r\n");
  port->write("\x03" "Echo off\rMYCALL N0LXE\rconv\rhi\r");
  const std::string expected = kiss_bytes(frame_bytes({"N0LXE"}, {"CQ", 0, true}, {}, "hi"));
  EXPECT_EQ(testing::read_up_to(pty.master(), expected.size()), expected);
  EXPECT_TRUE(r.log.empty());
}

TEST(KissPorts, TextsThatCannotBeUsedAreRefusedWithAReason) {
  struct Case {
    const char* spec;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"kiss:", "no device"},
      {"kiss:/dev/ttyUSB0,baud=fast", "fast"},
      {"kiss:/dev/ttyUSB0,parity=odd", "parity=odd"},
      {"kiss:/no/such/device", "/no/such/device"},
      {"kiss-tcp:localhost", "kiss-tcp:HOST:PORT"},
      {"kiss-tcp::8001", "kiss-tcp:HOST:PORT"},
      {"kiss-tcp:no.such.host.invalid:8001", "kiss-tcp:no.such.host.invalid:8001: "},
      {"sim:x.cap,kiss=yes", "kiss=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    Router r(c.spec);
    EXPECT_EQ(r.router->open(kDeviceText, 2048), nullptr);
    EXPECT_NE(r.router->last_failure().find(c.named), std::string::npos) << r.router->last_failure();
    EXPECT_EQ(r.reporter.numbers, std::vector<int>{platform::error::kDeviceIo});
  }
}

}  // namespace
}  // namespace loxe
