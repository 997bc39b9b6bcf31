#pragma once
// Making a station directory for a new user: the bundled map list, maps and TNC restore file copied
// in, and the directories for backups, track histories and beacon logs made.

#include <string>

namespace loxe::platform {

// The installed copy of the bundled data when there is one, else the one in the source tree.
std::string find_bundled_station(const std::string& installed, const std::string& source);

// The station directory of the operator's own account, where a program started from the desktop
// keeps its station: $XDG_DATA_HOME/loxe, else ~/.local/share/loxe; "" when neither HOME nor
// XDG_DATA_HOME is set.
std::string user_station_directory();

// Copies the station files of `bundled` (MAPLIST.lox, MAPS, RESTORE.TNC, CAPGRID.dat) into `directory`, which is made
// when missing, without replacing files already there; makes BAKS, HSTS and LOGS. Answers false and
// explains in `error` when something cannot be made.
bool init_station_directory(const std::string& bundled, const std::string& directory, std::string& error);

}  // namespace loxe::platform
