// The TNC-2 made of a KISS modem: the command layer's output, frames heard, digipeating, and the
// link's notes for the log.
#include "platform/kiss/kiss_tnc.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "platform/kiss/ax25.hpp"
#include "platform/tnc2/tnc_commands.hpp"

namespace loxe::platform::kiss {

namespace {

// Dropped frames are written to the log when they first happen, then at most this often.
constexpr double kDropLogSeconds = 60.0;
// ... and shown with the station's link errors at most this often, so they never flood the screen.
constexpr double kDropShowSeconds = 5.0;

// The station's own packets go out on the modem's first port; a digipeated frame goes out on the
// port it was heard on.
constexpr int kTransmitPort = 0;

std::optional<int> speed_of(std::string_view text) {
  int baud = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), baud);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size() || baud < 50 || baud > 4000000) {
    return std::nullopt;
  }
  return baud;
}

}  // namespace

bool parse_kiss_device_spec(const std::string& spec, std::string& device, int& baud, std::string& error) {
  const std::size_t comma = spec.find(',');
  device = spec.substr(0, comma);
  baud = 0;
  if (device.empty()) {
    error = "no device given (kiss:DEVICE[,baud=N])";
    return false;
  }
  if (comma == std::string::npos) return true;
  std::string item = spec.substr(comma + 1);
  std::string key = item.substr(0, item.find('='));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (key != "baud" || item.find('=') == std::string::npos) {
    error = "unknown option \"" + item + "\" (baud=N)";
    return false;
  }
  const std::string value = item.substr(item.find('=') + 1);
  const auto speed = speed_of(value);
  if (!speed) {
    error = "bad baud rate \"" + value + "\"";
    return false;
  }
  baud = *speed;
  return true;
}

// What the command layer prints goes to the station's receive buffer; what it transmits leaves as
// a UI frame.
class KissTncPort::Body final : public tnc2::TncBody {
 public:
  explicit Body(KissTncPort& port) : port_(port) {}

  void print(std::string_view text, double) override { port_.received_.append(text); }

  void transmit(tnc2::PacketKind, std::string_view info, const tnc2::TncSettings& settings, double) override {
    const auto source = parse_ax25_address(settings.mycall);
    const auto destination = parse_ax25_address(settings.unproto_destination);
    if (!source || !destination) return;  // the command layer takes only good callsigns
    std::vector<Ax25Address> path;
    for (const std::string& digi : settings.unproto_path) {
      if (const auto address = parse_ax25_address(digi)) path.push_back(*address);
    }
    std::string frame;
    append_ax25_ui(*source, *destination, path, info, frame);
    port_.outgoing_.clear();
    append_kiss_frame(frame, kTransmitPort, port_.outgoing_);
    port_.modem_->write(port_.outgoing_);
  }

  void note(std::string_view, double) override {}

 private:
  KissTncPort& port_;
};

KissTncPort::KissTncPort(std::unique_ptr<SerialPort> modem, Clock& clock, ErrorChannel& errors, int record_size,
                         std::string name, std::function<void(std::string_view)> log)
    : modem_(std::move(modem)),
      clock_(clock),
      errors_(errors),
      record_size_(static_cast<std::size_t>(std::max(1, record_size))),
      name_(std::move(name)),
      log_(std::move(log)),
      opened_at_(clock.elapsed_seconds()),
      body_(std::make_unique<Body>(*this)),
      layer_(*body_),
      drops_logged_(kDropLogSeconds),
      drops_shown_(kDropShowSeconds) {
  was_connected_ = modem_->connected();
  first_connect_pending_ = !was_connected_;
}

KissTncPort::~KissTncPort() = default;

void KissTncPort::take_frame(int port, std::string_view frame, double moment) {
  ++counts_.frames_heard;
  Ax25Frame decoded;
  const Ax25Result result = decode_ax25(frame, decoded);
  if (result == Ax25Result::malformed) {
    ++counts_.malformed;
    glitch_ = true;
    return;
  }
  if (result == Ax25Result::ui) {
    line_.clear();
    append_monitor_line(decoded, tnc2::tnc_flag(layer_.settings(), "MRPT"), line_);
    layer_.hear(line_, moment);
  } else {
    ++counts_.not_ui;
  }
  // A TNC-2 repeats any frame whose next digipeater is itself, UI or not.
  const auto next = next_digipeater(decoded);
  if (!next || !tnc2::tnc_flag(layer_.settings(), "DIGIPEAT")) return;
  const Ax25Address& wanted = decoded.addresses[static_cast<std::size_t>(*next)];
  const tnc2::TncSettings& settings = layer_.settings();
  const auto mycall = parse_ax25_address(settings.mycall);
  const auto myalias = settings.myalias.empty() ? std::nullopt : parse_ax25_address(settings.myalias);
  if ((mycall && wanted == *mycall) || (myalias && wanted == *myalias)) digipeat(port, frame, *next);
}

void KissTncPort::digipeat(int port, std::string_view frame, int index) {
  std::string repeated(frame);
  repeated[ssid_byte_offset(index)] = static_cast<char>(repeated[ssid_byte_offset(index)] | 0x80);
  outgoing_.clear();
  append_kiss_frame(repeated, port, outgoing_);
  modem_->write(outgoing_);
  ++counts_.digipeated;
}

bool KissTncPort::DropNotice::due(long dropped, double moment) {
  if (dropped == told || (told_at && moment - *told_at < period)) return false;
  told = dropped;
  told_at = moment;
  return true;
}

// The count of dropped frames, when it has changed: in the log, and on the screen where the station
// explains its link errors.
void KissTncPort::tell_drops(double moment) {
  const long dropped = counts_.dropped();
  const bool log_due = drops_logged_.due(dropped, moment);
  const bool show_due = drops_shown_.due(dropped, moment);
  if (!log_due && !show_due) return;
  const std::string kinds =
      std::to_string(counts_.not_ui) + " not UI, " + std::to_string(counts_.malformed) + " malformed)";
  if (log_due && log_) {
    log_(name_ + ": " + std::to_string(dropped) + " KISS frames dropped (" + kinds + " of " +
         std::to_string(counts_.frames_heard));
  }
  if (show_due) {
    errors_.explain("KISS: " + std::to_string(dropped) + (dropped == 1 ? " frame" : " frames") + " dropped (" + kinds);
  }
}

// The receive buffer is over its size: whole lines go, oldest first, until what is left fits, so the
// station never reads a line cut short. The rest of a line the station has begun to read stays (it
// would be cut otherwise); a newest line longer than the whole buffer goes too.
void KissTncPort::drop_oldest_lines() {
  overflowed_ = true;
  std::size_t from = 0;
  if (reading_mid_line_) {
    const std::size_t end = received_.find('\n');
    from = end == std::string::npos ? received_.size() : end + 1;
  }
  std::size_t to = std::min(received_.size(), from + (received_.size() - record_size_));
  if (to > from && to < received_.size() && received_[to - 1] != '\n') {
    const std::size_t end = received_.find('\n', to);
    to = end == std::string::npos ? received_.size() : end + 1;
  }
  received_.erase(from, to - from);
}

// Everything that has happened by now: the link's state, frames heard, a beacon due.
void KissTncPort::service() {
  const double moment = now();
  const bool up = modem_->connected();
  if (up != was_connected_) {
    was_connected_ = up;
    // A frame cut off by the drop is not finished by the first bytes of the new connection.
    if (up) deframer_.reset();
    if (log_) log_(name_ + (up ? ": KISS modem connected" : ": KISS modem connection lost"));
  }
  if (up) first_connect_pending_ = false;
  // A modem that was not there at start-up is told as a lost one is, once; the modem's channel goes
  // on trying in the background.
  if (first_connect_pending_ && modem_->connect_failed()) {
    first_connect_pending_ = false;
    if (log_) log_(name_ + ": KISS modem not reachable, trying again");
    errors_.raise(error::kDeviceIo);
  }
  const std::string bytes = modem_->read(modem_->waiting());
  deframer_.push(
      bytes, [this, moment](int port, std::string_view frame) { take_frame(port, frame, moment); },
      [this] {
        ++counts_.frames_heard;
        ++counts_.malformed;
        glitch_ = true;
      });
  layer_.beacon_if_due(moment);
  tell_drops(moment);
  if (received_.size() > record_size_) drop_oldest_lines();
  if (glitch_) {
    glitch_ = false;
    errors_.raise(error::kDeviceIo);
  }
  if (overflowed_) {
    overflowed_ = false;
    errors_.raise(error::kBufferOverflow);
  }
}

int KissTncPort::waiting() {
  service();
  return static_cast<int>(received_.size());
}

std::string KissTncPort::read(int count) {
  service();
  if (count <= 0) return {};
  const std::size_t n = std::min(received_.size(), static_cast<std::size_t>(count));
  std::string out = received_.substr(0, n);
  received_.erase(0, n);
  // A read that ends inside a line leaves its rest here; one that takes everything ends the station's
  // part (a prompt read last is followed by whatever comes, as a TNC-2 prints it).
  if (n > 0) reading_mid_line_ = !received_.empty() && out.back() != '\n';
  return out;
}

void KissTncPort::write(std::string_view text) {
  service();
  layer_.take(text, now());
}

bool KissTncPort::connected() {
  service();
  return was_connected_;
}

// Asked by the virtual wait between the station's calls: it only looks ahead, so that errors are
// raised, and frames taken, inside the station's own calls.
std::optional<double> KissTncPort::next_event_in() {
  std::optional<double> next;
  if (const auto beacon = layer_.next_beacon()) next = std::max(0.0, *beacon - now());
  if (auto* source = dynamic_cast<EventSource*>(modem_.get())) {
    if (const auto modem = source->next_event_in()) next = next ? std::min(*next, *modem) : *modem;
  }
  return next;
}

}  // namespace loxe::platform::kiss
