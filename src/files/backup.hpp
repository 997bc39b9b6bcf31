#pragma once
// Backups of the station lists: saving them under a name, loading or appending one, and the save at
// quit. A backup is a text file of ten sections: the counts, the map view, the LATEST, P-list and
// ALL records, the heard counts, the message counts, the mail lines and the two message lists.

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}
namespace loxe::platform {
class InputFile;
}

namespace loxe::files {

// FILE "L" (`answer` "L": the lists are replaced) and "A" (`answer` "A": its stations are added):
// lists the backups, asks for one and reads it. Answers true when a file was read; the caller then
// shows the LATEST list.
bool load_backup(core::Station& station, std::string_view answer);
// FILE "S": asks for a name (the remembered frequency name or BKddhhmm.BK by default) and saves
// the lists under it; any name but BACKUP.BK also writes the track history and the beacon log.
void save_backup(core::Station& station);
// The save to BACKUP.BK that ends every run (the operator may still give another name).
void save_backup_at_quit(core::Station& station);

// The backup text of the current lists: sections 1-6, then sections 7-10.
struct BackupText {
  std::string lists;
  std::string messages;
};
BackupText backup_text(const core::Station& station);

// Reads an opened backup into the lists: replacing them, or with `append` adding its stations after
// the current ones (up to 59 LATEST and 79 P-list entries) and leaving ALL and the heard table. The
// message lists are replaced either way. A file that ends early leaves what was read.
void read_backup(core::Station& station, platform::InputFile& file, bool append);

// The file an answer to the load question means: capitals, "B" for BACKUP.BK, bare digits as a
// frequency name of the band (FREQ + up to 4 digits on VHF, HF + up to 6 on HF), ".BK" added when the
// name has no extension.
std::string backup_name_from_answer(std::string_view answer, bool hf);

}  // namespace loxe::files
