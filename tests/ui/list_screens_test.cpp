// The list screens: rows of the lists, paging and its indicator, the POSITIONS legend, the HEARD
// table, the ALL listing with its pauses, and the list marker with the line under it.
#include "ui/list_screens.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// Keeps test callsigns at one width, so ST01 and ST10 can't be mistaken for each other when rows
// are matched by their opening characters.
std::string callsign_of(int i) { return "ST" + text::two_digits(i); }

// Builds an 80-character row by fixed positions: callsign in columns 1 to 9, a blank in column 10,
// then time, latitude, longitude, symbol and comment. The blank matters, because the POSITIONS
// screen overwrites exactly that column with its flag and the tests compare the text on both sides
// of it.
std::string position_record(const std::string& call, const std::string& comment = "Comment") {
  return text::fit(text::fit(call, 9) + " 231000 !******/3930.00N/07630.00W-" + comment, 80);
}

// The callsign and time take 17 characters, so the text starts in column 18. A 100-character text
// ends at 117 of the 120, which puts 63 characters on the first screen row and 37 on a second.
std::string beacon_record(const std::string& call, const std::string& text) {
  return text::fit(text::fit(call, 9) + " 231000 " + text, 120);
}

// The helpers write straight into the station's lists and counts, so a test fills the lists first,
// adjusts single entries after that, and then calls the screen. Calling a fill again overwrites
// those adjustments.
class ListScreensTest : public testing::StationTest {
 protected:
  // LATEST entries 1..count (with paths), the own record at 0.
  void fill_latest(int count) {
    station.lists.latest[0] = beacon_record("OWN", "on line.");
    for (int i = 1; i <= count; ++i) {
      station.lists.latest[static_cast<std::size_t>(i)] = beacon_record(callsign_of(i), "beacon " + std::to_string(i));
      station.lists.paths[static_cast<std::size_t>(i)] = text::fit(callsign_of(i) + ">QQTEST,WIDE1*", 50);
    }
    // The count leaves out the own record: a count of 2 means indexes 0, 1 and 2 are filled and
    // three rows can appear.
    station.lists.latest_count = count;
  }
  void fill_p_list(int count) {
    station.lists.p_list[0] = position_record("OWN");
    for (int i = 1; i <= count; ++i) station.lists.p_list[static_cast<std::size_t>(i)] = position_record(callsign_of(i));
    station.lists.p_count = count;
  }
  // ALL has no own record at index 0, so its first entry is 1 and lands on row 5, where the other
  // lists have their rule.
  void fill_all(int count) {
    for (int i = 1; i <= count; ++i) station.lists.all[static_cast<std::size_t>(i)] = beacon_record(callsign_of(i), "text");
    station.lists.all_count = count;
  }
  // The screen rows whose first characters are the callsign.
  int rows_starting_with(const std::string& call) const {
    int found = 0;
    // Finding the text at position 0 is a starts-with test. Padding the callsign to 9 makes it
    // match the whole field, so a longer callsign with the same beginning isn't counted.
    for (int r = 1; r <= 25; ++r) found += row(r).rfind(text::fit(call, 9), 0) == 0 ? 1 : 0;
    return found;
  }
  // Leaves the direction at 1 afterwards; a test that wants to go up has to set -1 itself before
  // calling marker_move. The ring must already have been placed by showing a list.
  void down(int times) {
    station.ui.list_marker.direction = 1;
    for (int i = 0; i < times; ++i) ui::marker_move(station);
  }
};

// --- POSITIONS ---

TEST_F(ListScreensTest, PositionsRowsLegendAndTrackMemory) {
  // Entry 0 is on row 6, so entry i is on row 6 + i and two stations end on row 8. The blank row 9
  // shows that the list is closed off below its last entry.
  fill_p_list(2);
  station.lists.track_count = 11;
  station.ui.scan_code = "Q";
  ui::show_positions_list(station);

  EXPECT_EQ(station.ui.current_screen, "POSITS");
  EXPECT_EQ(row(2).substr(2, 40), " POSITIONS  (80 yard Pos filter is on)  ");
  EXPECT_EQ(row(2).substr(53, 25), " Hook with cursr & Enter ");
  EXPECT_EQ(row(4), text::fit("UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ", 80));
  EXPECT_EQ(row(6), position_record("OWN"));
  EXPECT_EQ(row(7), position_record("ST01"));
  EXPECT_EQ(row(8), position_record("ST02"));
  EXPECT_EQ(row(9), std::string(80, ' '));
  EXPECT_EQ(row(23), " ! fixed site,   @/z Local/Zulu time,   #Markd for special display,  T Tracking ");
  EXPECT_EQ(row(24), " * objects(violet),    + Your UPLINKs(yellow),     - Killed,     A Alarm is set ");
  EXPECT_EQ(row(25).substr(53), text::fit("Track Memory is 5 % full.", 27));
  // The legend is framed in yellow; the band behind the title is cyan.
  EXPECT_EQ(fake.display.pixel(0, 22 * 14), 14);
  // Text rows are 14 pixels high here. Row 23 starts at y = 22 * 14 = 308 and row 24 ends at 24 *
  // 14 - 1 = 335, so the two probes hit opposite corners of the frame.
  EXPECT_EQ(fake.display.pixel(639, 24 * 14 - 1), 14);
  EXPECT_EQ(fake.display.pixel(600, 5), 3);
  EXPECT_EQ(station.ui.scan_code, "");
  // This is the index of the last entry shown, not a number of rows: three rows were written, and
  // the value is 2.
  EXPECT_EQ(station.ui.posits_last_shown, 2);
}

// Both options write to the same title row, so this checks how they overlap as well as that each
// one appears.
TEST_F(ListScreensTest, PositionsWithFineFilterAndGridSquareMode) {
  fill_p_list(1);
  station.settings.fine_filter = true;
  station.ui.grid_square_mode = true;
  ui::show_positions_list(station);
  const std::string title = " P-Filter = 30 ft  (all WX/DF data will be saved) ";
  EXPECT_EQ(row(2).substr(1, 25), "  POSIT VIA GRIDSQUARE  (");
  // The grid-square title covers string positions 1 to 25, while the filter title starts at
  // position 2. Its first 24 characters are therefore hidden, and what remains from position 26 on
  // begins with "WX/DF data".
  EXPECT_EQ(row(2).substr(26, title.size() - 24), title.substr(24));
  EXPECT_EQ(fake.display.pixel(600, 5), 1);      // blue band of the fine filter
  EXPECT_EQ(fake.display.pixel(639, 35), 12);    // the light red strip under the title
  EXPECT_EQ(fake.display.pixel(100, 10), 12);    // and the box behind the grid-square title
}

struct FlagCase {
  const char* name;
  bool marked;
  bool alarm;
  bool tracked;
  char flag;
  // GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
  // raw bytes of the struct.
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
};

class PositionsFlag : public ListScreensTest, public ::testing::WithParamInterface<FlagCase> {};

// The three marks compete for one column. An alarm replaces the # of a marked station, and T
// replaces both, so the order in which the screen applies its rules is what is being tested.
TEST_P(PositionsFlag, ColumnTenShowsTheLaterRule) {
  const FlagCase& c = GetParam();
  fill_p_list(3);
  station.lists.mark_flags[2] = c.marked;
  // -1 stands for no station. Zero wouldn't do, since index 0 is the own record.
  station.lists.alarm_station = c.alarm ? 2 : -1;
  station.lists.tracked_station = c.tracked ? 2 : -1;
  ui::show_positions_list(station);
  EXPECT_EQ(row(8)[9], c.flag);
  EXPECT_EQ(row(8).substr(0, 9), text::fit("ST02", 9));
  // Everything but column 10 must still equal the record, so the flag replaces the blank and
  // shifts nothing. Row 7 then proves that the neighbouring entry gets no flag.
  EXPECT_EQ(row(8).substr(10), position_record("ST02").substr(10));
  EXPECT_EQ(row(7)[9], ' ');
}

// The generator turns the case name into part of the test name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Flags, PositionsFlag,
                         ::testing::Values(FlagCase{"plain", false, false, false, ' '},
                                           FlagCase{"marked", true, false, false, '#'},
                                           FlagCase{"alarm_over_mark", true, true, false, 'A'},
                                           FlagCase{"tracked_and_marked", true, false, true, 'T'},
                                           FlagCase{"tracked_over_alarm", false, true, true, 'T'}),
                         [](const auto& info) { return std::string(info.param.name); });

// LATEST is given only 3 entries on purpose. If the screen used that count or list_start, it would
// show a single page from entry 0 instead of ST16 to ST20, and the unchanged list_start shows that
// the two screens don't disturb each other.
TEST_F(ListScreensTest, PositionsPagesOverThePListWithItsOwnStart) {
  fill_p_list(20);
  fill_latest(3);
  station.ui.p_list_start = 16;
  station.ui.list_start = 0;
  ui::show_positions_list(station);
  EXPECT_EQ(row(6), position_record("ST16"));
  EXPECT_EQ(row(10), position_record("ST20"));
  EXPECT_EQ(row(5).substr(68, 10), "Pg 2 of 2 ");
  EXPECT_EQ(station.ui.list_start, 0);
}

// --- one symbol type ---

// A position record with a given symbol, for the lists of one symbol type.
std::string record_with_symbol(const std::string& call, char symbol, const std::string& comment = "") {
  return text::fit(text::fit(call, 9) + " 231000 !******/3930.00N/07630.00W" + symbol + comment, 80);
}

// Entries 1 and 3 match the symbol, and they are written on rows 6 and 7 without gaps for the
// skipped ones. A row number therefore no longer gives the list index, which is why the screen
// sets a flag that keeps line commands away.
TEST_F(ListScreensTest, SelectedStationsListOnlyTheirSymbolWithTheirFlags) {
  station.lists.p_list[0] = record_with_symbol("OWN", '-');
  station.lists.p_list[1] = record_with_symbol("CAR1", '>', "090/010 first");
  station.lists.p_list[2] = record_with_symbol("WX", '_');
  station.lists.p_list[3] = record_with_symbol("CAR2", '>');
  station.lists.p_count = 3;
  station.lists.mark_flags[1] = true;
  station.lists.mark_flags[3] = true;
  station.lists.tracked_station = 3;
  ui::list_selected_stations(station, ">");
  EXPECT_EQ(text_at(2, 3, 40), " POSITIONS  (80 yard Pos filter is on)  ");
  EXPECT_EQ(text_at(4, 1, 30), "UNIT      RECVED ENTERED   LAT");
  EXPECT_EQ(fake.display.pixel(0, 0), 3);
  const std::string& car1 = station.lists.p_list[1];
  // The expected row is the record with position 9 replaced: 9 characters before it, the flag, and
  // 70 after it make 80.
  EXPECT_EQ(row(6), car1.substr(0, 9) + "#" + car1.substr(10, 70));
  // CAR2 is marked and tracked at once, so the T also has to win over # in this form of the list.
  EXPECT_EQ(text_at(7, 1, 10), "CAR2     T");
  EXPECT_EQ(row(8), std::string(80, ' '));
  EXPECT_EQ(row(24), "Just the selected station or object types are shown...                          ");
  EXPECT_EQ(fake.display.pixel(0, 23 * 14), 14);
  EXPECT_EQ(station.ui.current_screen, "POSITS");
  EXPECT_TRUE(station.ui.positions_selection_shown) << "its lines must not take line commands";

  station.settings.fine_filter = true;
  ui::list_selected_stations(station, "_");
  const std::string title = " P-Filter = 30 ft  (all WX/DF data will be saved) ";
  EXPECT_EQ(text_at(2, 3, static_cast<int>(title.size())), title);
  EXPECT_EQ(fake.display.pixel(0, 0), 1);
  EXPECT_EQ(text_at(6, 1, 9), "WX       ");
  EXPECT_EQ(row(7), std::string(80, ' '));

  // The whole list takes line commands again.
  ui::show_positions_list(station);
  EXPECT_FALSE(station.ui.positions_selection_shown);
}

// --- paging ---

struct PageCase {
  const char* name;
  int count;
  // The requested start, which may be negative or lie past the end of the list.
  int start;
  // The start after correction, a multiple of 16. With 20 entries a request for 32 becomes 16, the
  // last page that has anything to show; a negative request becomes 0.
  int clamped_start;
  // Index of the last entry shown, at most 16 past the start. A page has 17 rows, so entry 16
  // closes the first page and opens the second.
  int end;
  std::string indicator;  // written over the rule of row 5 from column 69
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class LatestPaging : public ListScreensTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(LatestPaging, ClampsTheStartAndShowsOnePage) {
  const PageCase& c = GetParam();
  fill_latest(c.count);
  station.ui.list_start = c.start;
  // The key picks the form of the list: L gives one row for an entry, while > gives the
  // full-length form.
  station.ui.last_command_key = "L";
  ui::show_latest_list(station);

  EXPECT_EQ(station.ui.list_start, c.clamped_start);
  EXPECT_EQ(station.ui.latest_last_shown, c.end);
  EXPECT_EQ(station.ui.first_shown_index, c.clamped_start);
  const std::string rule = "--------  ------ ---------------------------------------------------------------";
  std::string row5 = text::fit(rule, 80);
  // With an empty indicator this replaces nothing, so the plain rule is expected when the list
  // fits on one page.
  row5.replace(68, c.indicator.size(), c.indicator);
  EXPECT_EQ(row(5), row5);
  EXPECT_EQ(row(6), station.lists.latest[static_cast<std::size_t>(c.clamped_start)].substr(0, 80));
  // From 16 to 20 gives row 6 + 4 = 10; a full page of 17 entries ends on row 22.
  const int last_row = 6 + c.end - c.clamped_start;
  EXPECT_EQ(row(last_row), station.lists.latest[static_cast<std::size_t>(c.end)].substr(0, 80));
  // A blank row closes the list only on its last page.
  if (c.end == c.count) {
    EXPECT_EQ(row(last_row + 1), std::string(80, ' '));
  } else {
    EXPECT_EQ(last_row, 22);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LatestPaging,
    ::testing::Values(PageCase{"one_page_has_no_indicator", 16, 0, 0, 16, ""},
                      PageCase{"seventeen_entries_make_two_pages", 17, 0, 0, 16, "Pg 1 of 2 "},
                      PageCase{"second_page_repeats_entry_16", 20, 16, 16, 20, "Pg 2 of 2 "},
                      PageCase{"start_beyond_count_goes_back", 20, 32, 16, 20, "Pg 2 of 2 "},
                      PageCase{"list_shrank_by_several_pages", 5, 48, 0, 5, ""},
                      PageCase{"negative_start_becomes_zero", 40, -16, 0, 16, "Pg 1 of 3 "},
                      PageCase{"third_page", 40, 32, 32, 40, "Pg 3 of 3 "},
                      PageCase{"empty_list_shows_the_own_entry", 0, 16, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The second row appears only where text runs past column 80: entry 1 takes rows 7 and 8, and the
// short entry 2 follows on row 9. Redrawing with L cuts the same record at 80 and moves entry 2 up
// to row 8.
TEST_F(ListScreensTest, LatestFullLengthFormTakesTwoRowsForALongRecord) {
  fill_latest(2);
  const std::string long_text(100, 'x');
  station.lists.latest[1] = beacon_record("ST01", long_text);
  station.ui.last_command_key = ">";
  ui::show_latest_list(station);
  EXPECT_EQ(station.ui.current_screen, "LSL");
  EXPECT_EQ(row(7), station.lists.latest[1].substr(0, 80));
  EXPECT_EQ(row(8), text::fit(text::trim_right(station.lists.latest[1].substr(80)), 80));
  EXPECT_EQ(row(9), station.lists.latest[2].substr(0, 80));

  station.ui.last_command_key = "L";
  ui::show_latest_list(station);
  EXPECT_EQ(row(7), station.lists.latest[1].substr(0, 80));
  EXPECT_EQ(row(8), station.lists.latest[2].substr(0, 80));
}

// Long beacon texts take two rows each: only the entries that fit are shown, nothing scrolls, and the
// marker names the entry whose row it stands on.
TEST_F(ListScreensTest, LatestFullLengthShowsWhatFitsAndTheMarkerNamesItsEntry) {
  // The own entry takes row 6 alone, and entry i starts on row 5 + 2 * i. Entry 8 fills rows 21
  // and 22, while entry 9 would need 23 and 24 and is left out whole.
  fill_latest(20);
  for (int i = 1; i <= 20; ++i) {
    // A different letter for each entry makes a row recognisable even where it holds no callsign.
    station.lists.latest[static_cast<std::size_t>(i)] = beacon_record(callsign_of(i), std::string(100, 'a' + i % 26));
  }
  station.ui.last_command_key = ">";
  ui::show_latest_list(station);
  EXPECT_EQ(row(2).substr(4, 36), " LATEST BCNS time of latest receipt ");
  EXPECT_EQ(row(4).substr(0, 4), "UNIT");
  EXPECT_EQ(row(6).substr(0, 3), "OWN");
  EXPECT_EQ(rows_starting_with(callsign_of(8)), 1);
  EXPECT_EQ(row(21).substr(0, 4), callsign_of(8).substr(0, 4));
  EXPECT_EQ(rows_starting_with(callsign_of(9)), 0) << "an entry that would reach row 24 is not shown";
  // The marker starts above the list; each step down is one row: the own entry, then entry 1 on two.
  down(1);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 0);
  down(1);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 1);
  down(1);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 1) << "the second row of the entry is the entry";
  // Three steps were already made, so this is the fifteenth, on row 5 + 15 = 20. Entry 7 covers
  // rows 19 and 20, so the marker is on its second row.
  down(12);
  EXPECT_EQ(ui::marker_line(station, 0).screen_row, 20);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 7);

  // The one-row form maps a row to an entry again.
  station.ui.last_command_key = "L";
  ui::show_latest_list(station);
  // Showing the list put the marker back above row 6, so three steps count from there: rows 6, 7
  // and 8, which are entries 0, 1 and 2. A row map kept from the full-length form would answer 1.
  down(3);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 2);
}

TEST_F(ListScreensTest, LatestHeadingsAndBand) {
  fill_latest(1);
  station.ui.message_lines_on_screen = true;
  ui::show_latest_list(station);
  EXPECT_EQ(row(2).substr(4, 36), " LATEST BCNS time of latest receipt ");
  EXPECT_EQ(row(4), "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  EXPECT_EQ(row(5), text::fit("--------  ------ ---------------------------------------------------------------", 80));
  EXPECT_EQ(fake.display.pixel(600, 5), 2);
  EXPECT_FALSE(station.ui.message_lines_on_screen);
}

// --- HEARD ---

struct HeardHeaderCase {
  const char* name;
  int current_slot;
  std::string heading;
  friend void PrintTo(const HeardHeaderCase& c, std::ostream* os) { *os << c.name; }
};

class HeardHeader : public ListScreensTest, public ::testing::WithParamInterface<HeardHeaderCase> {};

TEST_P(HeardHeader, LabelsRunFromTheCurrentSlotBackToSlotOne) {
  const HeardHeaderCase& c = GetParam();
  // Element 0 of a slot holds its hour label; the stations' counts start at element 1. The offset
  // of 5 makes the hours wrap inside the table: slot 18 is 23 and slot 19 is 0, so labels can't be
  // confused with slot numbers.
  for (int s = 0; s <= 23; ++s) station.lists.heard[static_cast<std::size_t>(s)][0] = static_cast<std::int16_t>((s + 5) % 24);
  station.lists.heard_slot = c.current_slot;
  ui::show_heard_list(station);
  EXPECT_EQ(row(4), text::fit(c.heading, 80));
}

// Slot 0 never gets a column. Twenty-three columns of 3 characters after a 10-character heading
// make 79, which just fits the row.
INSTANTIATE_TEST_SUITE_P(
    Slots, HeardHeader,
    ::testing::Values(HeardHeaderCase{"slot_zero_has_no_columns", 0, "Time(Hrs) "},
                      HeardHeaderCase{"three_hours", 3, "Time(Hrs)  8  7  6 "},
                      HeardHeaderCase{"full_day_shows_23_slots", 23,
                                      "Time(Hrs)  4  3  2  1  0 23 22 21 20 19 18 17 16 15 14 13 12 11 10  9  8  7  6 "}),
    [](const auto& info) { return std::string(info.param.name); });

// The first index is the slot and the second the LATEST entry, so heard[2][2] = 99 belongs to
// ST02. Columns run from slot 3 down to 1: ST01 reads 2, a dot, 12. Two digits fill a column up to
// its separating blank.
TEST_F(ListScreensTest, HeardRowsShowCountsWithDotsForNothing) {
  fill_latest(2);
  auto& heard = station.lists.heard;
  heard[1][0] = 8;
  heard[2][0] = 9;
  heard[3][0] = 10;
  heard[3][1] = 2;
  heard[1][1] = 12;
  heard[2][2] = 99;
  station.lists.heard_slot = 3;
  ui::show_heard_list(station);

  EXPECT_EQ(station.ui.current_screen, "LSH");
  EXPECT_EQ(row(2).substr(4, 38), " HEARD LOG (per hour for last 24 hrs) ");
  EXPECT_EQ(row(2).substr(59, 17), " Use F1 for HELP ");
  EXPECT_EQ(row(6), std::string(80, ' ')) << "the own station has no counts";
  EXPECT_EQ(row(7), text::fit(text::fit("ST01", 10) + " 2  . 12 ", 80));
  EXPECT_EQ(row(8), text::fit(text::fit("ST02", 10) + " . 99  . ", 80));
  EXPECT_EQ(row(9), std::string(80, ' '));
  EXPECT_EQ(fake.display.pixel(600, 5), 4);

  // From the second page on, the first row holds the start entry.
  fill_latest(20);
  station.ui.list_start = 16;
  ui::show_heard_list(station);
  // Row 6 stays blank only on the page that starts with the own entry. A start of 16 puts ST16
  // there, and ST20 ends the page on row 10.
  EXPECT_EQ(row(6).substr(0, 10), text::fit("ST16", 10));
  EXPECT_EQ(row(10).substr(0, 10), text::fit("ST20", 10));
}

// --- DIGIPEATERS USED ---

TEST_F(ListScreensTest, DigipeatersShowTheHeadersAndPlaceTheMarkerWithoutDrawingIt) {
  fill_latest(2);
  ui::show_digipeaters_list(station);
  EXPECT_EQ(station.ui.current_screen, "LSD");
  EXPECT_EQ(row(4), text::fit("FROM>TO..,DIGI-1,DIGI-2*,DIGI-3....:      (* shows last digi heard by you)", 80));
  EXPECT_EQ(row(7), text::fit("ST01>QQTEST,WIDE1*", 80));
  EXPECT_EQ(row(9), std::string(80, ' '));
  // The whole screen is searched for colour 14, since a ring drawn in the wrong place would be
  // missed by a probe at its expected position.
  for (int y = 0; y < fake.display.height(); ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_NE(fake.display.pixel(x, y), 14) << "ring drawn at " << x << "," << y;
  }
  // The first Down draws it one row lower, in the digipeater column.
  down(1);
  // Row 6 covers y 70 to 83, so y = 76 lies on the first entry's row, and marker_line has to
  // answer 0 from the same move.
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnDigipeaters + 4, 76), 14);
  EXPECT_EQ(ui::marker_line(station, station.ui.list_start).entry, 0);
}

// --- marker ---

TEST_F(ListScreensTest, MarkerMoveErasesTheOldRingAndDrawsTheNew) {
  fill_latest(3);
  ui::show_latest_list(station);
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnPositions + 4, 62), 14);
  down(1);
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnPositions + 4, 62), 0);
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnPositions + 4, 76), 14);
  station.ui.list_marker.direction = -1;
  ui::marker_move(station);
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnPositions + 4, 76), 0);
  EXPECT_EQ(fake.display.pixel(ui::kMarkerColumnPositions + 4, 62), 14);
}

struct MarkerCase {
  const char* name;
  bool cga;
  int start;
  int downs;
  int entry;
  friend void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }
};

class MarkerLineCases : public ListScreensTest, public ::testing::WithParamInterface<MarkerCase> {};

// With one row for an entry, the answer is start + downs - 1: start 16 and 3 steps give 18. No
// steps leaves the ring above row 6 and 18 steps take it to row 23, below the page, and both give
// kNoLine.
TEST_P(MarkerLineCases, GivesTheEntryUnderTheRing) {
  const MarkerCase& c = GetParam();
  if (c.cga) {
    ASSERT_TRUE(fake.display.set_mode(platform::DisplayMode::cga_640x200x16));
    // This is 8 / 14, the height of a text row in the 200-line mode against the 14 pixels used
    // otherwise. Mode and scale are both set before the list is drawn, so the marker is placed and
    // read back with the same row height.
    station.run.vertical_scale = 0.5714286;
  }
  fill_latest(40);
  station.ui.list_start = c.start;
  ui::show_latest_list(station);
  down(c.downs);
  const ui::MarkerLine line = ui::marker_line(station, c.start);
  EXPECT_EQ(line.entry, c.entry);
  if (line.entry != ui::kNoLine) {
    EXPECT_EQ(line.screen_row, 5 + c.downs);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, MarkerLineCases,
                         ::testing::Values(MarkerCase{"above_the_first_line", false, 0, 0, ui::kNoLine},
                                           MarkerCase{"one_down_is_the_first_entry", false, 0, 1, 0},
                                           MarkerCase{"second_page", false, 16, 3, 18},
                                           MarkerCase{"last_row_of_the_page", false, 0, 17, 16},
                                           MarkerCase{"below_the_page", false, 0, 18, ui::kNoLine},
                                           MarkerCase{"cga_rows", true, 0, 5, 4},
                                           MarkerCase{"cga_last_row", true, 16, 17, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first step lands on row 6, which HEARD leaves blank for the own station, so a second one is
// needed to reach entry 1 on row 7.
TEST_F(ListScreensTest, HeardMarkerAfterTwoDownsIsOnTheFirstStation) {
  fill_latest(3);
  ui::show_heard_list(station);
  EXPECT_EQ(station.ui.list_marker.x, ui::kMarkerColumnHeard);
  down(2);
  EXPECT_EQ(ui::marker_line(station, 0).entry, 1);
  EXPECT_EQ(row(7).substr(0, 4), "ST01");
}

// --- ALL and ONLY FROM ---

TEST_F(ListScreensTest, AllPausesEvery18EntriesAndQStopsAfterTheCurrentOne) {
  fill_all(40);
  std::vector<std::string> prompts;
  std::vector<int> frames;
  // The writer runs when the script reaches a shot, so it sees the screen as it stands during the
  // pause. Each shot is queued ahead of its key, since the key takes the prompt away.
  fake.keyboard.set_shot_writer([&](const std::string&) {
    prompts.push_back(row(25).substr(0, 42));
    frames.push_back(fake.display.pixel(0, 24 * 14));
  });
  fake.keyboard.push_shot("first pause");
  fake.keyboard.push_key(" ");
  fake.keyboard.push_shot("second pause");
  fake.keyboard.push_key("q");
  ui::show_all_list(station);

  EXPECT_EQ(station.ui.current_screen, "ALL");
  // Forty entries pause after 18 and again after 36. The Q answers the second prompt, so 37 to 40
  // must not appear.
  EXPECT_EQ(prompts, (std::vector<std::string>(2, "***  any key to continue, (Q) to QUIT  ***")));
  EXPECT_EQ(frames, (std::vector<int>{11, 11}));
  EXPECT_EQ(rows_starting_with("ST35"), 1);
  for (int i = 37; i <= 40; ++i) EXPECT_EQ(rows_starting_with(callsign_of(i)), 0) << callsign_of(i);
  // The status line closes the listing.
  EXPECT_EQ(row(24).substr(0, 6), "| TNC ");
}

TEST_F(ListScreensTest, AllPauseFrameGoesWithItsPromptSoNothingScrollsUpTheList) {
  fill_all(40);
  fake.keyboard.push_key(" ");
  fake.keyboard.push_key(" ");
  ui::show_all_list(station);
  for (int y = 0; y < 24 * 14; ++y) {
    // The left edge, middle and right edge are enough to meet a horizontal line or the sides of a
    // frame. A frame left on row 25 would move up into these rows as the listing scrolls.
    for (const int x : {0, 320, 639}) ASSERT_NE(fake.display.pixel(x, y), 11) << x << "," << y;
  }
}

// No key is queued, so the pause after entry 18 can end only by its time limit. The fake clock
// supplies the seconds, and entry 19 on row 23 shows that the listing went on.
TEST_F(ListScreensTest, AllGoesOnWhenNoKeyComesWithin15Seconds) {
  fill_all(20);
  ui::show_all_list(station);
  EXPECT_GT(fake.clock.elapsed_seconds(), 15);
  EXPECT_EQ(row(22).substr(0, 4), "ST18");
  EXPECT_EQ(row(23).substr(0, 4), "ST19");
  // The pause row was blanked again before the listing went on.
  EXPECT_EQ(row(25).find("any key"), std::string::npos);
}

// The hooked index points into the P-list, and its callsign selects the ALL entries, here 4 and
// 19. The pause counts examined entries, so it comes after 18 with a single row written; entry 19
// is added only after the key.
TEST_F(ListScreensTest, AllWithAHookedStationShowsOnlyItsEntriesButCountsEveryEntry) {
  fill_all(20);
  fill_p_list(3);
  station.lists.p_list[2] = position_record("HOOKED");
  station.lists.all[4] = beacon_record("HOOKED", "first");
  station.lists.all[19] = beacon_record("HOOKED", "after the pause");
  station.ui.hooked = true;
  station.ui.hooked_index = 2;
  station.settings.other_packets = true;
  std::string shot_row_6;
  fake.keyboard.set_shot_writer([&](const std::string&) { shot_row_6 = row(6); });
  fake.keyboard.push_shot("pause");
  fake.keyboard.push_key("\r");
  ui::show_all_list(station);

  EXPECT_EQ(row(3).substr(29, 51), "[*** While OTHERpkts is on, LOG is not updated ***]");
  EXPECT_EQ(row(1).substr(3, 45), " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  EXPECT_EQ(row(5), text::fit(text::fit("HOOKED", 9) + " 231000 first", 80));
  EXPECT_EQ(shot_row_6, std::string(80, ' ')) << "the pause came after 18 examined entries";
  EXPECT_EQ(row(6), text::fit(text::fit("HOOKED", 9) + " 231000 after the pause", 80));
  EXPECT_EQ(rows_starting_with("ST02") + rows_starting_with("ST03"), 0);
}

// The callsign comes from LATEST entry 3, and ALL holds it at 3, 7 and 25; entry 3 keeps the text
// written by fill_all. The three matches follow one another from row 5 in list order.
TEST_F(ListScreensTest, OnlyFromListsTheCurrentLatestStation) {
  fill_all(30);
  fill_latest(3);
  station.lists.all[7] = beacon_record("ST03", "one");
  station.lists.all[25] = beacon_record("ST03", "two");
  station.lists.latest_index = 3;
  ui::show_only_from(station);
  EXPECT_EQ(station.ui.current_screen, "ALL");
  EXPECT_EQ(row(3).substr(29, 21), " ONLY FROM  " + text::fit("ST03", 9));
  EXPECT_EQ(row(5), text::fit(text::fit("ST03", 9) + " 231000 text", 80));
  EXPECT_EQ(row(6), text::fit(text::fit("ST03", 9) + " 231000 one", 80));
  EXPECT_EQ(row(7), text::fit(text::fit("ST03", 9) + " 231000 two", 80));
  EXPECT_EQ(row(8), std::string(80, ' '));
  EXPECT_EQ(rows_starting_with("ST03"), 3);
  // Thirty entries are examined, more than the 18 after which ALL would pause. No key is queued,
  // so a pause would have had to run out its time and move the clock.
  EXPECT_DOUBLE_EQ(fake.clock.elapsed_seconds(), 0) << "no pause";
}

}  // namespace
}  // namespace loxe
