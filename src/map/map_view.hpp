#pragma once
// The map view: its centre, range, cursor, the home view and the saved views the digit keys recall.

#include <array>

#include "core/runtime.hpp"

namespace loxe::map {

struct MapView {
  double centre_latitude = 39.5;
  double centre_longitude = 76.5;
  double range = 64;  // miles
  double cursor_latitude = 39.5;
  double cursor_longitude = 76.5;
  core::MapPoint home_view;
  std::array<core::MapPoint, 11> saved_views{};
};

}  // namespace loxe::map
