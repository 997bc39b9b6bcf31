// Capture files for the simulated TNC.
#include "platform/sim/capture_reader.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <streambuf>
#include <utility>

namespace loxe::platform::sim {

std::optional<CaptureLine> parse_capture_line(std::string_view raw) {
  if (raw.empty() || raw.front() == '#') return std::nullopt;
  CaptureLine line;
  if (raw.front() == '@') {
    std::size_t end = 1;
    while (end < raw.size() && (std::isdigit(static_cast<unsigned char>(raw[end])) != 0 || raw[end] == '.')) ++end;
    double seconds = 0;
    const auto [stop, failure] = std::from_chars(raw.data() + 1, raw.data() + end, seconds);
    const bool number = end > 1 && failure == std::errc() && stop == raw.data() + end && std::isfinite(seconds);
    if (number && (end == raw.size() || raw[end] == ' ')) {
      line.at_seconds = seconds;
      line.text = std::string(raw.substr(end == raw.size() ? end : end + 1));
      return line;
    }
  }
  line.text = std::string(raw);
  return line;
}

CaptureReader::CaptureReader(std::unique_ptr<std::istream> in) : in_(std::move(in)) {}

CaptureReader::~CaptureReader() = default;

const CaptureLine* CaptureReader::peek() {
  while (!next_ && in_ != nullptr) {
    std::streambuf* source = in_->rdbuf();
    std::string raw;
    bool ended = true;
    // Read through the stream buffer: binary bytes pass untouched and a failed read simply ends it.
    for (int c = source != nullptr ? source->sbumpc() : std::char_traits<char>::eof();
         c != std::char_traits<char>::eof(); c = source->sbumpc()) {
      ended = false;
      if (c == '\n') break;
      raw += static_cast<char>(c);
      if (raw.size() >= kMaxCaptureLine) break;
    }
    if (ended && raw.empty()) {
      in_.reset();
      break;
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    next_ = parse_capture_line(raw);
  }
  return next_ ? &*next_ : nullptr;
}

}  // namespace loxe::platform::sim
