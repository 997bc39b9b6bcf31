#pragma once
// Drawing the map: the vector polylines of the slot in use, coloured and switched by their feature
// codes, the map labels, the scale bar and the status texts, and the Features menu that switches
// the kinds of features on and off.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::platform {
class Display;
}

namespace loxe::map {

// What the map screen has to do after the Features menu.
enum class FeaturesRedraw {
  nothing = 0,
  map_screen = 1,  // draw the whole map screen
  stations = 2,    // plot the stations again
  labels = 3,      // draw the map labels again
};

// Clears the screen and draws the current slot for the current view: labels, vectors, scale bar,
// the features banner, the map centre marks and borders, and the track memory figure.
void draw_map(core::Station& station);
// The polylines of the current slot under the feature flags, onto the page as it is; the view's
// polyline colour and visibility are left as the last pen-up record set them.
void draw_map_vectors(core::Station& station);
// The labels of the current slot whose range is not below the map range.
void draw_map_labels(core::Station& station);
// Whether a polyline of this feature code is drawn under the feature flags; a code above 8 is
// dimmed to the dark colour of its hue (8 lower) while Dimmed or borders mode is on.
void feature_visible(core::Station& station, int& code, bool& visible);
// A label ending about one character to the left of the pixel point, `rows_up` text rows higher;
// a text beginning with "$", symbol character and a colour digit draws that symbol at the point.
void draw_label(core::Station& station, double x, double y, std::string_view text, int rows_up);
// The Features menu; tells what has to be drawn again.
FeaturesRedraw select_features(core::Station& station);
// " Features OFF = ..." at the top when any feature is switched off.
void show_features_off(core::Station& station);
// "Track Memory is N % full." at row 25, column 54.
void show_track_memory_use(core::Station& station);

// A line between two unrounded pixel points. Points far off the page are brought to its edge first,
// so a line at a small map range costs only the pixels that can be seen; a point that is not a
// number draws nothing.
void draw_map_line(platform::Display& display, double x1, double y1, double x2, double y2, int colour);
// A rectangle of four such lines.
void draw_map_rectangle(platform::Display& display, double x1, double y1, double x2, double y2, int colour);

}  // namespace loxe::map
