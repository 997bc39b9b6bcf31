#pragma once
// The projection every drawing on the map uses: latitude and longitude (west positive) to pixels,
// with the values of the last map drawing. Everything drawn between two drawings (stations, the
// cursor, rings) therefore lands on the picture that is on the screen, even when the view has been
// changed meanwhile and waits for the next drawing.

#include <cstdint>

#include "map/map_state.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::map {


// lround for a coordinate near the page (well inside +-2^52), without the library call: the
// fraction left by truncation is exact, so halves still go away from zero.
inline int rounded_near_page(double v) {
  const auto whole = static_cast<std::int64_t>(v);
  const double fraction = v - static_cast<double>(whole);
  return static_cast<int>(whole + (fraction >= 0.5) - (fraction <= -0.5));
}

// Pixels (not rounded) of a longitude and a latitude in the last drawing.
double longitude_to_x(const core::Station& station, double longitude);
double latitude_to_y(const core::Station& station, double latitude);

// Recomputes the projection from the map centre and range, the centre cosine of the last map choice
// and the current slot; the map drawing does this first. Tests that draw without a map use it too.
void update_projection(core::Station& station);

}  // namespace loxe::map
