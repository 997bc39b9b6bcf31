#pragma once
// The machine's local time. Setting the time keeps an offset inside the program; the system clock is
// never changed.

#include <cstdint>

#include "platform/clock.hpp"

namespace loxe::platform {

class RealClock final : public Clock {
 public:
  explicit RealClock(std::uint32_t seed = 0);  // 0: seed from the time
  LocalTime now() override;
  void set_time(const LocalTime& when) override;
  double random() override;
  void seed(std::uint32_t seed) override;
  double elapsed_seconds() override;

 private:
  double offset_seconds_ = 0;
  double started_ = 0;  // monotonic seconds at construction
  std::uint64_t random_state_ = 1;
};

}  // namespace loxe::platform
