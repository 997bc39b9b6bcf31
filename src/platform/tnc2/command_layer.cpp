// The TNC-2 host side: modes, line editing, prompts and the beacon timer.
#include "platform/tnc2/command_layer.hpp"

#include "platform/tnc2/tnc_commands.hpp"

namespace loxe::platform::tnc2 {

namespace {

// A command line is cut at this length (a TNC's line buffer); the rest is dropped until its CR.
constexpr std::size_t kMaxCommandLine = 256;

// A clock that stops exactly at a due moment (as the virtual wait does) always finds it due
// despite rounding.
constexpr double kSlackSeconds = 1e-9;

}  // namespace

void CommandLayer::print(std::string_view text, double moment) {
  if (text.empty()) return;
  body_.print(text, moment);
  at_line_start_ = text.back() == '\n';
}

void CommandLayer::prompt(double moment) {
  if (!at_line_start_) print("\r\n", moment);
  print("cmd:", moment);
}

bool CommandLayer::hear(std::string_view line, double moment) {
  if (!settings_.monitor) return false;
  // One piece with its line end, built where the last one was.
  heard_.assign(line);
  heard_ += "\r\n";
  print(heard_, moment);
  return true;
}

void CommandLayer::beacon(double moment) {
  if (!settings_.btext.empty()) body_.transmit(PacketKind::beacon, settings_.btext, settings_, moment);
  next_beacon_.reset();
  if (settings_.beacon_tens > 0) next_beacon_ = moment + settings_.beacon_tens * 10.0;
}

bool CommandLayer::beacon_if_due(double moment) {
  if (!next_beacon_ || *next_beacon_ > moment + kSlackSeconds) return false;
  beacon(*next_beacon_);
  if (next_beacon_ && *next_beacon_ <= moment + kSlackSeconds) next_beacon_ = moment + settings_.beacon_tens * 10.0;
  return true;
}

void CommandLayer::break_in(double moment) {
  if (!line_.empty()) body_.note("K " + line_, moment);
  line_.clear();
  line_touched_ = line_typed_ = false;
  body_.note("^C", moment);
  command_mode_ = true;
  prompt(moment);
}

std::size_t CommandLayer::packet_length() const {
  return settings_.paclen == 0 ? 256 : static_cast<std::size_t>(settings_.paclen);
}

// A line is complete: a command to run, or a packet to send.
void CommandLayer::take_line(double moment) {
  const std::string text = std::move(line_);
  const bool typed = line_typed_;
  line_.clear();
  line_touched_ = line_typed_ = false;
  if (typed) body_.note("K " + text, moment);
  if (!command_mode_) {
    body_.transmit(PacketKind::converse, text, settings_, moment);
    return;
  }
  if (!typed) body_.note("C " + text, moment);
  const TncCommandResult result = run_tnc_command(text, settings_);
  for (const std::string& answer : result.lines) print(answer + "\r\n", moment);
  if (result.beacon_set) {
    next_beacon_.reset();
    if (settings_.beacon_tens > 0) next_beacon_ = moment + settings_.beacon_tens * 10.0;
  }
  if (result.converse) {
    command_mode_ = false;
  } else {
    prompt(moment);
  }
}

void CommandLayer::take_character(char c, double moment) {
  switch (c) {
    case '\x03':
      break_in(moment);
      return;
    case '\n':
      return;  // line ends are carriage returns; a line feed means nothing to the TNC
    case '\r':
      if (settings_.echo) print("\r\n", moment);
      take_line(moment);
      return;
    case '\b':
    case '\x7f':
      line_touched_ = true;
      if (!line_.empty()) {
        line_.pop_back();
        if (settings_.echo) print(settings_.bkondel ? "\b \b" : "\\", moment);
      }
      return;
    default:
      break;
  }
  if (command_mode_ && line_.size() >= kMaxCommandLine) return;
  line_ += c;
  line_touched_ = true;
  if (settings_.echo) print(std::string_view(&c, 1), moment);
  if (!command_mode_ && line_.size() >= packet_length()) take_line(moment);
}

void CommandLayer::take(std::string_view text, double moment) {
  for (const char c : text) take_character(c, moment);
  if (line_touched_) {
    line_typed_ = true;
    line_touched_ = false;
  }
}

}  // namespace loxe::platform::tnc2
