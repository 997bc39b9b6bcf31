#pragma once
// Backups of the station lists: saving them under a name, loading or appending one, and the save at
// quit.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::files {

// FILE "L" (`answer` "L": the lists are replaced) and "A" (`answer` "A": its stations are added).
void load_backup(core::Station& station, std::string_view answer);
// FILE "S": asks for a name and saves the lists under it.
void save_backup(core::Station& station);
// The save to BACKUP.BK that ends every run.
void save_backup_at_quit(core::Station& station);

}  // namespace loxe::files
