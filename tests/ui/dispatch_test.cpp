// The command keys: cursor steps, zoom and page keys, saved and home views, Enter hooking, "+" and
// "-", fit-all, "G", the readout left for later while keys come fast, the modes that stay on across
// keys, and the quit.
#include "ui/dispatch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "map/cursor_placement.hpp"
#include "map/grid.hpp"
#include "platform/platform.hpp"
#include "ui/keys_fixture.hpp"
#include "console/screen.hpp"

namespace loxe {
namespace {

using testing::KeysTest;

// The helpers below compare the screen and the virtual clock with the station's state. Tests that
// feed several keys to one command queue them on fake.keyboard and call dispatch_key themselves,
// because a single call can read further keys from the queue as answers to its own questions.
class DispatchTest : public KeysTest {
 protected:
  // The readout rows as cursor_readout writes them for the cursor where it is now.
  std::string expected_longitude_row() const {
    const map::PositionFields f =
        map::degrees_to_position_text(station.view.cursor_latitude, station.view.cursor_longitude);
    // A blank separates the three degree digits from the rest of the longitude. The row is 15
    // characters long, 5 + 3 + 1 + 6, which is the width the tests read back from row 3.
    return " Lon " + f.longitude.substr(0, 3) + " " + f.longitude.substr(3);
  }
  // Passes of the main loop without keys until `seconds` have gone by.
  void idle_loop(double seconds) {
    const double until = fake.clock.elapsed_seconds() + seconds;
    while (fake.clock.elapsed_seconds() < until) {
      // Idling happens only in a pass that took no key, so keys still queued are handled first. At
      // 0.02 a pass, 0.3 seconds take about 15 passes.
      if (!ui::dispatch_key(station)) station.platform.idle(0.02);
    }
  }
  // The colour on the right-hand edge of the ring drawn around the cursor's station.
  int ring_edge() const {
    // The point one radius to the right of the centre lies on the ring itself, so its colour tells
    // a hooked ring (14) from an unhooked one (10) and from an erased one (0).
    return fake.display.pixel(station.ui.ring_x + map::kStationRingRadius, station.ui.ring_y);
  }
};

struct StepCase {
  const char* name;
  const char* key;
  // Offsets count screen pixels, positive to the east and to the north, so a western or southern
  // step is negative.
  double east_pixels;
  double north_pixels;
  // GoogleTest finds this function through the argument's type and prints the case name in a
  // failure instead of the raw bytes of the struct.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class CursorSteps : public DispatchTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CursorSteps, MoveTheCursorByScreenPixelsInDegreesOfLatitude) {
  const StepCase& c = GetParam();
  // The start position is read before the key, since the expected values are offsets from it.
  const double latitude = station.view.cursor_latitude;
  const double longitude = station.view.cursor_longitude;
  press(c.key);
  // West longitudes are positive, so a step east lowers the longitude.
  EXPECT_NEAR(station.view.cursor_longitude, longitude - c.east_pixels * degrees_per_pixel(), 1e-9);
  // Latitude and longitude use the same degrees per pixel, without a correction for the narrowing
  // of the meridians, so 5 pixels change either coordinate by the same number of degrees.
  EXPECT_NEAR(station.view.cursor_latitude, latitude + c.north_pixels * degrees_per_pixel(), 1e-9);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

// Arrow keys step 5 pixels, and the digits 2, 4, 6 and 8 step 20 in the directions of a number
// pad. The last argument turns the case name into the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, CursorSteps,
                         ::testing::Values(StepCase{"right", "Right", 5, 0}, StepCase{"left", "Left", -5, 0},
                                           StepCase{"up", "Up", 0, 5}, StepCase{"down", "Down", 0, -5},
                                           StepCase{"six_east", "6", 20, 0}, StepCase{"four_west", "4", -20, 0},
                                           StepCase{"eight_north", "8", 0, 20},
                                           StepCase{"two_south", "2", 0, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoomCase {
  const char* name;
  const char* key;
  // The range expected after one key, starting from 64.
  double range;
  friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
};

class ZoomKeys : public DispatchTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomKeys, ScaleTheRangeAndRecentreOnTheCursor) {
  // The cursor is put away from the map centre first; otherwise a key that failed to recentre
  // would go unnoticed.
  cursor_to(40.25, 75.5);
  press(GetParam().key);
  EXPECT_DOUBLE_EQ(station.view.range, GetParam().range);
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 40.25);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 75.5);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

// From 64 the plain keys give 64 x 2 = 128 and 64 / 2 = 32, the Ctrl keys 64 x 8 = 512 and 64 / 8
// = 8. Home leaves 64 and only moves the centre.
INSTANTIATE_TEST_SUITE_P(Keys, ZoomKeys,
                         ::testing::Values(ZoomCase{"pgup_doubles", "PgUp", 128}, ZoomCase{"pgdn_halves", "PgDn", 32},
                                           ZoomCase{"ctrl_pgup_times_eight", "Ctrl-PgUp", 512},
                                           ZoomCase{"ctrl_pgdn_divides_by_eight", "Ctrl-PgDn", 8},
                                           ZoomCase{"shift_f3_as_ctrl_pgdn", "Shift-F3", 8},
                                           ZoomCase{"home_only_recentres", "Home", 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, ZoomStopsAtTheSmallestAndLargestRange) {
  // The range falls 64, 8, 1, 0.125, and the fourth press must leave it there.
  for (int i = 0; i < 4; ++i) press("Ctrl-PgDn");
  EXPECT_DOUBLE_EQ(station.view.range, 0.125);
  // Going up from 0.125 the range passes 1, 8, 64, 512 and 4096; the sixth press would give 32768
  // and is held at 8192.
  for (int i = 0; i < 6; ++i) press("Ctrl-PgUp");
  EXPECT_DOUBLE_EQ(station.view.range, 8192);
}

struct PageCase {
  const char* name;
  const char* screen;
  const char* key;
  // The first entry of the page shown before the key; new_start is the one expected after it.
  int start;
  int new_start;
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class PageKeys : public DispatchTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageKeys, MoveTheListStartAndLeaveTheRangeAlone) {
  const PageCase& c = GetParam();
  // Twenty stations are more than one page of 16, so a second page starting at 16 has something to
  // show.
  for (int i = 1; i <= 20; ++i) {
    const std::string call = "ST" + std::to_string(i);
    add(call, 40, 75);
    station.lists.latest[static_cast<std::size_t>(i)] = text::fit(call, 10) + "231000 NEW";
  }
  station.lists.latest_count = 20;
  // The positions screen keeps its own start index, while the LSL, LSH and LSD lists share
  // list_start. The same choice is made again for the check after the key.
  const bool positions = std::string(c.screen) == "POSITS";
  (positions ? station.ui.p_list_start : station.ui.list_start) = c.start;
  station.ui.current_screen = c.screen;
  press(c.key);
  EXPECT_EQ(positions ? station.ui.p_list_start : station.ui.list_start, c.new_start);
  EXPECT_EQ(station.ui.current_screen, c.screen);
  // On the map the same keys would change the range, for example PgDn to 32, so 64 shows that the
  // key went to the list alone.
  EXPECT_DOUBLE_EQ(station.view.range, 64);
}

// Plain page keys move by 16 entries. Ctrl-PgUp is no paging key here: it leaves both the start
// and the screen as they were.
INSTANTIATE_TEST_SUITE_P(Keys, PageKeys,
                         ::testing::Values(PageCase{"latest_pgdn", "LSL", "PgDn", 0, 16},
                                           PageCase{"latest_pgup", "LSL", "PgUp", 16, 0},
                                           PageCase{"heard_pgdn", "LSH", "PgDn", 0, 16},
                                           PageCase{"digipeaters_pgdn", "LSD", "PgDn", 0, 16},
                                           PageCase{"positions_pgdn", "POSITS", "PgDn", 0, 16},
                                           PageCase{"ctrl_pgup_shows_the_same_page", "LSL", "Ctrl-PgUp", 16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, PagingTheLatestListGoesBackToShortLines) {
  station.ui.current_screen = "LSL";
  press(">");
  // The page key sets the last command key to "L" again, replacing whatever the ">" before it left
  // there.
  press("PgDn");
  EXPECT_EQ(station.ui.last_command_key, "L");
}

TEST_F(DispatchTest, DigitsRecallSavedViewsThatHoldOne) {
  // Centre and range are moved away from the values of view 1, so that both the ignored "3" and
  // the recall by "1" can be seen.
  station.view.centre_latitude = 41;
  station.view.range = 8;
  press("3");  // nothing saved there yet
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 41);
  EXPECT_DOUBLE_EQ(station.view.range, 8);
  press("1");  // the default area of the map list
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 40);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 75);
  EXPECT_DOUBLE_EQ(station.view.range, 64);
}

TEST_F(DispatchTest, EndShowsTheHomeView) {
  // The home view differs from the starting view of 40, 75 and 64 in all three values.
  press("End");
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 41);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 77);
  EXPECT_DOUBLE_EQ(station.view.range, 128);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

struct HookCase {
  const char* name;
  std::vector<std::pair<double, double>> stations;  // entries 1, 2, ...
  std::pair<double, double> cursor;
  int hooked;  // the entry hooked, -1 for none
  friend void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }
};

class EnterHooks : public DispatchTest, public ::testing::WithParamInterface<HookCase> {};

// Latitude and longitude are checked separately. In the just-inside case both differ by 0.05,
// below 0.0512, and the station is hooked although the straight distance would be about 0.07. A
// difference of 0.052 in one of them alone is enough to miss.
TEST_P(EnterHooks, TheFirstStationWithinTheToleranceOfTheCursor) {
  const HookCase& c = GetParam();
  for (std::size_t i = 0; i < c.stations.size(); ++i) {
    // Names and indexes count from 1 because entry 0 of the list is the own station.
    add("ST" + std::to_string(i + 1), c.stations[i].first, c.stations[i].second);
  }
  cursor_to(c.cursor.first, c.cursor.second);
  press("Enter");
  // A miss must leave the current station at 0 and say so on row 22; the ring checks further down
  // apply only to a hit.
  if (c.hooked < 0) {
    EXPECT_FALSE(station.ui.hooked);
    EXPECT_EQ(station.ui.current_station, 0);
    EXPECT_EQ(text_at(22, 1, 16), "Nothing found...");
    return;
  }
  EXPECT_TRUE(station.ui.hooked);
  EXPECT_EQ(station.ui.hooked_index, c.hooked);
  EXPECT_EQ(station.ui.current_station, c.hooked);
  // The yellow ring of a hooked station.
  EXPECT_EQ(station.ui.ring_colour, 14);
  EXPECT_EQ(ring_edge(), 14);
}

// The tolerance at range 64 is 0.0512 degree.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterHooks,
    ::testing::Values(HookCase{"lower_index_of_two", {{40.3, 75.3}, {40.31, 75.29}}, {40.305, 75.295}, 1},
                      HookCase{"own_station_under_the_cursor", {{40.1, 75.1}}, {40.5, 75.5}, 0},
                      HookCase{"just_inside_the_tolerance", {{40.3, 75.3}}, {40.35, 75.25}, 1},
                      HookCase{"just_outside_in_latitude", {{40.3, 75.3}}, {40.352, 75.3}, -1},
                      HookCase{"just_outside_in_longitude", {{40.3, 75.3}}, {40.3, 75.248}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, EnterWhileHookedUnhooksEvenOnAnotherStation) {
  add("ST1", 40.3, 75.3);
  add("ST2", 40.1, 75.1);
  // The alarm is switched on by hand so that the check below can show that unhooking also clears
  // it.
  station.lists.alarm = true;
  cursor_to(40.3, 75.3);
  press("Enter");
  ASSERT_TRUE(station.ui.hooked);
  // The centre of the ring is kept before the cursor moves, because the erased ring must be looked
  // for at the old place.
  const int ring_x = station.ui.ring_x, ring_y = station.ui.ring_y;
  cursor_to(40.1, 75.1);
  // The cursor now lies on ST2, but with a station hooked Enter only releases it; hooking ST2
  // would take another Enter.
  press("Enter");
  EXPECT_FALSE(station.ui.hooked);
  EXPECT_FALSE(station.lists.alarm);
  EXPECT_EQ(text_at(22, 1, 6), "Cursr@");
  EXPECT_EQ(fake.display.pixel(ring_x + map::kStationRingRadius, ring_y), 0);
  EXPECT_EQ(row(25), std::string(80, ' '));
}

TEST_F(DispatchTest, EnterOnAScreenWithoutStationsDoesNothing) {
  station.ui.current_screen = "HELP";
  // Enter at this position on the map would hook the own station, so only the current screen can
  // be what prevents it.
  cursor_to(kOwnLatitude, kOwnLongitude);
  press("Enter");
  EXPECT_FALSE(station.ui.hooked);
}

TEST_F(DispatchTest, PlusAndMinusWrapRoundTheList) {
  add("ST1", 40.1, 75.1);
  add("ST2", 40.2, 75.2);
  // The list holds entries 0 to 2, so "+" from the last one lands on 0, and "-" from 0 goes back
  // to 2.
  station.ui.next_station = 2;
  press("+");
  EXPECT_EQ(station.ui.current_station, 0);
  // Record positions are text in hundredths of a minute. Half such a step is about 0.00008 degree,
  // which the tolerance of 1e-4 covers.
  EXPECT_NEAR(station.view.cursor_latitude, kOwnLatitude, 1e-4);
  press("-");
  EXPECT_EQ(station.ui.current_station, 2);
  EXPECT_NEAR(station.view.cursor_latitude, 40.2, 1e-4);
  EXPECT_NEAR(station.view.cursor_longitude, 75.2, 1e-4);
  // Put on the station, not hooked to it.
  EXPECT_FALSE(station.ui.hooked);
  // An index of -1 means that no station is hooked; 0 would not do, since it is the own station.
  EXPECT_EQ(station.ui.hooked_index, -1);
  EXPECT_EQ(station.ui.ring_colour, 10);
  EXPECT_EQ(ring_edge(), 10);
}

TEST_F(DispatchTest, NextStationWithoutPositionIsReportedAndTheCursorStays) {
  // Latitude 0 with longitude 0 counts as having no position, so the station is named on row 25
  // and the cursor is not moved.
  add("NOPOS", 0, 0);
  cursor_to(40.1, 75.1);
  press("+");
  EXPECT_EQ(row(25), text::fit(" *** Next station, NOPOS    has invalid position report.   *** ", 80));
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, 40.1);
}

struct OffScreenCase {
  const char* name;
  const char* answer;  // "" lets the question time out
  bool redrawn;
  friend void PrintTo(const OffScreenCase& c, std::ostream* os) { *os << c.name; }
};

class OffScreenQuestion : public DispatchTest, public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(OffScreenQuestion, OnlyYesCentresTheMapOnTheStation) {
  // Five degrees north of the map centre is about 300 nautical miles, far outside a range of 64.
  add("FARAWAY", 45, 75);
  std::string asked;
  // The question is gone once it is answered, so row 25 is copied by this callback, which runs
  // when the key queue reaches the shot placed between "+" and the answer.
  fake.keyboard.set_shot_writer([&](const std::string&) { asked = row(25); });
  fake.keyboard.push_key("+");
  fake.keyboard.push_shot("question");
  if (std::string(GetParam().answer).empty()) {
    // A wait in place of an answer lets the question run out, which must count as no.
    fake.keyboard.push_wait(20);
  } else {
    fake.keyboard.push_key(GetParam().answer);
  }
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(asked, text::fit("*****|  THIS STATION FARAWAY  IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*****", 80));
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, GetParam().redrawn ? 45 : 40);
  // The view's centre is what the next drawing will use and the projection's centre is what the
  // present picture was drawn with; a redraw must bring both to the station.
  EXPECT_DOUBLE_EQ(station.view.projection.centre_latitude, GetParam().redrawn ? 45 : 40);
  // The cursor is on the station either way.
  EXPECT_NEAR(station.view.cursor_latitude, 45, 1e-4);
  if (!GetParam().redrawn) {
    EXPECT_EQ(row(25), std::string(80, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, OffScreenQuestion,
                         ::testing::Values(OffScreenCase{"yes_small_letter", "y", true},
                                           OffScreenCase{"no", "N", false}, OffScreenCase{"enter", "\r", false},
                                           OffScreenCase{"time_out", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  std::vector<std::pair<double, double>> stations;
  double range;
  double latitude;
  double longitude;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitAll : public DispatchTest, public ::testing::WithParamInterface<FitCase> {};

// The range is the smallest power of two strictly above r, where h and w are half the spreads in
// degrees: r = 1 gives 2, 61 gives 64 and 85 gives 128. The centre is the middle of the extremes,
// as 74 and 78 give 76.
TEST_P(FitAll, SmallestPowerOfTwoAboveTheSpreadAroundItsMiddle) {
  const FitCase& c = GetParam();
  // The own station near 40.5 N 75.5 W takes no part in the fit, or a single station at 41 N 80 W
  // could not end up exactly in the centre.
  for (std::size_t i = 0; i < c.stations.size(); ++i) {
    add("ST" + std::to_string(i + 1), c.stations[i].first, c.stations[i].second);
  }
  press("F9");
  EXPECT_DOUBLE_EQ(station.view.range, c.range);
  EXPECT_NEAR(station.view.centre_latitude, c.latitude, 1e-4);
  EXPECT_NEAR(station.view.centre_longitude, c.longitude, 1e-4);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

// In the second case each of the three extra stations breaks one limit of the area: too far south,
// too far west or too far east.
INSTANTIATE_TEST_SUITE_P(
    Keys, FitAll,
    ::testing::Values(
        // h = w = 0: r = 1, the range 2.
        FitCase{"single_station", {{41, 80}}, 2, 41, 80},
        FitCase{"outside_the_area_ignored", {{41, 80}, {15, 80}, {41, 120}, {41, 60}}, 2, 41, 80},
        // h = 1, w = 0: r = 61.
        FitCase{"north_south_spread", {{40, 75}, {42, 75}}, 64, 41, 75},
        // h = 0.5, w = 2: w x 42 + 1 = 85.
        FitCase{"east_west_spread", {{40, 74}, {41, 78}}, 128, 40.5, 76},
        // Nothing in the area: the view stays.
        FitCase{"nothing_in_the_area", {{10, 10}}, 64, 40, 75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, GoOnTheMapMovesTheCursorToTheOwnStationWithoutRedrawing) {
  press("G");
  // The key halves the range from 64 and moves the stored centre, so view and picture differ until
  // the next drawing.
  EXPECT_DOUBLE_EQ(station.view.range, 32);
  EXPECT_NEAR(station.view.centre_latitude, kOwnLatitude, 1e-4);
  EXPECT_NEAR(station.view.cursor_latitude, kOwnLatitude, 1e-4);
  // The picture is still the one drawn around 40 N.
  EXPECT_DOUBLE_EQ(station.view.projection.centre_latitude, 40);
}

TEST_F(DispatchTest, GoFromAnotherScreenDrawsTheMapOnTheTrackedStation) {
  const int tracked = add("TRK", 41.5, 76.5);
  // With a station being tracked, "G" goes to that one and not to the own station.
  station.lists.tracked_station = tracked;
  station.ui.current_screen = "LSL";
  press("g");
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_EQ(station.ui.current_station, tracked);
  EXPECT_NEAR(station.view.projection.centre_latitude, 41.5, 1e-4);
  EXPECT_NEAR(station.view.cursor_longitude, 76.5, 1e-4);
}

TEST_F(DispatchTest, TheCursorStopsAtThePoleSoItsPositionTextKeepsItsWidth) {
  press("Ctrl-PgUp");
  press("Ctrl-PgUp");  // 8192 miles: 20 pixels are many degrees
  for (int i = 0; i < 20; ++i) press("8");
  for (int i = 0; i < 40; ++i) press("4");
  // Without a stop, the repeated steps would carry the cursor past 90 and 180 degrees, which the
  // fixed columns of the position text have no valid value for.
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, 90);
  EXPECT_DOUBLE_EQ(station.view.cursor_longitude, 180);
  EXPECT_EQ(station.ui.position_text.size(), 19u);
}

TEST_F(DispatchTest, InsMovesTheHookedStationToTheCursor) {
  const int index = add("ST1", 40.3, 75.3);
  cursor_to(40.3, 75.3);
  press("Enter");
  ASSERT_TRUE(station.ui.hooked);
  // Two steps take the cursor off the station, so the new position in the record must differ from
  // the old one.
  press("Right");
  press("Up");
  // The expected position goes through the same conversion to text, so both sides are rounded
  // alike.
  const map::PositionFields at =
      map::degrees_to_position_text(station.view.cursor_latitude, station.view.cursor_longitude);
  // Symbol, course, speed, comment and time stay; then the confirmation.
  for (const char* k : {"Ins", "Enter", "Enter", "Enter", "Enter", "Enter", "y", "Enter"}) {
    fake.keyboard.push_key(key(k));
  }
  // One call takes all eight keys: Ins starts the dialogue, which reads the other seven as its
  // answers.
  ASSERT_TRUE(ui::dispatch_key(station));
  const std::string& record = station.lists.p_list[static_cast<std::size_t>(index)];
  EXPECT_EQ(core::field(record, core::position_record::kLatitude), at.latitude);
  EXPECT_EQ(core::field(record, core::position_record::kLongitude), at.longitude);
  // The record is changed in its place; a count above the index would mean that a second entry was
  // appended.
  EXPECT_EQ(station.lists.p_count, index);
}

TEST_F(DispatchTest, InsWithoutAHookedStationDoesNothing) {
  const int index = add("ST1", 40.3, 75.3);
  const std::string before = station.lists.p_list[static_cast<std::size_t>(index)];
  fake.keyboard.push_key(key("Ins"));
  // This key is a probe: if Ins opened its dialogue, the X would be taken as an answer. Reading it
  // back at the end shows that nothing took it.
  fake.keyboard.push_key("X");
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(station.lists.p_list[static_cast<std::size_t>(index)], before);
  EXPECT_EQ(fake.keyboard.read_key(), "X");
}

TEST_F(DispatchTest, HeldKeysLeaveTheReadoutUntilTheyStop) {
  for (int i = 0; i < 5; ++i) fake.keyboard.push_key(key("Right"));
  ASSERT_TRUE(ui::dispatch_key(station));
  // The first key came long after the last one: its readout is written at once.
  EXPECT_EQ(text_at(3, 1, 15), expected_longitude_row());
  EXPECT_FALSE(station.ui.readout_pending);
  const std::string after_first = row(3);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ui::dispatch_key(station));
  // All five keys have moved the cursor, 5 x 5 = 25 pixels, although the readout still shows the
  // position after the first.
  EXPECT_NEAR(station.view.cursor_longitude, 75 - 25 * degrees_per_pixel(), 1e-9);
  EXPECT_TRUE(station.ui.readout_pending);
  EXPECT_EQ(row(3), after_first);
  // A pause without keys is what brings the pending readout to the screen.
  idle_loop(0.3);
  EXPECT_FALSE(station.ui.readout_pending);
  EXPECT_EQ(text_at(3, 1, 15), expected_longitude_row());
  EXPECT_NE(row(3), after_first);
}

TEST_F(DispatchTest, AReadoutLeftForLaterIsNotWrittenOverAnotherScreen) {
  // This first key makes the next one count as coming fast, so the readout of the second is still
  // pending when V changes the screen.
  press("Right");
  fake.keyboard.push_key(key("Right"));
  fake.keyboard.push_key(key("V"));
  ASSERT_TRUE(ui::dispatch_key(station));
  ASSERT_TRUE(ui::dispatch_key(station));
  idle_loop(0.3);
  EXPECT_EQ(station.ui.current_screen, "VIEW");
  // The pause has gone by, yet row 3 must be blank: a late readout would have overwritten the new
  // screen there.
  EXPECT_EQ(row(3), std::string(80, ' '));
}

TEST_F(DispatchTest, NetconBannerFollowsEveryKeyUntilCancelled) {
  press("Ctrl-N");
  EXPECT_TRUE(station.ui.netcon);
  const std::string banner = "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";
  EXPECT_EQ(text_at(24, 1, 80), banner);
  // The banner is wiped by hand, so finding it after the next key proves that it was written again
  // and not merely left standing.
  console::print_at(station, 24, 1, std::string(80, ' '));
  press("Right");
  EXPECT_EQ(text_at(24, 1, 80), banner);
  press("Ctrl-N");
  EXPECT_FALSE(station.ui.netcon);
  EXPECT_EQ(text_at(24, 1, 79), std::string(79, ' '));
}

TEST_F(DispatchTest, ViewModeKeepsItsBannerUntilAnotherScreen) {
  const std::string banner = "**************  VIEW MODE IS ON   *   CANCEL WITH ANY OTHER SCREEN  ************";
  station.ui.message_lines_on_screen = true;
  press("v");
  EXPECT_EQ(station.ui.current_screen, "VIEW");
  EXPECT_FALSE(station.ui.message_lines_on_screen);
  EXPECT_EQ(row(25), banner);
  // Character rows are 14 pixels high, so y = 24 x 14 = 336 is the top of row 25, which must have
  // colour 12.
  EXPECT_EQ(fake.display.pixel(0, 24 * 14), 12);
  console::print_at(station, 25, 1, std::string(80, ' '));
  press("Right");
  EXPECT_EQ(row(25), banner);
  press(" ");
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_NE(row(25), banner);
}

TEST_F(DispatchTest, LeavingTheMapUnhooksAndShowsEveryStationAgain) {
  add("ST1", 40.3, 75.3);
  cursor_to(40.3, 75.3);
  press("Enter");
  ASSERT_TRUE(station.ui.hooked);
  // Both modes are set against their normal state, so that the change of screen has something to
  // undo.
  station.view.borders_mode = true;
  station.settings.show_all = false;
  press("V");
  EXPECT_FALSE(station.ui.hooked);
  EXPECT_FALSE(station.view.borders_mode);
  EXPECT_TRUE(station.settings.show_all);
}

TEST_F(DispatchTest, MaybeConnectedWarningFollowsEveryKey) {
  station.ui.maybe_connected = true;
  press("Right");
  EXPECT_EQ(text_at(1, 17, 30), " YOU MAY BE STILL CONNECTED...");
}

TEST_F(DispatchTest, SpaceShowsEveryStationWithoutBorders) {
  station.settings.show_all = false;
  station.view.borders_mode = true;
  press(" ");
  EXPECT_TRUE(station.settings.show_all);
  EXPECT_FALSE(station.view.borders_mode);
}

TEST_F(DispatchTest, HashAndStarShowASelection) {
  // Each pass switches show_all back on, otherwise the second key would pass on the result of the
  // first. The key is added to the failure text because both share one check.
  for (const char* k : {"#", "*"}) {
    station.settings.show_all = true;
    press(k);
    EXPECT_FALSE(station.settings.show_all) << k;
    EXPECT_EQ(station.ui.current_screen, "MAP");
  }
}

TEST_F(DispatchTest, DeleteRemovesTheHookedStationButNeverTheOwn) {
  add("ST1", 40.3, 75.3);
  add("ST2", 40.1, 75.1);
  cursor_to(40.3, 75.3);
  press("Enter");
  press("D");
  EXPECT_EQ(station.lists.p_count, 1);
  // Deleting closes the gap, so ST2 moves from index 2 to 1. An index kept from before a deletion
  // may therefore mean another station afterwards.
  EXPECT_EQ(text::left(station.lists.p_list[1], 3), "ST2");
  EXPECT_FALSE(station.ui.hooked);
  EXPECT_EQ(station.ui.current_screen, "MAP");

  cursor_to(kOwnLatitude, kOwnLongitude);
  press("Enter");
  ASSERT_EQ(station.ui.hooked_index, 0);
  // With the own station hooked, D deletes nothing and shows the LSD list instead.
  press("D");
  EXPECT_EQ(station.lists.p_count, 1);
  EXPECT_EQ(station.ui.current_screen, "LSD");
  EXPECT_EQ(station.ui.list_marker.x, 4);
}

TEST_F(DispatchTest, OnScreenHelpScrollsOnlyWhenOpenedWithF1) {
  fake.keyboard.push_key(key("F1"));
  fake.keyboard.push_key("o");
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(station.ui.help_scroll, 1);
  const double latitude = station.view.cursor_latitude;
  // With the scrolling help open, Down moves the help from 1 to 4 and must leave the cursor alone.
  press("Down");
  EXPECT_EQ(station.ui.help_scroll, 4);
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, latitude);

  // The same help opened through "?" sets no scroll position, so Down is a cursor key again. The
  // help letter works in either case.
  fake.keyboard.push_key("?");
  fake.keyboard.push_key("O");
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(station.ui.help_scroll, 0);
  press("Down");
  EXPECT_LT(station.view.cursor_latitude, latitude);
}

TEST_F(DispatchTest, AltGSwitchesGridSquareReportingAndOtherPackets) {
  station.ui.p_list_start = 16;
  cursor_to(40.1, 75.1);
  // The first press also goes to the own station, starts the positions list at 0 and shows it; the
  // values set before differ from all of these.
  press("Alt-G");
  EXPECT_TRUE(station.ui.grid_square_mode);
  EXPECT_TRUE(station.settings.other_packets);
  EXPECT_EQ(station.ui.current_station, 0);
  EXPECT_NEAR(station.view.cursor_latitude, kOwnLatitude, 1e-4);
  EXPECT_EQ(station.ui.p_list_start, 0);
  EXPECT_EQ(station.ui.current_screen, "POSITS");
  press("Alt-G");
  EXPECT_FALSE(station.ui.grid_square_mode);
  EXPECT_FALSE(station.settings.other_packets);
}

TEST_F(DispatchTest, UnlistedKeysDoNothing) {
  const double latitude = station.view.cursor_latitude;
  for (const char* k : {"F2", "F10", "Del", "Z", "Esc"}) press(k);
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, latitude);
  EXPECT_DOUBLE_EQ(station.view.range, 64);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

// Closing the window opens the quit screen; closing it again there quits as Q does. Nothing of it
// reaches the TNC's beacon question.
TEST_F(DispatchTest, WindowCloseAsksToQuitAndQuitsFromTheQuitScreen) {
  attach_tnc();
  for (const char* screen : {"MAP", "POSITS"}) {
    SCOPED_TRACE(screen);
    if (std::string(screen) == "POSITS") press("P");
    fake.keyboard.push_key(std::string(platform::kWindowClose));
    // Enter is neither Q nor another close, so the quit screen is left and the program goes on,
    // from either starting screen.
    fake.keyboard.push_key("\r");
    ASSERT_TRUE(ui::dispatch_key(station));
    EXPECT_EQ(text_at(1, 1, 30), "LOXE HAS RESUMED PROCESSING...");
  }
  EXPECT_EQ(tnc_written(), "");

  // The first close opens the quit screen and the second quits there. The third is waiting when
  // the beacon question is asked and must not serve as its answer, so the period stays 120.
  for (int i = 0; i < 3; ++i) fake.keyboard.push_key(std::string(platform::kWindowClose));
  // Quitting is an exception that leaves the dispatcher, and the TNC lines are written before it
  // is thrown, so they can be checked afterwards.
  EXPECT_THROW(ui::dispatch_key(station), platform::ExitRequest);
  EXPECT_NE(tnc_written().find("B E 120\r"), std::string::npos);
  EXPECT_EQ(tnc_written().find("close"), std::string::npos);
}

// A close that a track replay took from the keys comes to the dispatcher next: the quit screen.
TEST_F(DispatchTest, WindowCloseLeftByTheReplayOpensTheQuitScreen) {
  attach_tnc();
  station.run.window_close_pending = true;
  fake.keyboard.push_key("\r");
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(text_at(1, 1, 30), "LOXE HAS RESUMED PROCESSING...");
  // The flag must be cleared once it is acted on, or every later call would open the quit screen
  // again.
  EXPECT_FALSE(station.run.window_close_pending);
  EXPECT_EQ(tnc_written(), "");
}

TEST_F(DispatchTest, QuitOnlyOnQAtTheQuitScreen) {
  attach_tnc();
  // Either case of the letter opens the quit screen, and either confirms there; any other answer
  // resumes without a word to the TNC.
  fake.keyboard.push_key("q");
  fake.keyboard.push_key("\r");
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_EQ(text_at(1, 1, 30), "LOXE HAS RESUMED PROCESSING...");
  EXPECT_EQ(tnc_written(), "");

  // The ECHO line of this file must reach the TNC when quitting. AUTOLF ON, checked below, is not
  // in the file and is sent besides it.
  fake.dir.write("RESTORE.TNC", "Restore these\r\nECHO ON\r\n");
  fake.keyboard.push_key("Q");
  fake.keyboard.push_key("q");
  fake.keyboard.push_key("\r");  // the TNC beacon period stays 120
  EXPECT_THROW(ui::dispatch_key(station), platform::ExitRequest);
  EXPECT_NE(tnc_written().find("B E 120\r"), std::string::npos);
  EXPECT_NE(tnc_written().find("ECHO ON\r"), std::string::npos);
  EXPECT_NE(tnc_written().find("AUTOLF ON\r"), std::string::npos);
}

// "J" on the POSITIONS screen lists one symbol type; Enter there must not open the line commands,
// whose entry would be the full list's entry behind the marker, not the station shown on that line.
TEST_F(DispatchTest, EnterOnTheListOfOneSymbolTypeDoesNothing) {
  add("HOUSE", 40.1, 75.1);
  const int car = add("CAR", 40.2, 75.2);
  // Column 43, counted from 0, is the character right behind the longitude and holds the symbol,
  // so this makes the second station the only one of its type.
  station.lists.p_list[static_cast<std::size_t>(car)][43] = '>';
  press("P");
  for (const char* k : {"J", "M", "C"}) fake.keyboard.push_key(key(k));
  ASSERT_TRUE(ui::dispatch_key(station));
  ASSERT_EQ(text_at(6, 1, 9), "CAR      ") << "only the car is listed";
  // A full copy is needed; a reference would compare the lists with themselves.
  const auto before = station.lists;
  // The marker onto the second line and Enter, then D: no menu takes the D, nothing is deleted.
  press("Down");
  press("Down");
  fake.keyboard.push_key(key("Enter"));
  fake.keyboard.push_key(key("D"));
  // This call handles only the Enter. A line menu would also have read the waiting D and could
  // have deleted a station.
  ASSERT_TRUE(ui::dispatch_key(station));
  EXPECT_TRUE(fake.keyboard.can_type()) << "the D waits: Enter opened no menu";
  EXPECT_EQ(station.lists.p_count, before.p_count);
  EXPECT_EQ(station.lists.p_list, before.p_list);
}

TEST_F(DispatchTest, MessageKeysShowTrimAndReadTheTraffic) {
  core::StationLists& l = station.lists;
  l.received_messages[1] = "W3MNO    :one";
  l.received_messages[2] = "W3MNO    :two";
  l.received_count = 2;
  l.outgoing_messages[1] = "K3HCR    *ACK* {1";
  l.outgoing_count = 1;

  press("T");
  EXPECT_TRUE(station.ui.message_lines_on_screen);
  EXPECT_EQ(station.ui.last_command_key, "");
  // The message number " {1" at the end of the outgoing text is not shown.
  EXPECT_EQ(text::trim_right(fake.display.text_row(21)), "To K3HCR    *ACK*");
  EXPECT_EQ(text::trim_right(fake.display.text_row(23)), "Fm W3MNO    :two");

  press("K");
  // One press drops the oldest received message and moves the rest down, so the second message is
  // now entry 1.
  EXPECT_EQ(l.received_count, 1);
  EXPECT_EQ(l.received_messages[1], "W3MNO    :two");
  // The lines are packed towards row 23: with one received message fewer, the outgoing line moves
  // from row 21 to 22.
  EXPECT_EQ(text::trim_right(fake.display.text_row(22)), "To K3HCR    *ACK*") << "the lines are shown again";

  press("E");
  EXPECT_EQ(l.outgoing_count, 0);

  press("R");
  EXPECT_EQ(station.ui.current_screen, "MAIL");
  EXPECT_EQ(fake.display.text_row(24), "          READING THE MAIL ...    (LOXE processing continues)                   ");
}

}  // namespace
}  // namespace loxe
