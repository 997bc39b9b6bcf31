#pragma once
// Reads a capture file for the simulated TNC one monitor line at a time, so a long capture never has
// to fit in memory: "#" lines are comments, empty lines are skipped, "@SECONDS " in front of a line
// names the moment (seconds after the port opened) at which it is heard.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace loxe::platform::sim {

struct CaptureLine {
  std::string text;                 // printed as it stands
  std::optional<double> at_seconds;  // none: it follows the line before
};

// A line longer than this (binary junk without line ends) is handed out in pieces of this length.
inline constexpr std::size_t kMaxCaptureLine = 65536;

// One raw line of a capture (its LF and a CR before it removed): nothing for a comment or an empty
// line. An "@" that is not followed by a number and a blank (or the end) is part of the text.
std::optional<CaptureLine> parse_capture_line(std::string_view raw);
// The same into `line` (whose text keeps its storage); false for a comment or an empty line.
bool parse_capture_line(std::string_view raw, CaptureLine& line);

// The moment a capture's second 0 stands for, named in a comment line "# base YYYY-MM-DD HH:MM[:SS]"
// among the comments before its first monitor line; nothing when it names none.
std::optional<LocalTime> parse_capture_base(std::string_view raw);
std::optional<LocalTime> read_capture_base(std::istream& in);

// Seconds from `from` to `to`, both local calendar times.
double seconds_between(const LocalTime& from, const LocalTime& to);

// The monitor line with the DDHHMM time stamp of its report or object moved on by `shift_seconds`
// (the day read as the one nearest `base`); a line without a stamp comes back as it is.
std::string restamp_monitor_line(std::string_view line, const LocalTime& base, double shift_seconds);

class CaptureReader {
 public:
  explicit CaptureReader(std::unique_ptr<std::istream> in);
  ~CaptureReader();
  CaptureReader(const CaptureReader&) = delete;
  CaptureReader& operator=(const CaptureReader&) = delete;

  // The next monitor line, or nullptr when the capture has ended (or cannot be read any further).
  const CaptureLine* peek() { return has_next_ || read_next() ? &next_ : nullptr; }
  void pop() { has_next_ = false; }
  // Starts the capture again from its first line; false when it cannot be read again.
  bool rewind();

 private:
  bool read_next();
  // Moves more of the file into the chunk; false at its end (or when it cannot be read further).
  bool fill();

  std::unique_ptr<std::istream> in_;
  bool ended_ = false;  // the stream stays open for a rewind
  // The file is read a chunk at a time; lines are cut from it where they end.
  std::string chunk_;
  std::size_t chunk_at_ = 0;
  std::string raw_;  // a line that runs past the end of the chunk
  // The line peek() hands out; its storage is used again for the next one.
  CaptureLine next_;
  bool has_next_ = false;
};

}  // namespace loxe::platform::sim
