#pragma once
// The map list, the choice of the map that covers the view, the four slots that keep map files in
// memory, and the map screen built on them: the map, the map-centre marks and borders, and the hint
// of set-position mode.

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::platform {
class InputFile;
}

namespace loxe::map {

struct MapView;
struct MapSlot;

// Reads the map list file at start-up: the default view (map centre, cursor, range, saved view 1,
// home-view range) and up to 140 entries. Without the file the program cannot run: it says so and
// stops with the fatal status.
void load_map_list(core::Station& station);
// Chooses the map for the map centre and range, then shows the map screen.
void select_map_and_draw(core::Station& station);
// The map choice alone: the last entry whose square holds the whole view, entry 1 when none does;
// also sets the centre cosine the projection uses. Sets the current screen name to "MAP".
void choose_current_map(core::Station& station);
// Map centre := cursor, then select_map_and_draw.
void recentre_and_draw(core::Station& station);
// Draws the whole map screen for the current map (reading its file when no slot holds it) and puts
// the cursor on the map centre.
void show_map(core::Station& station);
// Reads the current map's file into a slot, evicting the least-drawn slot when all four are in use.
void load_map_file(core::Station& station);
// Marks every listed map centre near the current scale and, in borders mode, outlines the maps.
void draw_map_borders(core::Station& station);
// The set-position hint beside the map.
void show_position_hint(core::Station& station);

// The file name a map-list name opens: "MAPS\" + name, unless the name starts with "\" or "." or has
// a drive letter ("C:"), when it is the whole path. Trailing blanks are not part of the name.
std::string map_file_path(std::string_view name);

// The readers behind load_map_list and load_map_file, on an opened file. The map list reader fills
// the list, the map count and the default view; the map file reader fills the slot's header,
// records and labels (Y scaled by the vertical scale), leaving its name and use count alone.
void read_map_list(platform::InputFile& file, MapView& view);
void read_map_file(platform::InputFile& file, double vertical_scale, MapSlot& slot);

}  // namespace loxe::map
