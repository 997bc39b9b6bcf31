// The projection: where latitudes, longitudes and map records land on the page at a range, on
// both page heights, and that the picture keeps the centre it was drawn with.
#include "map/projection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/station.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

class ProjectionTest : public testing::StationTest {
 protected:
  void view(double latitude, double longitude, double range, double cosine) {
    station.view.centre_latitude = latitude;
    station.view.centre_longitude = longitude;
    station.view.range = range;
    station.view.projection.centre_cosine = cosine;
    map::update_projection(station);
  }
  void use_200_lines() {
    station.run.vertical_scale = 0.5714286;
    station.run.map_half_height = 100;
  }
};

struct PointCase {
  const char* name;
  bool lines_200;
  double range;
  double cosine;
  double latitude, longitude;  // of the point; the view is centred on 40 N 75 W
  double x, y;
};

TEST_F(ProjectionTest, PointsLandWhereTheScaleSays) {
  const std::vector<PointCase> cases = {
      {"the centre is the middle of the map", false, 64, 0.766, 40, 75, 320, 175},
      {"the centre on 200 lines", true, 64, 0.766, 40, 75, 320, 100},
      {"a degree north at range 100 is 100 rows up", false, 100, 1, 41, 75, 320, 75},
      {"and 57 rows on 200 lines", true, 100, 1, 41, 75, 320, 100 - 57.14286},
      {"a degree east at range 100 with cosine 1", false, 100, 1, 40, 74, 320 + 137.14286, 175},
      {"a degree east where the cosine is one half", false, 100, 0.5, 40, 74, 320 + 68.57143, 175},
      {"west is to the left, south down", false, 1000, 1, 39, 76, 320 - 13.714286, 185},
      {"range 1: ten thousand rows a degree", false, 1, 1, 40.001, 75, 320, 165},
  };
  for (const PointCase& c : cases) {
    station.run.vertical_scale = c.lines_200 ? 0.5714286 : 1;
    station.run.map_half_height = c.lines_200 ? 100 : 175;
    view(40, 75, c.range, c.cosine);
    EXPECT_NEAR(map::longitude_to_x(station, c.longitude), c.x, 1e-3) << c.name;
    EXPECT_NEAR(map::latitude_to_y(station, c.latitude), c.y, 1e-3) << c.name;
  }
}

TEST_F(ProjectionTest, ValuesOfADrawing) {
  use_200_lines();
  view(40, 75, 50, 0.75);
  const map::Projection& p = station.view.projection;
  EXPECT_DOUBLE_EQ(p.degree_scale, 200);
  EXPECT_NEAR(p.longitude_factor, 1.3714286 * 0.75, 1e-9);
  EXPECT_NEAR(p.pixels_per_degree, 200 * 0.5714286, 1e-9);
}

TEST_F(ProjectionTest, MapRecordsArePlacedFromTheSlotOrigin) {
  map::MapSlot& slot = station.view.slots[0];
  slot.origin_latitude = 41;
  slot.origin_longitude = 76;
  slot.scale = 100;  // map units per degree
  view(40, 75, 100, 1);
  const map::Projection& p = station.view.projection;
  // The origin point is the projection of the origin.
  EXPECT_NEAR(p.origin_x, map::longitude_to_x(station, 76), 1e-9);
  EXPECT_NEAR(p.origin_y, map::latitude_to_y(station, 41), 1e-9);
  // 100 map units east and south of the origin are one degree east and south of it.
  EXPECT_NEAR(100 * p.map_x_factor + p.origin_x, map::longitude_to_x(station, 75), 1e-9);
  EXPECT_NEAR(100 * p.map_y_factor + p.origin_y, map::latitude_to_y(station, 40), 1e-9);
}

TEST_F(ProjectionTest, ASlotWithoutScalePlacesNothingAndDividesByNothing) {
  for (const double scale : {0.0, std::nan(""), static_cast<double>(INFINITY)}) {
    station.view.slots[0].scale = scale;
    view(40, 75, 64, 1);
    EXPECT_EQ(station.view.projection.map_x_factor, 0) << scale;
    EXPECT_EQ(station.view.projection.map_y_factor, 0) << scale;
  }
}

TEST_F(ProjectionTest, StationsKeepToThePictureUntilTheNextDrawing) {
  view(40, 75, 64, 1);
  const double x = map::longitude_to_x(station, 74);
  // The view moves (as "G" on the map does) but nothing is drawn yet.
  station.view.centre_longitude = 74;
  station.view.range = 8;
  EXPECT_DOUBLE_EQ(map::longitude_to_x(station, 74), x);
  map::update_projection(station);
  EXPECT_DOUBLE_EQ(map::longitude_to_x(station, 74), 320);
}

TEST_F(ProjectionTest, ARangeOutsideItsLimitsIsTakenAtTheLimit) {
  view(40, 75, 0, 1);
  EXPECT_DOUBLE_EQ(station.view.projection.degree_scale, 10000 / 0.125);
  view(40, 75, 1e9, 1);
  EXPECT_DOUBLE_EQ(station.view.projection.degree_scale, 10000 / 8192.0);
}

}  // namespace
}  // namespace loxe
