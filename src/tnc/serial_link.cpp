// The TNC channel at the character level: pauses, flush, the line reader, command-mode visits, the
// command exchange before a beacon, the sending marker and the unproto path.
#include "tnc/serial_link.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::tnc {

namespace {

constexpr double kLineTimeLimitSeconds = 1.0;
constexpr double kReadPollSeconds = 0.01;
constexpr double kDaySeconds = 86400;
// Room left for the rounding of the clock when a poll is sure to end before a limit.
constexpr double kClockRoundingSeconds = 1e-6;
// A pause looks at the clock at least this often, so that midnight is noticed soon after it passes.
constexpr double kPauseStepSeconds = 0.05;
// The pause ends only once the clock is later than its end, so it idles a hair past it.
constexpr double kPausePastEndSeconds = 1e-6;
constexpr double kCommandPauseSeconds = 0.02;
constexpr char kCtrlC = 3;

constexpr int kMarkerRow = 1;
constexpr int kMarkerColumn = 60;

// The eight lines of the GATE warning, each 49 characters, shown at rows 10-17 from column 17.
constexpr const char* kGateWarning[] = {
    " You have GATE included in your VHF path!  Every ",
    " BCN, POS, OBJ, MSG, ACK, etc, that your station ",
    " sends is being forced out onto HF via the local ",
    " GATEway.  HF is four times slower and a few VHF ",
    " stations with GATE set, will tie up the HF LOXE ",
    " net nationwide!  GATE was designed for HF boats ",
    " and mobiles to relay their  movements back home ",
    " onto VHF.  The net will choke if VHFers use it. ",
};

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int scaled(core::Station& station, int row_350) {
  return static_cast<int>(std::lround(row_350 * station.run.vertical_scale));
}

void show_gate_warning(core::Station& station) {
  platform::Display& display = station.display();
  station.platform.speaker->bell();
  display.filled_rectangle(120, scaled(station, 118), 526, scaled(station, 246), 12);
  int row = 10;
  for (const char* line : kGateWarning) console::print_at(station, row++, 17, line);
  station.platform.speaker->bell();
}

}  // namespace

bool tnc_attached(const core::Station& station) {
  return station.settings.tnc_port_in_use && station.link.tnc != nullptr;
}

void pause_seconds(core::Station& station, double seconds) {
  if (!(seconds > 0)) return;
  double start = station.now();
  for (;;) {
    const double now = station.now();
    if (now > start + seconds) return;
    if (now < start) {
      start = now;  // midnight passed: wait the full time again
      continue;
    }
    // Equal steps of at most kPauseStepSeconds that end just past the end of the pause.
    const double rest = start + seconds - now + kPausePastEndSeconds;
    station.platform.idle(rest / std::ceil(rest / kPauseStepSeconds));
  }
}

double baud_pause_factor(const std::string& baud_text) {
  double factor = 1;
  if (baud_text == "4800") factor = 2;
  if (baud_text == "2400") factor = 4;
  if (baud_text <= "1200") factor = 8;  // plain text order: "110" and "1200" both
  return factor;
}

void tnc_pause(core::Station& station, double seconds) {
  if (seconds < 0.1) seconds *= baud_pause_factor(station.settings.tnc_baud);
  pause_seconds(station, seconds);
}

void tnc_flush(core::Station& station) {
  if (!tnc_attached(station)) return;
  tnc_pause(station, 0.01);
  station.link.receive_buffer.clear();
  platform::SerialPort& port = *station.link.tnc;
  if (const int waiting = port.waiting(); waiting > 0) station.link.last_line = port.read(waiting);
}

std::string tnc_read_line(core::Station& station) {
  std::string line;
  tnc_read_line_into(station, line);
  return line;
}

void tnc_read_line_into(core::Station& station, std::string& line) {
  line.clear();
  if (!tnc_attached(station)) return;
  std::string& buffer = station.link.receive_buffer;
  platform::SerialPort& port = *station.link.tnc;
  const double start = station.now();
  // The buffer before this holds no line end: only what the port adds after it is searched.
  std::size_t searched = 0;
  // Whether the port is looked at, whether it is asked how long no line end can come, and until when
  // it has told that none can.
  bool look = true;
  bool ask = true;
  double quiet_until = -std::numeric_limits<double>::infinity();
  for (;;) {
    // A whole line already in the buffer is handed out before the time limit is looked at, so a line
    // that came in with the last read is never returned glued to the next one.
    if (const auto cr = buffer.find('\r', searched); cr != std::string::npos) {
      // Without what comes before its first printable character (the line feed of the line before).
      std::size_t first = 0;
      while (first < cr && static_cast<unsigned char>(buffer[first]) < 32) ++first;
      line.assign(buffer, first, cr - first);
      buffer.erase(0, cr + 1);
      station.link.last_line = line;
      return;
    }
    searched = buffer.size();
    const double now = station.now();
    if (std::fabs(now - start) >= kLineTimeLimitSeconds) {
      line.swap(buffer);
      buffer.clear();
      break;
    }
    // Just after all the port had was taken, it holds nothing more until a wait. While it has told
    // that no line end can come before the next poll is over, it is not looked at either, unless the
    // time limit (or midnight) may be reached by then: a line cut off there holds what had come before
    // that poll. It is asked how long no line end can come once after each look.
    if (look) {
      const double poll_end = now + kReadPollSeconds + kClockRoundingSeconds;
      if (now >= start && poll_end < start + kLineTimeLimitSeconds && poll_end < kDaySeconds) {
        if (ask && poll_end >= quiet_until) {
          quiet_until = now + port.no_line_end_for();
          ask = false;
        }
        look = poll_end >= quiet_until;
      }
    }
    if (look) ask = true;
    if (look && port.read_waiting_into(buffer) > 0) {
      look = false;
    } else {
      station.platform.idle(kReadPollSeconds);
      look = true;
    }
  }
  const auto first_printable = std::find_if(line.begin(), line.end(),
                                            [](char c) { return static_cast<unsigned char>(c) >= 32; });
  line.erase(line.begin(), first_printable);
  station.link.last_line = line;
}

void tnc_send_line(core::Station& station, const std::string& text) {
  if (tnc_attached(station)) station.link.tnc->write(text + "\r");
}

void send_break(core::Station& station) {
  if (tnc_attached(station)) station.link.tnc->write(std::string(1, kCtrlC));
}

void return_to_converse(core::Station& station) { tnc_send_line(station, "conv"); }

int band_factor(core::Station& station) {
  station.link.band_factor = station.settings.hf ? 2 : 1;
  return station.link.band_factor;
}

void tnc_commands_and_send(core::Station& station, const std::string& text) {
  if (!tnc_attached(station)) return;
  send_break(station);
  tnc_pause(station, kCommandPauseSeconds);
  show_sending(station);
  std::string answer = tnc_read_line(station);
  if (answer.empty()) {
    tnc_send_line(station, "");
    tnc_pause(station, kCommandPauseSeconds);
    answer = tnc_read_line(station);
  }
  // The exchange goes on either way; the notice only tells the operator.
  if (!ends_with(answer, "cmd:")) console::print_at(station, kMarkerRow, kMarkerColumn, " *TNC not respondng*");
  // The answers below are read only to pace the TNC and keep them out of the packet intake.
  tnc_send_line(station, "MYCALL " + text::trim_right(station.run.own_callsign));
  tnc_read_line(station);
  tnc_send_line(station, "D");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_read_line(station);
  if (!station.link.pending_tnc_command.empty()) {
    const std::string command = station.link.pending_tnc_command;
    station.link.pending_tnc_command.clear();
    tnc_send_line(station, command);
    tnc_read_line(station);
  }
  return_to_converse(station);
  tnc_pause(station, 0.1);
  tnc_send_line(station, text);
}

void show_sending(core::Station& station) {
  if (!tnc_attached(station)) return;  // nothing can be sent, so nothing is announced
  platform::Display& display = station.display();
  console::print_at(station, kMarkerRow, kMarkerColumn, " Sending to TNC      ");
  display.locate(kMarkerRow, kMarkerColumn);
  display.rectangle(404, 0, 639, display.row_height(), 14);
  if (!station.settings.quiet) station.platform.speaker->tone(3000, 1);
  pause_seconds(station, 0.2);
  if (!station.settings.hf && text::instr(station.settings.unproto_path, "GATE") > 0) show_gate_warning(station);
}

void tnc_query_path(core::Station& station) {
  if (!tnc_attached(station)) return;
  tnc_flush(station);
  tnc_send_line(station, "UN ");
  const std::string answer = tnc_read_line(station);
  // The answer reads "UNPROTO <destination> VIA <path>"; "VIA" is looked for after the destination.
  const int via = text::instr(text::to_upper(answer), "VIA", 9);
  if (via > 0) station.settings.unproto_path = text::mid(answer, via + 4);
}

void tnc_change_path(core::Station& station) {
  if (!tnc_attached(station)) return;
  send_break(station);
  console::show_status_line(station);
  tnc_query_path(station);
  console::prompt_row(station);
  const std::string answer =
      console::ask(station, "Current path is via " + station.settings.unproto_path + ".  Enter new path (or CR)? ");
  console::clear_prompt_row(station);
  if (!answer.empty()) {
    tnc_send_line(station, "UNPROTO LOXE VIA " + answer);
    tnc_pause(station, 0.2);
    // The TNC takes a moment per character to store a long path.
    tnc_pause(station, 0.003 * static_cast<double>(answer.size()));
    // Keep what the TNC reports, not what was typed: it may have refused or cut the path.
    tnc_query_path(station);
  }
  tnc_pause(station, kCommandPauseSeconds);
  return_to_converse(station);
  console::show_status_line(station);
}

}  // namespace loxe::tnc
