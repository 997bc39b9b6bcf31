// Playing a recorded sensor log back as a serial port.
#include "platform/replay/replay_port.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include "text/basic_text.hpp"

namespace loxe::platform {

namespace {

// Turns a recording held in memory into a serial line driven by a clock. The option text is parsed
// into a path, rate and loop flag, and opening the port reads the file whole and notes the clock's
// time. Nothing is pushed afterwards: each query works out from the elapsed time how many
// characters have arrived, and reading moves a running count of consumed ones towards that number.
// Both counts keep growing when the recording loops; only the byte look-up wraps them.
constexpr int kBitsPerCharacter = 10;  // start bit, 8 data bits, stop bit
constexpr long long kEventStride = 64;
// A recording is read whole; anything larger is no sensor log.
constexpr std::streamoff kLargestRecording = 256LL * 1024 * 1024;
// Moments are compared with a little slack, so a clock stopped exactly at a delivery finds it.
constexpr double kSlackCharacters = 1e-7;

}  // namespace

std::optional<ReplayOptions> parse_replay_spec(const std::string& spec, std::string& error) {
  const std::vector<std::string> items = text::split(spec, ',');
  ReplayOptions options;
  options.path = items.front();
  if (options.path.empty()) {
    error = "no recording given (replay:FILE[,baud=N][,loop])";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::string item = items[i];
    for (char& c : item) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string key = item.substr(0, item.find('='));
    if (item == "loop") {
      options.loop = true;
    } else if (key == "baud" && items[i].size() > 5) {
      const std::string value = items[i].substr(5);
      int baud = 0;
      // The number must fill the whole value: "4800x" stops at the x and is refused.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), baud);
      if (ec != std::errc() || end != value.data() + value.size() || baud < 50 || baud > 1000000) {
        error = "bad baud rate \"" + value + "\"";
        return std::nullopt;
      }
      options.baud = baud;
    } else {
      error = "unknown option \"" + items[i] + "\" (replay:FILE[,baud=N][,loop])";
      return std::nullopt;
    }
  }
  return options;
}

// An empty recording never loops, since byte_at would then take a remainder by zero. The test
// reads the member bytes_, because the parameter has already been moved from.
ReplayPort::ReplayPort(std::string bytes, int baud, bool loop, Clock& clock, int record_size)
    : bytes_(std::move(bytes)),
      seconds_per_character_(static_cast<double>(kBitsPerCharacter) / std::max(baud, 1)),
      loop_(loop && !bytes_.empty()),
      clock_(clock),
      opened_at_(clock.elapsed_seconds()),
      record_size_(std::max(record_size, 1)) {}

// At 4800 baud a character takes 10/4800 s, so half a second after opening 240 have arrived.
// Without looping the count stops at the recording's length.
long long ReplayPort::arrived() {
  const double characters = (clock_.elapsed_seconds() - opened_at_) / seconds_per_character_ + kSlackCharacters;
  const long long count = characters > 0 ? static_cast<long long>(std::floor(characters)) : 0;
  return loop_ ? count : std::min<long long>(count, static_cast<long long>(bytes_.size()));
}

char ReplayPort::byte_at(long long index) const {
  return bytes_[static_cast<std::size_t>(index % static_cast<long long>(bytes_.size()))];
}

// With a record size of 256, 1000 characters arrived and 600 consumed, the consumed count jumps to
// 744 and 256 are waiting.
int ReplayPort::waiting() {
  const long long now = arrived();
  // What the receive buffer could not hold is gone.
  consumed_ = std::max(consumed_, now - record_size_);
  return static_cast<int>(now - consumed_);
}

// Does not wait: a request beyond what has arrived gets a shorter string, and a negative count
// gets none. Calling waiting() first also moves consumed_ past lost characters, so the copy starts
// at the oldest one still held.
std::string ReplayPort::read(int count) {
  const int available = waiting();
  const int n = std::clamp(count, 0, available);
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) out += byte_at(consumed_ + k);
  consumed_ += n;
  return out;
}

// Looks ahead from what has arrived, not from what was read. With 10 characters arrived and a line
// feed at index 14, the target is 15, the count that includes it.
std::optional<double> ReplayPort::next_event_in() {
  const long long now = arrived();
  if (!loop_ && now >= static_cast<long long>(bytes_.size())) return std::nullopt;
  // The next line end, or a stride further on.
  long long target = now + 1;
  for (long long k = now; k < now + kEventStride; ++k) {
    if (!loop_ && k >= static_cast<long long>(bytes_.size())) break;
    target = k + 1;
    if (byte_at(k) == '\r' || byte_at(k) == '\n') break;
  }
  const double at = opened_at_ + static_cast<double>(target) * seconds_per_character_;
  return std::max(0.0, at - clock_.elapsed_seconds());
}

std::unique_ptr<ReplayPort> open_replay_port(const ReplayOptions& options, int port_baud, Clock& clock, int record_size,
                                             std::string& error) {
  std::ifstream in(options.path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording \"" + options.path + "\"";
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestRecording) {
    error = "the recording \"" + options.path + "\" is too large to replay";
    return nullptr;
  }
  in.seekg(0);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::make_unique<ReplayPort>(bytes.str(), options.baud.value_or(port_baud), options.loop, clock, record_size);
}

}  // namespace loxe::platform
