// Waiting in poll() for time or input: the station's one real wait.
#include "platform/posix/poll_waiter.hpp"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>

namespace loxe::platform {

namespace {

double monotonic_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Rounded up, so the last sliver of a wait sleeps a millisecond instead of spinning through
// zero-length polls.
int milliseconds_in(double seconds) {
  if (seconds <= 0) return 0;
  return static_cast<int>(std::min(std::ceil(seconds * 1000.0), static_cast<double>(INT_MAX)));
}

int milliseconds_until(double deadline) { return milliseconds_in(deadline - monotonic_seconds()); }

}  // namespace

void PollWaiter::watch(int fd, std::function<void()> on_ready, double gather_seconds) {
  unwatch(fd);
  watched_.push_back({fd, std::move(on_ready), std::max(gather_seconds, 0.0)});
  listed_ = false;
}

void PollWaiter::unwatch(int fd) {
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(), [fd](const Watched& w) { return w.fd == fd; }),
                 watched_.end());
  listed_ = false;
}

void PollWaiter::list_descriptors() {
  fds_.clear();
  for (const Watched& w : watched_) {
    if (std::find(quiet_.begin(), quiet_.end(), w.fd) != quiet_.end()) continue;
    // One gathering input is still polled for a hang-up or a peer's close, which are seen at once.
    fds_.push_back({w.fd, static_cast<short>(w.gathering_until == 0 ? POLLIN : POLLRDHUP), 0});
  }
  listed_ = true;
}

double PollWaiter::end_gathering(double now) {
  double next = std::numeric_limits<double>::infinity();
  for (Watched& w : watched_) {
    if (w.gathering_until == 0) continue;
    if (now >= w.gathering_until) {
      w.gathering_until = 0;
      listed_ = false;
    } else {
      next = std::min(next, w.gathering_until);
    }
  }
  return next;
}

void PollWaiter::idle(double seconds) {
  double wait = seconds > 0 ? seconds : 0;
  if (pump_) wait = std::clamp(pump_(wait), 0.0, wait);
  const double deadline = monotonic_seconds() + wait;

  // A descriptor that has hung up (or gone bad) is reported once per wait and then left out, so a
  // dead device cannot turn the wait into a spin. The list of what to poll lives in the waiter and is
  // made again only when what is watched changes, so that a wait (one for every few characters on a
  // busy channel) allocates nothing and mostly just polls.
  if (!quiet_.empty()) {
    quiet_.clear();
    listed_ = false;
  }
  int timeout_ms = milliseconds_in(wait);
  while (true) {
    // A descriptor gathering input joins the polls again when its time is over, within this wait.
    const double gathered_at = end_gathering(monotonic_seconds());
    const bool gathering_ends_first = gathered_at < deadline;
    if (gathering_ends_first) timeout_ms = std::min(timeout_ms, milliseconds_until(gathered_at));
    if (!listed_) list_descriptors();
    const int ready = ::poll(fds_.data(), fds_.size(), timeout_ms);
    if (ready < 0) {
      if (errno != EINTR) return;
      timeout_ms = milliseconds_until(deadline);
      if (timeout_ms == 0) return;
      continue;
    }
    if (ready == 0) {
      timeout_ms = milliseconds_until(deadline);
      if (!gathering_ends_first || timeout_ms == 0) return;
      continue;
    }

    bool input = false;
    due_.clear();
    for (const pollfd& p : fds_) {
      if ((p.revents & POLLIN) != 0) {
        input = true;
        due_.push_back(p.fd);
      } else if ((p.revents & POLLNVAL) != 0) {
        unwatch(p.fd);  // closed without being unwatched: nothing can ever arrive on it
      } else if ((p.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0) {
        due_.push_back(p.fd);
        quiet_.push_back(p.fd);
        listed_ = false;
      }
    }
    // Look each callback up afresh: an earlier one may have changed what is watched.
    for (const int fd : due_) {
      const auto w = std::find_if(watched_.begin(), watched_.end(), [fd](const Watched& x) { return x.fd == fd; });
      if (w == watched_.end() || !w->on_ready) continue;
      if (w->gather_seconds > 0) {
        w->gathering_until = monotonic_seconds() + w->gather_seconds;
        listed_ = false;
      }
      const auto callback = w->on_ready;
      callback();
    }
    if (input) return;
    timeout_ms = milliseconds_until(deadline);
    if (timeout_ms == 0) return;
  }
}

}  // namespace loxe::platform
