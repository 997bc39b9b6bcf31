// The simulated TNC port: its two modes, the output queue that paces everything it prints, the
// capture replay, its own beacon timer and the tx log.
#include "platform/sim/simulated_tnc.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "platform/kiss/ax25.hpp"
#include "platform/kiss/kiss_frames.hpp"
#include "platform/sim/capture_reader.hpp"
#include "platform/tnc2/command_layer.hpp"
#include "platform/tnc2/tnc_commands.hpp"
#include "text/basic_text.hpp"

namespace loxe::platform {

namespace {

namespace fs = std::filesystem;

constexpr int kStandardBauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Moments are compared with a little slack, so a clock that stops exactly at a due moment (as the
// virtual wait does) always finds it due despite rounding.
constexpr double kSlackSeconds = 1e-9;
constexpr double kSlackCharacters = 1e-7;
// A wake counts as still ahead only when it is at least this far off, well beyond both slacks.
constexpr double kWakeAheadSeconds = 1e-6;

// A stretch of printed text whose characters reach the host one after another from `start`.
struct Segment {
  std::size_t begin = 0;  // where its text lies in the queue's buffer
  std::size_t size = 0;
  double start = 0;
  double character_seconds = 0;  // how long each character takes
  std::size_t taken = 0;         // characters already in the receive buffer
  // The first CR at or after `taken` as last looked for (`size` when there is none); the text does
  // not change, so it holds until `taken` passes it.
  std::size_t line_end = kNotLookedFor;
  static constexpr std::size_t kNotLookedFor = static_cast<std::size_t>(-1);

  // How many of its characters have arrived by `moment`.
  std::size_t arrived_by(double moment) const {
    const double due = (moment - start) / character_seconds + kSlackCharacters;
    return due <= 0 ? 0 : due >= static_cast<double>(size) ? size : static_cast<std::size_t>(due);
  }
};

// Everything printed and not yet received, in order: the texts one after another in one buffer, so
// that printing a line costs no allocation of its own once the buffer has grown to its working size.
class OutputQueue {
 public:
  bool empty() const { return head_ == segments_.size(); }
  Segment& front() { return segments_[head_]; }
  const Segment& front() const { return segments_[head_]; }
  // The first CR at or after the front segment's next character, or its size when there is none.
  std::size_t front_line_end() {
    Segment& segment = front();
    if (segment.line_end == Segment::kNotLookedFor || segment.line_end < segment.taken) {
      const std::size_t cr = text(segment).find('\r', segment.taken);
      segment.line_end = cr == std::string_view::npos ? segment.size : cr;
    }
    return segment.line_end;
  }
  std::string_view text(const Segment& segment) const { return std::string_view(text_).substr(segment.begin, segment.size); }

  void push(std::string_view text, double start, double character_seconds) {
    segments_.push_back({text_.size(), text.size(), start, character_seconds, 0, Segment::kNotLookedFor});
    text_.append(text);
  }

  void pop() {
    ++head_;
    if (empty()) {
      segments_.clear();
      text_.clear();
      head_ = 0;
      return;
    }
    // Output that never runs dry (a long replay) drops what has been received once it is the larger
    // part of the buffer.
    const std::size_t received = segments_[head_].begin;
    if (received < kCompactAfter || received < text_.size() / 2) return;
    text_.erase(0, received);
    segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
    for (Segment& segment : segments_) segment.begin -= received;
  }

 private:
  static constexpr std::size_t kCompactAfter = 4096;
  std::string text_;
  std::vector<Segment> segments_;
  std::size_t head_ = 0;
};

std::string moment_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::max(0.0, seconds));
  return text;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A message sent in converse mode: the addressee in 9 characters, then ":" and the text.
constexpr std::size_t kAddresseeWidth = 9;
constexpr std::string_view kAllCalls = "ALL";
constexpr std::string_view kSimulatorOptions = "tx=FILE, baud=N, restamp, loop, ack=CALL[,CALL...], gps=FILE or kiss";

}  // namespace

std::optional<int> parse_simulated_tnc_baud(std::string_view text) {
  int baud = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), baud);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (std::find(std::begin(kStandardBauds), std::end(kStandardBauds), baud) == std::end(kStandardBauds)) {
    return std::nullopt;
  }
  return baud;
}

std::optional<SimulatedTncOptions> parse_simulated_tnc_spec(const std::string& spec, std::string& error) {
  SimulatedTncOptions options;
  const std::vector<std::string> items = text::split(spec, ',');
  options.capture_path = items.front();
  if (options.capture_path.empty()) {
    error = "no capture file given (CAPTURE[,tx=FILE][,baud=N][,restamp][,loop][,ack=CALL[,CALL...]][,kiss])";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string& item = items[i];
    const std::size_t equals = item.find('=');
    std::string key = item.substr(0, equals);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
    if ((key == "restamp" || key == "loop") && equals == std::string::npos) {
      (key == "restamp" ? options.restamp : options.loop) = true;
    } else if (key == "ack" && equals != std::string::npos) {
      // The calls go on, comma after comma, until the next item with an "=" or the next option word.
      auto is_option_word = [](std::string word) {
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return word == "restamp" || word == "loop" || word == "kiss";
      };
      std::string list = value;
      while (i + 1 < items.size() && items[i + 1].find('=') == std::string::npos && !is_option_word(items[i + 1]))
        list += "," + items[++i];
      auto calls = parse_answering_calls(list, error);
      if (!calls) return std::nullopt;
      options.answering_calls.insert(options.answering_calls.end(), calls->begin(), calls->end());
    } else if (key == "gps" && equals != std::string::npos) {
      if (value.empty()) {
        error = "gps= needs a file name";
        return std::nullopt;
      }
      options.gps_path = value;
    } else if (key == "tx" && equals != std::string::npos) {
      if (value.empty()) {
        error = "tx= needs a file name";
        return std::nullopt;
      }
      options.tx_log_path = value;
    } else if (key == "baud" && equals != std::string::npos) {
      const auto baud = parse_simulated_tnc_baud(value);
      if (!baud) {
        error = "bad baud rate " + quoted(value) + " (one of 110 300 600 1200 2400 4800 9600 19200 38400 57600 115200)";
        return std::nullopt;
      }
      options.baud = *baud;
    } else if (key == "kiss" && equals == std::string::npos) {
      options.kiss = true;
    } else {
      error = "unknown option " + quoted(item) + " (" + std::string(kSimulatorOptions) + ")";
      return std::nullopt;
    }
  }
  return options;
}

std::optional<std::vector<std::string>> parse_answering_calls(std::string_view list, std::string& error) {
  std::vector<std::string> calls;
  for (const std::string& item : text::split(list, ',')) {
    const std::string call = upper(trimmed(item));
    if (call.empty() || call.size() > kAddresseeWidth || call.find_first_of(" :>") != std::string::npos) {
      error = "bad answering call " + quoted(item) + " (ack=CALL[,CALL...] or ack=all)";
      return std::nullopt;
    }
    calls.push_back(call);
  }
  return calls;
}

std::optional<std::string> answering_station_reply(const std::vector<std::string>& answering_calls,
                                                   std::string_view mycall, std::string_view packet) {
  if (packet.size() <= kAddresseeWidth || packet[kAddresseeWidth] != ':') return std::nullopt;
  const std::string addressee = upper(trimmed(packet.substr(0, kAddresseeWidth)));
  if (addressee.empty()) return std::nullopt;
  const std::string_view text = packet.substr(kAddresseeWidth + 1);
  const std::string word = upper(text.substr(0, 3));
  if (word == "ACK" || word == "REJ") return std::nullopt;
  const bool answers = std::any_of(answering_calls.begin(), answering_calls.end(),
                                   [&](const std::string& call) { return call == kAllCalls || call == addressee; });
  if (!answers) return std::nullopt;
  // The number is the character after the "{" that ends the text; a message without one gets a
  // bare acknowledgement.
  std::string number;
  if (text.size() >= 2 && text[text.size() - 2] == '{') number = std::string(1, text.back());
  std::string own(trimmed(mycall));
  own.resize(std::max(own.size(), kAddresseeWidth), ' ');
  return addressee + ">LOXE:" + own + ":ack" + number;
}

std::unique_ptr<SimulatedTncPort> open_simulated_tnc(const SimulatedTncOptions& options, Clock& clock,
                                                     ErrorChannel& errors, int record_size, std::string& error) {
  if (!parse_simulated_tnc_baud(std::to_string(options.baud))) {
    error = "bad baud rate " + std::to_string(options.baud);
    return nullptr;
  }
  const std::string& capture_path = options.capture_path;
  if (capture_path.empty()) {
    error = "no capture file given";
    return nullptr;
  }
  std::error_code ignored;
  const fs::file_status status = fs::status(capture_path, ignored);
  if (!fs::exists(status)) {
    error = "capture file " + quoted(capture_path) + " cannot be read: no such file";
    return nullptr;
  }
  if (fs::is_directory(status)) {
    error = "capture file " + quoted(capture_path) + " cannot be read: it is a directory";
    return nullptr;
  }
  // A FIFO or a device would hold the open (or the replay) for ever.
  if (!fs::is_regular_file(status)) {
    error = "capture file " + quoted(capture_path) + " cannot be read: it is not a regular file";
    return nullptr;
  }
  auto capture = std::make_unique<std::ifstream>(capture_path, std::ios::binary);
  if (!capture->is_open()) {
    error = "capture file " + quoted(capture_path) + " cannot be read: " + std::strerror(errno);
    return nullptr;
  }

  SimulatedTncOptions with_base = options;
  if (options.restamp) {
    std::ifstream head(capture_path, std::ios::binary);
    with_base.base = sim::read_capture_base(head);
    if (!with_base.base) {
      error = "capture file " + quoted(capture_path) +
              " names no base moment to restamp from (a comment line \"# base YYYY-MM-DD HH:MM\")";
      return nullptr;
    }
  }

  if (!options.gps_path.empty()) {
    std::ifstream gps(options.gps_path, std::ios::binary);
    std::ostringstream sentences;
    sentences << gps.rdbuf();
    if (!gps.is_open() || sentences.str().empty()) {
      error = "GPS file " + quoted(options.gps_path) + " cannot be read, or is empty";
      return nullptr;
    }
    with_base.gps_sentences = sentences.str();
  }

  std::unique_ptr<std::ostream> tx_log;
  if (!options.tx_log_path.empty()) {
    // Opening the log empties it; never let that be the capture being replayed.
    if (fs::exists(options.tx_log_path, ignored) && fs::equivalent(options.tx_log_path, capture_path, ignored)) {
      error = "tx log " + quoted(options.tx_log_path) + " is the capture file itself";
      return nullptr;
    }
    auto log = std::make_unique<std::ofstream>(options.tx_log_path, std::ios::binary | std::ios::trunc);
    if (!log->is_open()) {
      error = "tx log " + quoted(options.tx_log_path) + " cannot be written: " + std::strerror(errno);
      return nullptr;
    }
    tx_log = std::move(log);
  }
  return std::make_unique<SimulatedTncPort>(with_base, clock, errors, record_size, std::move(capture), std::move(tx_log));
}

struct SimulatedTncPort::Engine final : tnc2::TncBody {
  Engine(const SimulatedTncOptions& options, Clock& clock_in, ErrorChannel& errors_in, int record_size_in,
         std::unique_ptr<std::istream> capture_in, std::unique_ptr<std::ostream> tx_log_in)
      : clock(clock_in),
        errors(errors_in),
        record_size(static_cast<std::size_t>(std::max(1, record_size_in))),
        character_seconds(10.0 / std::max(1, options.baud)),
        opened_at(clock_in.elapsed_seconds()),
        kiss(options.kiss),
        capture(std::move(capture_in)),
        tx_log(std::move(tx_log_in)),
        tx_log_path(options.tx_log_path),
        loop(options.loop),
        base(options.restamp ? options.base : std::nullopt),
        answering_calls(options.answering_calls) {
    if (base) start_shift_seconds = sim::seconds_between(*base, clock_in.now());
  }

  Clock& clock;
  ErrorChannel& errors;
  std::size_t record_size;
  double character_seconds;  // one start bit, eight data bits, one stop bit
  double opened_at;
  bool kiss;
  sim::CaptureReader capture;
  std::unique_ptr<std::ostream> tx_log;
  std::string tx_log_path;
  tnc2::CommandLayer layer{*this};
  kiss::KissDeframer deframer;

  // Replaying: the capture's moments count from the start of the current pass through it, and
  // its time stamps move on by the playback start minus its base moment.
  bool loop;
  std::optional<LocalTime> base;
  double start_shift_seconds = 0;
  double pass_start = 0;

  std::vector<std::string> answering_calls;
  // Acknowledgements of the answering stations still to be heard, in the order they fall due.
  std::deque<sim::CaptureLine> answers;

  // The TNC's output towards the host.
  OutputQueue output;
  double output_free_at = 0;  // when the next queued character can start
  double monitor_end = 0;     // when the last heard line was printed: a plain line follows it

  // The host's side of the port.
  std::string received;  // the receive buffer
  bool overflowed = false;
  // The moment advance() last brought everything up to.
  std::optional<double> settled_at;
  // Counts what changes the next moment anything happens: a line heard, a beacon, an answer, the
  // end of a printed line or piece reached, the host's writes. The next wake is kept with the count
  // it was worked out at.
  std::uint64_t changes = 0;
  std::uint64_t wake_changes = static_cast<std::uint64_t>(-1);
  std::optional<double> wake_at;
  // Counts the lines heard, answers, beacons and writes of the host; the earliest of the next line
  // heard, answer and beacon is kept with the count it was worked out at.
  std::uint64_t events = 0;
  std::uint64_t due_events = static_cast<std::uint64_t>(-1);
  double next_due = 0;

  double now() const { return clock.elapsed_seconds() - opened_at; }

  void log(double moment, std::string_view entry) {
    if (!tx_log) return;
    errno = 0;
    *tx_log << moment_text(moment) << ' ' << entry << '\n';
    tx_log->flush();
    if (tx_log->fail()) {
      // Told once; the TNC goes on without its log.
      errors.explain("cannot write the tx log " + tx_log_path + ": " + (errno != 0 ? std::strerror(errno) : "write failed"));
      tx_log.reset();
    }
  }

  // `seconds` is how long the whole text takes (by default its length at the character rate).
  void queue(std::string_view text, double moment, std::optional<double> seconds = std::nullopt) {
    if (text.empty()) return;
    const double start = std::max(moment, output_free_at);
    const double duration = seconds.value_or(static_cast<double>(text.size()) * character_seconds);
    output.push(text, start, duration / static_cast<double>(text.size()));
    output_free_at = start + duration;
  }

  // What the command layer prints, transmits and notes.
  void print(std::string_view text, double moment) override { queue(text, moment); }
  void transmit(tnc2::PacketKind kind, std::string_view info, const tnc2::TncSettings& settings,
                double moment) override {
    log(moment, (kind == tnc2::PacketKind::beacon ? "B " : "T ") + tnc2::tnc_packet_header(settings) + ":" +
                    std::string(info));
    if (kind != tnc2::PacketKind::converse) return;
    if (auto reply = answering_station_reply(answering_calls, settings.mycall, info)) {
      answers.push_back({std::move(*reply), moment + kAnswerDelaySeconds});
    }
  }
  void note(std::string_view entry, double moment) override { log(moment, entry); }

  void hear(const sim::CaptureLine& heard, double moment) {
    std::string restamped;
    if (base) restamped = sim::restamp_monitor_line(heard.text, *base, start_shift_seconds + pass_start);
    const std::string_view text = base ? std::string_view(restamped) : std::string_view(heard.text);
    if (kiss) {
      // A line that is no packet is not heard at all by a modem.
      const auto frame = kiss::ax25_from_monitor_line(text);
      if (!frame) return;
      std::string bytes;
      kiss::append_kiss_frame(*frame, 0, bytes);
      // A frame takes the time its monitor line takes from a text-mode TNC, so that a capture is
      // heard at the same moments either way.
      queue(bytes, moment, static_cast<double>(text.size() + 2) * character_seconds);
      monitor_end = output_free_at;
    } else if (layer.hear(text, moment)) {
      monitor_end = output_free_at;
    } else {
      // Not printed, but the packet still took its time on the air.
      monitor_end = moment + static_cast<double>(heard.text.size() + 2) * character_seconds;
    }
  }

  // A frame the host sent to the modem, for the tx log.
  void log_frame(std::string_view frame, double moment) {
    kiss::Ax25Frame decoded;
    switch (kiss::decode_ax25(frame, decoded)) {
      case kiss::Ax25Result::ui: {
        std::string line = "F ";
        kiss::append_monitor_line(decoded, true, line);
        log(moment, line);
        // A message in the frame is answered as one sent in converse mode.
        const std::string source = line.substr(2, line.find('>') - 2);
        if (auto reply = answering_station_reply(answering_calls, source, decoded.info)) {
          answers.push_back({std::move(*reply), moment + kAnswerDelaySeconds});
        }
        break;
      }
      case kiss::Ax25Result::not_ui:
        log(moment, "X a frame that is not a UI frame");
        break;
      case kiss::Ax25Result::malformed:
        log(moment, "X a malformed AX.25 frame");
        break;
    }
  }

  std::optional<double> heard_moment() {
    const sim::CaptureLine* next = capture.peek();
    if (next == nullptr && loop) {
      // The next pass starts as the last line has been heard, and never at the moment the last
      // one did, so a capture of nothing but "@0" lines cannot make time stand still.
      const double next_pass = std::max(monitor_end, pass_start + 1);
      if (capture.rewind()) next = capture.peek();
      if (next == nullptr) {
        loop = false;  // nothing to play again
        return std::nullopt;
      }
      pass_start = next_pass;
    }
    if (next == nullptr) return std::nullopt;
    return next->at_seconds ? *next->at_seconds + pass_start : monitor_end;
  }

  std::optional<double> answer_moment() const {
    if (answers.empty()) return std::nullopt;
    return answers.front().at_seconds;
  }

  // Everything that happens by `moment`: lines heard, answers heard, beacons sent, characters arrived.
  // Once done for a moment, nothing more happens by it until the host writes: the wait, the count of
  // waiting characters and the read of one step all ask at the same moment, and only the first works.
  void advance(double moment) {
    if (settled_at && *settled_at == moment) return;
    // Until the next line heard, answer or beacon falls due, only characters arrive.
    if (due_events == events && !(next_due <= moment + kSlackSeconds)) {
      deliver(moment);
      settled_at = moment;
      return;
    }
    const auto due = [moment](const std::optional<double>& at) { return at && *at <= moment + kSlackSeconds; };
    while (true) {
      const std::optional<double> heard = heard_moment();
      const std::optional<double> answer = answer_moment();
      const bool heard_due = due(heard);
      const bool answer_due = due(answer);
      const std::optional<double> next_beacon = layer.next_beacon();
      const bool beacon_due = due(next_beacon);
      if (!heard_due && !answer_due && !beacon_due) {
        constexpr double kNever = std::numeric_limits<double>::infinity();
        next_due = std::min({heard.value_or(kNever), answer.value_or(kNever), next_beacon.value_or(kNever)});
        due_events = events;
        break;
      }
      ++changes;
      ++events;
      // The earliest goes first; at the same moment the beacon, then the capture, then an answer.
      constexpr double kNever = std::numeric_limits<double>::infinity();
      const double first = std::min({beacon_due ? *next_beacon : kNever, heard_due ? *heard : kNever,
                                     answer_due ? *answer : kNever});
      if (beacon_due && *next_beacon <= first) {
        layer.beacon(*next_beacon);
      } else if (heard_due && *heard <= first) {
        // Hearing a line touches neither the capture nor the answers, so it is heard where it lies.
        hear(*capture.peek(), *heard);
        capture.pop();
      } else {
        hear(answers.front(), *answer);
        answers.pop_front();
      }
    }
    deliver(moment);
    settled_at = moment;
  }

  void deliver(double moment) {
    while (!output.empty()) {
      Segment& segment = output.front();
      const std::size_t size = segment.size;
      const std::size_t ready = segment.arrived_by(moment);
      if (ready > segment.taken) {
        received.append(output.text(segment).substr(segment.taken, ready - segment.taken));
        segment.taken = ready;
        // Past the end of the line being printed, the next wake is another.
        if (segment.line_end == Segment::kNotLookedFor || segment.taken > segment.line_end) ++changes;
      }
      if (segment.taken < size) break;
      output.pop();
      ++changes;
    }
    if (received.size() > record_size) {
      received.erase(0, received.size() - record_size);
      overflowed = true;
    }
  }

  void report_overflow() {
    if (!overflowed) return;
    overflowed = false;
    errors.raise(error::kBufferOverflow);
  }

  // The next moment anything reaches the receive buffer or happens inside; with `by_line`, the
  // characters of a printed piece count only when its next line end (or its end) arrives.
  std::optional<double> next_event(double moment, bool by_line) {
    if (by_line) {
      // The moment of the next wake holds until something it depends on changes.
      if (wake_changes != changes) {
        wake_at = next_moment(true);
        wake_changes = changes;
      }
      if (!wake_at) return std::nullopt;
      return std::max(0.0, *wake_at - moment);
    }
    const std::optional<double> next = next_moment(false);
    if (!next) return std::nullopt;
    return std::max(0.0, *next - moment);
  }

  // What next_event(moment, true) answers once everything is brought up to `moment`. With nothing
  // due before the next wake, and that wake still ahead, the characters arriving meanwhile only move
  // along the line being printed and change nothing it depends on: they are left to reach the
  // receive buffer when it is next looked at.
  // Infinite when nothing is ahead.
  double wake_in(double moment) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const bool nothing_due = due_events == events && !(next_due <= moment + kSlackSeconds);
    if (nothing_due && wake_changes == changes && (!wake_at || moment < *wake_at - kWakeAheadSeconds)) {
      return wake_at ? *wake_at - moment : kNever;
    }
    advance(moment);
    return next_event(moment, true).value_or(kNever);
  }

  // How long no line end can wait in the receive buffer, nor the buffer overflow (an overflow still
  // to be reported counts as something to look at).
  double no_line_end_for(double moment) {
    if (overflowed) return 0;
    const double wake = wake_in(moment);
    if (received.find('\r') != std::string::npos) return 0;
    double quiet = wake - kWakeAheadSeconds;
    if (!output.empty()) {
      // Until the wake only the line being printed goes on arriving: the buffer is full once one more
      // of its characters has arrived than there is room for.
      const Segment& segment = output.front();
      const std::size_t room = record_size - std::min(record_size, received.size());
      const double full_at =
          segment.start + (static_cast<double>(segment.taken + room + 1) - kSlackCharacters) * segment.character_seconds;
      quiet = std::min(quiet, full_at - moment - kWakeAheadSeconds);
    }
    return std::max(0.0, quiet);
  }

  std::optional<double> next_moment(bool by_line) {
    std::optional<double> next;
    const auto consider = [&next](double at) {
      if (!next || at < *next) next = at;
    };
    if (!output.empty()) {
      std::size_t through = output.front().taken + 1;
      if (by_line) {
        const std::size_t line_end = output.front_line_end();
        through = line_end == output.front().size ? line_end : line_end + 1;
      }
      const Segment& segment = output.front();
      consider(segment.start + static_cast<double>(through) * segment.character_seconds);
    }
    if (const auto heard = heard_moment()) consider(*heard);
    if (const auto answer = answer_moment()) consider(*answer);
    if (const auto beacon = layer.next_beacon()) consider(*beacon);
    return next;
  }

  void take(std::string_view text, double moment) {
    settled_at.reset();
    ++changes;
    ++events;
    if (!kiss) {
      layer.take(text, moment);
      return;
    }
    deframer.push(
        text, [this, moment](int, std::string_view frame) { log_frame(frame, moment); },
        [this, moment] { log(moment, "X a bad KISS frame"); });
  }
};

SimulatedTncPort::SimulatedTncPort(const SimulatedTncOptions& options, Clock& clock, ErrorChannel& errors,
                                   int record_size, std::unique_ptr<std::istream> capture,
                                   std::unique_ptr<std::ostream> tx_log)
    : engine_(std::make_unique<Engine>(options, clock, errors, record_size, std::move(capture), std::move(tx_log))),
      gps_sentences_(options.gps_sentences) {}

SimulatedTncPort::~SimulatedTncPort() = default;

// While DTR is low the shared port is switched to the GPS: its sentences arrive (one after another,
// round and round the file) and the TNC keeps what it prints until the port is its own again.
bool SimulatedTncPort::gps_connected() const { return !gps_sentences_.empty() && (modem_control_ & 1) == 0; }

void SimulatedTncPort::set_modem_control(int value) {
  const bool was_gps = gps_connected();
  modem_control_ = value & 0xFF;
  if (!was_gps && gps_connected()) gps_since_ = engine_->now();
}

void SimulatedTncPort::gps_deliver() {
  Engine& engine = *engine_;
  const double moment = engine.now();
  const auto due = static_cast<long long>((moment - gps_since_) / engine.character_seconds + kSlackCharacters);
  for (; gps_sent_ < due; ++gps_sent_) {
    engine.received += gps_sentences_[gps_at_];
    gps_at_ = (gps_at_ + 1) % gps_sentences_.size();
  }
  if (engine.received.size() > engine.record_size) {
    engine.received.erase(0, engine.received.size() - engine.record_size);
    engine.overflowed = true;
  }
}

void SimulatedTncPort::serve() {
  if (gps_connected()) {
    gps_deliver();
  } else {
    gps_sent_ = 0;
    engine_->advance(engine_->now());
  }
}

int SimulatedTncPort::waiting() {
  serve();
  engine_->report_overflow();
  return static_cast<int>(engine_->received.size());
}

std::string SimulatedTncPort::read(int count) {
  std::string out;
  read_into(out, count);
  return out;
}

std::size_t SimulatedTncPort::take_into(std::string& buffer, std::size_t count) {
  serve();
  engine_->report_overflow();
  std::string& received = engine_->received;
  const std::size_t n = std::min(received.size(), count);
  buffer.append(received, 0, n);
  received.erase(0, n);
  return n;
}

void SimulatedTncPort::read_into(std::string& buffer, int count) { take_into(buffer, static_cast<std::size_t>(std::max(count, 0))); }

int SimulatedTncPort::read_waiting_into(std::string& buffer) {
  return static_cast<int>(take_into(buffer, std::numeric_limits<std::size_t>::max()));
}

void SimulatedTncPort::write(std::string_view text) {
  Engine& engine = *engine_;
  const double moment = engine.now();
  engine.advance(moment);
  engine.take(text, moment);
}

std::optional<double> SimulatedTncPort::next_event_in() {
  const double moment = engine_->now();
  if (gps_connected()) {
    gps_deliver();
    // The GPS talks all the time; the wait wakes at its next line end.
    const std::size_t line_end = gps_sentences_.find('\n', gps_at_);
    const std::size_t ahead = line_end == std::string::npos ? gps_sentences_.size() - gps_at_ + 1 : line_end - gps_at_ + 1;
    return static_cast<double>(ahead) * engine_->character_seconds;
  }
  engine_->advance(moment);
  return engine_->next_event(moment, false);
}

std::optional<double> SimulatedTncPort::next_wake_in() {
  const double wake = seconds_to_wake();
  if (std::isinf(wake)) return std::nullopt;
  return wake;
}

double SimulatedTncPort::seconds_to_wake() {
  const double moment = engine_->now();
  // The GPS's sentences and the TNC's characters share the receive buffer: in the order they come,
  // so the TNC's are brought up to date at every wait.
  if (!gps_sentences_.empty()) {
    engine_->advance(moment);
    return engine_->next_event(moment, true).value_or(std::numeric_limits<double>::infinity());
  }
  return engine_->wake_in(moment);
}

double SimulatedTncPort::no_line_end_for() { return gps_sentences_.empty() ? engine_->no_line_end_for(engine_->now()) : 0; }

bool SimulatedTncPort::command_mode() const { return engine_->layer.command_mode(); }

const SimulatedTncSettings& SimulatedTncPort::settings() const { return engine_->layer.settings(); }

double SimulatedTncPort::seconds_open() const { return engine_->now(); }

}  // namespace loxe::platform
