// Capture files for the simulated TNC.
#include "platform/sim/capture_reader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <streambuf>
#include <utility>

namespace loxe::platform::sim {

// Turns capture text into lines with an optional time, and moves the clock stamps inside such
// lines. CaptureReader takes its stream in chunks, cuts them at line ends and passes the pieces to
// parse_capture_line, which drops blank lines and comments and fills next_ with the rest. The base
// time sits in a comment, so it does not come out of that path: read_capture_base looks for it on
// its own, consuming lines of the stream it is given. restamp_monitor_line needs that base to
// settle which month a stamp belongs to before shifting it.
std::optional<CaptureLine> parse_capture_line(std::string_view raw) {
  CaptureLine line;
  if (!parse_capture_line(raw, line)) return std::nullopt;
  return line;
}

bool parse_capture_line(std::string_view raw, CaptureLine& line) {
  if (raw.empty() || raw.front() == '#') return false;
  // read_next fills the same object again and again, so the time of an earlier line must not
  // linger here.
  line.at_seconds.reset();
  if (raw.front() == '@') {
    std::size_t end = 1;
    while (end < raw.size() && (std::isdigit(static_cast<unsigned char>(raw[end])) != 0 || raw[end] == '.')) ++end;
    double seconds = 0;
    const auto [stop, failure] = std::from_chars(raw.data() + 1, raw.data() + end, seconds);
    // The scan accepts any run of digits and dots, so from_chars must use all of it: "@1.2.3"
    // stops at the second dot and stays whole as text. So does "@092345z", where neither a space
    // nor the end of the line follows the digits. "@12.5 AB" gives 12.5 and "AB".
    const bool number = end > 1 && failure == std::errc() && stop == raw.data() + end && std::isfinite(seconds);
    if (number && (end == raw.size() || raw[end] == ' ')) {
      line.at_seconds = seconds;
      line.text.assign(raw.substr(end == raw.size() ? end : end + 1));
      return true;
    }
  }
  line.text.assign(raw);
  return true;
}

namespace {

constexpr std::string_view kBaseComment = "# base ";
constexpr long long kMinutesPerDay = 1440;

bool digits(std::string_view text) {
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return !text.empty();
}

// Answers 0 when no digit leads the text, so callers check with digits() first.
int number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long long day_number(int year, unsigned month, unsigned day) {
  const std::chrono::sys_days days = std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
  return days.time_since_epoch().count();
}

long long minute_number(const LocalTime& t) {
  return day_number(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * kMinutesPerDay +
         t.hour * 60 + t.minute;
}

// The stamp DDHHMM as minutes, in the month of `base` or the one before or after, whichever lies
// nearest; nothing for a stamp no clock shows.
std::optional<long long> stamp_minutes(std::string_view stamp, const LocalTime& base) {
  const int day = number(stamp.substr(0, 2));
  const int hour = number(stamp.substr(2, 2));
  const int minute = number(stamp.substr(4, 2));
  if (day < 1 || day > 31 || hour > 23 || minute > 59) return std::nullopt;
  const long long base_minutes = minute_number(base);
  std::optional<long long> best;
  // With base 1 March 2024 00:05, stamp 292350 could be 29 February, March or April; February is
  // 15 minutes away and wins. Adding months carries over the year's end.
  for (int step = -1; step <= 1; ++step) {
    const std::chrono::year_month month =
        std::chrono::year{base.year} / std::chrono::month{static_cast<unsigned>(base.month)} + std::chrono::months{step};
    const std::chrono::year_month_day date = month / std::chrono::day{static_cast<unsigned>(day)};
    // A day the month lacks, such as 30 February, is no candidate.
    if (!date.ok()) continue;
    const long long at = std::chrono::sys_days(date).time_since_epoch().count() * kMinutesPerDay + hour * 60 + minute;
    if (!best || std::llabs(at - base_minutes) < std::llabs(*best - base_minutes)) best = at;
  }
  return best;
}

std::string stamp_text(long long minutes) {
  // Rounds down for times before 1970 as well: minute -1 is day -1 with 1439 minutes left, 23:59.
  // Plain division would give day 0 and a negative time of day.
  const long long days = minutes >= 0 ? minutes / kMinutesPerDay : -((-minutes + kMinutesPerDay - 1) / kMinutesPerDay);
  const long long of_day = minutes - days * kMinutesPerDay;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u%02d%02d", static_cast<unsigned>(date.day()), static_cast<int>(of_day / 60),
                static_cast<int>(of_day % 60));
  return text;
}

// Where the stamp of a report ("@", "z", "/", "*", "#" or "-" then DDHHMM "/") or of an object (a
// nine-character name, "*", "_" or "-", then DDHHMM "/") begins in an information field.
std::optional<std::size_t> stamp_position(std::string_view information) {
  const auto stamp_at = [&](std::size_t kind, std::string_view kinds) -> bool {
    return information.size() > kind + 7 && kinds.find(information[kind]) != std::string_view::npos &&
           digits(information.substr(kind + 1, 6)) && information[kind + 7] == '/';
  };
  // The object form goes first, so it wins when a field fits both. "LEADER   *092345/" has its
  // mark at 9 and its digits from 10.
  if (stamp_at(9, "*_-")) return 10;
  if (stamp_at(0, "@z/*#-")) return 1;
  return std::nullopt;
}

}  // namespace

std::optional<LocalTime> parse_capture_base(std::string_view raw) {
  if (!raw.starts_with(kBaseComment)) return std::nullopt;
  std::string_view text = raw.substr(kBaseComment.size());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  // YYYY-MM-DD HH:MM, seconds optional.
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  const auto part = [&](std::size_t at, std::size_t length) { return text.substr(at, length); };
  if (!digits(part(0, 4)) || text[4] != '-' || !digits(part(5, 2)) || text[7] != '-' || !digits(part(8, 2)) ||
      text[10] != ' ' || !digits(part(11, 2)) || text[13] != ':' || !digits(part(14, 2))) {
    return std::nullopt;
  }
  LocalTime t{number(part(0, 4)), number(part(5, 2)), number(part(8, 2)), number(part(11, 2)), number(part(14, 2)), 0};
  if (text.size() == 19) {
    if (text[16] != ':' || !digits(part(17, 2))) return std::nullopt;
    t.second = number(part(17, 2));
  }
  // Two digits can still spell month 13 or 31 February; the calendar check refuses them.
  const std::chrono::year_month_day date = std::chrono::year{t.year} / std::chrono::month{static_cast<unsigned>(t.month)} /
                                           std::chrono::day{static_cast<unsigned>(t.day)};
  if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

// The search ends at the first line that is neither blank nor a comment, so a base further down is
// not found.
std::optional<LocalTime> read_capture_base(std::istream& in) {
  std::string raw;
  while (std::getline(in, raw)) {
    if (const auto base = parse_capture_base(raw)) return base;
    if (!raw.empty() && raw.front() != '#' && raw != "\r") return std::nullopt;
  }
  return std::nullopt;
}

double seconds_between(const LocalTime& from, const LocalTime& to) {
  // The seconds' difference may be negative: from 23:59:50 to 00:00:05 the next day is 60 - 45 =
  // 15.
  return static_cast<double>(minute_number(to) - minute_number(from)) * 60 + (to.second - from.second);
}

std::string restamp_monitor_line(std::string_view line, const LocalTime& base, double shift_seconds) {
  const std::size_t source_end = line.find('>');
  // Searching from the ">" passes over any colon before it.
  const std::size_t colon = source_end == std::string_view::npos ? source_end : line.find(':', source_end);
  if (colon == std::string_view::npos) return std::string(line);
  const auto at = stamp_position(line.substr(colon + 1));
  if (!at) return std::string(line);
  const std::size_t stamp = colon + 1 + *at;
  const auto minutes = stamp_minutes(line.substr(stamp, 6), base);
  if (!minutes) return std::string(line);
  // Moved by whole minutes as the seconds add up: a stamp shows the minute it was made in.
  const double moved = static_cast<double>(*minutes) * 60 + shift_seconds;
  std::string out(line);
  // Stamp 092345 moved by 90 seconds is 23:46:30 and becomes 092346; moved by -30 it becomes
  // 092344. Six characters replace six, so the rest of the line stays in place.
  out.replace(stamp, 6, stamp_text(static_cast<long long>(std::floor(moved / 60))));
  return out;
}

CaptureReader::CaptureReader(std::unique_ptr<std::istream> in) : in_(std::move(in)) {}

bool CaptureReader::rewind() {
  if (in_ == nullptr) return false;
  has_next_ = false;
  chunk_.clear();
  chunk_at_ = 0;
  // A stream still marked as failed would ignore the seek, so its flags are cleared first. If the
  // seek fails, the reader counts as ended.
  in_->clear();
  in_->seekg(0);
  ended_ = !*in_;
  return !ended_;
}

CaptureReader::~CaptureReader() = default;

namespace {
constexpr std::size_t kChunkSize = 1 << 16;
}  // namespace

// Overwrites the chunk, so it may run only once all of it is used up; views into the old bytes are
// void afterwards.
bool CaptureReader::fill() {
  std::streambuf* source = in_->rdbuf();
  chunk_.resize(kChunkSize);
  // A failed read simply ends the file; binary bytes pass untouched.
  const std::streamsize got = source != nullptr ? source->sgetn(chunk_.data(), static_cast<std::streamsize>(kChunkSize)) : 0;
  chunk_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  chunk_at_ = 0;
  return !chunk_.empty();
}

bool CaptureReader::read_next() {
  while (in_ != nullptr && !ended_) {
    // The next piece of the file up to a line end, or kMaxCaptureLine characters of a longer line.
    std::string_view raw;
    // Tells the end of the file from a blank line, as both leave raw empty. A last line without a
    // line end still counts, because its bytes clear this flag.
    bool ended = true;
    raw_.clear();
    for (;;) {
      if (chunk_at_ == chunk_.size() && !fill()) break;
      ended = false;
      const std::size_t room = kMaxCaptureLine - raw_.size();
      const std::size_t look = std::min(room, chunk_.size() - chunk_at_);
      const char* from = chunk_.data() + chunk_at_;
      const auto* feed = static_cast<const char*>(std::memchr(from, '\n', look));
      const std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - from) : look;
      // A line that runs past the chunk's end is gathered in raw_ instead, across as many fills as
      // it takes.
      if (raw_.empty() && (feed != nullptr || length == room)) {
        // The whole piece lies in the chunk: no copy.
        raw = std::string_view(from, length);
      } else {
        raw_.append(from, length);
        // Taken anew after each append, which may have moved the buffer.
        raw = raw_;
      }
      // Steps over the line end too. At the length limit none was found, so the next piece starts
      // right behind this one; if only the line end is left, that piece is blank and skipped.
      chunk_at_ += length + (feed != nullptr ? 1 : 0);
      if (feed != nullptr || raw.size() >= kMaxCaptureLine) break;
    }
    if (ended && raw.empty()) {
      ended_ = true;
      break;
    }
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (parse_capture_line(raw, next_)) {
      has_next_ = true;
      return true;
    }
  }
  return false;
}

}  // namespace loxe::platform::sim
