#pragma once
// The station's own files: where a name given without a place goes (BAKS, HSTS, LOGS), the lines
// of records they hold, and writing one so that the old file is replaced only by a complete new one.

#include <functional>
#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}
namespace loxe::platform {
class OutputFile;
}

namespace loxe::files {

// A name with a drive ("C:"), a leading "\" or a leading "." is used as given; any other name is
// placed in `directory` ("BAKS" gives "BAKS\" + name).
std::string in_subdirectory(std::string_view name, std::string_view directory);

// A text as one line of a station file: a CR, LF or Ctrl-Z inside it (which would end the line or
// the whole file early when it is read back) becomes a blank.
std::string file_line(std::string_view text);
// A record as a line: the same, with its trailing blanks removed.
std::string record_line(std::string_view record);
// Writes record_line(record) and the line end to `file`, copying the record only when it holds a
// character that must become a blank.
void write_record_line(platform::OutputFile& file, std::string_view record);

// Opens `path` for writing (it becomes the file name in use), lets `fill` write the text and closes
// it. Answers true only when the whole file reached the disk. On failure the old file is untouched
// and the operator is told: the error trap shows what the open reported, and a failed write says
// so at the cursor. `error number` is left at what went wrong (0 on success).
bool write_station_file(core::Station& station, const std::string& path,
                        const std::function<void(platform::OutputFile&)>& fill);

// The directory listing of a pattern ("BAKS\*.BK") at the cursor, in columns.
void show_directory_listing(core::Station& station, std::string_view pattern);

}  // namespace loxe::files
