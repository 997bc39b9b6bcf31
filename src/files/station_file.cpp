// Names and writers shared by the backups, the track histories and the beacon log.
#include "files/station_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/station.hpp"
#include "platform/platform.hpp"
#include "text/basic_text.hpp"

namespace loxe::files {

namespace {

// The directory listing shows this many names a row, each in a column of this width.
constexpr int kListingColumns = 5;
constexpr int kListingColumnWidth = 16;

// Told at the cursor when a file could not be written completely.
constexpr std::string_view kNotWritten = " NOT WRITTEN! (disk error, old file kept)";

// CR, LF and the DOS end-of-file mark would break a record's line in the file.
bool breaks_a_line(char c) { return c == '\r' || c == '\n' || c == 0x1A; }

// Whether any byte of the word is below 32, as every character that breaks a line is (a byte below
// 32 borrows into its top bit when 32 is taken from it; one with its top bit set does not count).
bool word_holds_a_control(std::uint64_t word) {
  constexpr std::uint64_t kEach = 0x0101010101010101ULL;
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  return ((word - 32 * kEach) & ~word & kTops) != 0;
}

// Whether the text holds a character that breaks a line. Eight characters are looked at together
// for a control character of any kind, which a record's text hardly ever holds; only then is the
// text searched for the three that break a line.
bool holds_a_line_break(std::string_view text) {
  std::size_t k = 0;
  bool control = false;
  for (; k + 8 <= text.size() && !control; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + k, sizeof word);
    control = word_holds_a_control(word);
  }
  if (!control && std::none_of(text.begin() + static_cast<std::ptrdiff_t>(k), text.end(), breaks_a_line)) return false;
  return std::any_of(text.begin(), text.end(), breaks_a_line);
}

}  // namespace

std::string in_subdirectory(std::string_view name, std::string_view directory) {
  const bool has_drive = name.size() >= 2 && name[1] == ':';
  const bool placed = !name.empty() && (name.front() == '\\' || name.front() == '.');
  if (has_drive || placed) return std::string(name);
  return std::string(directory) + "\\" + std::string(name);
}

std::string file_line(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), breaks_a_line, ' ');
  return line;
}

void write_record_line(platform::OutputFile& file, std::string_view record) {
  // The padding that is cut holds blanks only, so only the text before it is searched, in one pass
  // (find_first_of would search it once for every stop character).
  const std::string_view shown = text::trim_right_view(record);
  if (holds_a_line_break(shown)) {
    file.write_line(record_line(record));
    return;
  }
  // The record and its line end go to the file in one piece when they fit the buffer (every list
  // record does).
  std::array<char, 256> line;
  if (shown.size() + 2 > line.size()) {
    file.write_line(shown);
    return;
  }
  std::memcpy(line.data(), shown.data(), shown.size());
  line[shown.size()] = '\r';
  line[shown.size() + 1] = '\n';
  file.write(std::string_view(line.data(), shown.size() + 2));
}

std::string record_line(std::string_view record) {
  std::string line = file_line(record);
  line.resize(text::trim_right_view(line).size());
  return line;
}

bool write_station_file(core::Station& station, const std::string& path,
                        const std::function<void(platform::OutputFile&)>& fill) {
  station.errors.file_name_in_use = path;
  station.errors.error_number = 0;
  std::unique_ptr<platform::OutputFile> file = station.platform.files->open_write(path);
  // The trap has shown why it could not be opened (missing directory, bad name).
  if (!file) return false;
  fill(*file);
  // A write that failed on the way leaves the file unfinished: it is dropped, the old one stays.
  if (station.errors.error_number == 0 && file->close()) {
    station.errors.error_number = 0;
    return true;
  }
  // The trap showed only a short notice at the top right; say here what it means.
  station.display().print(kNotWritten);
  if (station.errors.error_number == 0) station.errors.error_number = platform::error::kDeviceIo;
  return false;
}

void show_directory_listing(core::Station& station, std::string_view pattern) {
  platform::Display& display = station.display();
  const std::vector<std::string> names = station.platform.files->list(pattern);
  int column = 0;
  for (const std::string& name : names) {
    display.print(text::fit(name, kListingColumnWidth));
    if (++column == kListingColumns) {
      display.new_line();
      column = 0;
    }
  }
  if (column != 0) display.new_line();
}

}  // namespace loxe::files
