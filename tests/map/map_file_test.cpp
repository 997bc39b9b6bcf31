// Reading a map file into a slot: the header, vector and pen-up records with their feature codes,
// the vertical scale, the label section, slots that grow past their usual size, and files that are
// broken in the ways real ones are (junk, numbers too large for the map, cut-off sections).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "map/map_state.hpp"

namespace loxe {
namespace {

using testing::map_file_text;

// Fixture for parsing one map file: a test gives the text, which goes to T.MAP in the station
// directory, is opened again through the platform's file interface, and fills a slot by way of
// read_map_file.
class MapFileTest : public testing::MapTest {
 protected:
  // Returns a fresh slot for each text, so the cases of a table share nothing but the file name,
  // which each call writes again. The vertical scale defaults to 1, which leaves Y values as the
  // file gives them.
  map::MapSlot read(const std::string& text, double vertical_scale = 1) {
    write_map("T.MAP", text);
    auto file = station.platform.files->open_read("MAPS\\T.MAP");
    map::MapSlot slot;
    map::read_map_file(*file, vertical_scale, slot);
    return slot;
  }
};

using Records = std::vector<std::pair<int, int>>;

// Lists records 1 to point_count(), both included, so the records vector must hold point_count() +
// 1 elements. Record 0 is left out here; HeaderAndRecordZero checks that it is 0, 0.
Records records_of(const map::MapSlot& slot) {
  Records r;
  for (int n = 1; n <= slot.point_count(); ++n) r.emplace_back(slot.records[static_cast<std::size_t>(n)].x, slot.records[static_cast<std::size_t>(n)].y);
  return r;
}

TEST_F(MapFileTest, HeaderAndRecordZero) {
  const map::MapSlot slot = read(map_file_text(39.25, 76.75, 512, {"10, 20"}));
  EXPECT_DOUBLE_EQ(slot.origin_latitude, 39.25);
  EXPECT_DOUBLE_EQ(slot.origin_longitude, 76.75);
  EXPECT_DOUBLE_EQ(slot.scale, 512);
  EXPECT_EQ(slot.records[0].x, 0);
  EXPECT_EQ(slot.records[0].y, 0);
  EXPECT_EQ(records_of(slot), (Records{{10, 20}}));
}

TEST_F(MapFileTest, LineEightIsSkippedWhateverItHolds) {
  const map::MapSlot slot = read("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n99, 99\r\n10, 20\r\n");
  EXPECT_EQ(records_of(slot), (Records{{10, 20}}));
}

// One body, put after the eight header lines, and what it must become. A pen-up shows in records
// as 0 and its feature code, and the record that opens the label section counts there too, not in
// labels.
struct RecordCase {
  const char* name;
  std::vector<std::string> body;
  double vertical_scale;
  Records records;
  int labels;
};

TEST_F(MapFileTest, RecordsAndPenUps) {
  const std::vector<RecordCase> cases = {
      {"pen-up records carry the code unscaled", {"0, 0, 12", "5, 100", "6, -7"}, 0.5714286, {{0, 12}, {5, 57}, {6, -4}}, 0},
      {"the pen-up value v does not matter", {"0, 77, 3 water", "1, 1"}, 1, {{0, 3}, {1, 1}}, 0},
      {"a pen-up without its code keeps v scaled", {"4, 7", "0, 7"}, 0.5714286, {{4, 4}, {0, 4}}, 0},
      {"v = -1 starts the labels", {"0, 0, 6", "1, 2", "0, -1, 0", "Town, 40, 75, 64"}, 1, {{0, 6}, {1, 2}, {0, 0}}, 1},
      {"an X that rounds to 0 is a pen-up record", {"0.4, 9, 5", "2, 2"}, 1, {{0, 5}, {2, 2}}, 0},
      {"blank-separated values", {"0 0 11", "-3 -4"}, 1, {{0, 11}, {-3, -4}}, 0},
      {"blank lines are no records", {"", "1, 1", "   ", "2, 2"}, 1, {{1, 1}, {2, 2}}, 0},
      {"a file whose first record is no pen-up", {"7, 8"}, 1, {{7, 8}}, 0},
      {"16-bit limits are kept", {"0, 0, 1", "-32768, 32767", "32767.4, -32768.4"}, 1, {{0, 1}, {-32768, 32767}, {32767, -32768}}, 0},
  };
  for (const RecordCase& c : cases) {
    const map::MapSlot slot = read(map_file_text(40, 75, 100, c.body), c.vertical_scale);
    EXPECT_EQ(records_of(slot), c.records) << c.name;
    EXPECT_EQ(slot.label_count(), c.labels) << c.name;
  }
}

// Text is cut at 12 characters, and the blank in twelfth place of "A name much " stays. Quotes
// keep the comma of "Wash, DC" inside the name. The blank line adds no label, so six lines after
// the marker give five labels.
TEST_F(MapFileTest, Labels) {
  const map::MapSlot slot = read(map_file_text(40, 75, 100,
                                               {"0, -1, 0", "Baltimore, 39.29, 76.61, 64", "$h4Hospital,39.3,76.6,8",
                                                "A name much too long, 1, 2, 3", "\"Wash, DC\", 38.9, 77.0, 128", "",
                                                "Lonely"}));
  // Ends the test if the count is wrong, since the checks below index up to labels[4].
  ASSERT_EQ(slot.label_count(), 5);
  EXPECT_EQ(slot.labels[0].text, "Baltimore");
  EXPECT_DOUBLE_EQ(slot.labels[0].latitude, 39.29);
  EXPECT_DOUBLE_EQ(slot.labels[0].longitude, 76.61);
  EXPECT_DOUBLE_EQ(slot.labels[0].range, 64);
  EXPECT_EQ(slot.labels[1].text, "$h4Hospital");
  EXPECT_EQ(slot.labels[2].text, "A name much ");
  EXPECT_DOUBLE_EQ(slot.labels[2].range, 3);
  EXPECT_EQ(slot.labels[3].text, "Wash, DC");
  EXPECT_DOUBLE_EQ(slot.labels[3].latitude, 38.9);
  // A label cut short has no range, so it is never shown.
  EXPECT_EQ(slot.labels[4].text, "Lonely");
  EXPECT_DOUBLE_EQ(slot.labels[4].range, 0);
}

// One pen-up, 4000 points and the record that opens the label section make 4002. The pen-up takes
// record 1, so point i sits in record i + 1 and record 4001 holds X 4000.
TEST_F(MapFileTest, SlotsGrowForDetailedMaps) {
  std::vector<std::string> body = {"0, 0, 15"};
  for (int i = 1; i <= 4000; ++i) body.push_back(std::to_string(i) + ", " + std::to_string(-i));
  body.push_back("0, -1, 0");
  for (int i = 0; i < 250; ++i) body.push_back("L" + std::to_string(i) + ", 40, 75, 64");
  const map::MapSlot slot = read(map_file_text(40, 75, 100, body));
  EXPECT_EQ(slot.point_count(), 4002);
  EXPECT_EQ(slot.records[4001].x, 4000);
  EXPECT_EQ(slot.label_count(), 250);
  EXPECT_EQ(slot.labels[249].text, "L249");
}

// A point that does not fit 16 bits becomes a pen-up with the feature code in force, so the line
// breaks but stays in its feature. Two such points in a row leave just one pen-up, 0, 3. With no
// code read so far the point is dropped. A feature code is clamped instead: 1e30 gives 32767.
TEST_F(MapFileTest, JunkReadsAsZeroOrBreaksTheLine) {
  const std::vector<RecordCase> cases = {
      {"words read as 0: a pen-up of code 0", {"0, 0, 11", "1, 1", "river, bank", "2, 2"}, 1, {{0, 11}, {1, 1}, {0, 0}, {2, 2}}, 0},
      {"a number stops at the first character not part of it", {"12abc, 7x"}, 1, {{12, 7}}, 0},
      {"X beyond 16 bits breaks the polyline in its feature", {"0, 0, 3", "1, 1", "40000, 2", "3, 3"}, 1, {{0, 3}, {1, 1}, {0, 3}, {3, 3}}, 0},
      {"so does a Y beyond them after the vertical scale", {"0, 0, 3", "1, 1", "2, 1e300", "-1e300, 5", "3, 3"}, 1, {{0, 3}, {1, 1}, {0, 3}, {3, 3}}, 0},
      {"before any feature code such a point is left out", {"70000, 1", "1, 1"}, 1, {{1, 1}}, 0},
      {"a huge feature code is held to 16 bits", {"0, 0, 1e30", "0, 0, -99999"}, 1, {{0, 32767}, {0, -32768}}, 0},
      {"control characters and high bytes", {"\x01\x02\xff\xfe, \x80", "\t5,\t6\t"}, 1, {{0, 0}, {5, 6}}, 0},
      {"a label section cut off in its first line", {"0, -1, 0", "Bal"}, 1, {{0, 0}}, 1},
  };
  for (const RecordCase& c : cases) {
    const map::MapSlot slot = read(map_file_text(40, 75, 100, c.body), c.vertical_scale);
    EXPECT_EQ(records_of(slot), c.records) << c.name;
    EXPECT_EQ(slot.label_count(), c.labels) << c.name;
  }
}

// The second line has no line end, yet its 76 counts. The scale, which the file lacks, reads as 0.
TEST_F(MapFileTest, AFileCutOffInItsHeader) {
  const map::MapSlot slot = read("39.5\r\n76");
  EXPECT_DOUBLE_EQ(slot.origin_latitude, 39.5);
  EXPECT_DOUBLE_EQ(slot.origin_longitude, 76);
  EXPECT_DOUBLE_EQ(slot.scale, 0);
  EXPECT_EQ(slot.point_count(), 0);
  EXPECT_EQ(slot.label_count(), 0);
  EXPECT_EQ(station.errors.error_number, 0);  // nothing was read past the end
}

TEST_F(MapFileTest, ReadingAgainReplacesWhatTheSlotHeld) {
  write_map("T.MAP", map_file_text(40, 75, 100, {"1, 1", "2, 2", "0, -1, 0", "A, 1, 2, 3"}));
  map::MapSlot slot;
  slot.held_map = "KEPT";
  // The second pass reads into the slot that the first one filled. Two points and the label marker
  // make 3 records; a reader that appended would end with 6 records and 2 labels.
  for (int pass = 0; pass < 2; ++pass) {
    auto file = station.platform.files->open_read("MAPS\\T.MAP");
    map::read_map_file(*file, 1, slot);
  }
  EXPECT_EQ(slot.point_count(), 3);
  EXPECT_EQ(slot.label_count(), 1);
  EXPECT_EQ(slot.held_map, "KEPT");
}

}  // namespace
}  // namespace loxe
