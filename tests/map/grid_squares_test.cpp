// Grid squares, range and bearing: the cursor readout and its position text, the locator of the
// cursor and the grid lines, the own report form, the CAP grid and the bearing and distance readout.
#include "map/grid_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"
#include "map_files.hpp"

namespace loxe {
namespace {

// Shared fixture for the tests that draw. They call view() first, then a map function, and then
// look for its result as screen text, as pixels of a colour, or in the station's own fields.
class GridSquaresTest : public testing::MapTest {
 protected:
  // The map screen for a view, with the projection a drawing would leave, and the cursor on the centre.
  void view(double latitude, double longitude, double range) {
    map::MapView& v = station.view;
    v.centre_latitude = latitude;
    v.centre_longitude = longitude;
    v.cursor_latitude = latitude;
    v.cursor_longitude = longitude;
    v.range = range;
    // Dividing by 57.296 turns degrees into radians. At 39.5 degrees the cosine is about 0.77, the
    // factor by which a degree of longitude is shorter there than one of latitude.
    v.projection.centre_cosine = std::cos(latitude / 57.296);
    map::update_projection(station);
    station.ui.current_screen = "MAP";
  }
  // Both helpers go through the station's current projection, so a pixel position is valid only
  // for the last view() and must be worked out again after another one.
  int x_of(double longitude) const { return map::to_pixel(map::longitude_to_x(station, longitude)); }
  int y_of(double latitude) const { return map::to_pixel(map::latitude_to_y(station, latitude)); }
  // Whether a colour crosses the text row band at pixel row y within a pixel of column x.
  bool colour_near(int colour, int x, int y) const { return colour_in_box(colour, x - 1, y, x + 1, y); }
};

// --- cursor readout ---

struct ReadoutCase {
  // Doubles as the test's name suffix and, through PrintTo, as what a failure prints in place of
  // the raw bytes of the struct.
  const char* name;
  double latitude;
  double longitude;  // west positive
  // Nineteen characters: a slash, eight for the latitude, a slash, nine for the longitude. Unused
  // minute digits stay as blanks, so the hemisphere letter keeps its column.
  const char* position_text;
  friend void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }
};

class CursorReadoutCases : public GridSquaresTest, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P(CursorReadoutCases, PositionTextAndRows) {
  const ReadoutCase& c = GetParam();
  view(39.5, 76.5, 64);
  // Only the cursor moves; the view stays on 39.5 N 76.5 W. Some cases lie far outside it, and
  // their text must be right all the same.
  station.view.cursor_latitude = c.latitude;
  station.view.cursor_longitude = c.longitude;
  map::cursor_readout(station);

  const std::string text = c.position_text;
  EXPECT_EQ(station.ui.position_text, text);
  // The screen rows are derived from the position text: "3930   N" is characters 1 to 8 and "07630
  // W" characters 10 to 18. The rows differ only by a blank between degrees and minutes.
  const std::string lat = text.substr(1, 8);
  const std::string lon = text.substr(10, 9);
  EXPECT_EQ(text_at(1, 1, 16), " Rng  64 Miles  ");
  EXPECT_EQ(text_at(2, 1, 15), " Lat  " + lat.substr(0, 2) + " " + lat.substr(2));
  EXPECT_EQ(text_at(3, 1, 15), " Lon " + lon.substr(0, 3) + " " + lon.substr(3));
  EXPECT_FALSE(station.ui.readout_pending);
}

// Minutes are cut to the field, not rounded: 35.256 gives 35.25 and 12.558 gives 12.55. Whole
// degrees show 00.00 rather than blanks. The last case has minutes so close to 60 that they would
// print as 60.00, so the degree must go up instead: 39.999999999 becomes 4000.00N.
INSTANTIATE_TEST_SUITE_P(
    Positions, CursorReadoutCases,
    ::testing::Values(ReadoutCase{"half_degrees_give_whole_minutes", 39.5, 76.5, "/3930   N/07630   W"},
                      ReadoutCase{"an_eighth_degree_gives_a_decimal", 39.125, 76, "/3907.5 N/07600.00W"},
                      ReadoutCase{"minute_digits_beyond_the_field_are_cut", 39 + 35.256 / 60, 76 + 0.5 / 60,
                                  "/3935.25N/07600.5 W"},
                      ReadoutCase{"hundredths_of_a_minute", 39 + 0.05 / 60, 76 + 5.25 / 60, "/3900.05N/07605.25W"},
                      ReadoutCase{"south_and_east", -(33 + 52.128 / 60), -(151 + 12.558 / 60), "/3352.12S/15112.55E"},
                      ReadoutCase{"just_south_of_the_equator_east_of_greenwich", -0.5, -0.25, "/0030   S/00015   E"},
                      ReadoutCase{"whole_southern_degrees_do_not_show_60_minutes", -39, -76, "/3900.00S/07600.00E"},
                      ReadoutCase{"minutes_that_print_as_60_carry_into_the_degree", 39.999999999, 76.999999999,
                                  "/4000.00N/07700.00W"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSquaresTest, ReadoutIsFramedAndTheCursorMarkMoves) {
  view(39.5, 76.5, 64);
  map::cursor_readout(station);
  const int x = x_of(76.5);
  const int y = y_of(39.5);
  // Four pixels right of the cursor's position lies on the mark, so this one pixel is enough to
  // tell whether the mark is drawn there.
  EXPECT_EQ(at(x + 4, y), 14);
  // The frame round rows 1-3 ends at pixel column 126 and pixel row 42.
  EXPECT_EQ(at(126, 20), 12);
  // Three text rows of 14 pixels end at pixel row 42, and sixteen columns of 8 pixels end just
  // beyond column 126.
  EXPECT_EQ(at(60, 42), 12);

  // Only the latitude changes and the view is not set up again, so x stays valid and the old
  // mark's pixel can be looked up after the move.
  station.view.cursor_latitude = 39.4;
  map::cursor_readout(station);
  EXPECT_EQ(at(x + 4, y), 0) << "the old mark is erased";
  EXPECT_EQ(at(x + 4, y_of(39.4)), 14);
}

TEST_F(GridSquaresTest, FastKeysLeaveTheRowsPendingButKeepThePositionText) {
  view(39.5, 76.5, 64);
  // A key at this very moment makes the readout see no time passed since the last key, which is
  // how it recognises fast typing.
  station.ui.last_key_time = station.now();
  map::cursor_readout(station);
  EXPECT_TRUE(station.ui.readout_pending);
  EXPECT_EQ(station.ui.position_text, "/3930   N/07630   W");
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(at(x_of(76.5) + 4, y_of(39.5)), 14) << "the mark follows every key";

  // The fake clock moves only when told to. After 0.2 seconds without a key the next call must
  // write the rows it had put off and clear the pending flag.
  fake.clock.advance(0.2);
  map::cursor_readout(station);
  EXPECT_FALSE(station.ui.readout_pending);
  EXPECT_EQ(text_at(2, 1, 15), " Lat  39 30   N");
}

TEST_F(GridSquaresTest, SmallRangesFitTheRangeColumns) {
  view(39.5, 76.5, 0.125);
  map::cursor_readout(station);
  // The range has four columns between "Rng" and " Miles": 64 is padded on the left, while .125
  // fills them all and fits only without a leading zero.
  EXPECT_EQ(text_at(1, 1, 16), " Rng.125 Miles  ");
}

// --- Maidenhead ---

struct LocatorCase {
  const char* name;
  double latitude;
  double longitude;  // west positive
  const char* locator;
  friend void PrintTo(const LocatorCase& c, std::ostream* os) { *os << c.name; }
};

// Needs no station or screen, since the locator is worked out from the two numbers alone.
class CursorLocatorCases : public ::testing::TestWithParam<LocatorCase> {};

TEST_P(CursorLocatorCases, SixCharacters) {
  EXPECT_EQ(map::maidenhead_locator(GetParam().latitude, GetParam().longitude), GetParam().locator);
}

// Example for 39.5 N 76.5 W: counted east from 180 W the longitude is 103.5, which is field 5 (F),
// square 1 with 1.5 degrees left, and 18 twelfths of a degree (s). Counted north from the south
// pole the latitude is 129.5, which is field 12 (M), square 9 and 12 twenty-fourths (m). Together
// they give FM19sm. A longitude of exactly 76 sits on a square's edge and belongs to the square
// that starts there.
INSTANTIATE_TEST_SUITE_P(Places, CursorLocatorCases,
                         ::testing::Values(LocatorCase{"maryland", 39.5, 76.5, "FM19sm"},
                                           LocatorCase{"exactly_76_west_starts_square_2", 39.5, 76, "FM29am"},
                                           LocatorCase{"greenwich", 51.4779, 0.0015, "IO91xl"},
                                           LocatorCase{"sydney_south_and_east", -33.8688, -151.2093, "QF56od"},
                                           LocatorCase{"south_west_corner_of_the_globe", -90, 180, "AA00aa"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSquaresTest, LocatorOfAnythingIsSixCharacters) {
  // No locator is right for such values, so only the length is checked: the callers put it in
  // fixed columns, which a longer or shorter text would shift.
  for (const double v : {1e300, -1e300, std::nan("")}) {
    EXPECT_EQ(map::maidenhead_locator(v, v).size(), 6u) << v;
  }
}

TEST_F(GridSquaresTest, GridSquaresWritesTheCursorLocator) {
  view(39.5, 76.5, 64);
  EXPECT_EQ(map::draw_grid_squares(station), "FM19sm");
  EXPECT_EQ(text_at(4, 1, 15), " Grid-SQ FM19sm");
  // The box now reaches down through text row 4, so its bottom edge is at pixel row 56. Its
  // colour, 10, differs from the 12 of the cursor readout's frame.
  EXPECT_EQ(at(126, 50), 10);
  EXPECT_EQ(at(60, 56), 10);
}

TEST_F(GridSquaresTest, SquaresBelowRange600FieldsFromIt) {
  // Between the latitude lines of both views.
  const int probe_row = 292;
  // 599 is the last whole range that still shows squares; 600 below is the first with fields only.
  view(39.5, 76.5, 599);
  map::draw_grid_squares(station);
  // Square lines every 2 degrees of longitude, every degree of latitude.
  EXPECT_TRUE(colour_near(1, x_of(78), probe_row));
  EXPECT_TRUE(colour_near(1, x_of(76), probe_row));
  // Latitude lines are looked for in pixel column 5, close to the left edge, with one row of slack
  // either way for rounding.
  EXPECT_TRUE(colour_in_box(1, 5, y_of(39) - 1, 5, y_of(39) + 1));
  // Squares are two degrees wide and start on even longitudes, so 77 W falls in the middle of one.
  EXPECT_FALSE(colour_near(1, x_of(77), probe_row));

  // Without this the square lines of the first view could still be on the screen and upset the
  // checks that none are drawn.
  fake.display.clear();
  view(39.5, 76.5, 600);
  map::draw_grid_squares(station);
  // Field lines every 20 degrees of longitude and 10 of latitude only.
  EXPECT_TRUE(colour_near(1, x_of(80), probe_row));
  EXPECT_TRUE(colour_in_box(1, 5, y_of(40) - 1, 5, y_of(40) + 1));
  // 78 W and 39 N are square edges but not field edges, so they tell the two kinds of grid apart.
  EXPECT_FALSE(colour_near(1, x_of(78), probe_row));
  EXPECT_FALSE(colour_in_box(1, 5, y_of(39) - 1, 5, y_of(39) + 1));
}

// --- own report form ---

TEST_F(GridSquaresTest, OwnReportFormFollowsGridSquareMode) {
  namespace pr = core::position_record;
  view(39.5, 76.5, 64);
  std::string& own = station.lists.p_list[0];
  // Counted from 1, the eight characters from column 18 are the time form "@231000/", the position
  // takes 26 to 43, the symbol 44, and the comment starts at 45. The steps below build on each
  // other, each working on the record the one before it left.
  own = text::fit("N0CALL    231000 @231000/3930.00N/07630.00W-000/000/QTH", pr::kWidth);
  station.lists.latest[0] = text::fit("N0CALL    231000 @231000/LOXE 5.03 on line.", 120);
  // Later than the 231000 in the records, so the last step can tell a freshly written time from
  // one that was merely left alone.
  station.time.time_stamp = "@231005";

  station.ui.grid_square_mode = true;
  map::set_own_report_form(station);
  EXPECT_EQ(text::field(own, 18, 8), "[FM19sm]");
  EXPECT_EQ(text::field(station.lists.latest[0], 18, 8), "[FM19sm]");
  EXPECT_EQ(text::trim_right(text::mid(own, 45)), "LOXE 5.03 on line.") << "the beacon text is the comment";
  EXPECT_EQ(text::field(own, 26, 18), "3930.00N/07630.00W") << "the position itself stays";

  // The new format changes only the opening character to "@"; the closing bracket stays.
  station.link.new_format = true;
  map::set_own_report_form(station);
  EXPECT_EQ(text::field(own, 18, 8), "@FM19sm]");

  // Going back to the time form adds a slash to the seven characters of the time stamp, which
  // fills the same eight columns as the locator did.
  station.ui.grid_square_mode = false;
  map::set_own_report_form(station);
  EXPECT_EQ(text::field(own, 18, 8), "@231005/");
  EXPECT_EQ(text::field(station.lists.latest[0], 18, 8), "@231005/");
  // The forms are swapped in place, so both records must come out at the length they went in with.
  EXPECT_EQ(own.size(), static_cast<std::size_t>(pr::kWidth));
  EXPECT_EQ(station.lists.latest[0].size(), 120u);
}

// --- CAP grid ---

class CapGridTest : public GridSquaresTest {
 protected:
  // Two charts of 4 by 3 cells: TST1 from 40N 77W, TST2 beside it to the east.
  void write_charts() {
    // After the name come the north edge, the west edge, the columns and the rows. Cells are a
    // quarter of a degree, so the first chart runs from 77 W to 76 W and from 40 N to 39.25 N. The
    // words after the numbers are not part of the data.
    fake.dir.write("CAPGRID.dat",
                   "ALBTST 40.00 77.00 04 03  first chart\r\n"
                   "TST2   40.00 76.00 04 03  the chart east of it\r\n");
  }
};

TEST_F(CapGridTest, ChartsAreOutlinedAndTheCursorChartNumbered) {
  write_charts();
  view(39.6, 76.6, 32);
  map::draw_cap_grid(station);

  // The outlines in yellow: the west edge and the north edge of the first chart, the edge it shares
  // with the second.
  EXPECT_TRUE(colour_near(14, x_of(77), y_of(39.6)));
  EXPECT_TRUE(colour_near(14, x_of(76), y_of(39.6)));
  EXPECT_TRUE(colour_in_box(14, x_of(76.8), y_of(40) - 1, x_of(76.8), y_of(40) + 1));
  // Cells are numbered from the north-west corner, west to east, then southward; the cursor's cell
  // (second row, second column) is number 6, written one row above its south-east corner.
  const auto label_at = [&](double latitude, double longitude) {
    // Converts a cell's south-east corner to a text position: 14 pixels to a row, 8 to a column,
    // and three columns back so that the number ends at the corner.
    const int r = static_cast<int>(std::lround(map::latitude_to_y(station, latitude) / 14.0)) - 1;
    const int c = static_cast<int>(std::lround(map::longitude_to_x(station, longitude) / 8.0)) - 3;
    return text_at(r, c, 3);
  };
  // The cursor at 39.6 N 76.6 W is 0.4 degrees from both chart edges, which is one whole cell and
  // a part. One full row of four plus the second column makes 6.
  EXPECT_EQ(label_at(39.5, 76.5), "  6");
  EXPECT_EQ(label_at(39.75, 76.75), "  1");
  EXPECT_EQ(label_at(39.25, 76), " 12");
}

TEST_F(CapGridTest, QuarterDegreeLinesSolidEighthsDottedOnlyCloseIn) {
  write_charts();
  // 64 pixel rows of a column between the latitude lines, chart edges and cell numbers of the view.
  const auto count_on_column = [&](int x, int top) {
    int n = 0;
    // Adds one for each pixel of colour 13. Since 64 is a multiple of 4, a line dotted every
    // fourth pixel gives exactly 16 wherever its pattern starts.
    for (int y = top; y < top + 64; ++y) n += at(x, y) == 13;
    return n;
  };
  view(39.6, 76.6, 16);
  map::draw_cap_grid(station);
  EXPECT_EQ(count_on_column(x_of(76.25), 166), 64) << "quarter degrees are solid";
  EXPECT_EQ(count_on_column(x_of(76.125), 166), 16) << "eighths are dotted, every fourth pixel";

  fake.display.clear();
  view(39.6, 76.6, 32);
  map::draw_cap_grid(station);
  EXPECT_EQ(count_on_column(x_of(76.25), 134), 64);
  EXPECT_EQ(count_on_column(x_of(76.125), 134), 0) << "eighths are not shown beyond 16 miles";
}

TEST_F(CapGridTest, WideViewsNameTheChartsWithoutLines) {
  write_charts();
  view(39.6, 76.6, 128);
  map::draw_cap_grid(station);
  EXPECT_EQ(pixels_of(13), 0);
  const int label_row = static_cast<int>(std::lround(map::latitude_to_y(station, 39.25) / 14.0)) - 1;
  // Six columns back from the chart's south-east corner, because the name has six characters and
  // ends there.
  const int label_column = static_cast<int>(std::lround(map::longitude_to_x(station, 76) / 8.0)) - 6;
  EXPECT_EQ(text_at(label_row, label_column, 6), "ALBTST");
}

TEST_F(CapGridTest, OffTheMapScreenOnlyTheLinesAreDrawn) {
  write_charts();
  view(39.6, 76.6, 32);
  station.ui.current_screen = "POSITS";
  map::draw_cap_grid(station);
  // Colour 13 is the cell lines and 14 the chart outlines, so the second check shows that the
  // outlines are left out on other screens.
  EXPECT_GT(pixels_of(13), 0);
  EXPECT_EQ(pixels_of(14), 0);
}

TEST_F(CapGridTest, MissingFileDrawsNoChartsAndIsTriedAgain) {
  view(39.6, 76.6, 32);
  map::draw_cap_grid(station);
  EXPECT_EQ(pixels_of(14), 0);
  bool noticed = false;
  // Searches all 25 text rows, so the test does not depend on where the notice appears.
  for (int r = 1; r <= 25; ++r) noticed = noticed || row(r).find("CAPGRID.dat-NotFound") != std::string::npos;
  EXPECT_TRUE(noticed);
  write_charts();
  // The same station draws again, so a failed load must not be remembered as a loaded, empty
  // table.
  map::draw_cap_grid(station);
  EXPECT_GT(pixels_of(14), 0);
}

TEST_F(CapGridTest, BundledTableHas37ChartsInsideTheirRecords) {
  std::ifstream file(std::string(LOXE_SOURCE_DIR) + "/data/station/CAPGRID.dat", std::ios::binary);
  // Stops the test here if the file cannot be opened; going on would blame the reader for an empty
  // table.
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  fake.dir.write("CAPGRID.dat", text.str());
  map::load_cap_grid(station);
  EXPECT_EQ(text::left(station.view.cap_grid[0], 3), "ALB");
  for (int i = 0; i < map::kCapGridRecords; ++i) {
    const std::string& record = station.view.cap_grid[static_cast<std::size_t>(i)];
    const map::CapChart chart = map::cap_chart(record);
    EXPECT_EQ(record.size(), 24u) << i;
    EXPECT_GT(chart.columns, 0) << record;
    EXPECT_GT(chart.rows, 0) << record;
    // Wide limits on purpose: they do not check single charts, but a record whose columns were
    // read one place off would hardly stay within them.
    EXPECT_GT(chart.north, 20) << record;
    EXPECT_LT(chart.north, 50) << record;
    EXPECT_GT(chart.west, 60) << record;
    EXPECT_LT(chart.west, 130) << record;
  }
}

// --- range and bearing ---

struct RangeBearingCase {
  const char* name;
  double latitude;
  double longitude;  // west positive; from the centre 40 N 75 W
  // Passed in directly, so the cases with a cosine of 1 have equal scales north and west, and
  // their expected values can be worked out by hand.
  double centre_cosine;
  int bearing;
  int distance;
  friend void PrintTo(const RangeBearingCase& c, std::ostream* os) { *os << c.name; }
};

class RangeBearingCases : public ::testing::TestWithParam<RangeBearingCase> {};

TEST_P(RangeBearingCases, FromTheCentre) {
  const RangeBearingCase& c = GetParam();
  const map::RangeBearing rb = map::range_and_bearing(40, 75, c.latitude, c.longitude, c.centre_cosine);
  EXPECT_EQ(rb.bearing_degrees, c.bearing);
  EXPECT_EQ(rb.distance_miles, c.distance);
}

// A degree counts as about 73 miles. One degree north and one west give 73 times the square root
// of 2, about 103. Two degrees west with a cosine of 0.5 shrink to one, so 73 again.
INSTANTIATE_TEST_SUITE_P(Points, RangeBearingCases,
                         ::testing::Values(RangeBearingCase{"same_place", 40, 75, 1, 0, 0},
                                           RangeBearingCase{"one_degree_north", 41, 75, 0.77, 0, 73},
                                           RangeBearingCase{"one_degree_south", 39, 75, 0.77, 180, 73},
                                           RangeBearingCase{"west_is_270", 40, 76, 1, 270, 73},
                                           RangeBearingCase{"east_is_090", 40, 74, 1, 90, 73},
                                           RangeBearingCase{"north_west", 41, 76, 1, 315, 103},
                                           RangeBearingCase{"longitudes_shrink_with_the_cosine", 40, 77, 0.5, 270, 73},
                                           RangeBearingCase{"far_east_and_south", 30, 65, 1, 135, 1032},
                                           RangeBearingCase{"just_east_of_north_wraps_to_359", 42, 74.999999, 1, 359,
                                                            146}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSquaresTest, RangeRingsKeepTheirSizeAndTheReadoutShowsBearingAndDistance) {
  for (const double range : {16.0, 256.0}) {
    fake.display.clear();
    view(40, 75, range);
    // Puts the cursor due north, half a mile beyond the range. The half must not show: 16.5 miles
    // reads as 16 and 256.5 as 256.
    station.view.cursor_latitude = 40 + (range + 0.5) / 73;
    map::show_range_bearing(station);
    // The same two columns on the screen's middle row are probed for both ranges: the rings keep
    // their pixel size, and only the miles they stand for change.
    EXPECT_TRUE(colour_in_box(7, 514, 175, 518, 175)) << range;
    EXPECT_TRUE(colour_in_box(7, 416, 175, 420, 175)) << range;
    const std::string readout = " B/R 000" + text::print_number(range) + "mi";
    EXPECT_EQ(text_at(4, 1, static_cast<int>(readout.size())), readout);
    // The grid locator uses text row 4 too; there this frame pixel has colour 10, here 9.
    EXPECT_EQ(at(126, 50), 9);
  }
}

}  // namespace
}  // namespace loxe
