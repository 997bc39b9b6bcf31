// The map projection: a flat projection about the map centre, with longitudes shrunk by the cosine
// of the centre latitude and the 4:3 picture of a 640-pixel page.
#include "map/projection.hpp"

#include <algorithm>
#include <cmath>

#include "core/station.hpp"

namespace loxe::map {

namespace {

// 10000 vertical pixels per degree of latitude at range 1 (on the 350-row page).
constexpr double kDegreeScaleAtRangeOne = 10000;
// A degree of longitude at the equator against a degree of latitude: 640/350 x 3/4.
constexpr double kLongitudeAspect = 1.3714286;
constexpr double kCentreColumn = 320;
constexpr double kSmallestRange = 0.125;
constexpr double kLargestRange = 8192;

}  // namespace

double longitude_to_x(const core::Station& station, double longitude) {
  const Projection& p = station.view.projection;
  return (p.centre_longitude - longitude) * p.degree_scale * p.longitude_factor + kCentreColumn;
}

double latitude_to_y(const core::Station& station, double latitude) {
  const Projection& p = station.view.projection;
  return (p.centre_latitude - latitude) * p.degree_scale * station.run.vertical_scale + station.run.map_half_height;
}

void update_projection(core::Station& station) {
  MapView& view = station.view;
  Projection& p = view.projection;
  p.centre_latitude = view.centre_latitude;
  p.centre_longitude = view.centre_longitude;
  // The map drawing keeps the range within its limits; a range set out of them elsewhere is taken at
  // the nearest limit rather than dividing by nothing.
  const double range = std::isnan(view.range) ? kSmallestRange : std::clamp(view.range, kSmallestRange, kLargestRange);
  p.degree_scale = kDegreeScaleAtRangeOne / range;
  p.longitude_factor = kLongitudeAspect * p.centre_cosine;
  p.pixels_per_degree = p.degree_scale * station.run.vertical_scale;
  const MapSlot& slot = view.slots[static_cast<std::size_t>(view.current_slot)];
  // A slot without a usable scale has no vectors to place; its factors stay 0.
  const bool scaled = std::isfinite(slot.scale) && slot.scale != 0;
  p.map_y_factor = scaled ? p.degree_scale / slot.scale : 0;
  p.map_x_factor = p.map_y_factor * p.longitude_factor;
  p.origin_x = longitude_to_x(station, slot.origin_longitude);
  p.origin_y = latitude_to_y(station, slot.origin_latitude);
}

}  // namespace loxe::map
