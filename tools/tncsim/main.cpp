// loxe-tncsim: the simulated TNC on a pseudo-terminal, so the station (or any terminal program) can
// talk to it as to a TNC on a serial line. It prints the terminal's device path on its first line and
// serves it on the real clock until SIGTERM or SIGINT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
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

constexpr const char* kUsage = "usage: loxe-tncsim CAPTURE [--tx FILE] [--baud N] [--ack CALL[,CALL...]|all]\n";

// What the TNC prints waits here while the terminal's reader is slow; the simulated port's own
// receive buffer (this size) is what overflows when nobody reads at all.
constexpr int kPortBuffer = 65536;

std::optional<SimulatedTncOptions> options_from(int argc, char** argv, std::string& error) {
  SimulatedTncOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--tx" || arg == "--baud" || arg == "--ack") && i + 1 >= argc) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    if (arg == "--tx") {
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
  return options;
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

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = options_from(argc, argv, error);
  if (!options) {
    std::cerr << "loxe-tncsim: " << error << "\n" << kUsage;
    return 2;
  }

  loxe::platform::RealClock clock;
  loxe::platform::ErrorChannel errors;
  auto port = loxe::platform::open_simulated_tnc(*options, clock, errors, kPortBuffer, error);
  if (!port) {
    std::cerr << "loxe-tncsim: " << error << "\n";
    return 1;
  }
  const auto pty = open_pty(error);
  if (!pty) {
    std::cerr << "loxe-tncsim: " << error << "\n";
    return 1;
  }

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

  std::cout << pty->path << std::endl;

  std::string to_host;  // taken from the port, not yet accepted by the terminal
  char incoming[4096];
  while (stop_requested == 0) {
    if (to_host.empty()) to_host = port->read(port->waiting());
    while (!to_host.empty()) {
      const ssize_t written = ::write(pty->master, to_host.data(), to_host.size());
      if (written <= 0) break;  // the terminal's queue is full: wait until it takes more
      to_host.erase(0, static_cast<std::size_t>(written));
    }

    pollfd watched{pty->master, static_cast<short>(POLLIN | (to_host.empty() ? 0 : POLLOUT)), 0};
    timespec timeout{};
    timespec* wait_for = nullptr;
    if (const auto next = port->next_event_in()) {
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
    if ((watched.revents & POLLIN) != 0) {
      const ssize_t got = ::read(pty->master, incoming, sizeof incoming);
      if (got > 0) port->write(std::string_view(incoming, static_cast<std::size_t>(got)));
    } else if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      // The slave side is held open here, so this means the terminal itself is gone.
      std::cerr << "loxe-tncsim: the pseudo-terminal failed\n";
      return 1;
    }
  }
  ::close(pty->slave);
  ::close(pty->master);
  return 0;
}
