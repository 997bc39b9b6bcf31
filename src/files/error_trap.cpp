// The error trap: notices at the top right, the error tones, retry or skip, and the fatal stop.
#include "files/error_trap.hpp"

#include <memory>

#include "text/basic_text.hpp"
#include "console/screen.hpp"
#include "core/station.hpp"

namespace loxe::files {

namespace {

using platform::TrapAction;
namespace error = platform::error;

constexpr int kNoticeRow = 1;
constexpr int kNoticeColumn = 60;
constexpr int kSyntaxError = 2;
// Failures explained in words go on the row of notices.
constexpr int kExplanationRow = 25;

// The notice is written where the operator looks for it; the text cursor and colours of whatever the
// failing operation was doing are put back afterwards, so its own output lands where it meant it to.
void show_notice(core::Station& station, const std::string& text, bool line_end) {
  platform::Display& display = station.display();
  const int row = display.cursor_row();
  const int column = display.cursor_column();
  display.locate(kNoticeRow, kNoticeColumn);
  display.print(text);
  if (line_end) display.new_line();
  display.locate(row, column);
}

void sound_error_tones(core::Station& station) {
  if (station.settings.quiet) return;
  station.platform.speaker->tone(800, 3);
  station.platform.speaker->tone(400, 3);
}

TrapAction general_trap(core::Station& station, int number) {
  station.errors.error_number = number;
  switch (number) {
    case error::kDeviceIo:
      show_notice(station, "  I/O-glitch-", false);
      return TrapAction::retry;
    case error::kBufferOverflow:
      if (!station.settings.gps) show_notice(station, " Comm-buffer-overflow", false);
      return TrapAction::retry;
    default:
      break;
  }
  sound_error_tones(station);
  switch (number) {
    case error::kFileNotFound:
      show_notice(station, station.errors.file_name_in_use + "-NotFound", true);
      return TrapAction::resume;
    case error::kBadFileNumber:
      show_notice(station, station.errors.file_name_in_use + "-Bad#", true);
      return TrapAction::resume;
    case error::kBadFileName:
      show_notice(station, station.errors.file_name_in_use + "-BadName", true);
      return TrapAction::resume;
    case error::kInputPastEnd:
      return TrapAction::resume;
    case error::kPathNotFound:
      show_notice(station, "ERROR! Check your LOXE SUBDIRECTORIES", true);
      return TrapAction::resume;
    case kSyntaxError:
      show_notice(station, "SYNTAX-error", true);
      break;
    default:
      break;
  }
  fatal_stop(station, number);
}

}  // namespace

void ErrorTrap::explain(const std::string& text) {
  platform::Display& display = station_.display();
  const int row = display.cursor_row();
  const int column = display.cursor_column();
  console::print_at(station_, kExplanationRow, 1, text::fit(" " + text, platform::kTextColumns));
  display.locate(row, column);
  if (station_.platform.notice) station_.platform.notice(text);
}

void arm_trap(core::Station& station, ArmedTrap which) { station.errors.armed = which; }

TrapAction ErrorTrap::report(int error_number) {
  switch (station_.errors.armed) {
    case ArmedTrap::display_1:
      if (error_number == error::kIllegalFunction) {
        station_.run.display_kind = "CGA";
        return TrapAction::resume;
      }
      [[fallthrough]];
    case ArmedTrap::display_2:
      if (error_number == error::kIllegalFunction) {
        station_.run.display_kind = "CGA";
        station_.run.monochrome = true;
        return TrapAction::resume;
      }
      [[fallthrough]];
    case ArmedTrap::general:
      break;
  }
  return general_trap(station_, error_number);
}

void fatal_stop(core::Station& station, int error_number) {
  // Nothing may be reported to the trap again while it stops the program.
  station.platform.errors.reporter = nullptr;
  station.link.tnc.reset();
  station.link.sensor.reset();

  const auto zone_label = [](const std::string& label) { return text::fit(label, ((static_cast<int>(label.size()) + 13) / 14) * 14); };
  const files::ErrorState& e = station.errors;
  std::vector<std::string> lines;
  lines.emplace_back("");
  lines.push_back("LOXE error number = " + text::print_number(error_number) + ".  Here are Variables:");
  lines.push_back(zone_label("LM,PM:") + text::print_zone(station.lists.latest_index) +
                  text::print_zone(station.lists.p_index));
  lines.push_back(zone_label("a,I,J,K:") + text::print_zone(e.working_value) + text::print_zone(e.loop_index) +
                  text::print_zone(e.header_source_end) + text::print_zone(e.separator_position));
  lines.push_back(zone_label("X,Y,X1,Y1") + text::print_zone(e.plot_x) + text::print_zone(e.plot_y) +
                  text::print_zone(e.plot_x1) + text::print_zone(e.plot_y1));
  lines.push_back(zone_label("A$") + station.link.last_line);
  lines.emplace_back("OOOPS!  Sorry, Found a bug!.  Hit RETURN to return to DOS");

  platform::Display& display = station.display();
  display.set_text_colour(15, 0);
  display.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    display.print(lines[i]);
    if (i + 1 < lines.size()) display.new_line();
  }

  wait_before_stop(station, true);
  throw FatalStop{error_number, lines};
}

void wait_before_stop(core::Station& station, bool enter_only) {
  // Gives up when no key can ever come (a finished key script, no keyboard).
  platform::Keyboard& keyboard = *station.platform.keyboard;
  try {
    while (keyboard.can_type()) {
      const std::string key = keyboard.read_key();
      if (key == "\r" || platform::is_window_close(key) || (!enter_only && !key.empty())) break;
      if (key.empty()) station.platform.idle(0.05);
    }
  } catch (const platform::ExitRequest&) {
    // A script's "exit" or the end of --run-for while the message shows: the stop goes on.
  }
}

void install_error_trap(core::Station& station) {
  station.error_trap = std::make_unique<ErrorTrap>(station);
  station.platform.errors.reporter = station.error_trap.get();
}

}  // namespace loxe::files
