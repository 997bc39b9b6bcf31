// Serial channels on a real device (termios) or over TCP. Both share one port that owns the receive
// buffer, the modem-control bits, the failure episodes and the reopening; the two kinds differ only
// in how the descriptor is opened and whether it has modem lines.
#include "platform/posix/serial_device.hpp"

#include "platform/posix/serial_line.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace loxe::platform {

namespace {

// A failed channel is tried again at most this often, so a missing adapter costs one open() a second.
constexpr double kReopenIntervalSeconds = 1.0;
// How long a TCP connection may take: at start-up the open waits this long at most; a reconnection
// running in the background is abandoned after it and tried afresh.
constexpr double kConnectTimeoutSeconds = 3.0;
// One drain reads at most this much, so a peer that never stops sending cannot hold the station in a
// read loop; whatever exceeds the record size is dropped as an overflow anyway.
constexpr std::size_t kDrainLimit = 64 * 1024;
// After the port has been read, its descriptor is left out of the waits this long, so that a busy
// channel's characters (one a millisecond at 9600 baud) are taken about ten at a time rather than
// with a wake-up each. A line end is seen at most this much later; the line reader looks only every
// ten milliseconds itself.
constexpr double kGatherSeconds = 0.01;
// Output the device has not taken yet (its driver buffer full) waits here and goes out at the next
// call; beyond this the newest text is dropped, so the far end gets whole earlier lines.
constexpr std::size_t kBacklogLimit = 64 * 1024;
// The UART's modem-control register bits this program drives.
constexpr int kDtrBit = 1;
constexpr int kRtsBit = 2;

double monotonic_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string system_text(int error_number) { return std::strerror(error_number); }

// Opens and configures the device; answers the descriptor, or -1 with errno set.
int open_tty(const std::string& path, const LineSettings& settings) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios line{};
  if (::tcgetattr(fd, &line) != 0) {
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return -1;
  }
  configure_line(line, settings);
  if (::tcsetattr(fd, TCSANOW, &line) != 0) {
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return -1;
  }
  return fd;
}

// ---- TCP ----

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = 0;
};

void tune_socket(int fd) {
  const int on = 1;
  // Lines to the TNC are short and must go out at once; keep-alive notices a server that vanished.
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

enum class Progress { ready, pending, failed };

// Starts a non-blocking connection; answers the descriptor (ready or pending), or -1 with errno set.
int start_connect(const Address& address, Progress& progress) {
  const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
    progress = Progress::ready;
    return fd;
  }
  if (errno == EINPROGRESS || errno == EINTR) {
    progress = Progress::pending;
    return fd;
  }
  const int failure = errno;
  ::close(fd);
  errno = failure;
  return -1;
}

// Whether a pending connection has been made, waiting at most `timeout_ms` (0: just look). On
// failure errno holds the reason.
Progress connect_progress(int fd, int timeout_ms) {
  pollfd p{fd, POLLOUT, 0};
  const int ready = ::poll(&p, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Progress::pending : Progress::failed;
  if (ready == 0) return Progress::pending;
  int failure = 0;
  socklen_t size = sizeof failure;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return Progress::failed;
  if (failure != 0) {
    errno = failure;
    return Progress::failed;
  }
  return Progress::ready;
}

// ---- the port ----

// Everything both kinds share. The descriptor is up, pending (a TCP connection being made again) or
// closed; while it is not up the port keeps answering from its buffer and its remembered modem bits.
// Errors found while the waiter drains the descriptor are raised at the station's next call, so the
// error trap always runs inside a station operation.
class ReopeningPort : public SerialPort {
 public:
  ReopeningPort(const ReopeningPort&) = delete;
  ReopeningPort& operator=(const ReopeningPort&) = delete;
  ~ReopeningPort() override { drop_descriptor(); }

  int waiting() override {
    service();
    report();
    return static_cast<int>(buffer_.size());
  }

  std::string read(int count) override {
    std::string taken;
    read_into(taken, count);
    return taken;
  }

  void read_into(std::string& buffer, int count) override {
    service();
    if (count > 0) {
      const auto n = std::min(buffer_.size(), static_cast<std::size_t>(count));
      buffer.append(buffer_, 0, n);
      buffer_.erase(0, n);
    }
    report();
  }

  void write(std::string_view text) override {
    service();
    if (up()) {
      backlog_.append(text.substr(0, kBacklogLimit - std::min(kBacklogLimit, backlog_.size())));
      flush_backlog();
    }
    report();
  }

  int modem_control() override {
    service();
    if (up() && modem_lines_) {
      int lines = 0;
      if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
        modem_bits_ = (modem_bits_ & ~(kDtrBit | kRtsBit)) | ((lines & TIOCM_DTR) != 0 ? kDtrBit : 0) |
                      ((lines & TIOCM_RTS) != 0 ? kRtsBit : 0);
      } else {
        modem_lines_failed(errno);
      }
    }
    report();
    return modem_bits_;
  }

  bool connected() override {
    service();
    report();
    return up();
  }

  void set_modem_control(int value) override {
    service();
    modem_bits_ = value & 0xFF;
    if (up() && modem_lines_) apply_modem_bits();
    report();
  }

  bool came_back() override {
    service();
    report();
    const bool back = came_back_;
    came_back_ = false;
    return back;
  }

  bool connect_failed() override {
    service();
    report();
    return try_failed_;
  }

 protected:
  ReopeningPort(bool may_have_modem_lines, int record_size, ErrorChannel& errors, PollWaiter* waiter)
      : may_have_modem_lines_(may_have_modem_lines),
        record_size_(static_cast<std::size_t>(std::max(record_size, 1))),
        errors_(errors),
        waiter_(waiter) {}

  // One try at reaching the device again.
  virtual int try_reopen(Progress& progress) = 0;
  // Writes some of the text; answers what ::write would.
  virtual ssize_t send_some(const char* data, std::size_t size) { return ::write(fd_, data, size); }

  // Starts using a descriptor that is ready. Opening turns DTR and RTS on; after a reopen the bits the
  // station last set are driven again, so an unplugged adapter comes back as the station left it.
  void become_up(int fd) {
    fd_ = fd;
    pending_ = false;
    try_failed_ = false;
    // A server that must be asked for its data is asked again on every new connection.
    backlog_ = greeting_;
    came_back_ = failed_before_;
    if (waiter_ != nullptr) {
      waiter_->watch(fd_, [this] { drain(); }, kGatherSeconds);
      watched_ = true;
    }
    modem_lines_ = may_have_modem_lines_;
    if (modem_lines_) apply_modem_bits();
  }

  // Sent first on every connection (empty: nothing).
  std::string greeting_;

 private:
  bool up() const { return fd_ >= 0 && !pending_; }

  // What every station call does first: bring a failed channel back when it is time and send what
  // waits to go out. A watched descriptor is read only when the waiter's poll says it has something
  // (the station waits between its looks, and reading at every look would mostly answer "nothing
  // yet"); an unwatched one is read here, so that the count of characters waiting is exact.
  void service() {
    if (!up()) come_back();
    if (up()) flush_backlog();
    if (up() && !watched_) drain();
  }

  void come_back() {
    const double now = monotonic_seconds();
    if (pending_) {
      const Progress progress = connect_progress(fd_, 0);
      if (progress == Progress::ready) {
        const int fd = fd_;
        fd_ = -1;
        become_up(fd);
      } else if (progress == Progress::failed || now - last_attempt_ >= kConnectTimeoutSeconds) {
        drop_descriptor();
        try_failed_ = true;
      }
      return;
    }
    // The first attempt after a failure is made at once (a glitch is over by then more often than
    // not); after that, one a second.
    if (attempted_ && now - last_attempt_ < kReopenIntervalSeconds) return;
    attempted_ = true;
    last_attempt_ = now;
    Progress progress = Progress::failed;
    const int fd = try_reopen(progress);
    if (fd < 0) {
      try_failed_ = true;
      return;
    }
    if (progress == Progress::ready) {
      become_up(fd);
    } else {
      fd_ = fd;
      pending_ = true;
    }
  }

  void drain() {
    char chunk[4096];
    std::size_t taken = 0;
    while (up() && taken < kDrainLimit) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        taken += static_cast<std::size_t>(n);
        if (buffer_.size() > record_size_) {
          // The receive buffer keeps the newest characters.
          buffer_.erase(0, buffer_.size() - record_size_);
          overflow_due_ = true;
        }
        // A short read took all there was: asking again would only answer "nothing yet" (a hang-up
        // behind the data is seen by the next read).
        if (static_cast<std::size_t>(n) < sizeof chunk) return;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      fail();  // 0: the device hung up or the peer closed; anything else: the device is gone
    }
  }

  void flush_backlog() {
    while (up() && !backlog_.empty()) {
      const ssize_t n = send_some(backlog_.data(), backlog_.size());
      if (n > 0) {
        backlog_.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      fail();
    }
  }

  // The register's DTR and RTS bits onto the lines; the other bits stay in memory.
  void apply_modem_bits() {
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
      modem_lines_failed(errno);
      return;
    }
    lines = (modem_bits_ & kDtrBit) != 0 ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
    lines = (modem_bits_ & kRtsBit) != 0 ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
    if (::ioctl(fd_, TIOCMSET, &lines) != 0) modem_lines_failed(errno);
  }

  // A device without modem lines (a pseudo-terminal) refuses the request; its bits live in memory.
  // Any other refusal means the device itself has gone.
  void modem_lines_failed(int failure) {
    if (failure == ENOTTY || failure == EINVAL) {
      modem_lines_ = false;
    } else {
      fail();
    }
  }

  // The device failed: close it and report. Only an open descriptor can fail, so this is reported
  // once for the whole episode, however often the station calls or the reopening fails meanwhile.
  // Output waiting for the device is dropped with it.
  void fail() {
    drop_descriptor();
    backlog_.clear();
    io_error_due_ = true;
    failed_before_ = true;
  }

  void drop_descriptor() {
    if (fd_ < 0) return;
    // The waiter must forget the descriptor before it is closed: its number may be reused at once.
    if (watched_ && waiter_ != nullptr) waiter_->unwatch(fd_);
    watched_ = false;
    ::close(fd_);
    fd_ = -1;
    pending_ = false;
  }

  void report() {
    if (io_error_due_) {
      io_error_due_ = false;
      errors_.raise(error::kDeviceIo);
    }
    if (overflow_due_) {
      overflow_due_ = false;
      errors_.raise(error::kBufferOverflow);
    }
  }

 protected:
  int fd_ = -1;

 private:
  bool may_have_modem_lines_;
  std::size_t record_size_;
  ErrorChannel& errors_;
  PollWaiter* waiter_;
  bool watched_ = false;
  bool pending_ = false;
  bool modem_lines_ = false;
  int modem_bits_ = kDtrBit | kRtsBit;
  std::string buffer_;
  std::string backlog_;
  bool io_error_due_ = false;
  bool overflow_due_ = false;
  bool failed_before_ = false;  // the channel has failed at least once
  bool came_back_ = false;      // reopened after a failure, not yet told
  bool try_failed_ = false;     // a try to open the descriptor failed since it was last up
  bool attempted_ = false;
  double last_attempt_ = 0;
};

class TtyPort final : public ReopeningPort {
 public:
  TtyPort(std::string path, LineSettings settings, int fd, int record_size, ErrorChannel& errors, PollWaiter* waiter)
      : ReopeningPort(true, record_size, errors, waiter), path_(std::move(path)), settings_(settings) {
    become_up(fd);
  }

 private:
  int try_reopen(Progress& progress) override {
    progress = Progress::ready;
    return open_tty(path_, settings_);
  }

  std::string path_;
  LineSettings settings_;
};

class TcpPort final : public ReopeningPort {
 public:
  // A descriptor of -1: the first connection is made in the background too.
  TcpPort(std::vector<Address> addresses, int fd, int record_size, ErrorChannel& errors, PollWaiter* waiter,
          std::string greeting)
      : ReopeningPort(false, record_size, errors, waiter), addresses_(std::move(addresses)) {
    greeting_ = std::move(greeting);
    if (fd < 0) return;
    tune_socket(fd);
    become_up(fd);
  }

 private:
  // The addresses are those found at start-up; each attempt takes the next, so a host with several
  // addresses is reached on whichever answers.
  int try_reopen(Progress& progress) override {
    const Address& address = addresses_[next_++ % addresses_.size()];
    const int fd = start_connect(address, progress);
    if (fd >= 0) tune_socket(fd);
    return fd;
  }

  // A socket whose peer has gone would raise SIGPIPE on write; the failure is wanted as an error.
  ssize_t send_some(const char* data, std::size_t size) override { return ::send(fd_, data, size, MSG_NOSIGNAL); }

  std::vector<Address> addresses_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<SerialPort> open_serial_device(const std::string& path, const std::string& options, int record_size,
                                               ErrorChannel& errors, PollWaiter* waiter, std::string& error) {
  const LineSettings settings = parse_line_options(options);
  const int fd = open_tty(path, settings);
  if (fd < 0) {
    error = path + ": " + system_text(errno);
    return nullptr;
  }
  return std::make_unique<TtyPort>(path, settings, fd, record_size, errors, waiter);
}

namespace {

// The addresses of a host and port; empty (with `error` set) when there are none.
std::vector<Address> tcp_addresses(const std::string& host, const std::string& port, std::string& error) {
  const std::string name = "tcp:" + host + ":" + port;
  // "[::1]" is how an IPv6 address is written next to a port number.
  std::string lookup_host = host;
  if (lookup_host.size() >= 2 && lookup_host.front() == '[' && lookup_host.back() == ']') {
    lookup_host = lookup_host.substr(1, lookup_host.size() - 2);
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int lookup = ::getaddrinfo(lookup_host.c_str(), port.c_str(), &hints, &found);
  if (lookup != 0) {
    error = name + ": " + (lookup == EAI_SYSTEM ? system_text(errno) : std::string(::gai_strerror(lookup)));
    return {};
  }
  std::vector<Address> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    address.family = entry->ai_family;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  if (addresses.empty()) error = name + ": " + system_text(EADDRNOTAVAIL);
  return addresses;
}

}  // namespace

std::unique_ptr<SerialPort> open_tcp_port(const std::string& host, const std::string& port, int record_size,
                                          ErrorChannel& errors, PollWaiter* waiter, std::string& error,
                                          const std::string& greeting) {
  const std::string name = "tcp:" + host + ":" + port;
  const std::vector<Address> addresses = tcp_addresses(host, port, error);
  if (addresses.empty()) return nullptr;

  // Start-up waits for the connection, but only briefly (all addresses together), so an unreachable
  // server cannot hold up the station; later reconnections never wait.
  const double deadline = monotonic_seconds() + kConnectTimeoutSeconds;
  int failure = ETIMEDOUT;
  for (const Address& address : addresses) {
    Progress progress = Progress::failed;
    const int fd = start_connect(address, progress);
    if (fd < 0) {
      failure = errno;
      continue;
    }
    while (progress == Progress::pending) {
      const double left = deadline - monotonic_seconds();
      if (left <= 0) break;
      progress = connect_progress(fd, static_cast<int>(std::ceil(left * 1000.0)));
    }
    if (progress == Progress::ready) return std::make_unique<TcpPort>(addresses, fd, record_size, errors, waiter, greeting);
    failure = progress == Progress::failed ? errno : ETIMEDOUT;
    ::close(fd);
  }
  error = name + ": " + system_text(failure);
  return nullptr;
}

std::unique_ptr<SerialPort> open_tcp_port_in_background(const std::string& host, const std::string& port,
                                                        int record_size, ErrorChannel& errors, PollWaiter* waiter,
                                                        std::string& error, const std::string& greeting) {
  std::vector<Address> addresses = tcp_addresses(host, port, error);
  if (addresses.empty()) return nullptr;
  return std::make_unique<TcpPort>(std::move(addresses), -1, record_size, errors, waiter, greeting);
}

}  // namespace loxe::platform
