// Placeholders until the backups are built.
#include "files/backup.hpp"

namespace loxe::files {

void load_backup(core::Station&, std::string_view) {}
void save_backup(core::Station&) {}
void save_backup_at_quit(core::Station&) {}

}  // namespace loxe::files
