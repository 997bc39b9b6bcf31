// Placeholder until the track replay is built.
#include "map/replay.hpp"

namespace loxe::map {

void replay_tracks(core::Station&) {}

}  // namespace loxe::map
