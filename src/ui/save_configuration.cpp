// SETUP S: the configuration save with its extension question and notes.
#include "ui/save_configuration.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"
#include "core/configuration.hpp"
#include "core/station.hpp"
#include "map/plotting.hpp"
#include "map/position_text.hpp"
#include "text/basic_text.hpp"

namespace loxe::ui {

namespace {

constexpr const char* kFileNameStem = "\\CFIG501.";
constexpr const char* kDefaultExtension = "LOX";
constexpr int kExtensionLength = 3;
// The prompt ends at column 71; the answer gets the rest of row 23. A longer answer is cut to its
// extension anyway, but "/GPS" must still arrive whole.
constexpr int kAnswerLength = 8;
constexpr int kUiRowAsk = 23;
constexpr int kUiRowNote1 = 24;
constexpr int kUiRowNote2 = 25;
constexpr int kInformationColour = 14;
constexpr int kWarningColour = 12;
constexpr int kRowPixels = 14;  // pixel rows per text row in the 350-line layout

// A character that cannot stand in a DOS file name extension. The extension is glued to the file
// name, so a "\" or a drive colon would send the save into another directory, and a dot, a wildcard
// or a control character would make a name that is not the one the next start-up looks for.
bool unusable_in_extension(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return true;
  return std::string_view("\\/:*?.<>|\"").find(c) != std::string_view::npos;
}

}  // namespace

bool choose_alternate_extension(core::Station& station) {
  console::print_at(station, kUiRowNote1, 1,
               " You may specify a 3 char extension to your CFIG filename so that when you");
  console::print_at(station, kUiRowNote2, 1,
               " invoke LOXE from DOS, you can use a /XXX switch to choose your CFIG file.");
  console::frame_pixel_rows(station, (kUiRowNote1 - 1) * kRowPixels, kUiRowNote2 * kRowPixels - 1, kInformationColour);

  console::prompt_row(station);
  std::string answer =
      console::ask(station, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (LOX)", kAnswerLength);
  if (answer.empty()) answer = kDefaultExtension;
  if (text::left(answer, 1) == "/") answer = text::mid(answer, 2);
  const std::string extension = text::left(answer + "   ", kExtensionLength);

  // Safety: an answer that cannot be part of a file name is refused and the previous name kept, so
  // the save cannot land anywhere but beside the configuration it replaces.
  if (std::any_of(extension.begin(), extension.end(), unusable_in_extension)) {
    console::clear_prompt_row(station);
    console::print_at(station, kUiRowAsk, 1,
                 text::left(" Not a file name extension: nothing saved, still using " + station.run.configuration_file, 80));
    console::frame_pixel_rows(station, (kUiRowAsk - 1) * kRowPixels - 1, kUiRowAsk * kRowPixels, kWarningColour);
    return false;
  }

  station.run.configuration_file = kFileNameStem + extension;
  console::clear_prompt_row(station);
  return true;
}

void save_configuration(core::Station& station) {
  station.lists.p_index = 0;
  map::load_station(station);
  // A record that has no position yet ("0000.00") leaves the cursor where it is.
  const map::Degrees own = map::position_text_to_degrees(station.lists.p_list[0]);
  if (own.latitude != 0) {
    station.view.cursor_latitude = own.latitude;
    station.view.cursor_longitude = own.longitude;
  }
  station.ui.current_screen = "MAP";

  if (!choose_alternate_extension(station)) {
    console::show_status_line(station);
    return;
  }

  const std::string& name = station.run.configuration_file;
  console::print_at(station, kUiRowAsk, 1, " Saving Config to " + name + "...");

  core::write_configuration(station, name);

  console::show_status_line(station);
  station.view.home_view = {station.view.centre_latitude, station.view.centre_longitude, station.view.range};
}

}  // namespace loxe::ui
