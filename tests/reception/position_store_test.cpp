// The store every position goes through: the filter deciding what reaches the track memory, the
// row on a list screen, the deferred GPS fix stored by the main loop a second later or at once with
// its course and speed, the unfiltered store of a manual entry, and the map following the tracked
// station.
#include "reception/position_store.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "app/startup.hpp"
#include "core/station.hpp"
#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "reception/position_decode.hpp"
#include "support/station_fixture.hpp"

namespace loxe::reception {
namespace {

namespace pos = core::position_record;

// Gives a record of full width, so tests can compare it whole with a list or track entry. The
// default comment begins with a course and speed, 090/045, in the columns right after the symbol.
std::string record(const std::string& callsign, const std::string& latitude, const std::string& longitude,
                   const std::string& symbol = ">", const std::string& rest = "090/045/on the road") {
  std::string r = text::blank_record(pos::kWidth);
  core::set_field(r, pos::kCallsign, callsign);
  core::set_field(r, pos::kReceiveTime, "231015");
  text::set_field(r, pos::kReportKind.column, 8, "@231015/");
  core::set_field(r, pos::kLatitude, latitude);
  core::set_field(r, pos::kSymbolTable, "/");
  core::set_field(r, pos::kLongitude, longitude);
  core::set_field(r, pos::kSymbol, symbol);
  core::set_field(r, pos::kWholeComment, rest);
  return r;
}

class StoreTest : public testing::StationTest {
 protected:
  // The three calls are added in this order to get rows 1, 2 and 3, the indexes the tests use
  // directly. They have no real position yet, and the track count is set to 0 after the adds.
  void SetUp() override {
    station.time.ddhhmm = "231015";
    station.lists.p_list[0] = record("N0LXE", "3930.00N", "07630.00W", "-", "demo");
    for (const char* call : {"KC3ABC-9", "W3TRK-9", "N3WXB"}) core::add_to_p_list(station, text::fit(call, 9));
    station.lists.track_count = 0;
  }
  core::StationLists& lists = station.lists;
  const std::string& entry(int i) const { return station.lists.p_list[static_cast<std::size_t>(i)]; }
  // The store takes its input from the station and not from arguments: p_index names the row and
  // pending_position_record holds the new record, so both must be set before the call.
  void store_at(int i, const std::string& r) {
    lists.p_index = i;
    station.reception.pending_position_record = r;
    immediate_position_store(station);
  }
};

TEST_F(StoreTest, TheFilterDecidesWhatReachesTheTrackMemory) {
  struct Case {
    const char* name;
    const char* before_latitude;
    const char* before_longitude;
    const char* latitude;
    const char* longitude;
    bool fine;
    const char* symbol;
    bool moved;
  };
  // The rows bracket the default threshold between 0.03 and 0.05 minute; the fine filter already
  // passes 0.01. With the fine filter a weather station counts as moved even when its position is
  // unchanged, so its reports reach the track memory too.
  const std::vector<Case> cases = {
      {"0.03 minute apart with the default filter", "3930.00N", "07630.00W", "3930.03N", "07630.00W", false, ">", false},
      {"0.05 minute of longitude", "3930.00N", "07630.00W", "3930.00N", "07630.05W", false, ">", true},
      {"0.01 minute with the fine filter", "3930.00N", "07630.00W", "3930.01N", "07630.00W", true, ">", true},
      {"a weather station standing still, fine filter", "3933.55N", "07614.74W", "3933.55N", "07614.74W", true, "_", true},
      {"a weather station standing still, default filter", "3933.55N", "07614.74W", "3933.55N", "07614.74W", false, "_",
       false},
      {"the first report after the add", "0000.00N", "00000.00W", "3930.00N", "07630.00W", false, ">", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the earlier position straight into row 2, so it does not pass through the filter or
    // add to the track.
    lists.p_list[2] = record("W3TRK-9", c.before_latitude, c.before_longitude, c.symbol);
    station.settings.fine_filter = c.fine;
    // Any value other than zero will do; it lets the last check show that an immediate store
    // cancels a waiting deferred one.
    station.run.pending_store_time = 99;
    const int track = lists.track_count;
    const std::string fresh = record("W3TRK-9", c.latitude, c.longitude, c.symbol, "100/050/later");
    // The record is passed without its trailing blanks, and the entry must still equal the
    // full-width one, so the store has to pad it.
    store_at(2, text::trim_right(fresh));
    // Holds for every case: the filter decides about the track memory, while the list entry takes
    // the new record either way.
    EXPECT_EQ(entry(2), fresh);
    EXPECT_EQ(lists.track_count, track + (c.moved ? 1 : 0));
    if (c.moved) {
      // The count is raised before the slot is used, so the newest track record is at track_count
      // itself.
      EXPECT_EQ(lists.track[static_cast<std::size_t>(lists.track_count)], fresh);
    }
    EXPECT_EQ(station.run.pending_store_time, 0);
  }
}

TEST_F(StoreTest, OffTheMapTheStoredRecordIsShownOnRow24) {
  const std::string fresh = record("KC3ABC-9", "3930.50N", "07630.20W");
  store_at(1, fresh);
  // The four-character label and 75 columns of the record make 79, and fit() pads that to the 80
  // of the screen row.
  EXPECT_EQ(row(24), text::fit("Pos:" + text::left(fresh, 75), 80));
}

TEST_F(StoreTest, TheStoreWithoutFilterTakesTheCallersVerdict) {
  for (bool moved : {true, false}) {
    SCOPED_TRACE(moved);
    const int track = lists.track_count;
    lists.p_index = 3;
    // Here the caller sets the verdict that the filtered store would work out for itself.
    lists.position_moved = moved;
    // A record that has not moved at all, and one far away: the filter is not asked either way.
    station.reception.pending_position_record =
        moved ? entry(3) : record("N3WXB", "4000.00N", "07000.00W", "_", "270/005/T041");
    store_without_filter(station);
    EXPECT_EQ(lists.track_count, track + (moved ? 1 : 0));
    EXPECT_EQ(entry(3), text::fit(station.reception.pending_position_record, pos::kWidth));
  }
}

TEST_F(StoreTest, TheMainLoopStoresADeferredFixMoreThanASecondLater) {
  core::LoopSteps& steps = station.loop_steps;
  steps.periodic_tick = [](core::Station& s) { s.run.last_periodic_run = s.now(); };
  steps.dispatch_key = [](core::Station&) { return false; };
  const std::string fix = record("KC3ABC-9", "3931.00N", "07629.00W", ">", "000/000/Last NMEA fix");
  station.reception.deferred_position_record = fix;
  station.reception.deferred_index = 1;
  // Holds the moment the fix came in, from which the loop measures the delay; zero means that no
  // fix is waiting.
  station.run.pending_store_time = station.now();
  // Set to another row on purpose: the fix must go to deferred_index, and p_index must end up
  // there as well.
  lists.p_index = 2;

  app::main_loop_pass(station);
  // No time has passed since the fix, so this pass must leave it waiting.
  EXPECT_NE(entry(1), fix);
  fake.clock.advance(1.2);
  app::main_loop_pass(station);
  EXPECT_EQ(entry(1), fix);
  EXPECT_EQ(lists.p_index, 1);
  EXPECT_EQ(station.run.pending_store_time, 0);
}

TEST_F(StoreTest, CourseAndSpeedJoinAFreshFixOfTheSameStation) {
  struct Case {
    const char* name;
    const char* callsign;
    double seconds_after_fix;
    bool fix_waiting;
    bool merged;
  };
  // The first two rows bracket the time limit, 2.5 seconds against 4. The others break one
  // condition each: the fix belongs to another station, none is waiting, or the callsign is not
  // listed.
  const std::vector<Case> cases = {
      {"within 3 seconds", "KC3ABC-9", 2.5, true, true},
      {"4 seconds later", "KC3ABC-9", 4, true, false},
      {"another station's fix", "W3TRK-9", 1, true, false},
      {"no fix waiting", "KC3ABC-9", 1, false, false},
      {"a station not listed", "K3NONE", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakePlatform here;
    core::Station s(here.platform); files::install_error_trap(s);
    s.time.ddhhmm = "231015";
    core::add_to_p_list(s, text::fit("KC3ABC-9", 9));
    core::add_to_p_list(s, text::fit("W3TRK-9", 9));
    const std::string fix = record("KC3ABC-9", "3931.00N", "07629.00W", ">", "000/000/Last NMEA fix");
    s.reception.deferred_position_record = fix;
    s.reception.deferred_index = 1;
    // The deferred record is filled in either way, so in the case with zero the pending time alone
    // must stop the merge.
    s.run.pending_store_time = c.fix_waiting ? s.now() : 0;
    here.clock.advance(c.seconds_after_fix);

    EXPECT_EQ(merge_course_speed(s, text::fit(c.callsign, 9), "123/045"), c.merged);
    const std::string stored = s.lists.p_list[1];
    if (c.merged) {
      // The stored record joins the new course and speed to the position of the waiting fix, and
      // the pending time is cleared so the main loop does not store the fix again.
      EXPECT_EQ(core::field(stored, pos::kCourseSpeed), "123/045");
      EXPECT_EQ(core::field(stored, pos::kLatitude), "3931.00N");
      EXPECT_EQ(s.run.pending_store_time, 0);
    } else {
      // Row 1 still has the zero position it got when it was added, and the fix is kept unchanged
      // for the deferred store.
      EXPECT_EQ(core::field(stored, pos::kLatitude), "0000.00N");
      EXPECT_EQ(s.reception.deferred_position_record, fix);
    }
  }
}

// --- the map follows the tracked station ---

struct FollowCase {
  const char* name;
  const char* latitude;
  const char* longitude;
  bool tracked;
  bool moves;
  // West longitude counts as positive. For the east case 7606.00 is 76.1 degrees and 0.8 x 0.27648
  // = 0.22118, so the centre goes to 76.1 - 0.22118 = 75.87882. The axis that did not stray takes
  // the station's own value, which is why the latitude becomes 39.52 and does not stay at 39.5.
  double centre_latitude;
  double centre_longitude;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowTest : public testing::MapTest, public ::testing::WithParamInterface<FollowCase> {
 protected:
  void SetUp() override {
    station.time.ddhhmm = "231015";
    // The list and the map file must exist before load_list(), and the view must be set before the
    // map is selected and drawn for it.
    write_list(testing::map_list_text(39.5, 76.5, 16, {"AREA.MAP, 39.5, 76.5, 600"}));
    write_map("AREA.MAP", testing::map_file_text(39.5, 76.5, 60, {"0, 0, 4", "10, 10", "20, 20"}));
    load_list();
    station.view.range = 16;
    station.view.centre_latitude = 39.5;
    station.view.centre_longitude = 76.5;
    map::select_map_and_draw(station);
    core::add_to_p_list(station, text::fit("KC3ABC-9", 9));
    core::add_to_p_list(station, text::fit("W3TRK-9", 9));
    station.ui.hooked = true;
    // Hooks the other station, row 1, so the test can see whether moving the map releases the
    // hook.
    station.ui.hooked_index = 1;
  }
};

TEST_P(FollowTest, KeepsTheTrackedStationOnTheMap) {
  const FollowCase& c = GetParam();
  // The report is always for row 2. Tracking row 1 instead makes the same distant position one
  // that must not move the map.
  station.lists.tracked_station = c.tracked ? 2 : 1;
  station.lists.p_index = 2;
  station.reception.pending_position_record = record("W3TRK-9", c.latitude, c.longitude);
  immediate_position_store(station);

  map::MapView& view = station.view;
  // The expected centres are rounded to five decimals, so the comparison allows 1e-4 of a degree.
  EXPECT_NEAR(view.centre_latitude, c.centre_latitude, 1e-4);
  EXPECT_NEAR(view.centre_longitude, c.centre_longitude, 1e-4);
  // Whatever happened to the map, the stored station is the one plotted last.
  EXPECT_EQ(station.plotted.index, 2);
  EXPECT_EQ(station.plotted.callsign, "W3TRK-9  ");
  EXPECT_EQ(station.ui.current_screen, "MAP");
  if (c.moves) {
    // Moving the map drops the hook and puts the cursor on the station just plotted; when the
    // centre stays, the hook must survive.
    EXPECT_FALSE(station.ui.hooked);
    EXPECT_EQ(station.ui.hooked_index, -1);
    EXPECT_NEAR(view.cursor_latitude, station.plotted.latitude, 1e-9);
    EXPECT_NEAR(view.cursor_longitude, station.plotted.longitude, 1e-9);
  } else {
    EXPECT_TRUE(station.ui.hooked);
  }
}

// At range 16 around 39.5 N the tracked station may stray 16 / (75 cos 39.5) = 0.27648 degree east or
// west and 0.7 x 16 / 75 = 0.14933 degree north or south; beyond, it is put back 0.8 of that on the
// other side of the new centre.
INSTANTIATE_TEST_SUITE_P(
    Follow, FollowTest,
    ::testing::Values(FollowCase{"inside the view the centre stays", "3933.00N", "07627.00W", true, false, 39.5, 76.5},
                      FollowCase{"off the east side", "3931.20N", "07606.00W", true, true, 39.52, 75.87882},
                      FollowCase{"off the west side", "3928.80N", "07654.00W", true, true, 39.48, 77.12118},
                      FollowCase{"off the north side", "3942.00N", "07630.00W", true, true, 39.81947, 76.5},
                      FollowCase{"off the south side", "3918.00N", "07627.00W", true, true, 39.18053, 76.45},
                      FollowCase{"a station not tracked leaves the map alone", "3931.20N", "07606.00W", false, false,
                                 39.5, 76.5}));

}  // namespace
}  // namespace loxe::reception
