// Drawing the map: polylines probed at the pixels the projection puts them on, their feature codes
// under the feature flags, the range below which a map is not drawn, labels and their limits, the
// scale bar and status texts, map-centre marks and borders, and the Features menu.
#include "map/map_draw.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "map/projection.hpp"
#include "console/screen.hpp"

namespace loxe {
namespace {

using testing::map_file_text;
using testing::map_list_text;

// Centred on 0 N 0 W at range 100 with a map of scale 100, a map unit south is one pixel row and a
// map unit east 1.3714286 pixel columns; the map origin is the centre pixel (320, 175).
const std::vector<std::string> kFeatures = {
    "0, 0, 15", "70, 0", "70, 50",        // white: x 416, rows 175-225
    "0, 0, 12", "-70, 0", "-70, 50",      // road: x 224
    "0, 0, 11", "140, -50", "140, -10",   // water: x 512, rows 125-165
    "0, 0, 6", "-140, -50", "-140, -10",  // boundary: x 128
    "0, 0, 9", "1, 100", "100, 100",      // light blue: row 275, x 321-457
    "0, 0, 5",                            // a pen-up as the last record
    "0, -1, 0", "Town, 0.5, 0, 64",       // at (320, 125)
};

// Entry 1 of the list, T.MAP, is the map most tests draw. Entry 2, FREE.MAP, opens with a point
// instead of a pen-up record and is reached by setting current_map. The list must be written
// before load_list reads it.
class MapDrawTest : public testing::MapTest {
 protected:
  MapDrawTest() {
    write_list(map_list_text(0, 0, 100, {"T.MAP, 0, 0, 1000", "FREE.MAP, 50, 50, 10"}));
    write_map("T.MAP", map_file_text(0, 0, 100, kFeatures));
    write_map("FREE.MAP", map_file_text(0, 0, 100, {"70, 50", "0, 0, 14"}));
    load_list();
  }
  // Only the range is set here, so flags, colour and visibility left by an earlier drawing in the
  // same test carry over into this one.
  void draw(double range = 100) {
    station.view.range = range;
    map::select_map_and_draw(station);
  }
};

// Each polyline is probed on its line and just beyond it: the white one ends at row 225, so row
// 226 is empty, and it is one pixel wide, so x 417 is empty too.
TEST_F(MapDrawTest, PolylinesLandOnTheirPixelsInTheirColours) {
  draw();
  EXPECT_EQ(at(416, 175), 15);
  EXPECT_EQ(at(416, 200), 15);
  EXPECT_EQ(at(416, 225), 15);
  EXPECT_EQ(at(416, 226), 0);
  EXPECT_EQ(at(417, 200), 0);
  EXPECT_EQ(at(224, 200), 12);
  EXPECT_EQ(at(512, 150), 11);
  EXPECT_EQ(at(128, 150), 6);
  EXPECT_EQ(at(400, 275), 9);
  // Nothing joins a polyline to the next across their pen-up record.
  EXPECT_EQ(at(320, 200), 0);
  // The last pen-up record set the colour for whatever the next drawing starts with.
  EXPECT_EQ(station.view.polyline_colour, 5);
  // The colour and the visibility are kept together in the view, since a later drawing that meets
  // a point before any pen-up record uses both.
  EXPECT_TRUE(station.view.polyline_visible);
}

struct FlagCase {
  const char* name;
  map::FeatureFlags flags;
  bool borders_mode;
  int road, water, boundary, light_blue;  // colours seen at the probes (0: not drawn)
};

// Starts from the default flags, with everything on except dimming and tint, so a case names only
// what it changes. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture.
map::FeatureFlags flags_with(void (*change)(map::FeatureFlags&)) {
  map::FeatureFlags f;
  change(f);
  return f;
}

// Dimming lowers codes above 8 by 8, so road 12 shows as 4, water 11 as 3 and light blue 9 as 1,
// while boundary 6 stays as it is. One station runs through all cases, so a probe expecting 0 also
// shows that the previous drawing was wiped.
TEST_F(MapDrawTest, FeatureFlagsSwitchAndDimPolylines) {
  const std::vector<FlagCase> cases = {
      {"all on", {}, false, 12, 11, 6, 9},
      {"roads off", flags_with([](map::FeatureFlags& f) { f.roads = false; }), false, 0, 11, 6, 9},
      {"water off", flags_with([](map::FeatureFlags& f) { f.water = false; }), false, 12, 0, 6, 9},
      {"borders off", flags_with([](map::FeatureFlags& f) { f.borders = false; }), false, 12, 11, 0, 9},
      {"dimmed: 8 lower above 8", flags_with([](map::FeatureFlags& f) { f.dimmed = true; }), false, 4, 3, 6, 1},
      {"dimmed road still obeys Roads",
       flags_with([](map::FeatureFlags& f) {
         f.dimmed = true;
         f.roads = false;
       }),
       false, 0, 3, 6, 1},
      {"borders mode dims as well", {}, true, 4, 3, 6, 1},
      {"all off: no vectors", flags_with([](map::FeatureFlags& f) { f.all = false; }), false, 0, 0, 0, 0},
  };
  for (const FlagCase& c : cases) {
    station.view.features = c.flags;
    station.view.borders_mode = c.borders_mode;
    draw();
    EXPECT_EQ(at(224, 200), c.road) << c.name;
    EXPECT_EQ(at(512, 150), c.water) << c.name;
    EXPECT_EQ(at(128, 150), c.boundary) << c.name;
    EXPECT_EQ(at(400, 275), c.light_blue) << c.name;
  }
}

TEST(FeatureVisible, CodesAndFlags) {
  struct Case {
    int code;
    bool roads, water, borders, dimmed;
    bool visible;
    int drawn_as;
  };
  // Roads go by codes 4, 7 and 12, water by 3 and 11, and boundary 6 by Borders. The code is
  // lowered even when the line is hidden: 12 with roads off and dimming on is invisible yet comes
  // back as 4. Codes 1 and 15 show with all three flags off.
  const std::vector<Case> cases = {
      {12, true, true, true, false, true, 12},  {12, false, true, true, false, false, 12},
      {4, false, true, true, false, false, 4},  {7, false, true, true, false, false, 7},
      {11, true, false, true, false, false, 11}, {3, true, false, true, false, false, 3},
      {6, true, true, false, false, false, 6},  {14, true, true, true, true, true, 6},
      {12, false, true, true, true, false, 4},  {8, true, true, true, true, true, 8},
      {9, true, true, true, true, true, 1},     {1, false, false, false, false, true, 1},
      {15, false, false, false, false, true, 15},
  };
  testing::FakePlatform fake;
  core::Station station(fake.platform); files::install_error_trap(station);
  for (const Case& c : cases) {
    station.view.features.roads = c.roads;
    station.view.features.water = c.water;
    station.view.features.borders = c.borders;
    station.view.features.dimmed = c.dimmed;
    // The call changes both arguments in place: the code becomes the colour to draw with.
    // Visibility starts as the opposite of the expected answer, so a call that failed to set it
    // could not pass by luck.
    int code = c.code;
    bool visible = !c.visible;
    map::feature_visible(station, code, visible);
    EXPECT_EQ(visible, c.visible) << "code " << c.code;
    EXPECT_EQ(code, c.drawn_as) << "code " << c.code;
  }
}

// Only the vectors go when the All flag is off. The range is 64 because that is the largest at
// which the Town label still shows.
TEST_F(MapDrawTest, AllOffStillShowsLabelsScaleBarAndBanner) {
  station.view.features.all = false;
  draw(64);
  // Text rows count from 1 but substr counts from 0, so index 35 is screen column 36. The banner
  // at index 17 likewise starts in column 18.
  EXPECT_EQ(row(7).substr(35, 4), "Town");
  EXPECT_EQ(row(1).substr(17, 18), " Features OFF = A ");
  EXPECT_EQ(at(200, 348), 14);
}

// The colour kept in the view serves as the trace of whether the records were walked. Range 2 must
// come first: once the drawing at 4 has stored 5, a skipped drawing could no longer be told from a
// finished one.
TEST_F(MapDrawTest, AMapIsNotDrawnBelow320OverItsScale) {
  // At range 2 (320 / 100 = 3.2 is above it) the records are not walked: no pen-up record sets the
  // colour; at 4 they are, and the last pen-up record leaves its colour.
  draw(2);
  EXPECT_EQ(station.view.polyline_colour, 0);
  draw(4);
  EXPECT_EQ(station.view.polyline_colour, 5);
}

TEST_F(MapDrawTest, AFileWithoutALeadingPenUpStartsFromTheMapOrigin) {
  // Setting the index and calling show_map goes round the map selection, which draw would run.
  // FREE.MAP holds one point and then a pen-up record, so its only line runs from the map origin
  // (320, 175) to (416, 225), with (368, 200) halfway.
  station.view.current_map = 2;
  // The first drawing starts with nothing visible.
  station.view.range = 100;
  map::show_map(station);
  EXPECT_EQ(at(368, 200), 0);
  // Later drawings start in the colour and visibility the last one left.
  station.view.polyline_colour = 13;
  station.view.polyline_visible = true;
  map::show_map(station);
  EXPECT_EQ(at(320, 175), 13);
  EXPECT_EQ(at(368, 200), 13);
  EXPECT_EQ(at(416, 225), 13);
  // The pen-up record at the end of the file replaces the 13 set above with its own 14.
  EXPECT_EQ(station.view.polyline_colour, 14);
}

// A slot keeps the polylines it found in its records for the drawings after; a map file read into
// it again, here one of as many records, is drawn as its own records lie.
TEST_F(MapDrawTest, AMapReadAgainIntoItsSlotIsDrawnAsItNowLies) {
  // At -9000 map units the line lies about 12,343 pixels left of the centre. This file and its
  // replacement both hold one pen-up record and two points, so a count of records alone could not
  // reveal that the contents changed.
  write_map("T.MAP", map_file_text(0, 0, 100, {"0, 0, 15", "-9000, 0", "-9000, 50"}));  // far west of the page
  draw();
  EXPECT_FALSE(colour_in_box(15, 400, 170, 430, 230));
  write_map("T.MAP", map_file_text(0, 0, 100, {"0, 0, 15", "70, 0", "70, 50"}));  // x 416, rows 175-225
  // The file is read straight into the slot in use. This must be a reference: a copy would take
  // the new records and leave the slot that the next drawing uses unchanged.
  map::MapSlot& slot = station.view.slots[static_cast<std::size_t>(station.view.current_slot)];
  const auto file = station.platform.files->open_read("MAPS\\T.MAP");
  ASSERT_TRUE(file);
  map::read_map_file(*file, station.run.vertical_scale, slot);
  draw();
  EXPECT_EQ(at(416, 175), 15);
  EXPECT_EQ(at(416, 200), 15);
  EXPECT_EQ(at(416, 225), 15);
}

// The label's own range of 64 is inclusive: it shows at 64 and is gone at 128. With Labels off it
// stays away even at 64. The search covers rows 2 to 23, leaving out the top and bottom rows where
// status texts go.
TEST_F(MapDrawTest, LabelsShowUpToTheirRange) {
  draw(64);
  // The map name is padded to 12 characters, which with the 11 of " ReDrawing " makes 23. The text
  // starts in column 54, just past the columns the features banner uses.
  EXPECT_EQ(row(1).substr(53, 23), " ReDrawing T.MAP       ");
  // Half a degree north at range 64 is row 96.9, in text row 7.
  EXPECT_EQ(row(7).substr(35, 4), "Town");
  draw(128);
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(row(r).find("Town"), std::string::npos) << r;
  station.view.features.labels = false;
  draw(64);
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(row(r).find("Town"), std::string::npos) << r;
}

struct LabelCase {
  const char* name;
  bool lines_200;
  double x, y;
  std::string text;
  int rows_up;
  int row, column;  // where the text is written; row 0 when it is not
  std::string shown;
};

TEST_F(MapDrawTest, LabelPlacementAndLimits) {
  const std::vector<LabelCase> cases = {
      {"ends a character left of the point", false, 320, 170, "Town", 0, 12, 36, "Town"},
      {"one row up", false, 320, 170, "Town", 1, 11, 36, "Town"},
      {"just right of the left limit", false, 41, 170, "Town", 0, 12, 1, "Town"},
      {"at the left limit", false, 40, 170, "Town", 0, 0, 0, ""},
      {"just left of the right limit", false, 631, 170, "Town", 0, 12, 75, "Town"},
      {"at the right limit", false, 632, 170, "Town", 0, 0, 0, ""},
      {"in the top two rows", false, 320, 28, "Town", 0, 0, 0, ""},
      {"just below them", false, 320, 29, "Town", 0, 2, 36, "Town"},
      {"at the bottom limit", false, 320, 349, "Town", 0, 0, 0, ""},
      {"just above it", false, 320, 348, "Town", 0, 25, 36, "Town"},
      {"200 lines: rows of 8", true, 320, 104, "Town", 0, 13, 36, "Town"},
      {"200 lines: top limit", true, 320, 16, "Town", 0, 0, 0, ""},
      {"200 lines: bottom limit", true, 320, 199.5, "Town", 0, 0, 0, ""},
      {"a symbol label writes its text", false, 320, 170, "$h4Hospital", 0, 12, 32, "Hospital"},
      {"a symbol label without its characters", false, 320, 170, "$h", 0, 0, 0, ""},
  };
  for (const LabelCase& c : cases) {
    // The factor 0.5714286 is 200 / 350, which also turns the 14-pixel text row into one of 8. It
    // is set for every case because the station is shared by all of them.
    station.run.vertical_scale = c.lines_200 ? 0.5714286 : 1;
    fake.display.clear();
    map::draw_label(station, c.x, c.y, c.text, c.rows_up);
    // Nothing may be written anywhere for a rejected label, so all 25 rows are checked instead of
    // only the place where it would have stood.
    if (c.row == 0) {
      for (int r = 1; r <= 25; ++r) EXPECT_EQ(text::trim_right(row(r)), "") << c.name << " row " << r;
    } else {
      EXPECT_EQ(row(c.row).substr(static_cast<std::size_t>(c.column - 1), c.shown.size()), c.shown) << c.name;
    }
  }
}

// The character after the symbol is a hexadecimal colour digit, so C means 12. The last case has
// no text after the digit and must still draw its symbol. The box reaches 10 pixels each way from
// the point.
TEST_F(MapDrawTest, ASymbolLabelDrawsItsSymbolInItsColour) {
  const std::vector<std::pair<std::string, int>> cases = {{"$h4Hospital", 4}, {"$hCClinic", 12}, {"$h9", 9}};
  for (const auto& [text, colour] : cases) {
    fake.display.clear();
    map::draw_label(station, 320, 170, text, 0);
    EXPECT_TRUE(colour_in_box(colour, 310, 160, 330, 180)) << text;
  }
}

// The bar is 200 pixels long, from x 120 to 320, and is labelled with the range itself. Its text
// starts in column 16, whose left edge is x 120, and the closing mark in column 40 ends at x 319.
// The pixels at 119 and 321 show that the bar is no longer than that.
TEST_F(MapDrawTest, ScaleBarAndTrackMemory) {
  station.lists.track_count = 57;
  draw(100);
  EXPECT_EQ(row(25).substr(15, 23), "|<-- 100 Statute Mi -->");
  EXPECT_EQ(row(25).substr(39, 1), "|");
  EXPECT_EQ(row(25).substr(53, 26), "Track Memory is 28 % full.");
  for (const int x : {120, 200, 320}) {
    EXPECT_EQ(at(x, 348), 14);
    EXPECT_EQ(at(x, 349), 14);
  }
  EXPECT_EQ(at(119, 348), 0);
  EXPECT_EQ(at(321, 349), 0);
}

TEST_F(MapDrawTest, ScaleBarOn200Lines) {
  // The display mode, the vertical scale and the half height are three separate settings and must
  // agree. With the half height left at its value for 350 lines, the projection would not be
  // centred on this screen.
  fake.display.set_mode(platform::DisplayMode::cga_640x200x16);
  station.run.vertical_scale = 0.5714286;
  station.run.map_half_height = 100;
  draw(0.125);
  // A range below 1 is written without a leading zero. The text is then one character longer than
  // for 100 and ends in column 39, right before the closing mark in column 40.
  EXPECT_EQ(row(25).substr(15, 24), "|<-- .125 Statute Mi -->");
  // One row, 199, where the text row ends.
  EXPECT_EQ(at(120, 199), 14);
  EXPECT_EQ(at(320, 199), 14);
  EXPECT_EQ(at(320, 198), 0);
}

// The letters come in alphabetical order, not in the order the flags were switched. The text ends
// at x 311, so the yellow found at x 384 belongs to the banner's surround and not to a letter.
// With all flags back on, 36 columns are blanked, up to column 53, where the ReDrawing text
// begins.
TEST_F(MapDrawTest, FeaturesOffBanner) {
  station.view.features.borders = false;
  station.view.features.roads = false;
  station.view.features.heading = false;
  draw();
  EXPECT_EQ(row(1).substr(17, 22), " Features OFF = B H R ");
  EXPECT_EQ(at(136, 0), 14);
  EXPECT_EQ(at(384, 13), 14);
  station.view.features = {};
  draw();
  EXPECT_EQ(row(1).substr(17, 36), std::string(36, ' '));
}

// Coordinates like 1e12 do not fit an int, so a line has to be cut to the page before its ends
// become pixels. Colour 9 is kept for the three lines that must leave no trace: one wholly to the
// right of the page, one with a NaN end and one with an infinite end.
TEST_F(MapDrawTest, LinesFarOffThePageAreCutAtItsEdge) {
  map::draw_map_line(fake.display, -1e12, 100, 1e12, 100, 7);
  EXPECT_EQ(at(0, 100), 7);
  EXPECT_EQ(at(639, 100), 7);
  map::draw_map_line(fake.display, -1e12, -1e12, 1e12, 1e12, 8);  // through (0,0) and (349,349)
  EXPECT_EQ(at(200, 200), 8);
  map::draw_map_line(fake.display, 1e12, 0, 2e12, 300, 9);
  map::draw_map_line(fake.display, std::nan(""), 10, 20, 30, 9);
  map::draw_map_line(fake.display, 0, INFINITY, 20, 30, 9);
  EXPECT_EQ(pixels_of(9), 0);
}

// The polylines of a whole map, drawn at once, match each segment of it drawn alone as a plain
// line between its projected points: at ranges where most segments lie on the page and where most
// lie beside it or cross its edge, with features switched off and dimmed, and between points far
// beyond the page.
TEST_F(MapDrawTest, AWholeMapMatchesItsSegmentsDrawnOneByOne) {
  // Opened as binary so that the bytes written to the test's own copy are the same as those in the
  // data directory.
  std::ifstream in(std::filesystem::path(LOXE_SOURCE_DIR) / "data" / "station" / "MAPS" / "USA.MAP", std::ios::binary);
  ASSERT_TRUE(in);
  write_map("USA.MAP", std::string(std::istreambuf_iterator<char>(in), {}));
  // Long polylines that zigzag between points near the page and points far off it.
  std::mt19937 random(77);
  // About one value in four is drawn from -30000 to 30000, the others from -300 to 300, so
  // consecutive points keep jumping on and off the page. Zero becomes 1 because a record whose x
  // is 0 is a pen-up record and would break the polyline.
  const auto coordinate = [&random] {
    const int v = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? std::uniform_int_distribution<int>(-30000, 30000)(random)
                                                                         : std::uniform_int_distribution<int>(-300, 300)(random);
    return v == 0 ? 1 : v;
  };
  std::vector<std::string> far_body;
  // Six polylines of 300 to 550 points in colours 9 to 14 make 2,544 segments, well above the
  // 1,000 that the check below demands.
  for (int polyline = 0; polyline < 6; ++polyline) {
    far_body.push_back("0, 0, " + std::to_string(9 + polyline));
    for (int k = 0; k < 300 + 50 * polyline; ++k) far_body.push_back(std::to_string(coordinate()) + ", " + std::to_string(coordinate()));
  }
  write_map("FAR.MAP", map_file_text(0, 0, 100, far_body));
  write_list(map_list_text(39.5, 76.5, 2048, {"USA.MAP, 39, 96, 10000", "FAR.MAP, 0, 0, 10000"}));
  load_list();
  struct Case {
    const char* what;
    int map;  // in the map list
    double latitude, longitude, range;
    void (*features)(map::FeatureFlags&);
  };
  const std::vector<Case> cases = {
      {"the east at the default range", 1, 39.5, 76.5, 2048, [](map::FeatureFlags&) {}},
      {"the whole map", 1, 39, 96, 8192, [](map::FeatureFlags&) {}},
      {"a state", 1, 40.2, 75.1, 256, [](map::FeatureFlags&) {}},
      {"a county", 1, 38.9, 77.0, 16, [](map::FeatureFlags&) {}},
      {"roads and water off, dimmed", 1, 39.5, 76.5, 2048, [](map::FeatureFlags& f) {
         f.roads = f.water = false;
         f.dimmed = true;
       }},
      {"lines between points far off the page", 2, 0, 0, 100, [](map::FeatureFlags&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    station.view.features = {};
    c.features(station.view.features);
    station.view.current_map = c.map;
    station.view.centre_latitude = c.latitude;
    station.view.centre_longitude = c.longitude;
    station.view.range = c.range;
    map::show_map(station);
    // The comparison below reads this slot's records directly, so it only means something if the
    // slot really holds the map of this case.
    ASSERT_EQ(station.view.slots[static_cast<std::size_t>(station.view.current_slot)].held_map,
              station.view.map_list[static_cast<std::size_t>(c.map)].name);

    // Both walks must start in the same state. show_map has just left its last colour here, so it
    // is put back to 15 and visible, the values the segment-by-segment walk starts with.
    station.view.polyline_colour = 15;
    station.view.polyline_visible = true;
    fake.display.clear();
    map::draw_map_vectors(station);
    // A copy, because the display is cleared and drawn on again before the two pictures are
    // compared.
    const std::vector<std::uint8_t> whole = fake.display.pixels();

    fake.display.clear();
    const map::MapSlot& slot = station.view.slots[static_cast<std::size_t>(station.view.current_slot)];
    const map::Projection& p = station.view.projection;
    const auto x = [&](int n) { return slot.records[static_cast<std::size_t>(n)].x * p.map_x_factor + p.origin_x; };
    const auto y = [&](int n) { return slot.records[static_cast<std::size_t>(n)].y * p.map_y_factor + p.origin_y; };
    int colour = 15;
    bool visible = true;
    int drawn = 0;
    // The pass looks one record ahead, so the segment for n runs from record n to record n + 1 and
    // the slot must hold one record more than point_count.
    for (int n = 0; n < slot.point_count(); ++n) {
      const map::MapRecord& next = slot.records[static_cast<std::size_t>(n + 1)];
      if (next.x == 0) {
        colour = next.y;
        // Together with the loop's own step this moves past the pen-up record: with one at 3, the
        // pass goes from n = 2 to n = 4 and draws neither 2 to 3 nor 3 to 4.
        ++n;
        // The raw code goes in and the colour to draw comes out, so dimming and hidden features
        // apply to the following segments just as they do in the whole drawing.
        map::feature_visible(station, colour, visible);
      } else if (visible) {
        map::draw_map_line(fake.display, x(n), y(n), x(n + 1), y(n + 1), colour);
        ++drawn;
      }
    }
    const std::vector<std::uint8_t>& alone = fake.display.pixels();
    // Two empty pictures would match as well. These two checks make sure that each case really
    // draws many lines and leaves marks on the page.
    ASSERT_GT(drawn, 1000);
    ASSERT_GT(std::count_if(alone.begin(), alone.end(), [](std::uint8_t v) { return v != 0; }), 500);
    int differing = 0;
    // Each byte holds a colour, so a pixel drawn in the wrong colour counts as a difference as
    // much as one that is missing.
    for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != alone[i];
    EXPECT_EQ(differing, 0);
  }
}

class MapBordersTest : public testing::MapTest {
 protected:
  // These tests call draw_map_borders without selecting a map, so the view is filled in by hand.
  // The cosine is 1 for the equator, and update_projection must run after the range is set. A
  // degree of latitude then takes 10000 / 64 = 156.25 rows.
  MapBordersTest() {
    station.view.centre_latitude = 0;
    station.view.centre_longitude = 0;
    station.view.range = 64;
    station.view.projection.centre_cosine = 1;
    map::update_projection(station);
  }
  void list(const std::vector<map::MapListEntry>& entries) {
    // The map list is used from index 1, so entry i goes to i + 1. Entries of an earlier, longer
    // list stay in the array, and map_count is what ends the list.
    for (std::size_t i = 0; i < entries.size(); ++i) station.view.map_list[i + 1] = entries[i];
    station.view.map_count = static_cast<int>(entries.size());
  }
};

// A centre is marked when R lies between r / 2 and 2r, with R the current range and r the map's.
// At R = 64, BIG (50 to 200) and SMALL (20 to 80) qualify, while TINY ends at 40 and HUGE starts
// at 100.
TEST_F(MapBordersTest, CentresAreMarkedNearTheCurrentScale) {
  // Centres 1 degree of latitude apart: 156.25 rows at range 64.
  list({{"BIG.MAP     ", 0, 0, 100}, {"SMALL.MAP   ", 1, 0, 40}, {"TINY.MAP    ", -1, 0, 20}, {"HUGE.MAP    ", 0.5, 0, 200}});
  map::draw_map_borders(station);
  EXPECT_EQ(at(317, 175), 14);  // r >= R: yellow
  EXPECT_EQ(at(320, 172), 14);
  EXPECT_EQ(at(323, 175), 14);
  EXPECT_EQ(at(320, 178), 14);
  EXPECT_EQ(at(324, 175), 0);
  EXPECT_EQ(at(320, 19), 15);  // r < R: white
  EXPECT_EQ(at(320, 175 + 156), 0);  // 2r not above R
  EXPECT_EQ(at(320, 175 - 78), 0);   // R not above r/2
  EXPECT_EQ(text::trim_right(row(24)), "");  // no banner outside borders mode
}

TEST_F(MapBordersTest, BordersModeOutlinesLabelsAndExplains) {
  list({{"B.MAP       ", 0, 0, 40}, {"LOW.MAP     ", 0, 0, 30}});
  station.view.borders_mode = true;
  map::draw_map_borders(station);
  // The threshold came down to half the range; only B (40 above 32) is outlined, in yellow.
  EXPECT_DOUBLE_EQ(station.view.border_threshold, 32);
  // A map's range counts in sixtieths of a degree of latitude, so 40 at 156.25 rows a degree gives
  // a half height of 104.2 rows. The half width is 1.6 times that, 166.7 pixels.
  const double h = 40 * 156.25 / 60;
  const double w = h / 400 * 640;
  EXPECT_EQ(at(320, static_cast<int>(std::lround(175 - h))), 14);
  EXPECT_EQ(at(static_cast<int>(std::lround(320 - w)), 175), 14);
  EXPECT_EQ(at(static_cast<int>(std::lround(320 + w)), 200), 14);
  // The name goes inside the lower right corner: row 19 and column 56 here. It ends at x 479,
  // short of the border at x 487, and its row ends at 265, above the lower edge at 279.
  const int label_row = static_cast<int>(std::lround((175 + h) / 14 - 1));
  const int label_column = static_cast<int>(std::lround((320 + w) / 8 - 5));
  EXPECT_EQ(row(label_row).substr(static_cast<std::size_t>(label_column - 1), 5), "B.MAP");
  EXPECT_EQ(row(24), text::fit(" Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than 32", 80));
  EXPECT_EQ(row(25), text::fit(" Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.", 80));
  EXPECT_EQ(at(0, 23 * 14), 14);
  EXPECT_EQ(at(639, 25 * 14 - 1), 14);
}

TEST_F(MapBordersTest, BorderColoursByRange) {
  station.view.range = 1;  // 10000 rows a degree; the threshold comes down to 0.5
  map::update_projection(station);
  station.view.borders_mode = true;
  // The colour changes just above 8, 16, 32, 64, 128 and 256. The smallest range must be above the
  // threshold of 0.5 or its square would not be outlined at all, hence 0.75.
  const std::vector<std::pair<double, int>> colours = {{0.75, 15}, {8, 15}, {9, 9}, {17, 10}, {33, 14}, {65, 12}, {129, 11}, {257, 13}};
  for (const auto& [range, colour] : colours) {
    fake.display.clear();
    // Each square placed so that its top edge runs along row 100.
    const double h = range * 10000 / 60;
    // The centre has to lie h rows below row 100. For range 9, h is 1500, so the centre is at row
    // 1600, which is 1425 rows below the screen centre, or latitude -0.1425.
    list({{"X.MAP       ", -(100 + h - 175) / 10000, 0, range}});
    map::draw_map_borders(station);
    EXPECT_EQ(at(320, 100), colour) << range;
    EXPECT_EQ(at(320, 99), 0) << range;
  }
}

// The order shows in the second case: 0.01 is first raised to 0.25 and then lowered to 0.0625,
// half of 0.125. Done the other way round, the result would be 0.25. A threshold already between
// the limits, like 8 at range 64, is kept.
TEST_F(MapBordersTest, TheThresholdIsRaisedTo025ThenLoweredToHalfTheRange) {
  struct Case {
    double range, threshold, kept;
  };
  for (const Case& c : std::vector<Case>{{1, 0.01, 0.25}, {0.125, 0.01, 0.0625}, {64, 256, 32}, {64, 8, 8}}) {
    station.view.range = c.range;
    station.view.border_threshold = c.threshold;
    station.view.borders_mode = true;
    list({{"X.MAP       ", 0, 0, 1}});
    map::draw_map_borders(station);
    EXPECT_DOUBLE_EQ(station.view.border_threshold, c.kept) << c.range << " " << c.threshold;
  }
  // Outside borders mode it is left alone.
  station.view.borders_mode = false;
  station.view.border_threshold = 0.01;
  map::draw_map_borders(station);
  EXPECT_DOUBLE_EQ(station.view.border_threshold, 0.01);
}

class FeaturesMenuTest : public testing::MapTest {};

struct MenuCase {
  const char* name;
  std::string key;
  map::FeatureFlags before;
  map::FeaturesRedraw result;
  map::FeatureFlags after;
};

// Compares flag by flag, so a flag added to FeatureFlags goes unnoticed by the menu test until it
// is added here too.
bool same_flags(const map::FeatureFlags& a, const map::FeatureFlags& b) {
  return a.all == b.all && a.borders == b.borders && a.calls == b.calls && a.dimmed == b.dimmed &&
         a.heading == b.heading && a.labels == b.labels && a.roads == b.roads && a.water == b.water && a.tint == b.tint;
}

// Switching calls, heading or labels on only adds to the picture and asks for that part alone;
// switching them off asks for the whole map screen. Switching All off clears roads, water and
// labels as well but leaves borders, calls and heading set. An unknown key changes no flag and
// still asks for the map screen, unlike no key at all.
TEST_F(FeaturesMenuTest, KeysToggleAndTellWhatToRedraw) {
  using R = map::FeaturesRedraw;
  const auto with = [](void (*change)(map::FeatureFlags&)) { return flags_with(change); };
  const std::vector<MenuCase> cases = {
      {"no key", "", {}, R::nothing, {}},
      {"D", "D", {}, R::map_screen, with([](map::FeatureFlags& f) { f.dimmed = true; })},
      {"W", "W", {}, R::map_screen, with([](map::FeatureFlags& f) { f.water = false; })},
      {"R", "R", {}, R::map_screen, with([](map::FeatureFlags& f) { f.roads = false; })},
      {"B", "B", {}, R::map_screen, with([](map::FeatureFlags& f) { f.borders = false; })},
      {"C off", "C", {}, R::map_screen, with([](map::FeatureFlags& f) { f.calls = false; })},
      {"C on", "C", with([](map::FeatureFlags& f) { f.calls = false; }), R::stations, {}},
      {"H on", "H", with([](map::FeatureFlags& f) { f.heading = false; }), R::stations, {}},
      {"H off", "H", {}, R::map_screen, with([](map::FeatureFlags& f) { f.heading = false; })},
      {"L on", "L", with([](map::FeatureFlags& f) { f.labels = false; }), R::labels, {}},
      {"L off", "L", {}, R::map_screen, with([](map::FeatureFlags& f) { f.labels = false; })},
      {"A off keeps B, C and H",
       "A",
       {},
       R::map_screen,
       with([](map::FeatureFlags& f) {
         f.all = false;
         f.roads = f.water = f.labels = false;
       })},
      {"A on switches everything on, Dimmed off",
       "A",
       with([](map::FeatureFlags& f) {
         f.all = false;
         f.borders = f.calls = f.heading = f.labels = f.roads = f.water = false;
         f.dimmed = true;
       }),
       R::map_screen,
       {}},
      {"another key changes nothing", "Q", {}, R::map_screen, {}},
  };
  for (const MenuCase& c : cases) {
    station.view.features = c.before;
    if (!c.key.empty()) fake.keyboard.push_key(c.key);
    EXPECT_EQ(map::select_features(station), c.result) << c.name;
    EXPECT_TRUE(same_flags(station.view.features, c.after)) << c.name;
  }
}

TEST_F(FeaturesMenuTest, MenuTextAndTheRowsItClears) {
  std::string menu_row;
  // The menu is gone from row 25 by the time select_features returns, so it is captured meanwhile:
  // the queued shot runs this writer while the menu stands, and the D queued after it then ends
  // the menu.
  fake.keyboard.set_shot_writer([&](const std::string&) { menu_row = row(25); });
  fake.keyboard.push_shot("menu");
  fake.keyboard.push_key("D");
  // Text planted in row 1 from column 18, so that the blank check below proves the menu cleared
  // those columns and did not merely find them empty.
  console::print_at(station, 1, 18, "Displaying Just     Symbols");
  map::select_features(station);
  EXPECT_EQ(menu_row.substr(1, 73), "Select: All, Boarders, Calls, Dim, Heading/DF, Labels, Roads, Water, Tint");
  EXPECT_EQ(row(1).substr(17, 32), std::string(32, ' '));
  EXPECT_EQ(row(25), std::string(80, ' '));
}

// The second T must restore both text colours and the display's tint, so the two presses run on
// the same station, each with its own call because one call handles one key.
TEST_F(FeaturesMenuTest, TintSwapsTheTextColoursAndTheBackground) {
  fake.keyboard.push_key("T");
  map::select_features(station);
  EXPECT_TRUE(station.view.features.tint);
  EXPECT_EQ(fake.display.text_foreground(), 8);
  EXPECT_EQ(fake.display.text_background(), 15);
  EXPECT_TRUE(fake.display.tint());
  fake.keyboard.push_key("T");
  map::select_features(station);
  EXPECT_FALSE(station.view.features.tint);
  EXPECT_EQ(fake.display.text_foreground(), 15);
  EXPECT_EQ(fake.display.text_background(), 0);
  EXPECT_FALSE(fake.display.tint());
}

}  // namespace
}  // namespace loxe
