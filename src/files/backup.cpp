// Saving and loading backups of the station lists, and the save at quit.
#include "files/backup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "files/station_file.hpp"
#include "files/track_history.hpp"
#include "platform/platform.hpp"
#include "text/basic_text.hpp"
#include "tnc/terminal.hpp"

namespace loxe::files {

namespace {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;

auto at(int index) { return static_cast<std::size_t>(index); }

constexpr std::string_view kQuitName = "BACKUP.BK";
constexpr int kMailLines = 23;
// The message entries have no fixed width; a line longer than a text of the station can be is cut.
constexpr int kLongestText = 255;
// The map range the view can take, in miles.
constexpr double kSmallestRange = 0.125;
constexpr double kLargestRange = 8192;
// A count read from a file is believed up to this; anything larger is a damaged file, and the
// reads it asks for end with the file anyway.
constexpr double kLargestFileCount = 1e6;
constexpr int kFrameColour = 11;
// How often the last notice of a failed quit save looks for the key that ends it.
constexpr double kKeyPollSeconds = 0.05;
constexpr int kProgressColour = 14;

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text::to_upper(text.substr(text.size() - end.size())) == end;
}

// --- writing ---

void add_line(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

std::string print_count(int value) { return text::print_number(value); }

// --- reading ---

// Reads a backup as its reader has always done: numbers one after the other whatever lines they
// stand on (separated by blanks, commas or line ends), records as whole lines. Once the file has
// ended every further read fails quietly, so a short file costs one error, not one per read.
class BackupReader {
 public:
  explicit BackupReader(platform::InputFile& file) : file_(file) {}

  bool number(double& value) {
    for (;;) {
      const auto start = rest_.find_first_not_of(" ,\t");
      if (start != std::string::npos) {
        auto end = rest_.find_first_of(" ,\t", start);
        if (end == std::string::npos) end = rest_.size();
        value = text::val(std::string_view(rest_).substr(start, end - start));
        if (!std::isfinite(value)) value = 0;
        rest_.erase(0, end);
        return true;
      }
      rest_.clear();
      if (!next_line(rest_)) return false;
    }
  }

  // A whole count: negative ones read as 0, huge ones are cut.
  bool count(int& value) {
    double number_read = 0;
    if (!number(number_read)) return false;
    value = static_cast<int>(std::clamp(number_read, 0.0, kLargestFileCount));
    return true;
  }

  // The next line; what is left of a line whose numbers were read is not part of it.
  bool line(std::string& text) {
    rest_.clear();
    return next_line(text);
  }

  bool ended() const { return ended_; }

 private:
  bool next_line(std::string& text) {
    if (ended_) return false;
    if (!file_.read_line(text)) ended_ = true;
    return !ended_;
  }

  platform::InputFile& file_;
  std::string rest_;
  bool ended_ = false;
};

// Reads `file_count` records; record k goes to index first + k - 1 while that is at most `last`,
// the others are read and dropped. Answers the last index filled (first - 1 when none).
template <typename Records>
int read_records(BackupReader& reader, int file_count, int first, int last, int width, Records& records) {
  int filled = first - 1;
  std::string line;
  for (int k = 0; k < file_count; ++k) {
    if (!reader.line(line)) break;
    const int index = first + k;
    if (index > last) continue;
    records[at(index)] = text::fit(line, width);
    filled = index;
  }
  return filled;
}

// A text entry of a message list, read as it was written.
template <std::size_t N>
int read_entries(BackupReader& reader, int file_count, int width, std::array<std::string, N>& entries) {
  int filled = 0;
  std::string line;
  for (int k = 1; k <= file_count; ++k) {
    if (!reader.line(line)) break;
    if (k >= static_cast<int>(N)) continue;
    entries[at(k)] = text::left(line, width);
    filled = k;
  }
  return filled;
}

void skip_lines(BackupReader& reader, int count) {
  std::string line;
  for (int k = 0; k < count && reader.line(line); ++k) {
  }
}

// A loaded station starts unmarked and without the send times of whatever stood there before.
void reset_p_entry(core::StationLists& l, int index) {
  l.mark_flags[at(index)] = false;
  l.object_send_time[at(index)] = 0;
  l.object_send_interval[at(index)] = core::kFirstObjectIntervalSeconds;
  // Own objects come back as ordinary objects: this station does not send them again by itself.
  if (core::field(l.p_list[at(index)], pos::kReportKind) == "+") core::set_field(l.p_list[at(index)], pos::kReportKind, "*");
}

void read_map_view(BackupReader& reader, map::MapView& view) {
  double latitude = 0, longitude = 0, range = 0;
  if (!reader.number(latitude) || !reader.number(longitude) || !reader.number(range)) return;
  // A view no map can show keeps the current one.
  if (std::abs(latitude) > 90 || std::abs(longitude) > 180) return;
  view.centre_latitude = latitude;
  view.centre_longitude = longitude;
  view.range = std::clamp(range, kSmallestRange, kLargestRange);
}

// Section 6: the heard counts of slots 1..slots for stations 0..stations; those that fit the table
// are kept when `keep`.
void read_heard(BackupReader& reader, core::StationLists& l, int slots, int stations, int kept_stations, bool keep) {
  for (int s = 1; s <= slots; ++s) {
    for (int i = 0; i <= stations; ++i) {
      double value = 0;
      if (!reader.number(value)) return;
      if (!keep || s > core::kHeardLastCurrentSlot || i > kept_stations) continue;
      const double cap = i == 0 ? 23 : core::kHeardCountCap;
      l.heard[at(s)][at(i)] = static_cast<std::int16_t>(std::clamp(std::floor(value), 0.0, cap));
    }
  }
}

bool save_under(core::Station& station, std::string name) {
  console::print_at(station, 25, 1, std::string(platform::kTextColumns, ' '));
  console::print_at(station, 24, 2, "Consider using the format FREQxxxx or HFxxxxx for saving stations on this freq");
  console::frame_pixel_rows(station, 23 * 14, 24 * 14 - 1, kFrameColour);
  console::prompt_row(station);
  const std::string answer = console::ask(station, "Enter file if other than (" + name + ")");
  if (!answer.empty()) {
    name = answer;
    if (text::instr(name, ".", 3) == 0) name += ".BK";
  }
  console::print_at(station, 24, 1, std::string(platform::kTextColumns - 1, ' '));
  console::print_at(station, 24, 1, "SAVING BACKUP=" + name);

  const BackupText contents = backup_text(station);
  const bool saved = write_station_file(station, in_subdirectory(name, "BAKS"), [&](platform::OutputFile& file) {
    file.write(contents.lists);
    // A sign of progress between the lists and the messages.
    station.platform.speaker->bell();
    console::frame_pixel_rows(station, 22 * 14 - 1, 24 * 14 - 1, kProgressColour);
    file.write(contents.messages);
  });
  if (!saved || ends_with_ignoring_case(name, kQuitName)) return saved;
  // The cursor is still behind the save message, so the log names follow it on the status line.
  station.files.force_log_write = true;
  files::write_track_history(station);
  station.files.force_log_write = true;
  files::write_beacon_log(station);
  station.files.force_log_write = false;
  return true;
}

}  // namespace

BackupText backup_text(const core::Station& station) {
  const core::StationLists& l = station.lists;
  // The counts a list can hold (and a load takes back), so the heard counts match the LATEST count.
  const int latest_count = std::clamp(l.latest_count, 0, core::kLatestManualLimit);
  const int p_count = std::clamp(l.p_count, 0, core::kPListManualLimit);
  const int all_count = std::clamp(l.all_count, 0, core::kAllLast);
  const int slot = std::clamp(l.heard_slot, 0, core::kHeardLastCurrentSlot);
  const int heard_stations = std::min(latest_count, core::kHeardStationLast);
  const int outgoing = std::clamp(l.outgoing_count, 0, core::kOutgoingMessageLast);
  const int received = std::clamp(l.received_count, 0, core::kReceivedMessageLast);

  BackupText text;
  std::string& out = text.lists;
  add_line(out, text::print_zone(latest_count) + text::print_zone(p_count) + text::print_zone(all_count) +
                    print_count(slot));
  add_line(out, text::print_number(station.view.centre_latitude) + text::print_number(station.view.centre_longitude) +
                    text::print_number(station.view.range));
  for (int i = 1; i <= latest_count; ++i) add_line(out, record_line(l.latest[at(i)]));
  for (int i = 1; i <= p_count; ++i) add_line(out, record_line(l.p_list[at(i)]));
  for (int i = 1; i <= all_count; ++i) add_line(out, record_line(l.all[at(i)]));
  for (int s = 1; s <= slot; ++s) {
    for (int i = 0; i <= heard_stations; ++i) out += print_count(l.heard[at(s)][at(i)]);
  }

  std::string& messages = text.messages;
  add_line(messages, print_count(outgoing) + "," + print_count(received) + "," +
                         print_count(std::clamp(l.mail_line, 0, kMailLines)));
  for (int i = 1; i <= kMailLines; ++i) add_line(messages, record_line(l.mail_lines[at(i)]));
  for (int i = 1; i <= outgoing; ++i) add_line(messages, file_line(l.outgoing_messages[at(i)]));
  for (int i = 1; i <= received; ++i) add_line(messages, file_line(l.received_messages[at(i)]));
  return text;
}

void read_backup(core::Station& station, platform::InputFile& file, bool append) {
  core::StationLists& l = station.lists;
  BackupReader reader(file);

  int file_latest = 0, file_p = 0, file_all = 0, file_slot = 0;
  if (!reader.count(file_latest) || !reader.count(file_p) || !reader.count(file_all) || !reader.count(file_slot)) {
    return;
  }
  read_map_view(reader, station.view);

  // Where the file's records go: after the current ones when appending (up to the limits of adds
  // from packets), from index 1 when replacing (up to the lists' whole capacity).
  const int latest_first = append ? l.latest_count + 1 : 1;
  const int p_first = append ? l.p_count + 1 : 1;
  const int latest_last = append ? core::kLatestAddLimit : core::kLatestManualLimit;
  const int p_last = append ? core::kPListAddLimit : core::kPListManualLimit;

  const int latest_filled = read_records(reader, file_latest, latest_first, latest_last, bcn::kWidth, l.latest);
  for (int i = latest_first; i <= latest_filled; ++i) l.paths[at(i)] = text::blank_record(core::path_record::kWidth);
  const int p_filled = read_records(reader, file_p, p_first, p_last, pos::kWidth, l.p_list);
  for (int i = p_first; i <= p_filled; ++i) reset_p_entry(l, i);

  if (append) {
    l.latest_count = std::max(l.latest_count, latest_filled);
    l.p_count = std::max(l.p_count, p_filled);
    // The added stations have not been heard in this run's hours yet.
    for (int i = latest_first; i <= std::min(latest_filled, core::kHeardStationLast); ++i) {
      for (int s = 0; s <= core::kHeardSlotLast; ++s) l.heard[at(s)][at(i)] = 0;
    }
    skip_lines(reader, file_all);
    read_heard(reader, l, file_slot, file_latest, 0, false);
  } else {
    l.latest_count = latest_filled;
    l.p_count = p_filled;
    l.all_count = read_records(reader, file_all, 1, core::kAllLast, bcn::kWidth, l.all);
    l.heard_slot = std::min(file_slot, core::kHeardLastCurrentSlot);
    read_heard(reader, l, file_slot, file_latest, std::min(l.latest_count, core::kHeardStationLast), true);
    // The stations these pointed at are gone.
    l.tracked_station = -1;
    l.alarm_station = -1;
    station.ui.hooked = false;
  }

  station.ui.last_command_key = "L";
  station.ui.list_start = l.latest_count - 16;

  int outgoing = 0, received = 0, mail = 0;
  if (!reader.count(outgoing) || !reader.count(received) || !reader.count(mail)) return;
  l.mail_line = std::min(mail, kMailLines);
  read_records(reader, kMailLines, 1, kMailLines, core::mail_line::kWidth, l.mail_lines);
  l.outgoing_count = read_entries(reader, outgoing, kLongestText, l.outgoing_messages);
  l.received_count = read_entries(reader, received, kLongestText, l.received_messages);
}

std::string backup_name_from_answer(std::string_view answer, bool hf) {
  std::string name = text::to_upper(answer);
  if (name == "B") return std::string(kQuitName);
  const bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
  if (digits && !hf && name.size() < 5) name = "FREQ" + name;
  if (digits && hf && name.size() < 7) name = "HF" + name;
  if (text::instr(name, ".", 2) == 0) name += ".BK";
  return name;
}

bool load_backup(core::Station& station, std::string_view answer) {
  platform::Display& display = station.display();
  display.clear();
  station.ui.current_screen = "OTHR";
  for (const char* line : {
           "",
           "The following backup files are available.  Typically you save files for special",
           "events and for each frequency you monitor.  To facilitate reloading frequency ",
           "files, you only need to type the numeric digits (for the band you are on).",
           "",
       }) {
    display.print(line);
    display.new_line();
  }
  show_directory_listing(station, "BAKS\\*.BK");

  const std::string reply = console::ask(station, "Enter file for reload (B for BACKUP or CR for none):");
  if (reply.empty()) {
    tnc::show_resumed(station);
    display.new_line();
    display.print("load aborted... ");
    return false;
  }
  const std::string name = backup_name_from_answer(reply, station.settings.hf);
  if (text::left(name, 4) == "FREQ" || text::left(name, 2) == "HF") station.files.frequency_name = name;
  const std::string path = in_subdirectory(name, "BAKS");
  station.errors.file_name_in_use = path;
  station.errors.error_number = 0;
  std::unique_ptr<platform::InputFile> file = station.platform.files->open_read(path);
  // The trap has shown the name and "-NotFound"; the lists stay as they were.
  if (!file) return false;

  const bool append = answer == "A" && station.lists.p_count >= 1 && station.lists.latest_count >= 1;
  read_backup(station, *file, append);
  station.run.loaded_positions_label = name;
  // An early end of the file was skipped; what was read stands.
  station.errors.error_number = 0;
  return true;
}

void save_backup(core::Station& station) {
  const std::string& remembered = station.files.frequency_name;
  save_under(station, remembered.empty() ? "BK" + station.time.ddhhmm + ".BK" : remembered);
}

void save_backup_at_quit(core::Station& station) {
  if (save_under(station, std::string(kQuitName))) return;
  // The program is about to end: the operator must see that the band was not saved before the
  // screen goes.
  console::print_at(station, 25, 1, text::fit(" BACKUP NOT SAVED!  Hit any key to end LOXE...", platform::kTextColumns - 1));
  platform::Keyboard& keyboard = *station.platform.keyboard;
  while (keyboard.read_key().empty() && keyboard.can_type()) station.platform.idle(kKeyPollSeconds);
}

}  // namespace loxe::files
