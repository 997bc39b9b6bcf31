// Station plotting: decoding records, the colour rules in their order, report ages across a month end,
// dead reckoning with its cap, course and DF bearing lines, the display selection, callsign placement,
// the selection banner and the list of one symbol type.
#include "map/plotting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/projection.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

namespace layout = core::position_record;

// The map centre (39.5 N, 76.5 W) lands on pixel (320, 175).
constexpr const char* kCentreLatitude = "3930.00N";
// Degrees and minutes run together: 07630.00W is 76 + 30 / 60 = 76.5. West longitudes decode as
// positive numbers.
constexpr const char* kCentreLongitude = "07630.00W";

// Left at its defaults, a spec is a station at the map centre heard and stamped at 10:00 on day
// 23, the fixture's clock, so its age is 0. Designated initialisers must name the fields in the
// order declared here.
struct RecordSpec {
  std::string callsign = "W1AW";
  std::string received = "231000";
  char kind = '@';
  std::string stamp = "231000";
  std::string latitude = kCentreLatitude;
  std::string longitude = kCentreLongitude;
  char symbol = '[';
  std::string tail;  // from column 45: course/speed, DF values, comment
};

// Starting from a blank record of full width keeps the columns right when a field is short or
// empty: what is not set stays blank.
std::string make_record(const RecordSpec& s) {
  std::string r = text::blank_record(layout::kWidth);
  core::set_field(r, layout::kCallsign, s.callsign);
  core::set_field(r, layout::kReceiveTime, s.received);
  core::set_field(r, layout::kReportKind, std::string(1, s.kind));
  core::set_field(r, layout::kTimeStamp, s.stamp);
  core::set_field(r, layout::kStampSeparator, "/");
  core::set_field(r, layout::kLatitude, s.latitude);
  core::set_field(r, layout::kSymbolTable, "/");
  core::set_field(r, layout::kLongitude, s.longitude);
  core::set_field(r, layout::kSymbol, std::string(1, s.symbol));
  core::set_field(r, layout::kWholeComment, s.tail);
  return r;
}

// Each test gets a fresh station with its clock and projection set. The usual order is to change
// settings, call load to fill station.plotted from the P-list, then plot and probe pixels of the
// fake display.
class PlottingTest : public testing::StationTest {
 protected:
  PlottingTest() {
    // Day 23, 10:00 on the station's clock.
    station.time.day = 23;
    station.time.hour = 10;
    station.time.minute = 0;
    // Plotting works from the stored projection, so it has to be worked out before the first load
    // or plot.
    map::update_projection(station);
  }

  // Puts the record at P-list entry `index` and loads it.
  void load(const RecordSpec& spec, int index = 1) {
    station.lists.p_list[static_cast<std::size_t>(index)] = make_record(spec);
    // The count is raised to take in the entry but is not lowered by a later load at a smaller
    // index. Entry 0, the own station, does not raise it.
    station.lists.p_count = std::max(station.lists.p_count, index);
    map::load_station(station, index);
  }
  // Changing the range alone would leave the old scale in the projection. At range 64 a degree of
  // latitude is 10000 / 64 = 156.25 rows.
  void set_range(double range) {
    station.view.range = range;
    map::update_projection(station);
  }
  // Colour 0 is the background, so a pixel of another value counts as drawn, whether it belongs to
  // a symbol, a line or text.
  int lit_count() const {
    int n = 0;
    for (const auto value : fake.display.pixels()) n += value != 0;
    return n;
  }
  // Looks within one text row at a time, so words that run over a row's end are not found.
  bool screen_shows(const std::string& text) const {
    for (int r = 1; r <= 25; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  const map::PlottedStation& plotted() const { return station.plotted; }
};

// --- decoding ---

struct DecodeCase {
  // The comment column is 53 when course and speed were taken from the record and 45 when the
  // whole tail is comment. PrintTo makes a failure show the case's name instead of its raw bytes.
  const char* name;
  std::string tail;
  double course, speed;
  std::string course_text, speed_text;
  int comment_column;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeCases : public PlottingTest, public ::testing::WithParamInterface<DecodeCase> {};

// Course sits in columns 45 to 47 and speed in 49 to 51, so 090/010/Hello gives 90, 10 and a
// comment from column 53. The numbers and their three-digit texts are checked apart, because
// unreadable fields must read as 000 in both.
TEST_P(DecodeCases, CourseSpeedAndCommentStart) {
  const DecodeCase& c = GetParam();
  load({.tail = c.tail});
  EXPECT_EQ(plotted().callsign, "W1AW     ");
  EXPECT_DOUBLE_EQ(plotted().latitude, 39.5);
  EXPECT_DOUBLE_EQ(plotted().longitude, 76.5);
  EXPECT_DOUBLE_EQ(plotted().course, c.course);
  EXPECT_DOUBLE_EQ(plotted().speed, c.speed);
  EXPECT_EQ(plotted().course_text, c.course_text);
  EXPECT_EQ(plotted().speed_text, c.speed_text);
  EXPECT_EQ(plotted().comment_column, c.comment_column);
  // The comment runs to the end of the record, so it carries the blanks that pad the record out.
  EXPECT_EQ(plotted().comment, text::mid(station.lists.p_list[1], c.comment_column));
}

// Column 52 is skipped whatever it holds: 220/004g005t077 has its g there and its comment starts
// at 005. Percent signs still count as a course field worth 0, whereas letters turn the whole tail
// into comment.
INSTANTIATE_TEST_SUITE_P(
    Records, DecodeCases,
    ::testing::Values(DecodeCase{"moving", "090/010/Hello", 90, 10, "090", "010", 53},
                      DecodeCase{"standing_with_zero_course", "000/000 parked", 0, 0, "000", "000", 53},
                      DecodeCase{"comment_only", "Hello world", 0, 0, "000", "000", 45},
                      DecodeCase{"weather_wind", "220/004g005t077", 220, 4, "220", "004", 53},
                      DecodeCase{"percent_counts_as_zero", "%%%/004", 0, 4, "000", "004", 53},
                      DecodeCase{"course_999", "999/999", 999, 999, "999", "999", 53},
                      DecodeCase{"letters_in_the_fields", "abc/def", 0, 0, "000", "000", 45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlottingTest, LoadTakesTheMarkAndTheDfTexts) {
  // Loading copies the mark from the flag with the same index, so the flag is set before the load.
  station.lists.mark_flags[2] = true;
  load({.symbol = '\\', .tail = "000/000/270/105 DF"}, 2);
  EXPECT_TRUE(plotted().mark);
  EXPECT_EQ(plotted().index, 2);
  // The DF texts follow course and speed: bearing in columns 53 to 55, quality in 57 to 59.
  EXPECT_EQ(plotted().df_bearing_text, "270");
  EXPECT_EQ(plotted().df_quality_text, "105");
  EXPECT_EQ(plotted().report_stamp, "@231000");
  EXPECT_EQ(plotted().receive_stamp, "@231000");
}

// An index of -1 stands for no entry. It leaves the position at 0, 0, which plot_station takes as
// nothing to draw.
TEST_F(PlottingTest, LoadWithoutAnEntryHasNoPosition) {
  map::load_station(station, -1);
  EXPECT_EQ(plotted().latitude, 0);
  EXPECT_EQ(plotted().longitude, 0);
  map::plot_station(station);
  EXPECT_EQ(lit_count(), 0);
}

// A record cut short decodes as the whole record with blanks in place of what was cut: every field
// of it, cut at every length, and a WIDE digipeater, a stamp and a comment among them.
TEST_F(PlottingTest, AShortRecordDecodesAsIfPaddedWithBlanks) {
  const std::string whole = make_record({.kind = '!', .stamp = "230915", .symbol = '>', .tail = "wide/045 a comment of some length"});
  // Both ends count: length 0 is an empty record and the last length is the whole one, whose
  // result the checks after the loop use.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    std::string padded = whole.substr(0, length);
    padded.resize(whole.size(), ' ');
    station.plotted.record = padded;
    // decode_station works on the record already in station.plotted, so cut records can be tried
    // without going through the P-list.
    map::decode_station(station);
    // A copy is needed because the second decode overwrites the same station.plotted.
    const map::PlottedStation expected = station.plotted;
    station.plotted.record = whole.substr(0, length);
    map::decode_station(station);
    const map::PlottedStation& got = plotted();
    EXPECT_EQ(got.callsign, expected.callsign);
    EXPECT_EQ(got.report_kind, expected.report_kind);
    EXPECT_EQ(got.receive_stamp, expected.receive_stamp);
    EXPECT_EQ(got.report_stamp, expected.report_stamp);
    EXPECT_EQ(got.symbol, expected.symbol);
    EXPECT_EQ(got.latitude, expected.latitude);
    EXPECT_EQ(got.longitude, expected.longitude);
    EXPECT_EQ(got.course, expected.course);
    EXPECT_EQ(got.speed, expected.speed);
    EXPECT_EQ(got.course_text, expected.course_text);
    EXPECT_EQ(got.speed_text, expected.speed_text);
    EXPECT_EQ(got.comment_column, expected.comment_column);
    // Trailing blanks are trimmed on both sides because the padded record's comment keeps its
    // filling while the cut one just ends.
    EXPECT_EQ(text::trim_right(got.comment), text::trim_right(expected.comment));
    EXPECT_EQ(got.colour, expected.colour);
    EXPECT_EQ(got.age, expected.age);
  }
  // The whole record: a WIDE digipeater in green, its own stamp 45 minutes old.
  EXPECT_EQ(plotted().colour, 10);
  // 10:00 less the stamp's 09:15 is 0.75 hours. The receive time is 10:00 and would have given 0,
  // so this also shows that a readable stamp comes before it.
  EXPECT_DOUBLE_EQ(plotted().age, 0.75);
  EXPECT_EQ(plotted().symbol, '>');
}

// --- colours ---

struct ColourCase {
  // The shown symbol is given apart from the sent one because a killed object is loaded with a
  // blank in its place.
  const char* name;
  char kind;
  char symbol;
  std::string received;
  std::string tail;
  bool new_format;
  int colour;
  char shown_symbol;
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class ColourCases : public PlottingTest, public ::testing::WithParamInterface<ColourCase> {};

// The colour is settled while loading, so the link format has to be set first. The report kind
// must come through as sent even where the symbol is blanked.
TEST_P(ColourCases, RulesInTheirOrder) {
  const ColourCase& c = GetParam();
  station.link.new_format = c.new_format;
  load({.received = c.received, .kind = c.kind, .symbol = c.symbol, .tail = c.tail});
  EXPECT_EQ(plotted().colour, c.colour);
  EXPECT_EQ(plotted().symbol, c.shown_symbol);
  EXPECT_EQ(plotted().report_kind, c.kind);
}

// Where two rules meet, the case shows which wins: a weather symbol on a live object is 9, not 13,
// and a stale WIDE digipeater is 7, not 10. Staleness goes by the receive time, as the stamps here
// stay at 10:00. 08:00 is exactly two hours ago and still fresh, 07:00 is grey, and an uplink
// keeps its 14 at that age.
INSTANTIATE_TEST_SUITE_P(
    Rules, ColourCases,
    ::testing::Values(
        ColourCase{"plain_position_white", '!', '>', "231000", "", false, 15, '>'},
        ColourCase{"timestamped_white", '@', '>', "231000", "", false, 15, '>'},
        ColourCase{"zulu_timestamped_white", 'z', '>', "231000", "", false, 15, '>'},
        ColourCase{"timed_report_stays_light_red", '/', '>', "231000", "", false, 12, '>'},
        ColourCase{"hash_report_stays_light_red", '#', '>', "231000", "", false, 12, '>'},
        ColourCase{"live_object_magenta", '*', '>', "231000", "", false, 13, '>'},
        ColourCase{"grid_square_white_in_old_format", '[', '?', "231000", "", false, 15, '?'},
        ColourCase{"grid_square_grey_in_new_format", '[', '?', "231000", "", true, 7, '?'},
        ColourCase{"killed_own_object_brown", '_', '>', "231000", "", false, 6, '>'},
        ColourCase{"weather_symbol_light_blue", '!', '_', "231000", "", false, 9, '_'},
        ColourCase{"weather_symbol_beats_object_kind", '*', '_', "231000", "", false, 9, '_'},
        ColourCase{"killed_object_keeps_colour_loses_symbol", '-', '>', "231000", "", false, 12, ' '},
        ColourCase{"wide_digipeater_green_any_case", '!', '#', "231000", "wide1-1", false, 10, '#'},
        ColourCase{"received_exactly_two_hours_ago_fresh", '!', '>', "230800", "", false, 15, '>'},
        ColourCase{"received_three_hours_ago_grey", '!', '>', "230700", "", false, 7, '>'},
        ColourCase{"stale_wide_digipeater_grey", '!', '#', "230700", "WIDE", false, 7, '#'},
        ColourCase{"stale_uplink_stays_yellow", '+', '>', "230700", "", false, 14, '>'}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ages ---

struct AgeCase {
  // Day, hour and minute are the station's local clock; the age is in hours, with minutes as
  // fractions.
  const char* name;
  int day, hour, minute;
  std::string stamp;
  double age;
  friend void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }
};

class AgeCases : public PlottingTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AgeCases, HoursSinceTheStamp) {
  const AgeCase& c = GetParam();
  station.time.day = c.day;
  station.time.hour = c.hour;
  station.time.minute = c.minute;
  // Five hours behind UTC, so 10:00 local is 15:00 UTC. This makes z231500 an age of 0, while
  // stamps marked @ are compared with the local clock.
  station.settings.utc_offset_hours = -5;
  EXPECT_NEAR(map::report_age(station, c.stamp), c.age, 1e-9);
}

// Stamps carry a day but no month. On day 1 at 01:00, 23:00 on day 31 is two hours back. A stamp
// three minutes ahead counts as 0.05, but one five hours ahead is taken for last month's and
// capped at 48. @200000 is 82 hours old and is capped too. Unreadable digits give day 0 at 00:00,
// hence 24.5 hours at 00:30 on day 1.
INSTANTIATE_TEST_SUITE_P(
    Stamps, AgeCases,
    ::testing::Values(AgeCase{"now", 23, 10, 0, "@231000", 0}, AgeCase{"an_hour_and_a_half", 23, 10, 30, "@230900", 1.5},
                      AgeCase{"across_the_month_end", 1, 1, 0, "@312300", 2},
                      AgeCase{"zulu_stamp_taken_as_utc", 23, 10, 0, "z231500", 0},
                      AgeCase{"capital_zulu_too", 23, 10, 0, "Z231400", 1},
                      AgeCase{"a_little_ahead_counts_forward", 23, 10, 0, "@231003", 0.05},
                      AgeCase{"far_ahead_is_last_month_capped", 23, 10, 0, "@231500", 48},
                      AgeCase{"capped_at_48", 23, 10, 0, "@200000", 48},
                      AgeCase{"no_stamp_reads_day_0", 1, 0, 30, "@******", 24.5},
                      AgeCase{"junk_reads_day_0", 1, 0, 30, "@ab%%x?", 24.5}),
    [](const auto& info) { return std::string(info.param.name); });

// --- dead reckoning ---

struct OffsetCase {
  // Distance and range are in nautical miles, the result in degrees. Its longitude is positive to
  // the east, the reverse of decoded positions, where west is positive.
  const char* name;
  double course, distance, range, centre_cosine;
  double latitude, longitude;
  friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }
};

class OffsetCases : public PlottingTest, public ::testing::WithParamInterface<OffsetCase> {};

// The cosine is written straight into the projection, without update_projection, so that a case
// can choose it apart from the centre latitude.
TEST_P(OffsetCases, DegreesMovedCappedAtFourRanges) {
  const OffsetCase& c = GetParam();
  station.view.range = c.range;
  station.view.projection.centre_cosine = c.centre_cosine;
  const map::Degrees moved = map::dead_reckoning_offset(station, c.course, c.distance);
  EXPECT_NEAR(moved.latitude, c.latitude, 1e-3);
  EXPECT_NEAR(moved.longitude, c.longitude, 1e-3);
}

// A mile is 1 / 60 degree of latitude, and the cap is four ranges: 300 miles at range 64 become
// 256, and 10 miles at 0.125 become 0.5. East and west are also divided by the cosine, so 20 miles
// at 0.5 are 20 / 30 degree.
INSTANTIATE_TEST_SUITE_P(
    Moves, OffsetCases,
    ::testing::Values(OffsetCase{"east_10_miles", 90, 10, 64, 1, 0, 10.0 / 60},
                      OffsetCase{"north_capped_at_256", 0, 300, 64, 1, 256.0 / 60, 0},
                      OffsetCase{"south_under_the_cap", 180, 100, 64, 1, -100.0 / 60, 0},
                      OffsetCase{"west_at_half_cosine", 270, 20, 64, 0.5, 0, -20.0 / 30},
                      OffsetCase{"cap_at_the_smallest_range", 90, 10, 0.125, 1, 0, 0.5 / 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlottingTest, MovingStationDrawnWhereItShouldBeNow) {
  // With callsigns off, no text can light the pixels probed below.
  station.view.features.calls = false;
  // Course 90, speed 10, reported an hour ago: 10 nautical miles east.
  load({.stamp = "230900", .tail = "090/010"});
  map::plot_station(station);
  // Miles become degrees, then rows, then columns: 10 / 60 degree times the rows in a degree times
  // the factor that turns them into x pixels.
  const double east = 10.0 / 60 * station.view.projection.degree_scale * station.view.projection.longitude_factor;
  EXPECT_NEAR(plotted().x, 320 + east, 1e-6);
  EXPECT_NEAR(plotted().y, 175, 1e-6);
  EXPECT_EQ(plotted().colour, 11);
  EXPECT_EQ(fake.display.pixel(320, 173), 15) << "white ring at the reported place";
  EXPECT_EQ(fake.display.pixel(340, 175), 7) << "grey line between";
  EXPECT_EQ(fake.display.pixel(359, 178), 11) << "light cyan symbol";
  // The white course line, ln(12) x 9 pixels on from the symbol.
  EXPECT_NEAR(plotted().x2, plotted().x + std::log(12.0) * 9, 1e-6);
  EXPECT_EQ(fake.display.pixel(370, 175), 15);
  EXPECT_EQ(fake.display.pixel(381, 175), 0);
}

TEST_F(PlottingTest, ReportWithoutATimeStampIsReckonedFromItsReceiveTime) {
  // Heard an hour ago, course 90 at 10 knots: 10 miles on, not the 48 hours of a stamp read as day 0.
  load({.received = "230900", .kind = '!', .stamp = "******", .symbol = '>', .tail = "090/010"});
  EXPECT_NEAR(plotted().age, 1, 1e-9);
  map::plot_station(station);
  const map::Projection& p = station.view.projection;
  EXPECT_NEAR(plotted().x, 320 + 10.0 / 60 * p.degree_scale * p.longitude_factor, 1e-6);
}

// The miles are those expected on the screen, after the cap, not speed times age.
struct ReckonCase {
  const char* name;
  bool dead_reckoning;
  char symbol;
  std::string stamp;
  std::string tail;
  double range;
  double miles_east;  // of the plotted point from the reported one
  int colour;
  friend void PrintTo(const ReckonCase& c, std::ostream* os) { *os << c.name; }
};

class ReckonCases : public PlottingTest, public ::testing::WithParamInterface<ReckonCase> {};

// The course is due east or zero in these cases, so y has to stay at 175 and x alone tells how far
// the point moved. The range is set before plotting because both the scale and the cap depend on
// it.
TEST_P(ReckonCases, PlottedPoint) {
  const ReckonCase& c = GetParam();
  station.settings.dead_reckoning = c.dead_reckoning;
  set_range(c.range);
  load({.stamp = c.stamp, .symbol = c.symbol, .tail = c.tail});
  map::plot_station(station);
  const map::Projection& p = station.view.projection;
  EXPECT_NEAR(plotted().x, 320 + c.miles_east / 60 * p.degree_scale * p.longitude_factor, 1e-6);
  EXPECT_NEAR(plotted().y, 175, 1e-6);
  EXPECT_EQ(plotted().colour, c.colour);
}

// From 04:00 on day 22 to 10:00 on day 23 is 30 hours, or 300 miles at 10 knots: capped at 4 x 64
// = 256, and at 4 x 16 = 64 for the smaller range. Light cyan, 11, marks a point that was moved;
// the rest keep their own colour. A course of 000 counts as no course, so a speed of 10 does not
// move the station.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReckonCases,
    ::testing::Values(ReckonCase{"one_hour_at_10_knots", true, '>', "230900", "090/010", 64, 10, 11},
                      ReckonCase{"thirty_hours_capped_at_4_ranges", true, '>', "220400", "090/010", 64, 256, 11},
                      ReckonCase{"cap_follows_the_range", true, '>', "220400", "090/010", 16, 64, 11},
                      ReckonCase{"switched_off", false, '>', "230900", "090/010", 64, 0, 15},
                      ReckonCase{"weather_station_never_moves", true, '_', "230900", "090/010", 64, 0, 9},
                      ReckonCase{"standing_still", true, '>', "230900", "090/000", 64, 0, 15},
                      ReckonCase{"course_zero", true, '>', "230900", "000/010", 64, 0, 15}),
    [](const auto& info) { return std::string(info.param.name); });

// The report is an hour old with course and speed, which would move another symbol 10 miles. Here
// the point stays on the centre and keeps colour 9, yet the white course line is still drawn from
// it.
TEST_F(PlottingTest, WeatherStationKeepsItsPlaceAndGetsItsCourseLine) {
  station.view.features.calls = false;
  load({.stamp = "230900", .symbol = '_', .tail = "090/010g015"});
  map::plot_station(station);
  EXPECT_EQ(plotted().x, 320);
  EXPECT_EQ(plotted().colour, 9);
  EXPECT_EQ(fake.display.pixel(320, 172), 9);
  EXPECT_EQ(fake.display.pixel(335, 175), 15) << "course line";
}

// The stamp equals the clock, so no reckoning shifts the station and the probe is beside the
// symbol. With the heading feature off the end point falls back to the station's own point.
TEST_F(PlottingTest, CourseLineNeedsHeading) {
  station.view.features.heading = false;
  station.view.features.calls = false;
  load({.tail = "090/010"});
  map::plot_station(station);
  EXPECT_EQ(fake.display.pixel(335, 175), 0);
  EXPECT_EQ(plotted().x2, plotted().x);
  EXPECT_EQ(plotted().y2, plotted().y);
}

TEST_F(PlottingTest, KilledObjectGetsNoCourseLine) {
  station.view.features.calls = false;
  station.settings.dead_reckoning = false;
  load({.kind = '-', .tail = "090/010"});
  map::plot_station(station);
  // The blanked symbol leaves just the single pixel of the station's point, so a course line or a
  // ring would raise this count.
  EXPECT_EQ(lit_count(), 1);
  EXPECT_EQ(fake.display.pixel(320, 175), 12);
  EXPECT_GT(plotted().x2, plotted().x) << "the end point is still computed";
}

// --- DF bearing lines ---

struct BearingCase {
  // Several qualities are plotted on one station so that a case can depend on the pattern an
  // earlier plot left. The pattern is the expected df_pattern after the last one.
  const char* name;
  std::vector<std::string> qualities;  // plotted in order; the last one is probed
  std::string bearing;
  bool heading;
  std::uint16_t pattern;  // 0: no line
  friend void PrintTo(const BearingCase& c, std::ostream* os) { *os << c.name; }
};

class BearingCases : public PlottingTest, public ::testing::WithParamInterface<BearingCase> {};

TEST_P(BearingCases, YellowLineWithThePatternOfTheQuality) {
  const BearingCase& c = GetParam();
  station.view.features.calls = false;
  station.view.features.heading = c.heading;
  for (const std::string& quality : c.qualities) {
    // The DF fields follow a course and speed of zero, so a course or speed found after plotting
    // must have come from the bearing and quality.
    load({.symbol = '\\', .tail = "000/000/" + c.bearing + "/" + quality});
    map::plot_station(station);
  }
  // The line runs east from the symbol point; pixel k of it follows bit 15 - k mod 16.
  for (int k = 8; k < 48; ++k) {
    const bool on = ((c.pattern >> (15 - k % 16)) & 1U) != 0;
    EXPECT_EQ(fake.display.pixel(320 + k, 175), on ? 14 : 0) << "pixel " << k << " of the line";
  }
  EXPECT_EQ(plotted().df_pattern, c.pattern);
  // Plotting puts the bearing and the full quality, hundreds included, in place of course and
  // speed, even in the cases that draw no line.
  EXPECT_DOUBLE_EQ(plotted().course, text::val(c.bearing));
  EXPECT_DOUBLE_EQ(plotted().speed, text::val(c.qualities.back()));
}

// Without its hundreds, a quality of n from 0 to 8 sets the lowest 2n bits: 103 gives six bits,
// 63, and 108 gives all sixteen. 150 leaves 50, which is above 8, so the pattern of the previous
// plot stays: 63 after a 103, or 0 at the start. The cases that draw no line leave the pattern
// untouched at 0.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BearingCases,
    ::testing::Values(BearingCase{"quality_8_solid", {"108"}, "090", true, 0xFFFF},
                      BearingCase{"quality_3_six_bits", {"103"}, "090", true, 63},
                      BearingCase{"quality_1_two_bits", {"101"}, "090", true, 3},
                      BearingCase{"quality_7_fourteen_bits", {"107"}, "090", true, 0x3FFF},
                      BearingCase{"quality_0_no_bits", {"100"}, "090", true, 0},
                      BearingCase{"hundreds_do_not_count", {"208"}, "090", true, 0xFFFF},
                      BearingCase{"above_8_reuses_the_last_pattern", {"103", "150"}, "090", true, 63},
                      BearingCase{"above_8_before_any_pattern", {"150"}, "090", true, 0},
                      BearingCase{"bearing_0_draws_none", {"108"}, "000", true, 0},
                      BearingCase{"quality_below_1_draws_none", {"000"}, "090", true, 0},
                      BearingCase{"heading_off_draws_none", {"108"}, "090", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the length twice: at range 8 the line runs off the bottom edge and must still reach the
// last row, and at range 64 its far end is on the page and can be measured.
TEST_F(PlottingTest, BearingLineIsFourRangesLong) {
  station.view.features.calls = false;
  set_range(8);
  // Bearing 180 at range 8: 32 nautical miles south, 32 / 60 x 1250 = 666.7 rows, off the page.
  load({.symbol = '\\', .tail = "000/000/180/108"});
  map::plot_station(station);
  EXPECT_EQ(fake.display.pixel(320, 349), 14);
  // At range 64 the line is 256 miles, 667 rows: from a station 400 rows above the page it ends on it.
  station.view.centre_latitude = 39.5 - 575.0 / (10000.0 / 64);
  set_range(64);
  fake.display.clear();
  map::plot_station(station);
  ASSERT_NEAR(map::latitude_to_y(station, 39.5), -400, 1e-6);
  const double end_y = map::latitude_to_y(station, 39.5 - 256.0 / 60);
  // The end is at -400 + 666.7 = 266.7, rounded to 267. Row 266 must be lit and row 269 dark,
  // which leaves a little room for rounding at the tip.
  EXPECT_EQ(fake.display.pixel(320, static_cast<int>(std::lround(end_y)) - 1), 14);
  EXPECT_EQ(fake.display.pixel(320, static_cast<int>(std::lround(end_y)) + 2), 0);
}

// --- selection ---

struct SelectionCase {
  // Received is varied because the L selection goes by how long ago the station was heard.
  const char* name;
  bool show_all;
  bool mark;
  std::string selection;
  std::string last_key;
  std::string received;
  bool drawn;
  friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

class SelectionCases : public PlottingTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionCases, WhoIsDrawn) {
  const SelectionCase& c = GetParam();
  station.settings.show_all = c.show_all;
  station.lists.mark_flags[1] = c.mark;
  // The selection sits in station.plotted beside the decoded fields, and loading a record must
  // leave it alone, as the load comes after this line.
  station.plotted.symbol_selection = c.selection;
  station.ui.last_command_key = c.last_key;
  load({.received = c.received, .symbol = '>', .tail = ""});
  map::plot_station(station);
  EXPECT_EQ(fake.display.pixel(320, 175) != 0, c.drawn);
}

// With show_all off, a station is drawn if it is marked, if its symbol is the one selected, if the
// last key was *, or under L if heard lately. At 10:00, a receive time of 05:00 is five hours back
// and too old for L.
INSTANTIATE_TEST_SUITE_P(
    Display, SelectionCases,
    ::testing::Values(SelectionCase{"show_all", true, false, "", "", "231000", true},
                      SelectionCase{"nothing_selected", false, false, "", "", "231000", false},
                      SelectionCase{"marked", false, true, "", "", "231000", true},
                      SelectionCase{"its_symbol_selected", false, false, ">", "", "231000", true},
                      SelectionCase{"another_symbol_selected", false, false, "_", "", "231000", false},
                      SelectionCase{"star_display", false, false, "_", "*", "231000", true},
                      SelectionCase{"latest_and_fresh", false, false, "L", "", "231000", true},
                      SelectionCase{"latest_and_stale", false, false, "L", "", "230500", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlottingTest, StationAtZeroZeroIsNeverDrawn) {
  // The view is centred on 0, 0 so that the station would be in plain sight if it were drawn;
  // otherwise a blank page would prove nothing.
  station.view.centre_latitude = 0;
  station.view.centre_longitude = 0;
  map::update_projection(station);
  load({.latitude = "0000.00N", .longitude = "00000.00W", .tail = ""});
  map::plot_station(station);
  EXPECT_EQ(lit_count(), 0);
  // Half a degree away it is.
  load({.latitude = "0000.00N", .longitude = "00030.00W", .tail = ""});
  map::plot_station(station);
  EXPECT_GT(lit_count(), 0);
}

// Both records share place and symbol, so the colour of the probed pixel tells who was drawn last:
// 13 is the live object's. Entry 0 is drawn although p_count is 1, and station.plotted is left
// holding the last entry.
TEST_F(PlottingTest, AllStationsOwnFirstSoOthersOverdrawIt) {
  station.view.features.calls = false;
  station.lists.p_list[0] = make_record({.callsign = "OWN", .kind = '@', .tail = ""});
  station.lists.p_list[1] = make_record({.callsign = "OBJ", .kind = '*', .tail = ""});
  station.lists.p_count = 1;
  map::plot_all_stations(station);
  EXPECT_EQ(fake.display.pixel(323, 178), 13);
  EXPECT_EQ(plotted().index, 1);
}

// --- callsigns ---

struct CallsignCase {
  // x and y are screen pixels of the mode in use, row and column count from 1, and both are 0
  // where nothing is expected. The symbol is unsigned because the cases include code 220, which a
  // signed char cannot hold.
  const char* name;
  double x, y;
  unsigned char symbol;
  double range;
  std::string key;
  double age;
  bool mark;
  bool two_hundred_lines;
  int row, column;
  std::string text;  // "" when nothing is written
  friend void PrintTo(const CallsignCase& c, std::ostream* os) { *os << c.name; }
};

class CallsignCases : public PlottingTest, public ::testing::WithParamInterface<CallsignCase> {};

TEST_P(CallsignCases, PlacedBesideTheSymbolWithinLimits) {
  const CallsignCase& c = GetParam();
  if (c.two_hundred_lines) {
    ASSERT_TRUE(fake.display.set_mode(platform::DisplayMode::cga_640x200x16));
    station.run.vertical_scale = 0.5714286;
  }
  station.view.range = c.range;
  station.ui.last_command_key = c.key;
  // Called directly, so position, age and mark can be chosen without a record that decodes to
  // them. The callsign is passed at its full width of 9, with trailing blanks.
  map::draw_callsign(station, c.x, c.y, static_cast<char>(c.symbol), c.age, c.mark, "W1AW-15  ");
  if (c.text.empty()) {
    // Looks for the first two letters because a callsign near the right edge may be cut to that
    // length.
    EXPECT_FALSE(screen_shows("W1"));
  } else {
    EXPECT_EQ(text_at(c.row, c.column, static_cast<int>(c.text.size())), c.text);
    // A blank must follow the callsign to part it from what is on the map; the check is skipped
    // when that column would be past 80.
    if (c.column + static_cast<int>(c.text.size()) <= 80) {
      EXPECT_EQ(text_at(c.row, c.column + static_cast<int>(c.text.size()), 1), " ");
    }
  }
}

// The row is y / 14 rounded, or y / 8 on 200 lines, and the column is x / 8 + 3 rounded: 320, 170
// gives row 12, column 43. Near the right edge the text is cut to leave its blank in column 80, so
// x = 600 gives column 78 and two letters, and 590 gives column 77 and three. The edges themselves
// are excluded: x = 8 and 616, y = 14 and 349. On 200 lines the top limit shrinks to 8.
INSTANTIATE_TEST_SUITE_P(
    Limits, CallsignCases,
    ::testing::Values(
        CallsignCase{"middle", 320, 170, '>', 64, "", 0, false, false, 12, 43, "W1AW-15"},
        CallsignCase{"left_edge_excluded", 8, 170, '>', 64, "", 0, false, false, 0, 0, ""},
        CallsignCase{"just_inside_left", 9, 170, '>', 64, "", 0, false, false, 12, 4, "W1AW-15"},
        CallsignCase{"top_row_excluded", 320, 14, '>', 64, "", 0, false, false, 0, 0, ""},
        CallsignCase{"just_below_the_top", 320, 15, '>', 64, "", 0, false, false, 1, 43, "W1AW-15"},
        CallsignCase{"bottom_excluded", 320, 349, '>', 64, "", 0, false, false, 0, 0, ""},
        CallsignCase{"just_above_the_bottom", 320, 348, '>', 64, "", 0, false, false, 25, 43, "W1AW-15"},
        CallsignCase{"right_edge_excluded", 616, 170, '>', 64, "", 0, false, false, 0, 0, ""},
        CallsignCase{"cut_to_two_near_the_right", 600, 170, '>', 64, "", 0, false, false, 12, 78, "W1"},
        CallsignCase{"cut_to_three", 590, 170, '>', 64, "", 0, false, false, 12, 77, "W1A"},
        CallsignCase{"grid_square_4_below_range_128", 320, 170, 220, 100, "", 0, false, false, 0, 0, ""},
        CallsignCase{"grid_square_4_at_range_128", 320, 170, 220, 128, "", 0, false, false, 12, 43, "W1AW-15"},
        CallsignCase{"grid_square_6_below_range_8", 320, 170, '?', 4, "", 0, false, false, 0, 0, ""},
        CallsignCase{"grid_square_6_at_range_8", 320, 170, '?', 8, "", 0, false, false, 12, 43, "W1AW-15"},
        CallsignCase{"j_display_hides_old", 320, 170, '>', 64, "J", 3, false, false, 0, 0, ""},
        CallsignCase{"j_display_shows_two_hours", 320, 170, '>', 64, "J", 2, false, false, 12, 43, "W1AW-15"},
        CallsignCase{"blank_symbol", 320, 170, ' ', 64, "", 0, false, false, 0, 0, ""},
        CallsignCase{"star_display_unmarked", 320, 170, '>', 64, "*", 0, false, false, 0, 0, ""},
        CallsignCase{"star_display_marked", 320, 170, '>', 64, "*", 0, true, false, 12, 43, "W1AW-15"},
        CallsignCase{"top_limit_on_200_lines", 320, 8, '>', 64, "", 0, false, true, 0, 0, ""},
        CallsignCase{"rows_of_8_on_200_lines", 320, 97, '>', 64, "", 0, false, true, 12, 43, "W1AW-15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlottingTest, PlottedStationCarriesItsCallsign) {
  load({.callsign = "KD4XYZ-9", .latitude = "3931.00N", .tail = "000/000"});
  map::plot_station(station);
  // One minute north at range 64: 2.6 rows up, row 12.3 -> 12; column 43.
  EXPECT_EQ(text_at(12, 43, 9), "KD4XYZ-9 ");
  station.view.features.calls = false;
  // The first plot's text would still be on the screen, so it is cleared before checking that the
  // second plot writes none.
  fake.display.clear();
  map::plot_station(station);
  EXPECT_FALSE(screen_shows("KD4XYZ"));
}

// --- banner and list ---

TEST_F(PlottingTest, BannerShowsTheSelectedSymbolInItsGap) {
  // The five blanks after Just are columns 33 to 37, x 256 to 295, and the white pixels at 276 and
  // 279 belong to the symbol drawn there. The yellow frame runs from x 132 to 356 and down to y
  // 13, four pixels outside the text at each side.
  map::show_selection_banner(station, "/");
  EXPECT_EQ(text_at(1, 18, 27), "Displaying Just     Symbols");
  EXPECT_EQ(fake.display.pixel(276, 8), 15);
  EXPECT_EQ(fake.display.pixel(279, 8), 15);
  EXPECT_EQ(fake.display.pixel(132, 0), 14);
  EXPECT_EQ(fake.display.pixel(356, 13), 14);
  EXPECT_EQ(fake.display.pixel(200, 13), 14);
}

// This text is also 27 characters long, so the same frame fits it; its sides are probed at mid
// height.
TEST_F(PlottingTest, BannerForTheLatestStations) {
  map::show_selection_banner(station, "L");
  EXPECT_EQ(text_at(1, 18, 27), "ONLY LATEST  (within 2 hrs)");
  EXPECT_EQ(fake.display.pixel(132, 5), 14);
  EXPECT_EQ(fake.display.pixel(356, 5), 14);
}

// --- junk ---

// Whatever a record holds, plotting it leaves finite points and never floods the page.
TEST_F(PlottingTest, JunkRecordsDrawSomethingSensibleOrNothing) {
  // The records cover minutes and degrees out of range, unknown hemisphere letters, blanks in the
  // numbers, signs, exponents and a NUL report kind.
  const std::vector<RecordSpec> junk = {
      {.latitude = "9999.99N", .longitude = "99999.99E", .tail = "999/999/999/999"},
      {.latitude = "3930.00X", .longitude = "07630.00Q", .tail = "%%%/%%%"},
      {.latitude = "abcdefgh", .longitude = "         ", .tail = "-99/-99"},
      {.latitude = "39  .  N", .longitude = "076  .  W", .tail = "1e9/9e9/1e9/9e9"},
      {.received = "??????", .kind = '\0', .stamp = "%%%%%%", .tail = "359/999"},
      {.latitude = "3930.00N", .longitude = "07630.00W", .tail = "000/000/-45/-08"},
  };
  station.ui.last_command_key = "J";
  // Every byte as the symbol of every junk record, the views taken in turn: the smallest and largest
  // ranges, and a centre cosine of almost nothing (a view centred on a pole).
  const double ranges[] = {0.125, 64, 8192};
  const double cosines[] = {1, 1e-300};
  for (const RecordSpec& base : junk) {
    for (int code = 0; code < 256; ++code) {
      RecordSpec spec = base;
      spec.symbol = static_cast<char>(code);
      // The remainders make the views repeat after six codes: code 4 gets range 64 with the tiny
      // cosine, code 6 is back at 0.125 with 1. A symbol therefore meets one view per record, not
      // all six.
      set_range(ranges[code % 3]);
      // Set after set_range, so that updating the projection cannot replace it.
      station.view.projection.centre_cosine = cosines[(code / 3) % 2];
      fake.display.clear();
      load(spec);
      map::plot_station(station);
      // A point that is not finite ends the test at once, and the message names the symbol code
      // that led to it.
      ASSERT_TRUE(std::isfinite(plotted().x) && std::isfinite(plotted().y)) << "symbol " << code;
      ASSERT_TRUE(std::isfinite(plotted().x2) && std::isfinite(plotted().y2)) << "symbol " << code;
      // A quarter of the page is 640 x 350 / 4 = 56000 pixels, far more than a symbol with its
      // lines and callsign needs.
      ASSERT_LT(lit_count(), 640 * 350 / 4) << "symbol " << code;
    }
  }
}

}  // namespace
}  // namespace loxe
