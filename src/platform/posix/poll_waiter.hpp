#pragma once
// The real wait: sleeps in poll() until the time is up or one of the watched descriptors (a serial
// port, a window connection) has input, so an idle station uses no processor time.

#include <poll.h>

#include <functional>
#include <vector>

#include "platform/devices.hpp"

namespace loxe::platform {

class PollWaiter final : public Waiter {
 public:
  // `on_ready` runs when the descriptor became readable (a serial backend drains it into its buffer
  // there, so the same input does not wake the wait again). After that the descriptor is left out of
  // the polls for `gather_seconds`: a line that brings a character every millisecond is then read a
  // few characters at a time, not with one wake-up each.
  void watch(int fd, std::function<void()> on_ready, double gather_seconds = 0);
  void unwatch(int fd);
  // Something to run before every wait (a window pumping its events); it may shorten the wait by
  // answering a smaller timeout in seconds.
  void set_pump(std::function<double(double)> pump) { pump_ = std::move(pump); }
  void idle(double seconds) override;

 private:
  struct Watched {
    int fd;
    std::function<void()> on_ready;
    double gather_seconds = 0;
    double gathering_until = 0;  // on the monotonic clock; 0: polled
  };
  // What one poll watches: every watched descriptor but those left out for the rest of the wait; one
  // gathering input only for a hang-up.
  void list_descriptors();
  // Puts the descriptors whose gathering is over back into the polls; answers when the next of the
  // others is over (infinity: none is gathering).
  double end_gathering(double now);

  std::vector<Watched> watched_;
  std::function<double(double)> pump_;
  // Kept between waits (a callback must not wait itself): what one poll watches, the descriptors
  // left out for the rest of a wait, and those whose callbacks are due.
  std::vector<pollfd> fds_;
  bool listed_ = false;  // fds_ holds what is watched now
  std::vector<int> quiet_;
  std::vector<int> due_;
};

}  // namespace loxe::platform
