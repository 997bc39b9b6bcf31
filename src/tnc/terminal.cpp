// The pass-through terminals to the TNC and to the sensor port, and the resumed screen.
#include "tnc/terminal.hpp"

#include <algorithm>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "tnc/serial_link.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::tnc {

namespace {

constexpr double kPollSeconds = 0.02;
constexpr double kCommandPauseSeconds = 0.02;
constexpr double kSecondsPerDay = 86400;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kDeletedMark = 22;  // drawn over a character the operator rubbed out
constexpr int kAltXScanCode = 45;
constexpr const char* kEscapeKey = "\x1b";

// Seconds since `start` on the seconds-of-day clock; a wait that spans midnight keeps counting.
double seconds_since(core::Station& station, double start) {
  double elapsed = station.now() - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

bool is_alt_x(const std::string& key) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == kAltXScanCode;
}

// Shows what a port sent the way a terminal does: CR starts a new line (the LF of a CR LF pair is
// then dropped), a lone LF also starts one, and backspace steps back a column. Everything else is
// drawn as its glyph, so binary noise shows as noise and cannot upset the screen.
class PortTextWriter {
 public:
  explicit PortTextWriter(platform::Display& display) : display_(display) {}
  void write(const std::string& text) {
    for (const char c : text) {
      if (c == '\r') {
        display_.new_line();
        after_cr_ = true;
        continue;
      }
      const bool lf_of_pair = c == '\n' && after_cr_;
      after_cr_ = false;
      if (lf_of_pair) continue;
      if (c == '\n') {
        display_.new_line();
      } else if (c == kBackspace) {
        step_left();
      } else {
        display_.print(std::string_view(&c, 1));
      }
    }
  }

 private:
  void step_left() {
    const int column = std::min(display_.cursor_column(), platform::kTextColumns + 1);
    if (column > 1) display_.locate(display_.cursor_row(), column - 1);
  }

  platform::Display& display_;
  bool after_cr_ = false;
};

// Backspace in the TNC terminal: the rubbed-out character is covered by a mark and the cursor stays
// on it, so the next key overwrites it.
void show_backspace(platform::Display& display) {
  const int row = display.cursor_row();
  const int column = std::max(1, std::min(display.cursor_column(), platform::kTextColumns + 1) - 1);
  display.locate(row, column);
  display.print(std::string(1, kDeletedMark));
  display.locate(row, column);
}

// What the TNC terminal changed is put back, so the TNC prints monitored packets as lines again.
void send_terminal_exit_sequence(core::Station& station) {
  send_break(station);
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "Echo OFF");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "FLOW off");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "MCON off");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "D");
  tnc_send_line(station, "CONV");
}

}  // namespace

void tnc_terminal(core::Station& station, const std::string& heading) {
  if (!tnc_attached(station)) return;
  platform::SerialPort& port = *station.link.tnc;
  platform::Display& display = station.display();
  platform::Keyboard& keyboard = *station.platform.keyboard;

  // Here CTRL-C goes with a carriage return, so the TNC shows its prompt on a fresh line.
  port.write("\x03\r");
  display.clear();
  station.ui.message_lines_on_screen = false;
  display.print(heading);
  display.new_line();
  display.new_line();
  station.ui.current_screen = "OTHR";  // the map is gone from the screen

  tnc_send_line(station, "FLOW on");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "BK off");
  tnc_pause(station, kCommandPauseSeconds);
  tnc_send_line(station, "Echo ON");
  tnc_pause(station, kCommandPauseSeconds);
  if (text::left(heading, 8) == "*** CONN") {
    tnc_pause(station, 0.2);
    tnc_send_line(station, "K");
  }
  console::print_at(station, 25, 1, "**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****");
  station.link.receive_buffer.clear();
  tnc_flush(station);

  const bool ega = station.run.display_kind == "EGA";
  const int normal_foreground = display.text_foreground();
  const int normal_background = display.text_background();
  if (ega) display.set_text_colour(15, 1);

  const double idle_limit = kTerminalIdleBaseSeconds + kTerminalIdleBaseSeconds * band_factor(station);
  station.ui.maybe_connected = false;
  display.locate(1, 1);
  // Only keys count as activity: a busy channel alone does not keep the terminal open.
  double last_key_time = station.now();
  PortTextWriter screen(display);

  // The channel and the keyboard are both looked at on every pass, so a TNC that never stops talking
  // cannot lock the operator out, nor keep the terminal open past its idle limit.
  for (;;) {
    bool channel_busy = false;
    if (const int waiting = port.waiting(); waiting > 0) {
      const std::string text = port.read(waiting);
      channel_busy = true;
      if (!(station.link.backslash_suppression && text == "\\")) screen.write(text);
    }
    const std::string key = keyboard.read_key();
    if (key.empty()) {
      if (seconds_since(station, last_key_time) > idle_limit) break;
      if (!channel_busy) station.platform.idle(kPollSeconds);
      continue;
    }
    last_key_time = station.now();
    if (is_alt_x(key)) {
      station.ui.maybe_connected = true;
      break;
    }
    if (key == kEscapeKey || platform::is_window_close(key)) break;
    port.write(key);
    station.link.backslash_suppression = key.size() == 1 && key[0] == kBackspace;
    if (station.link.backslash_suppression) show_backspace(display);
  }

  if (ega) display.set_text_colour(normal_foreground, normal_background);
  // After Alt-X a connection may still be up; the TNC is left exactly as the operator left it.
  if (!station.ui.maybe_connected) send_terminal_exit_sequence(station);
  show_resumed(station);
}

void sensor_terminal(core::Station& station) {
  const std::string answer = console::menu_prompt(station, "COMMunicate with GPS, WX, DF or TNC port");
  if (answer != "G" && answer != "W" && answer != "D") {
    tnc_terminal(station, "");
    return;
  }
  const core::Settings& s = station.settings;
  if (!s.gps && !s.weather && s.df == 0) return;
  if (!station.link.sensor) return;
  platform::SerialPort& port = *station.link.sensor;
  platform::Display& display = station.display();
  platform::Keyboard& keyboard = *station.platform.keyboard;

  display.clear();
  console::print_at(station, 25, 41, "[ ***  Hit ESC to return to LOXE *** ]");
  int column = 0;
  bool at_line_start = true;
  bool escape = false;
  PortTextWriter screen(display);

  // The operator's line is echoed on row 25 and goes out key by key; what the unit sends is shown
  // between typed lines only.
  while (!escape) {
    for (;;) {
      const std::string key = keyboard.read_key();
      if (key.empty()) {
        // Nobody can type any more (a finished key script): leave as if ESC had been pressed.
        if (!keyboard.can_type()) escape = true;
        if (escape || at_line_start) break;
        station.platform.idle(kPollSeconds);
        continue;
      }
      if ((key.size() == 1 && key[0] == kEscape) || platform::is_window_close(key)) {
        escape = true;
        break;
      }
      at_line_start = false;
      ++column;
      if (column == 1) console::print_at(station, 25, 1, std::string(platform::kTextColumns, ' '));
      const bool carriage_return = key == "\r";
      if (!carriage_return) console::print_at(station, 25, std::min(column, platform::kTextColumns), key);
      port.write(key);
      if (carriage_return) {
        port.write("\n");
        at_line_start = true;
        column = 0;
        display.locate(24, 1);
        break;
      }
    }
    if (const int waiting = port.waiting(); waiting > 0) {
      screen.write(port.read(waiting));
    } else if (!escape) {
      station.platform.idle(kPollSeconds);
    }
  }

  display.clear();
  display.print("Enter next LOXE command...");
}

void show_resumed(core::Station& station) {
  station.display().clear();
  station.ui.message_lines_on_screen = false;
  console::print_at(station, 1, 1, "LOXE HAS RESUMED PROCESSING...");
  console::print_at(station, 23, 1, "Enter next LOXE command...");
}

}  // namespace loxe::tnc
