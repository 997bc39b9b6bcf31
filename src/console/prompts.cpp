// The one-key wait, the menu row and the typed-answer row.
#include "console/prompts.hpp"

#include <algorithm>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "console/screen.hpp"

namespace loxe::console {

namespace {

constexpr double kKeyPollSeconds = 0.05;
constexpr double kSecondsPerDay = 86400;

// Seconds since `start` on the seconds-of-day clock; a wait that spans midnight keeps counting.
double seconds_since(core::Station& station, double start) {
  double elapsed = station.now() - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

// The window's text cursor stays on while the program waits for the operator, and goes however the
// wait ends (an answer, the time limit, or the end of the run).
class CaretWhileWaiting {
 public:
  explicit CaretWhileWaiting(platform::Display& display) : display_(display), was_shown_(display.caret_shown()) {
    display_.show_caret(true);
  }
  ~CaretWhileWaiting() { display_.show_caret(was_shown_); }
  CaretWhileWaiting(const CaretWhileWaiting&) = delete;
  CaretWhileWaiting& operator=(const CaretWhileWaiting&) = delete;

 private:
  platform::Display& display_;
  bool was_shown_;
};

}  // namespace

std::string wait_key(core::Station& station) {
  std::string answer;
  const double start = station.now();
  platform::Keyboard& keyboard = *station.platform.keyboard;
  const CaretWhileWaiting caret(station.display());
  for (;;) {
    answer = keyboard.read_key();
    // Closing the window answers a one-key question as Enter does: nothing chosen.
    if (platform::is_window_close(answer)) {
      answer.clear();
      break;
    }
    answer = text::to_upper(answer);
    if (!answer.empty() || seconds_since(station, start) > kWaitKeySeconds) break;
    station.platform.idle(kKeyPollSeconds);
  }
  if (answer == "\r") answer.clear();
  station.ui.last_command_key = answer;
  return answer;
}

std::string menu_prompt(core::Station& station, std::string_view menu_text) {
  print_at(station, 25, 1, text::left(" " + std::string(menu_text) + " ? _" + std::string(40, ' '), 80));
  frame_pixel_rows(station, 24 * 14, 25 * 14 - 1, 11);
  // The caret stands on the "_", whose own stroke the frame's bottom line covers.
  station.display().locate(25, std::min(static_cast<int>(menu_text.size()) + 5, 80));
  const std::string answer = wait_key(station);
  print_at(station, 25, 1, std::string(80, ' '));
  return answer;
}

void prompt_row(core::Station& station) {
  print_at(station, 23, 1, std::string(79, ' '));
  frame_pixel_rows(station, 22 * 14 - 1, 23 * 14, 11);
  station.display().locate(23, 2);
}

void clear_prompt_row(core::Station& station) {
  print_at(station, 23, 1, std::string(80, ' '));
  frame_pixel_rows(station, 22 * 14 - 1, 23 * 14, station.display().text_background());
}

std::string input_line(core::Station& station, int max_length) {
  platform::Display& display = station.display();
  platform::Keyboard& keyboard = *station.platform.keyboard;
  std::string typed;
  const int row = display.cursor_row();
  const int column = display.cursor_column();
  const CaretWhileWaiting caret(display);
  const auto redraw = [&](std::size_t previous_length) {
    display.locate(row, column);
    display.print(typed);
    if (previous_length > typed.size()) display.print(std::string(previous_length - typed.size(), ' '));
    display.locate(row, column + static_cast<int>(typed.size()));
  };
  for (;;) {
    const std::string key = keyboard.read_key();
    if (key.empty()) {
      if (!keyboard.can_type()) break;
      station.platform.idle(kKeyPollSeconds);
      continue;
    }
    // Closing the window cancels the answer as Esc and Enter would.
    if (platform::is_window_close(key)) {
      const std::size_t before = typed.size();
      typed.clear();
      redraw(before);
      break;
    }
    if (key.size() != 1) continue;  // extended keys take no part in typing
    const char c = key[0];
    if (c == '\r') break;
    const std::size_t before = typed.size();
    if (c == '\b') {
      if (!typed.empty()) typed.pop_back();
    } else if (c == 27) {
      typed.clear();
    } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
      if (static_cast<int>(typed.size()) >= max_length) continue;
      typed += c;
    } else {
      continue;
    }
    redraw(before);
  }
  display.new_line();
  return typed;
}

std::string ask(core::Station& station, std::string_view question, int max_length) {
  station.display().print(question);
  return input_line(station, max_length);
}

}  // namespace loxe::console
