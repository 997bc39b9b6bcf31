// Making a new station directory.
#include "platform/posix/station_setup.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace loxe::platform {

namespace fs = std::filesystem;

std::string find_bundled_station(const std::string& installed, const std::string& source) {
  std::error_code ec;
  return fs::is_directory(installed, ec) ? installed : source;
}

std::string user_station_directory() {
  // Only an absolute XDG_DATA_HOME counts, as the base directory rules say.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return (fs::path(data_home) / "loxe").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "loxe").string();
  return "";
}

bool init_station_directory(const std::string& bundled, const std::string& directory, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(bundled, ec)) {
    error = "the bundled station data is missing: " + bundled;
    return false;
  }
  fs::create_directories(directory, ec);
  if (ec) {
    error = directory + ": " + ec.message();
    return false;
  }
  // What every station needs; the demo's own configuration and capture stay behind, so a new user
  // starts with the first-run questions. An operator's own files (edited maps) are never replaced.
  for (const char* item : {"MAPLIST.lox", "MAPS", "RESTORE.TNC", "CAPGRID.dat"}) {
    const fs::path from = fs::path(bundled) / item;
    if (!fs::exists(from, ec)) continue;
    fs::copy(from, fs::path(directory) / item, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec) {
      error = "copying " + from.string() + " to " + directory + ": " + ec.message();
      return false;
    }
  }
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) {
    fs::create_directories(fs::path(directory) / sub, ec);
    if (ec) {
      error = (fs::path(directory) / sub).string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace loxe::platform
