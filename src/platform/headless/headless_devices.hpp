#pragma once
// Devices of a run without a window: a silent speaker, an empty keyboard, and serial ports that have
// nothing attached.

#include <memory>
#include <string>

#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {

class SilentSpeaker final : public Speaker {
 public:
  void tone(double, double) override {}
  void bell() override {}
};

class NoKeyboard final : public Keyboard {
 public:
  std::string read_key() override { return {}; }
  bool can_type() const override { return false; }
};

// A channel with nothing on the far end: nothing ever arrives, writes go nowhere.
class DetachedPort final : public SerialPort {
 public:
  int waiting() override { return 0; }
  std::string read(int) override { return {}; }
  void write(std::string_view) override {}
  int modem_control() override { return modem_control_; }
  void set_modem_control(int value) override { modem_control_ = value & 0xFF; }

 private:
  int modem_control_ = 3;
};

}  // namespace loxe::platform
