// The scripted serial peer.
#include "platform/fake/scripted_serial.hpp"

#include <algorithm>

#include "text/basic_text.hpp"

namespace loxe::platform {

namespace {
// The station owns the port through a unique_ptr; the scripted port itself stays with the factory so
// the test can keep scripting it. This forwarder is what the station holds.
class PortHandle final : public SerialPort {
 public:
  explicit PortHandle(ScriptedSerialPort& port) : port_(port) {}
  int waiting() override { return port_.waiting(); }
  std::string read(int count) override { return port_.read(count); }
  void write(std::string_view text) override { port_.write(text); }
  int modem_control() override { return port_.modem_control(); }
  void set_modem_control(int value) override { port_.set_modem_control(value); }
  bool came_back() override { return port_.came_back(); }

 private:
  ScriptedSerialPort& port_;
};
}  // namespace

void ScriptedSerialPort::deliver_at(double at_elapsed, const std::string& text) {
  // Searching for the first later entry puts a text after those already queued for the same
  // moment, so with entries at 1.0 and 2.0 a second text for 1.0 goes between them and equal times
  // keep their delivery order.
  auto where = std::upper_bound(pending_.begin(), pending_.end(), at_elapsed,
                                [](double t, const auto& entry) { return t < entry.first; });
  pending_.insert(where, {at_elapsed, text});
}

void ScriptedSerialPort::take_arrivals() {
  const double now = clock_.elapsed_seconds();
  // The small slack lets a text through when rounding leaves the clock a hair short of its time.
  while (!pending_.empty() && pending_.front().first <= now + 1e-9) {
    buffer_ += pending_.front().second;
    pending_.pop_front();
  }
  // Checked once after all due texts have joined the buffer, so a burst of several raises a single
  // error.
  if (static_cast<int>(buffer_.size()) > record_size_) {
    // The buffer keeps the newest characters; the overflow is reported.
    buffer_.erase(0, buffer_.size() - static_cast<std::size_t>(record_size_));
    errors_.raise(error::kBufferOverflow);
  }
}

int ScriptedSerialPort::waiting() {
  take_arrivals();
  return static_cast<int>(buffer_.size());
}

std::string ScriptedSerialPort::read(int count) {
  take_arrivals();
  if (count <= 0) return {};
  const auto n = std::min(buffer_.size(), static_cast<std::size_t>(count));
  std::string out = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return out;
}

std::optional<double> ScriptedSerialPort::next_event_in() {
  if (pending_.empty()) return std::nullopt;
  // A text that is due but not yet collected gives 0, not a negative wait.
  return std::max(0.0, pending_.front().first - clock_.elapsed_seconds());
}

ScriptedSerialPort& ScriptedSerialPorts::port(const std::string& name) {
  // The key keeps its colon, so a test must ask for "COM1:" to reach the port that open() uses.
  auto& slot = ports_[text::to_upper(name)];
  if (!slot) {
    slot = std::make_unique<ScriptedSerialPort>(clock_, errors_, 2048);
    // The waiter gets a plain pointer, which stays valid as the map grows because the port lives
    // on the heap.
    if (waiter_ != nullptr) waiter_->add_source(slot.get());
  }
  return *slot;
}

std::unique_ptr<SerialPort> ScriptedSerialPorts::open(std::string_view device_text, int record_size) {
  opened_.emplace_back(device_text);
  const std::string text(device_text);
  const auto colon = text.find(':');
  // "com1:9600,n" becomes "COM1:"; without a colon the whole text is the name.
  const std::string name = text::to_upper(colon == std::string::npos ? text : text.substr(0, colon + 1));
  if (auto refusal = refusals_.find(name); refusal != refusals_.end()) {
    const int number = refusal->second;
    // Erased before raising, so the refusal is spent even if the trap throws; the number is copied
    // first because erasing invalidates the iterator.
    refusals_.erase(refusal);
    errors_.raise(number);
    return nullptr;
  }
  ScriptedSerialPort& scripted = port(name);
  scripted.set_record_size(record_size);
  return std::make_unique<PortHandle>(scripted);
}

}  // namespace loxe::platform
