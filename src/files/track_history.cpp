// Placeholders until the track histories and beacon log are built.
#include "files/track_history.hpp"

namespace loxe::files {

void write_beacon_log(core::Station&) {}
void choose_track_history_file(core::Station&) {}

}  // namespace loxe::files
