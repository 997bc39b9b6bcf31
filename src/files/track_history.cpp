// The track history and beacon log files, and the choice of a track history for the replay.
#include "files/track_history.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "console/prompts.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "files/station_file.hpp"
#include "map/replay.hpp"
#include "platform/platform.hpp"
#include "reception/all_list.hpp"
#include "text/basic_text.hpp"

namespace loxe::files {

namespace {

auto at(int index) { return static_cast<std::size_t>(index); }

// Writes records 1..count of a list as one file in `directory`, after telling the operator at the
// cursor (which the callers leave on the status line). Answers true when the file is complete, or
// when nothing was asked to be written.
template <std::size_t N>
bool write_list(core::Station& station, const std::string& name, std::string_view label, std::string_view directory,
                const std::array<std::string, N>& records, int count) {
  FilesState& f = station.files;
  if (!station.settings.log && !f.force_log_write) return true;
  station.display().print(std::string(label) + name);
  f.force_log_write = false;
  const int last = std::clamp(count, 0, static_cast<int>(N) - 1);
  return write_station_file(station, in_subdirectory(name, directory), [&](platform::OutputFile& file) {
    for (int i = 1; i <= last; ++i) write_record_line(file, records[at(i)]);
  });
}

}  // namespace

void append_to_track_memory(core::Station& station, std::string_view record) {
  core::StationLists& l = station.lists;
  if (l.track_count >= core::kTrackWriteAt) write_track_history(station);
  // Should the memory not have been emptied (its file could not be written), the last index is the
  // end: the record is not kept.
  if (l.track_count >= core::kTrackLast) return;
  l.track_count += 1;
  text::fit_into(l.track[at(l.track_count)], record, core::position_record::kWidth);
}

void write_track_history(core::Station& station) {
  core::StationLists& l = station.lists;
  const std::string name = "TK" + station.time.ddhhmm + ".HST";
  station.errors.file_name_in_use = name;
  if (l.track_count < 1) return;
  if (!write_list(station, name, " | TRACK-HISTORY=", "HSTS", l.track, l.track_count)) return;
  core::refill_track_memory(l);
  station.platform.speaker->bell();
}

void write_beacon_log(core::Station& station) {
  core::StationLists& l = station.lists;
  const std::string name = "BL" + station.time.ddhhmm + ".LOG";
  station.errors.file_name_in_use = name;
  if (l.all_count < 1) return;
  if (!write_list(station, name, " | BEACON-LOG=", "LOGS", l.all, l.all_count)) return;
  reception::keep_newest_all_entries(l);
  station.platform.speaker->bell();
}

void choose_track_history_file(core::Station& station) {
  platform::Display& display = station.display();
  display.clear();
  station.ui.message_lines_on_screen = false;
  for (const char* line : {
           "Track history files are automatically saved when ever a system save (ctrl-S)",
           "is performed, or periodically whenever 100 position reports have been logged.",
           "Track history files are named TKddhhmm.HST where ddhhmm is the day, hour and",
           "minute that the file was saved. If several files result from one event, they",
           "can be concatenated together using any editor and renamed for easy recall.",
           "",
           "The following TRACK HISTORY files are in this directory:",
           "",
       }) {
    display.print(line);
    display.new_line();
  }
  show_directory_listing(station, "HSTS\\*.hst");

  console::prompt_row(station);
  std::string answer = console::ask(station, "Enter Filename desired");
  if (text::instr(answer, ".", 2) == 0) answer += ".HST";
  const std::string path = in_subdirectory(answer, "HSTS");
  station.errors.file_name_in_use = path;
  station.errors.error_number = 0;
  std::unique_ptr<platform::InputFile> file = station.platform.files->open_read(path);
  station.ui.current_screen = "none";
  if (file && station.errors.error_number == 0) {
    map::replay_tracks(station, file.get());
    return;
  }
  console::prompt_row(station);
  display.print("FILE ERROR!");
}

}  // namespace loxe::files
