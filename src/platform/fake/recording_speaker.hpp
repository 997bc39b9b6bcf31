#pragma once
// A speaker that remembers what it was asked to play, for tests.

#include <vector>

#include "platform/devices.hpp"

namespace loxe::platform {

struct Tone {
  double frequency_hz;
  double ticks;
  bool operator==(const Tone&) const = default;
};

class RecordingSpeaker final : public Speaker {
 public:
  void tone(double frequency_hz, double ticks) override { tones.push_back({frequency_hz, ticks}); }
  void bell() override { ++bells; }
  std::vector<Tone> tones;
  int bells = 0;
};

}  // namespace loxe::platform
