#pragma once
// An in-memory serial peer for tests: characters can be made to arrive now or at a given moment of
// the virtual clock; everything the station writes is recorded; the modem bits live in memory.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices.hpp"
#include "platform/errors.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::platform {

class ScriptedSerialPort final : public SerialPort, public EventSource {
 public:
  ScriptedSerialPort(Clock& clock, ErrorChannel& errors, int record_size)
      : clock_(clock), errors_(errors), record_size_(record_size) {}

  // Makes text arrive at once, or once `at_elapsed` seconds of the clock have passed.
  void deliver(const std::string& text) { deliver_at(clock_.elapsed_seconds(), text); }
  void deliver_at(double at_elapsed, const std::string& text);
  // Everything the station has written so far.
  const std::string& written() const { return written_; }
  void clear_written() { written_.clear(); }
  // The receive buffer's size: the record size the station opened the channel with.
  void set_record_size(int record_size) { record_size_ = record_size; }
  // The channel has been opened again after a failure, as a replugged adapter would be.
  void reopen() { came_back_ = true; }

  int waiting() override;
  std::string read(int count) override;
  void write(std::string_view text) override { written_.append(text); }
  int modem_control() override { return modem_control_; }
  void set_modem_control(int value) override { modem_control_ = value & 0xFF; }
  bool came_back() override { return std::exchange(came_back_, false); }
  std::optional<double> next_event_in() override;

 private:
  void take_arrivals();

  Clock& clock_;
  ErrorChannel& errors_;
  int record_size_;
  std::deque<std::pair<double, std::string>> pending_;  // sorted by arrival
  std::string buffer_;
  std::string written_;
  int modem_control_ = 3;  // opening a channel turns DTR and RTS on
  bool came_back_ = false;
};

// Opens scripted ports by port name ("COM1:", "COM2:"); the test reaches them through port().
class ScriptedSerialPorts final : public SerialPorts {
 public:
  ScriptedSerialPorts(Clock& clock, ErrorChannel& errors, VirtualWaiter* waiter = nullptr)
      : clock_(clock), errors_(errors), waiter_(waiter) {}
  std::unique_ptr<SerialPort> open(std::string_view device_text, int record_size) override;
  // The port opened (or to be opened) under this name; the test may script it before it is opened.
  ScriptedSerialPort& port(const std::string& name);
  // Device texts in the order the station opened them.
  const std::vector<std::string>& opened() const { return opened_; }
  // Makes the next open of this port name fail with the given error number.
  void refuse(const std::string& name, int error_number) { refusals_[name] = error_number; }

 private:
  Clock& clock_;
  ErrorChannel& errors_;
  VirtualWaiter* waiter_;
  std::map<std::string, std::unique_ptr<ScriptedSerialPort>> ports_;
  std::map<std::string, int> refusals_;
  std::vector<std::string> opened_;
};

}  // namespace loxe::platform
