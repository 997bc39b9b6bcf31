// The map list and the map slots: what the list reader keeps, the default view, the warnings and
// fatal stops, the map choice, file names, and how slots fill, hit, miss and are evicted.
#include "map/map_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "files/error_trap.hpp"
#include "map/map_files.hpp"

namespace loxe {
namespace {

using testing::map_file_text;
using testing::map_list_text;

// A small map: one white polyline across its origin, and one label.
std::string small_map() { return map_file_text(40, 75, 100, {"0, 0, 15", "-50, 0", "50, 0", "0, -1, 0", "Town, 40, 75, 64"}); }

// The names differ and the squares are all the same, so only the number of entries matters to the
// test that uses them.
std::vector<std::string> numbered_entries(int count) {
  std::vector<std::string> entries;
  for (int i = 1; i <= count; ++i) entries.push_back("M" + std::to_string(i) + ".MAP, 40, 75, 100");
  return entries;
}

class MapListTest : public testing::MapTest {};

struct StartingRangeCase {
  double default_range;
  double range;
};

// The starting range is the default taken down to a power of two, 100 to 64 and 0.3 to 0.25, and
// held between 0.125 and 8192; 1 and 8192 are powers already and stay. The home view and saved
// view 1 keep the number as written, even -20.
TEST_F(MapListTest, DefaultViewSetsCentreCursorSavedViewAndTheRangeBelowIt) {
  const std::vector<StartingRangeCase> cases = {
      {100, 64}, {1, 1}, {0.3, 0.25}, {8192, 8192}, {50000, 8192}, {0.01, 0.125}, {0, 0.125}, {-20, 0.125},
  };
  // The same station loads a new list in each round, so a load must replace the range left by the
  // one before.
  for (const StartingRangeCase& c : cases) {
    write_list(map_list_text(41.25, 77.5, c.default_range, {}));
    load_list();
    EXPECT_DOUBLE_EQ(station.view.range, c.range) << "default range " << c.default_range;
    EXPECT_DOUBLE_EQ(station.view.home_view.range, c.default_range);
    EXPECT_DOUBLE_EQ(station.view.saved_views[1].range, c.default_range);
  }
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 41.25);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 77.5);
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, 41.25);
  EXPECT_DOUBLE_EQ(station.view.cursor_longitude, 77.5);
  EXPECT_DOUBLE_EQ(station.view.saved_views[1].latitude, 41.25);
  EXPECT_DOUBLE_EQ(station.view.saved_views[1].longitude, 77.5);
}

struct ListCase {
  const char* name;
  std::string text;
  std::vector<std::string> kept;  // entry names 1..map count
};

// The begin line counts only when it matches to the character; a trailing blank or missing inner
// blanks turn it into a skipped line. A star entry takes a place in the list without being
// counted, so the next entry overwrites it: A, *B, C leaves A and C as entries 1 and 2.
TEST_F(MapListTest, ReaderRules) {
  const std::string head = "39.5\r\n76.5\r\n100\r\n0\r\n";
  const std::vector<ListCase> cases = {
      {"entries follow the begin line", head + "comment\r\n* BEGIN *\r\nA.MAP, 1, 2, 3\r\nB.MAP, 4, 5, 6\r\n", {"A.MAP", "B.MAP"}},
      {"lines before it are skipped, even entry-like ones", head + "X.MAP, 1, 2, 3\r\n* BEGIN *\r\nA.MAP, 1, 2, 3\r\n", {"A.MAP"}},
      {"the begin line must be exact", head + "* BEGIN * \r\n*BEGIN*\r\nA.MAP, 1, 2, 3\r\n", {}},
      {"no begin line, no entries", head + "A.MAP, 1, 2, 3\r\n", {}},
      {"a star entry is read and replaced by the next",
       head + "* BEGIN *\r\nA.MAP, 1, 2, 3\r\n*B.MAP, 1, 2, 3\r\nC.MAP, 1, 2, 3\r\n", {"A.MAP", "C.MAP"}},
      {"a star entry at the end is not counted", head + "* BEGIN *\r\nA.MAP, 1, 2, 3\r\n* old one\r\n", {"A.MAP"}},
      {"blank-separated values", head + "* BEGIN *\r\nA.MAP 1 2 3 free text\r\n", {"A.MAP"}},
      {"blank lines hold no entry", head + "* BEGIN *\r\n\r\n   \r\nA.MAP, 1, 2, 3\r\n\r\n", {"A.MAP"}},
      {"names are cut to 12 characters", head + "* BEGIN *\r\nVERYLONGNAME.MAP, 1, 2, 3\r\n", {"VERYLONGNAME"}},
      {"a quoted name", head + "* BEGIN *\r\n\"Q.MAP\", 1, 2, 3\r\n", {"Q.MAP"}},
      {"a file that ends in its header", "39.5\r\n76.5", {}},
      {"an empty file", "", {}},
  };
  for (const ListCase& c : cases) {
    // Each case has its own platform and station, so entries or a count left by an earlier list
    // cannot satisfy the checks. The error trap is installed before the list is loaded.
    testing::FakePlatform here;
    core::Station s(here.platform); files::install_error_trap(s);
    here.dir.write("MAPLIST.lox", c.text);
    map::load_map_list(s);
    // A wrong count ends the whole test here, before the names are compared by index.
    ASSERT_EQ(s.view.map_count, static_cast<int>(c.kept.size())) << c.name;
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      // Entries are numbered from 1, hence i + 1. Names are stored at a fixed width of 12, padded
      // with blanks, so the expected name is fitted to the same width.
      EXPECT_EQ(s.view.map_list[i + 1].name, text::fit(c.kept[i], 12)) << c.name;
    }
  }
}

// The first three values after the name are latitude, longitude and range; whatever follows on the
// line is ignored, commas included. A line with just a name still counts as an entry.
TEST_F(MapListTest, EntryValuesAndFreeText) {
  write_list(map_list_text(39.5, 76.5, 100, {"A.MAP, 39.25, -2.5, 60, the text, with commas", "B.MAP"}));
  load_list();
  ASSERT_EQ(station.view.map_count, 2);
  const map::MapListEntry& a = station.view.map_list[1];
  EXPECT_EQ(a.name, "A.MAP       ");
  EXPECT_DOUBLE_EQ(a.latitude, 39.25);
  EXPECT_DOUBLE_EQ(a.longitude, -2.5);
  EXPECT_DOUBLE_EQ(a.range, 60);
  // Values missing from a line read as 0.
  EXPECT_DOUBLE_EQ(station.view.map_list[2].range, 0);
}

struct CountCase {
  int entries;
  int kept;
  bool warning;
};

// The warning starts before entries are lost: 138 entries are all kept but warned about, while 150
// are cut to 140.
TEST_F(MapListTest, TooManyMapsWarnsFrom138AndKeeps140) {
  for (const CountCase& c : std::vector<CountCase>{{137, 137, false}, {138, 138, true}, {150, 140, true}}) {
    testing::FakePlatform here;
    core::Station s(here.platform); files::install_error_trap(s);
    here.dir.write("MAPLIST.lox", map_list_text(39.5, 76.5, 100, numbered_entries(c.entries)));
    // Time is read from the fake clock, which shows that the warning stays up for at least 4
    // seconds before the load returns.
    const double start = here.clock.elapsed_seconds();
    map::load_map_list(s);
    EXPECT_EQ(s.view.map_count, c.kept) << c.entries;
    // Compares the outcome of the text match with the flag, so the case of 137 entries also proves
    // that the warning is absent.
    EXPECT_EQ(here.display.text_row(12).substr(24, 33) == "Too many MAPS in MAPLIST.map file", c.warning) << c.entries;
    if (c.warning) {
      EXPECT_EQ(here.display.text_row(14).substr(15, 53), "Remove mapnames for maps you dont need from the file.");
      EXPECT_GE(here.clock.elapsed_seconds() - start, 4);
    }
  }
}

TEST_F(MapListTest, WithoutTheMapListTheProgramStops) {
  try {
    load_list();
    // Reached only if no stop was thrown; FAIL returns from the test without throwing, so the
    // handler below does not catch it.
    FAIL() << "the program went on";
  } catch (const files::FatalStop& stop) {
    EXPECT_EQ(stop.diagnostic, std::vector<std::string>{"Can't run without MAPLIST.lox file!"});
  }
  EXPECT_EQ(text::trim_right(row(1)), "Can't run without MAPLIST.lox file!");
}

// One view and the entry numbers, counted from 1, that must be chosen for it. The alternative is
// the next earlier entry that holds the view, or entry 1 when none is left.
struct ChoiceCase {
  const char* name;
  double latitude, longitude, range;
  int current;
  int alternative;
};

// An entry holds a view when the distance between the centres, in sixtieths of a degree, plus the
// view range fits in the entry's range. At range 16, LOCAL with 40 holds a centre 23.5 away (39.5)
// but not one 24.5 away (40.5). At latitude 60 the cosine halves longitude: 2.5 degrees count as
// 75, and with 20 make 95, inside NORTH's 100; 2.8 degrees make 84 + 20 = 104, outside it.
TEST_F(MapListTest, TheLastEntryHoldingTheWholeViewWins) {
  write_list(map_list_text(39.5, 76.5, 100,
                           {
                               "USA.MAP, 39, 96, 2000",    // 1: used when nothing holds the view
                               "WORLD.MAP, 0, 0, 21600",   // 2
                               "USA.MAP, 39, 96, 2000",    // 3
                               "REGION.MAP, 39.5, 76.5, 300",  // 4
                               "LOCAL.MAP, 39.5, 76.5, 40",    // 5
                               "NORTH.MAP, 60, 76.5, 100",     // 6: where a degree of longitude is 30 units
                           }));
  load_list();
  const std::vector<ChoiceCase> cases = {
      {"the smallest map at a small range", 39.5, 76.5, 16, 5, 4},
      {"the local map is too small at 64", 39.5, 76.5, 64, 4, 3},
      {"the continent", 39.5, 76.5, 1024, 3, 2},
      {"beyond the continent the world", 39.5, 76.5, 4096, 2, 1},
      {"off the local square", 39.5 + 24.5 / 60, 76.5, 16, 4, 3},
      {"just inside it", 39.5 + 23.5 / 60, 76.5, 16, 5, 4},
      {"longitude counts with the cosine", 60, 76.5 - 2.5, 20, 6, 3},
      {"but not beyond it", 60, 76.5 - 2.8, 20, 3, 2},
  };
  for (const ChoiceCase& c : cases) {
    station.view.centre_latitude = c.latitude;
    station.view.centre_longitude = c.longitude;
    station.view.range = c.range;
    map::choose_current_map(station);
    EXPECT_EQ(station.view.current_map, c.current) << c.name;
    EXPECT_EQ(station.view.alternative_map, c.alternative) << c.name;
    EXPECT_EQ(station.ui.current_screen, "MAP");
  }
}

// Entry 1 is used without its own square holding the view: its centre is 30 degrees, or 1800
// units, from the view and its range is 10. BIG is no help either, 69 degrees away with a range of
// 2000.
TEST_F(MapListTest, AViewNoSquareHoldsUsesEntryOne) {
  write_list(map_list_text(39.5, 76.5, 100, {"FIRST.MAP, -60, 0, 10", "BIG.MAP, 39, 96, 2000", "LOCAL.MAP, 39.5, 76.5, 40"}));
  load_list();
  for (const double range : {16.0, 4096.0}) {
    station.view.centre_latitude = -30;
    station.view.range = range;
    map::choose_current_map(station);
    EXPECT_EQ(station.view.current_map, 1) << range;
  }
  // Zooming out past the largest map keeps it while it still holds the view, then entry 1.
  station.view.centre_latitude = 39;
  station.view.centre_longitude = 96;
  // The view now sits on BIG's centre, so only the range decides: 1024 fits in its 2000, and 2048
  // does not.
  station.view.range = 1024;
  map::choose_current_map(station);
  EXPECT_EQ(station.view.current_map, 2);
  station.view.range = 2048;
  map::choose_current_map(station);
  EXPECT_EQ(station.view.current_map, 1);
}

// A colon after a drive letter, or a backslash or dot in front, marks a whole path. A backslash
// further in does not, so SUB\A.MAP still goes below MAPS. The blanks that pad a stored name are
// dropped.
TEST(MapFilePath, BareNamesLiveInMapsOthersAreWholePaths) {
  struct Case {
    const char* name;
    const char* path;
  };
  for (const Case& c : std::vector<Case>{{"USA.MAP     ", "MAPS\\USA.MAP"},
                                         {"C:\\X\\A.MAP", "C:\\X\\A.MAP"},
                                         {"D:A.MAP", "D:A.MAP"},
                                         {"\\OTHER\\A.MAP", "\\OTHER\\A.MAP"},
                                         {".\\A.MAP", ".\\A.MAP"},
                                         {"SUB\\A.MAP", "MAPS\\SUB\\A.MAP"}}) {
    EXPECT_EQ(map::map_file_path(c.name), c.path) << c.name;
  }
}

class MapSlotTest : public testing::MapTest {
 protected:
  // Entries 1 to 5 share one square around the view. Entry 6 has no file, and entry 7 names a file
  // by drive, kept outside MAPS. Both lie 30 degrees south, so the choice by square passes over
  // them and tests reach them by number.
  MapSlotTest() {
    write_list(map_list_text(40, 75, 64, {"A.MAP, 40, 75, 100", "B.MAP, 40, 75, 100", "C.MAP, 40, 75, 100",
                                          "D.MAP, 40, 75, 100", "E.MAP, 40, 75, 100", "GONE.MAP, 10, 75, 100",
                                          "C:\\ELSE.MAP, 10, 75, 100"}));
    for (const char* name : {"A.MAP", "B.MAP", "C.MAP", "D.MAP", "E.MAP"}) write_map(name, small_map());
    fake.dir.write("ELSE.MAP", small_map());
    load_list();
  }
  // Sets the entry directly instead of letting choose_current_map pick one, so a test decides
  // which map is asked for, and in what order.
  void draw(int entry) {
    station.view.current_map = entry;
    map::show_map(station);
  }
  // The map names in slot order, without padding. An empty name stands for a slot that holds no
  // map.
  std::vector<std::string> held() const {
    std::vector<std::string> names;
    for (const map::MapSlot& s : station.view.slots) names.push_back(text::trim_right(s.held_map));
    return names;
  }
};

// Every draw adds one to the count of the slot it uses, and a load into a slot keeps counting from
// what is there. An eviction takes the lowest count, the first slot on a tie, and sets all counts
// to 1 before the new map is drawn, which leaves its slot at 2.
TEST_F(MapSlotTest, SlotsFillInTurnAndTheLeastDrawnIsEvicted) {
  for (int entry = 1; entry <= 4; ++entry) {
    draw(entry);
    EXPECT_EQ(station.view.current_slot, entry - 1);
  }
  EXPECT_EQ(held(), (std::vector<std::string>{"A.MAP", "B.MAP", "C.MAP", "D.MAP"}));
  // All drawn once: the fifth map goes into slot 0, and the counting starts again from 1.
  draw(5);
  EXPECT_EQ(held(), (std::vector<std::string>{"E.MAP", "B.MAP", "C.MAP", "D.MAP"}));
  EXPECT_EQ(station.view.current_slot, 0);
  EXPECT_EQ(station.view.slots[0].use_count, 2);
  EXPECT_EQ(station.view.slots[1].use_count, 1);
  // The loads after an eviction go into the slots after it, whatever their counts.
  draw(1);
  EXPECT_EQ(held(), (std::vector<std::string>{"E.MAP", "A.MAP", "C.MAP", "D.MAP"}));
  // Slots 2 and 3 are next in turn. With these loads each slot stands at 2, as the eviction left
  // slot 0 at 2 and the others at 1.
  draw(2);
  draw(3);
  EXPECT_EQ(held(), (std::vector<std::string>{"E.MAP", "A.MAP", "B.MAP", "C.MAP"}));
  // Then the least drawn again: B's slot, drawn twice where the others were drawn three times.
  draw(5);
  draw(1);
  draw(3);
  // D is in no slot. E, A and C have just gone to 3 while B stayed at 2, so slot 2 is evicted and
  // the counts start again.
  draw(4);
  EXPECT_EQ(held(), (std::vector<std::string>{"E.MAP", "A.MAP", "D.MAP", "C.MAP"}));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(station.view.slots[static_cast<std::size_t>(s)].use_count, s == 2 ? 2 : 1);
}

TEST_F(MapSlotTest, AHeldMapIsDrawnWithoutItsFile) {
  draw(1);
  // With the file gone, drawing A again can only work from the slot. Drawing B in between moves
  // the current slot away, so the return to slot 0 is a real hit.
  std::filesystem::remove(fake.dir.path() / "MAPS" / "A.MAP");
  draw(2);
  draw(1);
  EXPECT_EQ(station.view.current_slot, 0);
  EXPECT_EQ(station.errors.error_number, 0);
  EXPECT_GT(pixels_of(15), 0);
}

// The missing map takes no slot: B and C stay, and slot 2 remains free. B's slot 0 is drawn in its
// place, but row 1 names the map that was asked for, and the error number is back at 0 afterwards.
TEST_F(MapSlotTest, AMissingMapDrawsSlotZeroUnderItsNameAndIsTriedAgain) {
  draw(2);
  draw(3);
  const double start = fake.clock.elapsed_seconds();
  draw(6);
  EXPECT_GE(fake.clock.elapsed_seconds() - start, 1);
  EXPECT_EQ(station.view.current_slot, 0);
  EXPECT_EQ(held(), (std::vector<std::string>{"B.MAP", "C.MAP", "", ""}));
  EXPECT_EQ(row(1).substr(53, 23), " ReDrawing GONE.MAP    ");
  EXPECT_EQ(station.errors.error_number, 0);
  // The failure is not remembered. Once the file exists, the same entry loads into the next free
  // slot.
  write_map("GONE.MAP", small_map());
  draw(6);
  EXPECT_EQ(held(), (std::vector<std::string>{"B.MAP", "C.MAP", "GONE.MAP", ""}));
}

TEST_F(MapSlotTest, ANameWithADriveIsOpenedAsItStands) {
  draw(7);
  EXPECT_EQ(held()[0], "C:\\ELSE.MAP");
}

TEST_F(MapSlotTest, TheLoadingBannerFramesRow25) {
  station.view.current_map = 2;
  map::load_map_file(station);
  EXPECT_EQ(row(25), text::fit("   ******   LOADING  NEW  MAP  (B.MAP)  INTO  ON-LINE  MEMORY   ******", 80));
  EXPECT_EQ(fake.display.pixel(0, 24 * 14), 11);
  EXPECT_EQ(fake.display.pixel(639, 25 * 14 - 1), 11);
}

// Unlike a missing map after others were drawn, this is the first draw, so no slot holds a map to
// show in its place and the program stops.
TEST_F(MapSlotTest, WithoutAnyMapFileTheProgramStops) {
  try {
    draw(6);
    FAIL() << "the program went on";
  } catch (const files::FatalStop& stop) {
    EXPECT_EQ(stop.diagnostic, std::vector<std::string>{"Can't find MAPS!  Did you use PKUNZIP -d when you installed LOXE???"});
  }
}

// The empty list replaces the one from the constructor. Loading it is accepted; the stop comes
// when a map has to be selected.
TEST_F(MapSlotTest, AnEmptyMapListStopsTooInsteadOfOpeningNothing) {
  write_list(map_list_text(40, 75, 64, {}));
  load_list();
  EXPECT_THROW(map::select_map_and_draw(station), files::FatalStop);
}

TEST_F(MapSlotTest, ShowingTheMapKeepsTheRangeInItsLimitsAndPutsTheCursorOnTheCentre) {
  struct Case {
    double range;
    double kept;
  };
  for (const Case& c : std::vector<Case>{{10000, 8192}, {0.01, 0.125}, {32, 32}}) {
    station.view.range = c.range;
    // The cursor starts away from the centre in every round, so the checks below pass only if this
    // draw moved it.
    station.view.cursor_latitude = 1;
    station.view.cursor_longitude = 2;
    draw(1);
    EXPECT_DOUBLE_EQ(station.view.range, c.kept);
    EXPECT_DOUBLE_EQ(station.view.cursor_latitude, station.view.centre_latitude);
    EXPECT_DOUBLE_EQ(station.view.cursor_longitude, station.view.centre_longitude);
  }
}

// The new centre is 30 units north of the entries' centre and about 23 east of it; with a range of
// 16 that fits in 100, so entries 1 to 5 all hold the view.
TEST_F(MapSlotTest, RecentringTakesTheCursorAsTheNewCentre) {
  station.view.cursor_latitude = 40.5;
  station.view.cursor_longitude = 74.5;
  station.view.range = 16;
  map::recentre_and_draw(station);
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 40.5);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 74.5);
  EXPECT_EQ(station.ui.current_screen, "MAP");
  // E.MAP is the last entry whose square holds the view.
  EXPECT_EQ(station.view.current_map, 5);
}

TEST_F(MapSlotTest, WithoutATncTheLoadedPositionsAreNamed) {
  station.run.attachment_mode = "GPS";
  station.run.loaded_positions_label = "BAKS\\MON.BK";
  draw(1);
  EXPECT_EQ(row(1).substr(23, 31), "POSITS retrieved at BAKS\\MON.BK");
}

TEST_F(MapSlotTest, SetPositionModeShowsItsHint) {
  station.ui.set_position_mode = true;
  draw(1);
  EXPECT_EQ(row(3).substr(50, 29), "Move cursor to your  QTH with");
  EXPECT_EQ(row(4).substr(50, 29), "(shift)arrows, NumLok off and");
  EXPECT_EQ(row(5).substr(50, 29), "(ctrl) PgDn.  Then press INS.");
  EXPECT_EQ(row(19).substr(64, 15), "Use F1 for HELP");
  EXPECT_EQ(fake.display.pixel(396, 28), 10);
  EXPECT_EQ(fake.display.pixel(639, 70), 10);
  EXPECT_EQ(fake.display.pixel(508, 18 * 14), 15);
  EXPECT_EQ(fake.display.pixel(639, 19 * 14), 15);
}

}  // namespace
}  // namespace loxe
