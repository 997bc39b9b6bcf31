// The track replay. It owns the screen while it runs: nothing else is processed, and the stations it
// drew stay on the map afterwards. The track memory itself is not changed.
#include "map/replay.hpp"

#include <string>

#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/map_draw.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "map/zoom_keys.hpp"
#include "platform/platform.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"
#include "tnc/serial_link.hpp"

namespace loxe::map {

namespace {

constexpr int kBannerFrameColour = 11;
constexpr int kCommandsFrameColour = 14;
constexpr int kRecordWidth = 79;

struct Replay {
  platform::InputFile* file = nullptr;
  std::string filter;
  std::string record;  // the current record; "" until one was taken
  int index = 0;
  bool running = true;
  bool paused = false;
  double delay = kReplaySlowSeconds;
};

// The next record into `record`; answers false when the track memory has none left (the current
// record then stays).
void take_next_record(core::Station& station, Replay& r) {
  if (r.file != nullptr) {
    std::string line;
    if (r.file->read_line(line)) r.record = text::fit(line, core::position_record::kWidth);
    return;
  }
  const core::StationLists& l = station.lists;
  r.index += 1;
  if (r.index > l.track_count || r.index > core::kTrackLast) {
    r.running = false;
    return;
  }
  r.record = l.track[static_cast<std::size_t>(r.index)];
}

// A key during the replay: the zoom keys redraw the map around the station at their range.
void replay_key(core::Station& station, Replay& r, const std::string& key) {
  PlottedStation& p = station.plotted;
  MapView& view = station.view;
  view.cursor_latitude = p.latitude;
  view.cursor_longitude = p.longitude;
  if (key.size() == 2 && key[0] == '\0') {
    if (const ZoomKey* zoom = find_zoom_key(std::string_view(key).substr(1))) zoom_map(station, *zoom);
  }
  if (key == "C") view.features.calls = !view.features.calls;
  if (key == "F") r.delay = kReplayFastSeconds;
  if (key == "S") r.delay = kReplaySlowSeconds;
  if (key == "P" || key == " ") r.paused = !r.paused;
  show_replay_banner(station);
}

// Shows and plots the current record, wiping the course line of the one before; answers the key
// pressed meanwhile ("" when none).
std::string replay_record(core::Station& station, Replay& r) {
  console::print_at(station, 25, 1, text::fit(r.record, kRecordWidth));
  PlottedStation& p = station.plotted;
  draw_map_line(station.display(), p.x, p.y, p.x2, p.y2, 0);
  p.record = r.record;
  decode_station(station);
  p.mark = true;
  station.settings.dead_reckoning = false;
  plot_station(station);
  const std::string raw = station.platform.keyboard->read_key();
  if (platform::is_window_close(raw)) {
    // Closing the window asks to quit: the replay ends here and the quit screen follows.
    station.run.window_close_pending = true;
    r.running = false;
    return "";
  }
  const std::string key = text::to_upper(raw);
  if (!key.empty()) replay_key(station, r, key);
  tnc::pause_seconds(station, r.delay);
  return key;
}

}  // namespace

void show_replay_banner(core::Station& station) {
  const int row_height = station.display().row_height();
  console::print_at(station, 1, 51, " **** REPLAYING TRACKS *** ");
  station.display().rectangle(404, 0, platform::kScreenWidth - 1, row_height, kBannerFrameColour);
  console::print_at(station, 24, 1, " *** REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Slow, Fast, Pause(SPACE), Quit *** ");
  station.display().rectangle(0, 23 * row_height, platform::kScreenWidth - 1, 24 * row_height - 1,
                              kCommandsFrameColour);
}

void replay_tracks(core::Station& station, platform::InputFile* file) {
  const bool saved_dead_reckoning = station.settings.dead_reckoning;
  Replay r;
  r.file = file;
  console::prompt_row(station);
  r.filter = text::to_upper(console::ask(station, "Enter one unit callsign, or RETURN to see all"));
  if (station.ui.current_screen != "MAP") {
    select_map_and_draw(station);
  } else {
    console::clear_prompt_row(station);
  }
  show_replay_banner(station);

  std::string key;
  while (r.running) {
    if (station.errors.error_number != 0) console::print_at(station, 15, 40, "MAP not FOUND!");
    if (r.paused) {
      console::print_at(station, 1, 51, " PAUSE!  Hit (P) to continue ");
    } else {
      take_next_record(station, r);
    }
    // Before the first record there is nothing to show.
    if (!r.record.empty() && text::to_upper(text::left(r.record, static_cast<int>(r.filter.size()))) == r.filter) {
      key = replay_record(station, r);
    }
    if (r.file != nullptr && r.running) r.running = !r.file->at_end();
    if (key == "Q") r.running = false;
  }

  platform::Display& display = station.display();
  const int foreground = display.text_foreground();
  const int background = display.text_background();
  display.set_text_colour(background, background);
  console::print_at(station, 24, 1, std::string(platform::kTextColumns - 1, ' '));
  display.set_text_colour(foreground, background);
  const int row_height = display.row_height();
  display.rectangle(0, 23 * row_height - 1, platform::kScreenWidth - 1, 24 * row_height, background);

  station.view.cursor_latitude = station.view.centre_latitude;
  station.view.cursor_longitude = station.view.centre_longitude;
  station.settings.dead_reckoning = saved_dead_reckoning;
  tnc::periodic_tick(station);
}

}  // namespace loxe::map
