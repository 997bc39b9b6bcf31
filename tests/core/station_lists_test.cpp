// Where the station-list operations can go wrong: full lists shifting with their parallel tables,
// deletes in the middle, the 9-character key, reordering across a month end, the position filter's
// thresholds, the track memory at its write-out count, the heard table's hour slots and the row a
// stored record gets on the list screens.
#include "core/station_lists.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "console/list_row.hpp"
#include "core/station.hpp"
#include "files/track_history.hpp"
#include "reception/position_store.hpp"
#include "support/station_fixture.hpp"

namespace loxe::core {
namespace {

namespace pos = position_record;
namespace bcn = beacon_record;

// The tables are indexed with size_t while list indexes are signed, with -1 for "not found".
// Passing -1 here would wrap to a huge index, so tests hand it known entries and not the result of
// a find.
auto at(int index) { return static_cast<std::size_t>(index); }

// Padded to nine characters, the width the finds compare and the width a callsign field reads back
// with: callsign_of(7) is "ST7" and six blanks.
std::string callsign_of(int n) { return text::fit("ST" + std::to_string(n), 9); }

// A position record as the decoders leave it.
std::string position(const std::string& callsign, const std::string& latitude, const std::string& longitude,
                     const std::string& symbol = ">", const std::string& received = "231000") {
  // Fields are written into a blank record, so whatever is not set below stays blank. Two records
  // built from the same arguments are therefore equal as whole strings, which the store and track
  // tests rely on.
  std::string record = text::blank_record(pos::kWidth);
  set_field(record, pos::kCallsign, callsign);
  set_field(record, pos::kReceiveTime, received);
  set_field(record, pos::kReportKind, "!");
  set_field(record, pos::kTimeStamp, "******");
  set_field(record, pos::kStampSeparator, "/");
  set_field(record, pos::kLatitude, latitude);
  set_field(record, pos::kSymbolTable, "/");
  set_field(record, pos::kLongitude, longitude);
  set_field(record, pos::kSymbol, symbol);
  set_field(record, pos::kWholeComment, "test");
  return record;
}

class StationListsTest : public testing::StationTest {
 protected:
  StationLists& lists = station.lists;

  // Entry 0 of both lists belongs to the own station and is not counted, so a test starts with
  // counts of 0 and its first added station lands at index 1.
  void SetUp() override {
    // The add functions stamp this clock text into the records they write, so a fixed value lets a
    // test compare a new record as a whole.
    station.time.ddhhmm = "231000";
    lists.p_list[0] = position("OWN", "3900.00N", "07700.00W");
    lists.latest[0] = text::fit("OWN       231000 own on line", bcn::kWidth);
  }

  // Stations ST1..STn added to the P-list, each with its own send time and interval.
  void fill_p_list(int n) {
    // Entry i holds STi only when the list starts empty and n is at most 79; one more add would
    // shift the entries down.
    for (int i = 1; i <= n; ++i) {
      add_to_p_list(station, callsign_of(i));
      // These go in after the add, which resets the entry to send time 0 and interval 8. The
      // values identify the station once entries move: 1005 and 15 can only have come from ST5.
      lists.object_send_time[at(i)] = 1000 + i;
      lists.object_send_interval[at(i)] = 10 + i;
    }
  }

  // Stations ST1..STn added to LATEST, each with a path and a heard count of i in every slot in use.
  void fill_latest(int n) {
    // Set heard_slot before calling, because counts are written for slots 0 up to its current
    // value. With n above 59 the list would shift and i would no longer be the station's index.
    for (int i = 1; i <= n; ++i) {
      add_to_latest(station, callsign_of(i));
      lists.paths[at(i)] = text::fit("ST" + std::to_string(i) + ">BEACON,RELAY*", path_record::kWidth);
      for (int s = 0; s <= lists.heard_slot; ++s) lists.heard[at(s)][at(i)] = static_cast<std::int16_t>(i);
    }
  }

  std::string p_callsign(int index) const { return field(lists.p_list[at(index)], pos::kCallsign); }
  std::string latest_callsign(int index) const { return field(lists.latest[at(index)], bcn::kCallsign); }
};

TEST_F(StationListsTest, FindComparesTheFirstNineCharactersExactly) {
  fill_p_list(3);
  fill_latest(3);
  // A key may be longer than nine characters, since what follows the ninth is ignored, but a
  // shorter one is not padded for the caller: "ST2" misses although ST2 is in the list.
  struct Case {
    const char* name;
    std::string key;
    int expected;
  };
  const std::vector<Case> cases = {
      {"padded key", "ST2      ", 2},
      {"key with the rest of a record", "ST3       231000 !******", 3},
      {"own station", "OWN      ", 0},
      {"a key shorter than 9 matches nothing", "ST2", -1},
      {"eight characters of a padded callsign match nothing", "ST2     ", -1},
      {"only the ninth character differs", "ST2     X", -1},
      {"case matters", "st2      ", -1},
      {"absent station", "ST9      ", -1},
  };
  for (const auto& c : cases) {
    // 77 is none of the expected results, so the index checks prove that a find stores its result,
    // including -1 on a miss, and does not just leave the old index in place.
    lists.p_index = 77;
    lists.latest_index = 77;
    EXPECT_EQ(find_in_p_list(lists, c.key), c.expected) << c.name;
    EXPECT_EQ(lists.p_index, c.expected) << c.name;
    EXPECT_EQ(find_in_latest(lists, c.key), c.expected) << c.name;
    EXPECT_EQ(lists.latest_index, c.expected) << c.name;
  }
}

TEST_F(StationListsTest, FindLooksNoFurtherThanTheCount) {
  fill_p_list(3);
  lists.p_count = 2;  // ST3 is still in the table, beyond the count
  EXPECT_EQ(find_in_p_list(lists, callsign_of(3)), -1);
  EXPECT_EQ(find_in_p_list(lists, callsign_of(2)), 2);
}

// The finds read a copy of every record's callsign kept beside the list; these are the ways a record
// changes under that copy.
TEST_F(StationListsTest, FindFollowsRecordsChangedInPlaceMovedAndCut) {
  fill_p_list(20);
  fill_latest(20);

  // A callsign rewritten in place: found under its new name only.
  set_field(lists.p_list[at(7)], pos::kCallsign, "NEW7");
  set_field(lists.latest[at(7)], bcn::kCallsign, "NEW7");
  EXPECT_EQ(find_in_p_list(lists, callsign_of(7)), -1);
  EXPECT_EQ(find_in_p_list(lists, text::fit("NEW7", 9)), 7);
  EXPECT_EQ(find_in_latest(lists, callsign_of(7)), -1);
  EXPECT_EQ(find_in_latest(lists, text::fit("NEW7", 9)), 7);

  // The same callsign twice: the first entry is found, and the second once the first is renamed.
  lists.p_list[at(6)] = lists.p_list[at(4)];
  // Entries 4 and 6 now both hold ST4, and the lower index wins. Renaming entry 4 below must
  // expose entry 6, which fails if the copied callsigns lag behind either change.
  EXPECT_EQ(find_in_p_list(lists, callsign_of(4)), 4);
  set_field(lists.p_list[at(4)], pos::kCallsign, "OTHER");
  EXPECT_EQ(find_in_p_list(lists, callsign_of(4)), 6);

  // A record cut short of its callsign matches nothing, even with the callsign's characters.
  lists.p_list[at(3)] = "ST3";
  EXPECT_EQ(find_in_p_list(lists, callsign_of(3)), -1);

  // Entries moved down by a delete are found at their new places, the last one left in the table
  // past the count is not.
  lists.p_index = 10;
  delete_p_list_entry(station);
  lists.latest_index = 10;
  delete_latest_entry(station);
  // Both lists lost entry 10, so ST11 is expected at 10 and ST20 at 19. These finds also overwrite
  // p_index and latest_index, so a later delete would have to set its index again.
  for (int n = 11; n <= 20; ++n) {
    EXPECT_EQ(find_in_p_list(lists, callsign_of(n)), n - 1) << n;
    EXPECT_EQ(find_in_latest(lists, callsign_of(n)), n - 1) << n;
  }
  EXPECT_EQ(find_in_p_list(lists, callsign_of(10)), -1);

  // A count that ends inside a group of entries looked at together.
  for (int count = 0; count <= 20; ++count) {
    // ST9 lies below the deleted entry and still sits at index 9, so it must appear exactly when
    // the count reaches 9, whatever entries beyond the count contain.
    lists.latest_count = count;
    EXPECT_EQ(find_in_latest(lists, callsign_of(9)), count >= 9 ? 9 : -1) << count;
  }

  // The whole list replaced at once, as a backup load does.
  lists.p_list.fill(position("ALL", "3900.00N", "07700.00W"));
  // The fill replaced entry 0 too, so the search for "ALL" stops at 0, although the own station is
  // normally there.
  EXPECT_EQ(find_in_p_list(lists, callsign_of(12)), -1);
  EXPECT_EQ(find_in_p_list(lists, text::fit("ALL", 9)), 0);
}

TEST_F(StationListsTest, AddWritesTheDefaultRecords) {
  // A label other than "Add:" is put in first, so the check further down shows that the add itself
  // changes it.
  lists.packet_label = "Hrd:";
  add_to_p_list(station, "N3XYZ-12 ");
  EXPECT_EQ(lists.p_count, 1);
  EXPECT_EQ(lists.p_index, 1);
  // The zero position is a placeholder that still takes part in the position filter: the first
  // real report differs from 0000.00N by far more than the threshold and so counts as a move.
  EXPECT_EQ(lists.p_list[1], text::fit("N3XYZ-12  231000 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(lists.object_send_time[1], 0);
  EXPECT_EQ(lists.object_send_interval[1], 8);
  EXPECT_FALSE(lists.mark_flags[1]);
  EXPECT_EQ(lists.packet_label, "Add:");

  add_to_latest(station, "N3XYZ-12 ");
  EXPECT_EQ(lists.latest_count, 1);
  EXPECT_EQ(lists.latest_index, 1);
  EXPECT_EQ(lists.latest[1], text::fit("N3XYZ-12  231000 NEW", 120));
}

// Index 79 is the last one an add uses. On a full list entries 2 to 79 move down one place and the
// new station takes 79, while entry 0 stays put.
TEST_F(StationListsTest, AddingThe80thStationDropsEntryOneWithItsTables) {
  fill_p_list(79);
  lists.mark_flags[5] = true;
  lists.tracked_station = 5;
  // Plain subtraction would turn index 1 into 0 and make the own station the alarm station, so an
  // index that shifts out has to become -1.
  lists.alarm_station = 1;  // the station that shifts out
  const std::string own = lists.p_list[0];

  add_to_p_list(station, "NEW80    ");

  EXPECT_EQ(lists.p_count, 79);
  EXPECT_EQ(lists.p_index, 79);
  EXPECT_EQ(lists.p_list[0], own);
  EXPECT_EQ(p_callsign(1), callsign_of(2));
  EXPECT_EQ(p_callsign(78), callsign_of(79));
  EXPECT_EQ(p_callsign(79), "NEW80    ");
  EXPECT_TRUE(lists.mark_flags[4]) << "the mark moves with its station";
  EXPECT_FALSE(lists.mark_flags[5]);
  // ST5 moved from 5 to 4 and brought send time 1005 and interval 15 with it. The mark and the
  // tracked index follow the same step; if one table stayed behind, the values would belong to
  // another station.
  EXPECT_EQ(lists.object_send_time[4], 1005);
  EXPECT_EQ(lists.object_send_interval[4], 15);
  // The new station gets the default 8, not the 89 that ST79 left in this entry before the shift.
  EXPECT_EQ(lists.object_send_interval[79], 8);
  EXPECT_EQ(lists.tracked_station, 4);
  EXPECT_EQ(lists.alarm_station, -1) << "a station that shifted out is no longer the alarm station";
  EXPECT_EQ(find_in_p_list(lists, callsign_of(1)), -1);
}

TEST_F(StationListsTest, AddAfterAManualEntryKeepsTheManualStation) {
  fill_p_list(79);
  // With 80 entries counted, a single shift would not bring the list back to 79 including the new
  // station. Everything moves down two places: ST3 goes from 3 to 1, the manual entry and the
  // tracked index from 80 to 78.
  lists.p_count = 80;  // a manual entry took index 80
  lists.p_list[80] = position("MANUAL", "3901.00N", "07701.00W");
  lists.tracked_station = 80;

  add_to_p_list(station, "NEW81    ");

  EXPECT_EQ(lists.p_count, 79);
  EXPECT_EQ(p_callsign(1), callsign_of(3)) << "the two oldest stations make room";
  EXPECT_EQ(p_callsign(78), "MANUAL   ");
  EXPECT_EQ(p_callsign(79), "NEW81    ");
  // Index 80 now lies past the count of 79, so this second copy of the manual record is out of
  // reach of the finds.
  EXPECT_EQ(p_callsign(80), "MANUAL   ") << "the entry past the list keeps what the shift left in it";
  EXPECT_EQ(lists.tracked_station, 78);
}

TEST_F(StationListsTest, LatestOverflowCarriesPathsAndHeardCounts) {
  // Slots 1 and 2 are the ones the shift has to carry; fill_latest also writes slot 0, which lets
  // the test show that it stays behind.
  lists.heard_slot = 2;
  fill_latest(59);
  const std::string own = lists.latest[0];

  add_to_latest(station, "NEW60    ");

  EXPECT_EQ(lists.latest_count, 59);
  EXPECT_EQ(lists.latest_index, 59);
  EXPECT_EQ(lists.latest[0], own);
  EXPECT_EQ(latest_callsign(1), callsign_of(2));
  EXPECT_EQ(latest_callsign(59), "NEW60    ");
  EXPECT_EQ(text::trim_right(lists.paths[1]), "ST2>BEACON,RELAY*");
  // Each count equals its station's number, so a 2 at entry 1 is ST2's count arriving with ST2,
  // and the 59 at entry 58 is ST59's.
  EXPECT_EQ(lists.heard[1][1], 2);
  EXPECT_EQ(lists.heard[2][58], 59);
  EXPECT_EQ(lists.heard[0][1], 1) << "slot 0 is not part of the shift";
  EXPECT_EQ(lists.heard[1][59], 0) << "the new station has heard nothing yet";
  EXPECT_EQ(lists.heard[2][59], 0);
}

// The selected entry is closed over by moving entries 6 to 10 down one. Indexes above it drop by
// one (tracked 7 to 6), an index equal to it becomes -1 (alarm 5), and lower entries keep their
// places.
TEST_F(StationListsTest, DeletingEntryFiveOfTenMovesTheRestDown) {
  fill_p_list(10);
  lists.mark_flags[6] = true;
  lists.mark_flags[10] = true;
  lists.tracked_station = 7;
  lists.alarm_station = 5;
  station.ui.hooked = true;
  station.ui.posits_last_shown = 10;
  // Both screens start at 10 so that the checks can tell which last-shown index a P-list delete
  // adjusts.
  station.ui.latest_last_shown = 10;
  lists.p_index = 5;

  delete_p_list_entry(station);

  EXPECT_EQ(lists.p_count, 9);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(p_callsign(i), callsign_of(i));
  for (int i = 5; i <= 9; ++i) {
    EXPECT_EQ(p_callsign(i), callsign_of(i + 1));
    EXPECT_EQ(lists.object_send_time[at(i)], 1000 + i + 1);
    EXPECT_EQ(lists.object_send_interval[at(i)], 10 + i + 1);
  }
  // The marks of ST6 and ST10 arrive at 5 and 9. Entry 6 takes over ST7's cleared mark, and the
  // vacated entry 10 must be cleared as well, or the next station added there would start out
  // marked.
  EXPECT_TRUE(lists.mark_flags[5]);
  EXPECT_TRUE(lists.mark_flags[9]);
  EXPECT_FALSE(lists.mark_flags[6]);
  EXPECT_EQ(text::trim_right(lists.p_list[10]), "") << "the vacated entry holds nothing";
  EXPECT_FALSE(lists.mark_flags[10]);
  EXPECT_EQ(lists.tracked_station, 6);
  EXPECT_EQ(lists.alarm_station, -1);
  EXPECT_EQ(station.ui.posits_last_shown, 9);
  EXPECT_EQ(station.ui.latest_last_shown, 10) << "the LATEST screen is not touched";
  EXPECT_FALSE(station.ui.hooked);
}

// The path and the counts of each slot in use have no callsign of their own; they belong to a
// station only by sharing its index. They must move in step with the record, as ST6's do here from
// 6 to 5.
TEST_F(StationListsTest, DeleteLatestEntryCarriesPathsAndCounts) {
  lists.heard_slot = 3;
  fill_latest(10);
  station.ui.latest_last_shown = 10;
  lists.latest_index = 5;

  delete_latest_entry(station);

  EXPECT_EQ(lists.latest_count, 9);
  EXPECT_EQ(latest_callsign(5), callsign_of(6));
  EXPECT_EQ(latest_callsign(9), callsign_of(10));
  EXPECT_EQ(text::trim_right(lists.paths[5]), "ST6>BEACON,RELAY*");
  EXPECT_EQ(lists.heard[3][5], 6);
  EXPECT_EQ(lists.heard[1][9], 10);
  EXPECT_EQ(lists.heard[3][10], 0) << "the vacated entry keeps no counts for the next station";
  EXPECT_EQ(station.ui.latest_last_shown, 9);
}

TEST_F(StationListsTest, DeleteRefusesTheOwnStationAndMissingEntries) {
  fill_p_list(3);
  fill_latest(3);
  // 0 is the own station and -1 is what a find leaves behind on a miss, so a delete straight after
  // a failed find must change nothing.
  for (int index : {0, -1}) {
    lists.p_index = index;
    lists.latest_index = index;
    delete_p_list_entry(station);
    delete_latest_entry(station);
    EXPECT_EQ(lists.p_count, 3) << index;
    EXPECT_EQ(lists.latest_count, 3) << index;
    EXPECT_EQ(p_callsign(0), "OWN      ");
  }
}

TEST_F(StationListsTest, ClearAllListsKeepsTheOwnStation) {
  // Set before the fill so that slots 0 to 4 hold counts, which gives the clear something to
  // remove beyond the slot that is current afterwards.
  lists.heard_slot = 4;
  fill_p_list(5);
  fill_latest(5);
  lists.mark_flags[2] = true;
  lists.tracked_station = 2;
  lists.alarm_station = 3;
  lists.all_count = 7;
  const std::string own_position = lists.p_list[0];
  const std::string own_beacon = lists.latest[0];

  clear_all_lists(station);

  EXPECT_EQ(lists.p_count, 0);
  EXPECT_EQ(lists.latest_count, 0);
  EXPECT_EQ(lists.all_count, 0);
  EXPECT_EQ(lists.heard_slot, 0);
  EXPECT_EQ(lists.tracked_station, -1);
  EXPECT_EQ(lists.alarm_station, -1);
  // Clearing also leaves "L" as the last command key, a side effect on the screen state outside
  // the lists.
  EXPECT_EQ(station.ui.last_command_key, "L");
  EXPECT_EQ(lists.p_list[0], own_position);
  EXPECT_EQ(lists.latest[0], own_beacon);
  EXPECT_EQ(lists.p_list[2], text::blank_record(80));
  EXPECT_FALSE(lists.mark_flags[2]);
  EXPECT_EQ(lists.latest[5], text::blank_record(120));
  EXPECT_EQ(lists.heard[4][5], 0);
  EXPECT_EQ(lists.heard[1][1], 0);

  // Slot 0, current again, still holds the old stations' counts; a new station must not inherit them.
  add_to_latest(station, "FRESH    ");
  EXPECT_EQ(lists.latest_index, 1);
  EXPECT_EQ(lists.heard[0][1], 0);
  EXPECT_EQ(lists.paths[1], text::blank_record(50));
}

TEST_F(StationListsTest, ReorderAcrossAMonthEndPutsTheNewMonthFirst) {
  // The times are day, hour and minute without a month, and the expected order is simply
  // ascending: 010001, 010005, 301200, 302359. Day 1 therefore sorts ahead of day 30 even when it
  // belongs to the following month.
  const std::vector<std::string> received = {"302359", "010005", "301200", "010001"};
  lists.heard_slot = 1;
  for (std::size_t k = 0; k < received.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    // The add stamps each record from the clock, so the clock must be set before the two adds that
    // use it.
    station.time.ddhhmm = received[k];
    add_to_latest(station, callsign_of(i));
    lists.paths[at(i)] = text::fit("PATH" + std::to_string(i), 50);
    // Slots 0 and 1 get different multiples, 40 and 4 for ST4, so mixing up slots shows as clearly
    // as mixing up stations. Unlike the shift on a full list, the reorder carries slot 0 too.
    lists.heard[0][at(i)] = static_cast<std::int16_t>(10 * i);
    lists.heard[1][at(i)] = static_cast<std::int16_t>(i);
    add_to_p_list(station, callsign_of(i));
    lists.object_send_time[at(i)] = 100 * i;
  }
  lists.mark_flags[1] = true;
  lists.tracked_station = 1;  // the day-30 23:59 station, last after the sort
  lists.alarm_station = 4;    // the day-1 00:01 station, first after the sort

  // Both lists are sorted by the one call. The tracked and alarm indexes refer to P-list entries,
  // so they must be rewritten to follow their stations: 1 becomes 4 and 4 becomes 1.
  reorder_lists(station);

  // Expected order of the original stations: 4 (010001), 2 (010005), 3 (301200), 1 (302359).
  const std::vector<int> order = {4, 2, 3, 1};
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Index i is the new place and was the original station number. For k = 0 that means entry 1
    // must hold ST4 with path PATH4, counts 40 and 4, and send time 400.
    const int i = static_cast<int>(k) + 1;
    const int was = order[k];
    EXPECT_EQ(latest_callsign(i), callsign_of(was)) << "LATEST " << i;
    EXPECT_EQ(text::trim_right(lists.paths[at(i)]), "PATH" + std::to_string(was)) << i;
    EXPECT_EQ(lists.heard[0][at(i)], 10 * was) << i;
    EXPECT_EQ(lists.heard[1][at(i)], was) << i;
    EXPECT_EQ(p_callsign(i), callsign_of(was)) << "P-list " << i;
    EXPECT_EQ(lists.object_send_time[at(i)], 100 * was) << i;
  }
  EXPECT_TRUE(lists.mark_flags[4]);
  EXPECT_FALSE(lists.mark_flags[1]);
  EXPECT_EQ(lists.tracked_station, 4);
  EXPECT_EQ(lists.alarm_station, 1);
  EXPECT_EQ(text::trim_right(row(1)), "Ordering LATEST list with latest last.");
  EXPECT_EQ(text::trim_right(row(2)), "Now ordering POSITS list with latest last.");
}

struct FilterCase {
  const char* name;
  bool fine;
  const char* old_latitude;
  const char* old_longitude;
  const char* new_latitude;
  const char* new_longitude;
  const char* symbol;
  bool moved;
  friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

TEST_F(StationListsTest, PositionFilterThresholds) {
  // Coarse mode needs a difference above 0.04 minute in latitude or longitude; fine mode accepts
  // 0.01 and also counts the "_" and "\" symbols as moves. The pair 59.49 and 59.53 sits on the
  // limit, where binary floating point cannot hold the values exactly, so a change in the
  // arithmetic can flip that case.
  const std::vector<FilterCase> cases = {
      {"coarse: 0.03 minute is not a move", false, "3859.50N", "07700.00W", "3859.53N", "07700.00W", ">", false},
      {"coarse: exactly 0.04 is not more than 0.04", false, "3859.49N", "07700.00W", "3859.53N", "07700.00W", ">", false},
      {"coarse: 0.05 of latitude moves", false, "3859.50N", "07700.00W", "3859.55N", "07700.00W", ">", true},
      {"coarse: 0.05 of longitude moves", false, "3859.50N", "07700.00W", "3859.50N", "07700.05W", ">", true},
      {"coarse: a weather station standing still", false, "3859.50N", "07700.00W", "3859.50N", "07700.00W", "_", false},
      {"fine: 0.01 minute moves", true, "3859.50N", "07700.00W", "3859.51N", "07700.00W", ">", true},
      {"fine: standing still", true, "3859.50N", "07700.00W", "3859.50N", "07700.00W", ">", false},
      {"fine: a weather report always counts", true, "3859.50N", "07700.00W", "3859.50N", "07700.00W", "_", true},
      {"fine: a DF report always counts", true, "3859.50N", "07700.00W", "3859.50N", "07700.00W", "\\", true},
      {"only the numbers count, not the hemisphere", false, "3859.50N", "07700.00W", "3859.50S", "07700.00E", ">", false},
  };
  for (const auto& c : cases) {
    lists.p_count = 1;
    // The filter compares the new record with the entry at p_index, so the caller must have
    // selected the station beforehand, normally by a find or an add.
    lists.p_index = 1;
    lists.p_list[1] = position("MOVER", c.old_latitude, c.old_longitude, c.symbol);
    EXPECT_EQ(position_filter(lists, position("MOVER", c.new_latitude, c.new_longitude, c.symbol), c.fine), c.moved)
        << c.name;
    // The result is returned and also kept in position_moved, where the store step can read it;
    // the two must agree.
    EXPECT_EQ(lists.position_moved, c.moved) << c.name;
  }
}

TEST_F(StationListsTest, PositionFilterRaisesTheAlarmOnlyForTheAlarmStationMoving) {
  fill_p_list(2);
  lists.p_list[1] = position("ST1", "3859.50N", "07700.00W");
  lists.p_list[2] = position("ST2", "3859.50N", "07700.00W");
  lists.alarm_station = 2;

  struct Case {
    const char* name;
    int index;
    const char* latitude;
    bool alarm;
  };
  const std::vector<Case> cases = {
      {"another station moves", 1, "3800.00N", false},
      {"the alarm station stands", 2, "3859.50N", false},
      {"the alarm station moves", 2, "3800.00N", true},
  };
  for (const auto& c : cases) {
    // The alarm is reset per case so that one raised earlier cannot pass for this case's result.
    lists.alarm = false;
    lists.p_index = c.index;
    // The callsign "X" is in neither entry: p_index alone decides which station is meant, and the
    // alarm needs that index to equal alarm_station as well as a move.
    position_filter(lists, position("X", c.latitude, "07700.00W"), false);
    EXPECT_EQ(lists.alarm, c.alarm) << c.name;
  }
}

TEST_F(StationListsTest, StoreWritesEveryRecordButTracksOnlyMoves) {
  // The add leaves p_index at 1, which the stores below use as their target entry.
  add_to_p_list(station, "MOVER    ");
  const std::string first = position("MOVER", "3859.50N", "07700.00W", ">", "231001");
  const std::string small_step = position("MOVER", "3859.53N", "07700.00W", ">", "231002");
  const std::string big_step = position("MOVER", "3858.00N", "07700.00W", ">", "231003");

  EXPECT_TRUE(reception::store_position(station, first)) << "from the add record's 0000.00N";
  EXPECT_FALSE(reception::store_position(station, small_step));
  EXPECT_EQ(lists.p_list[1], small_step) << "a record that did not move is still stored";
  // The comparison is with the small step, since that was stored although it did not count as a
  // move: 59.53 to 58.00 is 1.53 minutes, well over the limit.
  EXPECT_TRUE(reception::store_position(station, big_step));
  EXPECT_EQ(lists.p_list[1], big_step);
  // An ASSERT stops the test here on a wrong count, since the lines below read those track
  // entries. The track memory is filled from index 1, and the small step is absent from it.
  ASSERT_EQ(lists.track_count, 2);
  EXPECT_EQ(lists.track[1], first);
  EXPECT_EQ(lists.track[2], big_step);

  lists.position_moved = true;  // a manual entry stores as moved whatever the distance
  reception::store_position_unfiltered(station, small_step);
  EXPECT_EQ(lists.track_count, 3);
  EXPECT_EQ(lists.track[3], small_step);
}

TEST_F(StationListsTest, TrackAppendAt198RestartsFromThePList) {
  // The history goes to HSTS; the memory restarts once it has been written.
  std::filesystem::create_directories(fake.dir.path() / "HSTS");
  fill_p_list(3);
  for (int i = 1; i <= 3; ++i) lists.p_list[at(i)] = position(callsign_of(i), "3859.50N", "07700.00W");
  // Only the count matters for the trigger, so the 197 earlier entries are left as they are. The
  // first append brings it to 198; the second finds 198 and causes the write-out.
  lists.track_count = 197;
  const std::string record = position("MOVER", "3801.00N", "07700.00W");

  files::append_to_track_memory(station, record);
  EXPECT_EQ(lists.track_count, 198) << "197 is not yet the write-out count";
  EXPECT_EQ(track_memory_percent_full(lists), 99);

  files::append_to_track_memory(station, record);
  // After the restart the memory holds P-list entries 1 to 3 and then the record that triggered
  // it, giving 4. The own station in entry 0 is not copied.
  EXPECT_EQ(lists.track_count, 4);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lists.track[at(i)], lists.p_list[at(i)]) << i;
  EXPECT_EQ(lists.track[4], record);
  // Both percentages fit a full size of 200: 198 gives 99 and 4 gives 2.
  EXPECT_EQ(track_memory_percent_full(lists), 2);
}

TEST_F(StationListsTest, HeardCountsStopAt99AndSkipTheLabels) {
  lists.heard_slot = 3;
  lists.heard[3][0] = 9;
  // 120 calls go well past the limit, so a counter that wrapped or kept growing would not end at
  // 99. The count goes to the current slot, 3, and leaves slot 2 alone.
  for (int k = 0; k < 120; ++k) count_heard(lists, 7);
  count_heard(lists, 0);
  EXPECT_EQ(lists.heard[3][7], 99);
  EXPECT_EQ(lists.heard[3][0], 9) << "station 0 holds the hour label";
  EXPECT_EQ(lists.heard[2][7], 0);
}

TEST_F(StationListsTest, The24thHourSlotShiftsTheHeardTable) {
  lists.latest_count = 3;
  // Hours 1..23 in slots 1..23, each with counts the slot number and the station tell apart.
  for (int hour = 1; hour <= 23; ++hour) {
    advance_heard_slot(lists, hour);
    EXPECT_EQ(lists.heard_slot, hour);
    EXPECT_EQ(lists.heard[at(hour)][0], hour);
    // The value shows where it came from after a shift: 233 is hour 23, station 3, and 22 is hour
    // 2, station 2.
    for (int i = 1; i <= 3; ++i) lists.heard[at(hour)][at(i)] = static_cast<std::int16_t>(hour * 10 + i);
  }

  // Slot 23 is already in use, so the slot number cannot grow. Slots 2 to 23 move down one, hour 1
  // drops out, and slot 23 is relabelled and zeroed for the new hour.
  advance_heard_slot(lists, 0);

  EXPECT_EQ(lists.heard_slot, 23);
  EXPECT_EQ(lists.heard[23][0], 0) << "the new hour labels slot 23";
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lists.heard[23][at(i)], 0) << "the new hour starts at zero";
  EXPECT_EQ(lists.heard[1][0], 2) << "the oldest hour is gone";
  EXPECT_EQ(lists.heard[1][2], 22);
  EXPECT_EQ(lists.heard[22][0], 23);
  EXPECT_EQ(lists.heard[22][3], 233);

  // A second shift shows that the table keeps rolling: hour 0 moves to slot 22, hour 3 reaches
  // slot 1, and the current slot stays 23.
  advance_heard_slot(lists, 1);
  EXPECT_EQ(lists.heard_slot, 23);
  EXPECT_EQ(lists.heard[23][0], 1);
  EXPECT_EQ(lists.heard[22][0], 0);
  EXPECT_EQ(lists.heard[1][0], 3);
}

// On its own screen an entry goes to row index - first_shown + 6: index 12 with 10 shown first
// gives row 8, and index 5 gives row 1. Index 4 would give row 0 and index 30 with first_shown 1
// gives row 35, so both fall back to row 24.
struct RowCase {
  const char* name;
  const char* screen;
  console::RowKind kind;
  int index;
  int first_shown;
  bool message_lines;
  // This matters for a beacon away from the LATEST screen, where a repeat is not shown on row 24;
  // on the LATEST screen the row is rewritten either way.
  bool duplicate;
  int row;             // 0: nothing shown
  bool labelled;       // shown on row 24 as "Bcn:" / "Pos:" in a frame
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

TEST_F(StationListsTest, ListRowUpdatePicksTheRow) {
  const std::vector<RowCase> cases = {
      {"LATEST screen, beacon", "LSL", console::RowKind::beacon, 3, 1, false, false, 8, false},
      {"POSITS screen, position", "POSITS", console::RowKind::position, 12, 10, false, false, 8, false},
      {"first row of the screen", "POSITS", console::RowKind::position, 5, 10, false, false, 1, false},
      {"above the screen goes to row 24", "POSITS", console::RowKind::position, 4, 10, false, false, 24, false},
      {"below the page goes to row 24", "LSL", console::RowKind::beacon, 30, 1, false, false, 24, false},
      {"row 23 is still on the page", "LSL", console::RowKind::beacon, 18, 1, false, false, 23, false},
      {"last row clear of the message lines", "LSL", console::RowKind::beacon, 15, 1, true, false, 20, false},
      {"under the message lines: nothing", "LSL", console::RowKind::beacon, 16, 1, true, false, 0, false},
      {"message lines not shown", "LSL", console::RowKind::beacon, 16, 1, false, false, 21, false},
      {"a repeated beacon still updates its row", "LSL", console::RowKind::beacon, 3, 1, false, true, 8, false},
      {"map screen: row 24 with the kind", "MAP", console::RowKind::position, 3, 1, false, false, 24, true},
      {"a beacon on the POSITS screen", "POSITS", console::RowKind::beacon, 3, 1, false, false, 24, true},
      {"a repeated beacon off its screen: nothing", "MAP", console::RowKind::beacon, 3, 1, false, true, 0, false},
  };
  std::string record = text::blank_record(120);
  // Letters fill the full 120 characters, so a row that starts at the wrong column or is cut at
  // the wrong width cannot match by accident, as it could with blanks.
  for (int k = 0; k < 120; ++k) record[at(k)] = static_cast<char>('A' + k % 26);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are checked one by one for being blank, so nothing drawn by the previous case may
    // remain.
    fake.display.clear();
    station.ui.current_screen = c.screen;
    station.ui.message_lines_on_screen = c.message_lines;
    lists.received_count = 2;  // with the message lines shown, rows 21 and below are theirs
    lists.outgoing_count = 1;
    lists.duplicate_beacon = c.duplicate;
    // The call takes no index argument, so the entry has to be selected in the lists before it, as
    // the finds and adds do in normal use.
    lists.latest_index = c.index;
    lists.p_index = c.index;

    console::list_row_update(station, record, c.kind, c.first_shown);

    // Going through the whole screen catches a write to a second row. For cases with row 0 no n
    // matches, so the screen must stay blank throughout.
    for (int n = 1; n <= 25; ++n) {
      const std::string text = row(n);
      if (n != c.row) {
        EXPECT_EQ(text::trim_right(text), "") << "row " << n;
      } else if (c.labelled) {
        // Four label characters and 75 of the record make 79, and fit pads the last column with a
        // blank.
        EXPECT_EQ(text, text::fit((c.kind == console::RowKind::beacon ? "Bcn:" : "Pos:") + text::left(record, 75), 80));
      } else {
        EXPECT_EQ(text, text::left(record, 80));
      }
    }
    // Text is drawn in colour 15, so colour 10 on the frame's edges can only come from the frame.
    EXPECT_EQ(fake.display.pixel(320, 23 * 14) == 10, c.labelled) << "top edge of the row-24 frame";
    // A text row is 14 pixels high, so row 24 covers y = 322 to 335. The unlabelled cases must
    // show no frame, even when their text lands on row 24.
    EXPECT_EQ(fake.display.pixel(320, 24 * 14 - 1) == 10, c.labelled) << "bottom edge of the row-24 frame";
  }
}

}  // namespace
}  // namespace loxe::core
