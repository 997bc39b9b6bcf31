// Waiting in poll() for time or input.
#include "platform/posix/poll_waiter.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace loxe::platform {

void PollWaiter::watch(int fd, std::function<void()> on_ready) {
  unwatch(fd);
  watched_.push_back({fd, std::move(on_ready)});
}

void PollWaiter::unwatch(int fd) {
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(), [fd](const Watched& w) { return w.fd == fd; }),
                 watched_.end());
}

void PollWaiter::idle(double seconds) {
  if (pump_) seconds = std::min(seconds, pump_(seconds));
  if (!(seconds > 0)) return;
  const int timeout_ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
  std::vector<pollfd> fds;
  fds.reserve(watched_.size());
  for (const Watched& w : watched_) fds.push_back({w.fd, POLLIN, 0});
  if (fds.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return;
  }
  const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
  if (ready <= 0) return;  // time is up, or a signal came: either way the caller looks again
  // Copy the callbacks first: one may change what is watched.
  std::vector<std::function<void()>> due;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) due.push_back(watched_[i].on_ready);
  }
  for (const auto& callback : due) {
    if (callback) callback();
  }
}

}  // namespace loxe::platform
