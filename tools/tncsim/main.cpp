// loxe-tncsim: the simulated TNC on a pseudo-terminal, so the station (or any terminal program) can
// talk to it as to a TNC on a serial line, or on a TCP port of the loopback address (one client at a
// time; what it prints while nobody is connected is lost, as on the air). With --kiss it is a KISS
// modem instead of a TNC-2. It prints the terminal's device path (or HOST:PORT) on its first line and
// serves it on the real clock until SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "platform/errors.hpp"
#include "platform/posix/real_clock.hpp"
#include "platform/sim/simulated_tnc.hpp"

namespace {

using loxe::platform::SimulatedTncOptions;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

constexpr const char* kUsage =
    "usage: loxe-tncsim CAPTURE [--tx FILE] [--baud N] [--restamp] [--loop] [--ack CALL[,CALL...]|all] [--kiss]\n"
    "                   [--tcp PORT]\n";

constexpr const char* kHelp =
    "  CAPTURE            the monitor lines to replay (\"@SECONDS \" before a line: when it is heard)\n"
    "  --tx FILE          log everything the station sends to FILE\n"
    "  --baud N           the line rate of the replay (default 9600)\n"
    "  --restamp          move the report and object time stamps to now (the capture's \"# base\" line)\n"
    "  --loop             play the capture again when it ends\n"
    "  --ack CALL,...|all these calls (all: every call) acknowledge the messages sent to them\n"
    "  --kiss             be a KISS modem instead of a TNC-2\n"
    "  --tcp PORT         serve on the loopback address at PORT (0: a free one) instead of a\n"
    "                     pseudo-terminal\n"
    "  --help             this text\n"
    "The first line printed names the terminal (or HOST:PORT) to connect to; SIGTERM or Ctrl-C ends it.\n";

// What the TNC prints waits here while the terminal's reader is slow; the simulated port's own
// receive buffer (this size) is what overflows when nobody reads at all.
constexpr int kPortBuffer = 65536;

struct ToolOptions {
  SimulatedTncOptions tnc;
  std::optional<int> tcp_port;  // serve TCP on the loopback address instead of a pseudo-terminal
};

std::optional<ToolOptions> options_from(int argc, char** argv, std::string& error) {
  ToolOptions tool;
  SimulatedTncOptions& options = tool.tnc;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--tx" || arg == "--baud" || arg == "--ack" || arg == "--tcp") && i + 1 >= argc) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    if (arg == "--kiss") {
      options.kiss = true;
    } else if (arg == "--restamp") {
      options.restamp = true;
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--tcp") {
      const std::string text = argv[++i];
      char* end = nullptr;
      const long number = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || number < 0 || number > 65535) {
        error = "bad TCP port \"" + text + "\" (0 to 65535; 0 takes a free one)";
        return std::nullopt;
      }
      tool.tcp_port = static_cast<int>(number);
    } else if (arg == "--tx") {
      options.tx_log_path = argv[++i];
    } else if (arg == "--baud") {
      const std::string text = argv[++i];
      const auto baud = loxe::platform::parse_simulated_tnc_baud(text);
      if (!baud) {
        error = "bad baud rate \"" + text + "\" (one of 110 300 600 1200 2400 4800 9600 19200 38400 57600 115200)";
        return std::nullopt;
      }
      options.baud = *baud;
    } else if (arg == "--ack") {
      auto calls = loxe::platform::parse_answering_calls(argv[++i], error);
      if (!calls) return std::nullopt;
      options.answering_calls = std::move(*calls);
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (options.capture_path.empty()) {
      options.capture_path = arg;
    } else {
      error = "only one capture file, please";
      return std::nullopt;
    }
  }
  if (options.capture_path.empty()) {
    error = "no capture file given";
    return std::nullopt;
  }
  return tool;
}

void make_raw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

// The master side of a new pseudo-terminal (non-blocking), with its device path. The slave side is
// kept open here too, so the terminal stays usable while no program has it open.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
};

std::optional<Pty> open_pty(std::string& error) {
  Pty pty;
  pty.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0) {
    error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  const char* name = ::ptsname(pty.master);
  if (name == nullptr) {
    error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  pty.path = name;
  pty.slave = ::open(name, O_RDWR | O_NOCTTY);
  if (pty.slave < 0) {
    error = "cannot open " + pty.path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  make_raw(pty.slave);
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  return pty;
}

// A listening socket on the loopback address; `port` 0 takes a free one and is set to it.
int listen_on(int& port, std::string& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("cannot make a socket: ") + std::strerror(errno);
    return -1;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kUsage << kHelp;
      return 0;
    }
  }
  std::string error;
  const auto options = options_from(argc, argv, error);
  if (!options) {
    std::cerr << "loxe-tncsim: " << error << "\n" << kUsage;
    return 2;
  }

  loxe::platform::RealClock clock;
  loxe::platform::ErrorChannel errors;
  auto port = loxe::platform::open_simulated_tnc(options->tnc, clock, errors, kPortBuffer, error);
  if (!port) {
    std::cerr << "loxe-tncsim: " << error << "\n";
    return 1;
  }
  // Either a pseudo-terminal, whose master side is the link for the whole run, or a listener whose
  // accepted client is the link while it stays.
  std::optional<Pty> pty;
  int listener = -1;
  int link = -1;
  std::string where;
  if (options->tcp_port) {
    int tcp_port = *options->tcp_port;
    listener = listen_on(tcp_port, error);
    if (listener < 0) {
      std::cerr << "loxe-tncsim: " << error << "\n";
      return 1;
    }
    where = "127.0.0.1:" + std::to_string(tcp_port);
  } else {
    pty = open_pty(error);
    if (!pty) {
      std::cerr << "loxe-tncsim: " << error << "\n";
      return 1;
    }
    link = pty->master;
    where = pty->path;
  }
  ::signal(SIGPIPE, SIG_IGN);

  // The signals are let through only while poll sleeps, so a stop can never slip in between the
  // check and the wait.
  sigset_t blocked;
  sigset_t while_waiting;
  ::sigemptyset(&blocked);
  ::sigaddset(&blocked, SIGTERM);
  ::sigaddset(&blocked, SIGINT);
  ::sigprocmask(SIG_BLOCK, &blocked, &while_waiting);
  ::sigdelset(&while_waiting, SIGTERM);
  ::sigdelset(&while_waiting, SIGINT);
  struct sigaction action {};
  action.sa_handler = request_stop;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);

  std::cout << where << std::endl;

  std::string to_host;  // taken from the port, not yet accepted by the terminal
  char incoming[4096];
  const auto drop_client = [&] {
    ::close(link);
    link = -1;
    to_host.clear();
  };
  while (stop_requested == 0) {
    if (to_host.empty()) to_host = port->read(port->waiting());
    if (link < 0) to_host.clear();  // nobody is listening
    while (!to_host.empty()) {
      const ssize_t written = ::write(link, to_host.data(), to_host.size());
      if (written <= 0) break;  // the terminal's queue is full: wait until it takes more
      to_host.erase(0, static_cast<std::size_t>(written));
    }

    // Asking for the next event brings the port up to the present, so characters that fell due since
    // the read above may now be waiting: they go out before the sleep, which would otherwise last
    // until the next event after them.
    const auto next = port->next_event_in();
    if (to_host.empty() && port->waiting() > 0) continue;
    pollfd watched{link >= 0 ? link : listener, static_cast<short>(POLLIN | (to_host.empty() ? 0 : POLLOUT)), 0};
    timespec timeout{};
    timespec* wait_for = nullptr;
    if (next) {
      const double seconds = std::max(*next, 0.001);
      timeout.tv_sec = static_cast<time_t>(seconds);
      timeout.tv_nsec = static_cast<long>(std::ceil((seconds - std::floor(seconds)) * 1e9));
      if (timeout.tv_nsec >= 1000000000L) {
        timeout.tv_sec += 1;
        timeout.tv_nsec -= 1000000000L;
      }
      wait_for = &timeout;
    }
    const int ready = ::ppoll(&watched, 1, wait_for, &while_waiting);
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::cerr << "loxe-tncsim: " << std::strerror(errno) << "\n";
      return 1;
    }
    if (link < 0) {
      if ((watched.revents & POLLIN) != 0) {
        link = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        const int on = 1;
        if (link >= 0) ::setsockopt(link, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      }
      continue;
    }
    if ((watched.revents & POLLIN) != 0) {
      const ssize_t got = ::read(link, incoming, sizeof incoming);
      if (got > 0) {
        port->write(std::string_view(incoming, static_cast<std::size_t>(got)));
      } else if (listener >= 0 && (got == 0 || (errno != EAGAIN && errno != EINTR))) {
        drop_client();  // the client went away: wait for the next one
      }
    } else if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      if (listener >= 0) {
        drop_client();
        continue;
      }
      // The slave side is held open here, so this means the terminal itself is gone.
      std::cerr << "loxe-tncsim: the pseudo-terminal failed\n";
      return 1;
    }
  }
  if (pty) {
    ::close(pty->slave);
    ::close(pty->master);
  } else {
    if (link >= 0) ::close(link);
    ::close(listener);
  }
  return 0;
}
