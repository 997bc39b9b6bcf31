#pragma once
// Track replay: the stored tracks drawn again over the map, one record at a time, from the track
// memory or from a track history file, with a callsign filter, pause, speed and the zoom keys.

namespace loxe::core {
struct Station;
}
namespace loxe::platform {
class InputFile;
}

namespace loxe::map {

// Seconds between two replayed records: slow (at the start and after "S") and fast ("F").
inline constexpr double kReplaySlowSeconds = 0.4;
inline constexpr double kReplayFastSeconds = 0.1;

// OPERATIONS "R" (no file: the track memory) and FILE "R" (an opened track history file): asks for
// a callsign and replays its records, or all of them; returns when the replay ends.
void replay_tracks(core::Station& station, platform::InputFile* file = nullptr);
// The replay headings on rows 1 and 24, drawn again after every key.
void show_replay_banner(core::Station& station);

}  // namespace loxe::map
