#pragma once
// The projection every drawing on the map uses: latitude and longitude (west positive) to pixels,
// with the values of the last map drawing. Everything drawn between two drawings (stations, the
// cursor, rings) therefore lands on the picture that is on the screen, even when the view has been
// changed meanwhile and waits for the next drawing.

namespace loxe::core {
struct Station;
}

namespace loxe::map {

struct Projection {
  double centre_cosine = 1;  // set by the map choice
  double degree_scale = 10000.0 / 64;
  double longitude_factor = 1.3714286;
  double pixels_per_degree = 10000.0 / 64;  // vertical pixels per degree of latitude
  // The centre the picture was drawn around.
  double centre_latitude = 39.5;
  double centre_longitude = 76.5;
  // Map records to pixels for the slot drawn last: pixel = record x factor + origin.
  double map_x_factor = 0;
  double map_y_factor = 0;
  double origin_x = 320;
  double origin_y = 175;
};

// Pixels (not rounded) of a longitude and a latitude in the last drawing.
double longitude_to_x(const core::Station& station, double longitude);
double latitude_to_y(const core::Station& station, double latitude);

// Recomputes the projection from the map centre and range, the centre cosine of the last map choice
// and the current slot; the map drawing does this first. Tests that draw without a map use it too.
void update_projection(core::Station& station);

}  // namespace loxe::map
