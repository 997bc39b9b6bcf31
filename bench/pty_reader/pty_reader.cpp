// The least a program can do to receive a serial channel: open the terminal in raw mode at the
// station's line settings, then sleep in poll() until something arrives and read it, until SIGTERM.
// bench/pty_cpu.sh compares the program's processor time with this one's on the same simulator.
// On SIGTERM it prints the characters and reads it took.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

volatile sig_atomic_t stop_requested = 0;
void request_stop(int) { stop_requested = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loxe-pty-reader TERMINAL\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "loxe-pty-reader: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  termios line{};
  if (::tcgetattr(fd, &line) == 0) {
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    line.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &line);
  }
  struct sigaction action {};
  action.sa_handler = request_stop;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);

  unsigned long long characters = 0, reads = 0;
  char buffer[4096];
  while (stop_requested == 0) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, -1) <= 0) continue;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ++reads;
    if (got > 0) characters += static_cast<unsigned long long>(got);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
  }
  std::printf("%llu characters in %llu reads\n", characters, reads);
  return 0;
}
