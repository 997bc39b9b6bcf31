#pragma once
// The station directory on a POSIX file system, with the program's DOS-style names: "\" separates
// directories, a leading "\" or a drive letter ("C:") means the station directory itself, and look-up
// ignores case ("maplist.lox" on disk answers "MAPLIST.lox"); a new file gets the name as spelled.
// Failures are reported with the station's error numbers: 53 file missing, 76 directory missing,
// 62 reading past the end, 64 a bad name, 57 any other I/O failure.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {

class StationFiles final : public FileSystem {
 public:
  StationFiles(std::string root, ErrorChannel& errors);

  std::unique_ptr<InputFile> open_read(std::string_view name) override;
  std::unique_ptr<OutputFile> open_write(std::string_view name) override;
  std::unique_ptr<OutputFile> open_append(std::string_view name) override;
  bool exists(std::string_view name) override;
  std::vector<std::string> list(std::string_view pattern) override;

  const std::string& root() const { return root_; }

  // Where a DOS name lives: the directory part resolved case-insensitively and the last part as found
  // on disk (or as spelled when new). Sets `error_number` (0, 64 or 76; 53 when `must_exist` and the
  // file is missing) and answers nullopt on failure.
  std::optional<std::string> resolve(std::string_view name, bool must_exist, int& error_number) const;

 private:
  std::string root_;
  ErrorChannel& errors_;
};

// True when a DOS wildcard pattern ("*.BK", "TRK??.*") matches a name, ignoring case.
bool dos_pattern_matches(std::string_view pattern, std::string_view name);

}  // namespace loxe::platform
