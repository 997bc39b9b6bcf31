// Track histories and the beacon log: when they are written, what they hold, how the memories
// restart afterwards, and what a missing directory or a failing disk leaves behind.
#include "files/track_history.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/record_layout.hpp"
#include "core/station_lists.hpp"
#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "reception/all_list.hpp"
#include "support/failing_files.hpp"
#include "support/station_fixture.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

auto at(int index) { return static_cast<std::size_t>(index); }

// The time starts at column 11 only while n has one digit: "T1" and eight blanks make ten
// characters, but "T198" moves everything two columns on. That is enough where records are
// compared as text; a record to be replayed needs a small n.
std::string track_record(int n) {
  return text::fit("T" + std::to_string(n) + "        231000 !******/3930.00N/07630.00W>", core::position_record::kWidth);
}

class TrackHistoryTest : public testing::StationTest {
 protected:
  // The five P list records are what a track history restarts from, so a track_count of 5 after a
  // write is the sign that the restart took place.
  void SetUp() override {
    for (const char* directory : {"HSTS", "LOGS"}) fs::create_directories(fake.dir.path() / directory);
    tnc::update_time_fields(station);
    core::StationLists& l = station.lists;
    l.p_count = 5;
    for (int i = 1; i <= 5; ++i) l.p_list[at(i)] = text::fit("P" + std::to_string(i), core::position_record::kWidth);
  }

  // Sets slots 1 to count and leaves slot 0 and the slots beyond as they were. A write replaces
  // the memory, so a test that writes more than once has to fill it again each time.
  void fill_track(int count) {
    station.lists.track_count = count;
    for (int i = 1; i <= count; ++i) station.lists.track[at(i)] = track_record(i);
  }
  void fill_all(int count) {
    station.lists.all_count = count;
    for (int i = 1; i <= count; ++i) station.lists.all[at(i)] = text::fit("ALL " + std::to_string(i), 120);
  }
  // Splits at CR LF pairs, so a lone CR or LF stays inside its line and shows up in a comparison.
  // An unterminated end is marked rather than dropped: "a\r\nb" gives "a" and "NO CR LF:b", which
  // no expected line matches.
  std::vector<std::string> lines_of(const std::string& relative) const {
    const std::string text = fake.dir.read(relative);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
      const auto end = text.find("\r\n", from);
      if (end == std::string::npos) {
        lines.push_back("NO CR LF:" + text.substr(from));
        break;
      }
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
  bool exists(const std::string& relative) const { return fs::exists(fake.dir.path() / relative); }
};

// --- track history ---

struct HistoryCase {
  const char* name;
  bool log_option;
  bool forced;
  bool written;
};

class TrackHistoryWrite : public TrackHistoryTest, public ::testing::WithParamInterface<HistoryCase> {};

// The log option and the forced flag decide about the file alone. In all three cases the memory
// goes from 198 records to the 5 of the P list, the bell rings once and the forced flag is used
// up.
TEST_P(TrackHistoryWrite, WritesWhenAllowedAndAlwaysRestartsFromThePList) {
  const HistoryCase& c = GetParam();
  station.settings.log = c.log_option;
  station.files.force_log_write = c.forced;
  fill_track(198);
  // The message about the file appears where the cursor stands, so row 24 is chosen here to be
  // read back below.
  fake.display.locate(24, 1);

  files::write_track_history(station);

  EXPECT_EQ(exists("HSTS/TK231000.HST"), c.written);
  if (c.written) {
    const std::vector<std::string> lines = lines_of("HSTS/TK231000.HST");
    ASSERT_EQ(lines.size(), 198U);
    EXPECT_EQ(lines[0], text::trim_right(track_record(1)));
    EXPECT_EQ(lines[197], text::trim_right(track_record(198)));
    EXPECT_EQ(text::trim_right(row(24)), " | TRACK-HISTORY=TK231000.HST");
  } else {
    // With logging off not even the file name is announced, though the memory still restarts.
    EXPECT_EQ(text::trim_right(row(24)), "");
  }
  EXPECT_EQ(station.lists.track_count, 5);
  EXPECT_EQ(station.lists.track[5], station.lists.p_list[5]);
  EXPECT_EQ(fake.speaker.bells, 1);
  EXPECT_FALSE(station.files.force_log_write);
}

INSTANTIATE_TEST_SUITE_P(Options, TrackHistoryWrite,
                         ::testing::Values(HistoryCase{"log_on", true, false, true},
                                           HistoryCase{"log_off_writes_nothing", false, false, false},
                                           HistoryCase{"log_off_but_forced", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 198 records an append writes the file first. The memory then restarts with the 5 P list
// records, and the new one lands in slot 6; it is not among the 198 lines written.
TEST_F(TrackHistoryTest, FullMemoryIsWrittenBeforeTheNextRecord) {
  fill_track(198);
  const std::string mover = track_record(999);
  files::append_to_track_memory(station, mover);
  EXPECT_EQ(lines_of("HSTS/TK231000.HST").size(), 198U);
  EXPECT_EQ(station.lists.track_count, 6);
  EXPECT_EQ(station.lists.track[6], mover);
}

TEST_F(TrackHistoryTest, LineEndsInsideARecordAreWrittenAsBlanks) {
  fill_track(3);
  // A comment that came with a stray CR and a Ctrl-Z: each would end the line (or the file) early.
  station.lists.track[2] = text::fit("T2        231000 !******/3930.00N/07630.00W>ab\rcd\x1A  ", core::position_record::kWidth);
  files::write_track_history(station);
  const std::vector<std::string> lines = lines_of("HSTS/TK231000.HST");
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], text::trim_right(track_record(1)));
  // The CR in the middle becomes a blank that stays. The Ctrl-Z becomes one too, but it now
  // belongs to the padding and is cut with it, so the line ends at "cd".
  EXPECT_EQ(lines[1], "T2        231000 !******/3930.00N/07630.00W>ab cd");
  EXPECT_EQ(lines[2], text::trim_right(track_record(3)));
}

// Each of the three characters at every place of the text, so that every place within a word of
// eight characters is seen, and the two characters after the last whole word; the record's other
// lines stay as they were.
TEST_F(TrackHistoryTest, ALineBreakAnywhereInARecordIsWrittenAsABlank) {
  for (const char stop : {'\r', '\n', '\x1A'}) {
    // The 26 letters make three words of eight, columns 1 to 24, and the two characters left over,
    // 25 and 26.
    for (int column = 1; column <= 26; ++column) {
      // Needed on every turn, because the write before has put the P list records into the memory.
      // The file name stays the same, so each write also replaces the last file.
      fill_track(2);
      std::string record = text::fit("ABCDEFGHIJKLMNOPQRSTUVWXYZ", core::position_record::kWidth);
      record[at(column - 1)] = stop;
      station.lists.track[1] = record;
      files::write_track_history(station);
      // The blank it becomes is cut with the padding when it ends the text.
      std::string blanked = record;
      // The blank goes in before the trim: with the stop at column 26 the expected line is the 25
      // letters up to Y, without a trailing blank.
      blanked[at(column - 1)] = ' ';
      const std::string expected = text::trim_right(blanked);
      const std::vector<std::string> lines = lines_of("HSTS/TK231000.HST");
      // The cast to int prints the character's code, as the character itself would break up the
      // message.
      ASSERT_EQ(lines.size(), 2U) << int{stop} << " at " << column;
      EXPECT_EQ(lines[0], expected) << int{stop} << " at " << column;
      EXPECT_EQ(lines[1], text::trim_right(track_record(2)));
    }
  }
}

// A tab or an escape breaks no line: it is written as it stands, in a word or after the last one.
TEST_F(TrackHistoryTest, OtherControlCharactersAreWrittenAsTheyStand) {
  for (const char control : {'\t', '\x1B', '\x01'}) {
    // Column 3 lies inside the first word of eight, column 25 in the two characters after the last
    // whole word.
    for (const int column : {3, 25}) {
      fill_track(1);
      std::string record = text::fit("ABCDEFGHIJKLMNOPQRSTUVWXYZ", core::position_record::kWidth);
      record[at(column - 1)] = control;
      station.lists.track[1] = record;
      files::write_track_history(station);
      EXPECT_EQ(fake.dir.read("HSTS/TK231000.HST"), text::trim_right(record) + "\r\n") << int{control} << " at " << column;
    }
  }
}

TEST_F(TrackHistoryTest, EmptyMemoryWritesNothing) {
  files::write_track_history(station);
  EXPECT_FALSE(exists("HSTS/TK231000.HST"));
  // Zero rather than 5: an empty memory is not restarted from the P list either.
  EXPECT_EQ(station.lists.track_count, 0);
  EXPECT_EQ(fake.speaker.bells, 0);
}

TEST_F(TrackHistoryTest, MissingDirectoryKeepsTheMemory) {
  fs::remove_all(fake.dir.path() / "HSTS");
  fill_track(198);
  files::write_track_history(station);
  EXPECT_EQ(station.errors.error_number, platform::error::kPathNotFound);
  // The notice is longer than the rest of row 1, so both rows are joined before the search.
  EXPECT_THAT(row(1).substr(59) + row(2), HasSubstr("ERROR! Check your LOXE SUBDIRECTORIES"));
  // Without a file the records exist nowhere else, so the memory must not restart, and the bell
  // that goes with a restart stays silent.
  EXPECT_EQ(station.lists.track_count, 198);
  EXPECT_EQ(fake.speaker.bells, 0);
  // The memory still cannot overflow: the record after the last index is not kept.
  files::append_to_track_memory(station, track_record(199));
  files::append_to_track_memory(station, track_record(200));
  EXPECT_EQ(station.lists.track_count, core::kTrackLast);
}

TEST_F(TrackHistoryTest, FailingDiskKeepsTheOldFileAndTheMemory) {
  fake.dir.write("HSTS/TK231000.HST", "earlier\r\n");
  fill_track(198);
  // Wraps the real fake files and lets writing fail, so the path exists and the failure comes
  // later than in the missing directory test.
  testing::FailingFiles failing(fake.files, fake.platform.errors, testing::Failure::write, fake.dir.path());
  fake.platform.files = &failing;
  fake.display.locate(24, 1);
  files::write_track_history(station);
  // The wrapper is a local of this test, so the platform must stop pointing to it before it goes
  // out of scope.
  fake.platform.files = &fake.files;
  EXPECT_EQ(fake.dir.read("HSTS/TK231000.HST"), "earlier\r\n");
  EXPECT_THAT(row(24), HasSubstr("TRACK-HISTORY=TK231000.HST NOT WRITTEN!"));
  EXPECT_EQ(station.lists.track_count, 198);
}

TEST_F(TrackHistoryTest, TwoWritesInOneMinuteReplaceTheEarlier) {
  fill_track(3);
  files::write_track_history(station);
  fill_track(2);
  files::write_track_history(station);
  EXPECT_EQ(lines_of("HSTS/TK231000.HST").size(), 2U);
  // Counting the files shows that the second write took the same name and left no other file
  // beside it.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fake.dir.path() / "HSTS")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

// --- beacon log ---

TEST_F(TrackHistoryTest, BeaconLogKeepsTheNewestTen) {
  fill_all(49);
  fake.display.locate(24, 1);
  files::write_beacon_log(station);
  const std::vector<std::string> lines = lines_of("LOGS/BL231000.LOG");
  ASSERT_EQ(lines.size(), 49U);
  EXPECT_EQ(lines[48], "ALL 49");
  EXPECT_EQ(text::trim_right(row(24)), " | BEACON-LOG=BL231000.LOG");
  EXPECT_EQ(station.lists.all_count, 10);
  // The newest ten of 49 are entries 40 to 49, and they move down by 39: entry 40 to slot 1, entry
  // 49 to slot 10. The file above still holds all 49.
  EXPECT_EQ(text::trim_right(station.lists.all[1]), "ALL 40");
  EXPECT_EQ(text::trim_right(station.lists.all[10]), "ALL 49");
  EXPECT_EQ(fake.speaker.bells, 1);
}

struct LogCase {
  const char* name;
  int all_count;
  bool log_option;
  bool directory;
  bool written;
  int count_after;
};

class BeaconLog : public TrackHistoryTest, public ::testing::WithParamInterface<LogCase> {};

// The list is cut to ten when the log was written or was not wanted. If it was wanted and could
// not be written, all entries stay.
TEST_P(BeaconLog, CutsOnlyWhenWrittenOrNotAskedTo) {
  const LogCase& c = GetParam();
  station.settings.log = c.log_option;
  if (!c.directory) fs::remove_all(fake.dir.path() / "LOGS");
  fill_all(c.all_count);
  files::write_beacon_log(station);
  EXPECT_EQ(exists("LOGS/BL231000.LOG"), c.written);
  EXPECT_EQ(station.lists.all_count, c.count_after);
}

// With 49 entries, logging off leaves 10 and no file, while a missing directory leaves 49. Seven
// entries are written but stay seven, since there is nothing to cut.
INSTANTIATE_TEST_SUITE_P(Cases, BeaconLog,
                         ::testing::Values(LogCase{"log_off_still_cuts", 49, false, true, false, 10},
                                           LogCase{"missing_directory_keeps_all", 49, true, false, false, 49},
                                           LogCase{"ten_or_fewer_stay", 7, true, true, true, 7},
                                           LogCase{"empty_list_writes_nothing", 0, true, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the log wanted but its directory gone, the list cannot be cut by a write, yet it must not
// grow past kAllLast. Older entries give way and the newest, REC 54, is in the last used slot; a
// full track memory instead turns the new record away.
TEST_F(TrackHistoryTest, AllListWithoutItsLogStillTakesNewEntries) {
  fs::remove_all(fake.dir.path() / "LOGS");
  for (int k = 1; k <= core::kAllLast + 5; ++k) reception::append_to_all(station, "REC " + std::to_string(k));
  EXPECT_LE(station.lists.all_count, core::kAllLast);
  EXPECT_EQ(text::trim_right(station.lists.all[at(station.lists.all_count)]), "REC 54");
}

// --- choosing a file to replay ---

TEST_F(TrackHistoryTest, ChoiceListsTheHistoriesAndReplaysTheOneNamed) {
  fake.dir.write("HSTS/TRIP.HST", text::trim_right(track_record(1)) + "\r\n");
  // A second history that must not be the one replayed.
  fake.dir.write("HSTS/TK221500.HST", "x\r\n");
  // The replay draws the map first.
  fake.dir.write("MAPLIST.lox", testing::map_list_text(39.5, 76.5, 64, {"A.MAP, 39.5, 76.5, 100"}));
  fake.dir.write("MAPS/A.MAP", testing::map_file_text(39.5, 76.5, 100, {"10, 20"}));
  // Reads the MAPLIST.lox written above, so it has to follow that write and come before the
  // replay.
  map::load_map_list(station);
  // Typed in lower case and without an extension, the name must still find HSTS/TRIP.HST.
  fake.keyboard.push_text("trip");
  fake.keyboard.push_key("\r");  // the file
  fake.keyboard.push_key("\r");  // every callsign
  files::choose_track_history_file(station);
  // The replay showed the record on the bottom row.
  EXPECT_EQ(text::trim_right(row(25)), text::trim_right(track_record(1)));
}

TEST_F(TrackHistoryTest, ChoiceOfAMissingFileSaysFileError) {
  fake.dir.write("HSTS/TK221500.HST", "x\r\n");
  fake.keyboard.push_text("NOPE");
  fake.keyboard.push_key("\r");
  // The name typed gets the directory and the extension added, as the notice shows: NOPE becomes
  // HSTS\NOPE.HST. The listing is already on the screen when the opening fails, so both can be
  // checked.
  files::choose_track_history_file(station);
  // (The trap's notice stands at the top right.)
  EXPECT_EQ(row(1).substr(0, 59), "Track history files are automatically saved when ever a sys");
  EXPECT_THAT(row(1).substr(59) + row(2), HasSubstr("HSTS\\NOPE.HST-NotFound"));
  EXPECT_EQ(text::trim_right(row(7)), "The following TRACK HISTORY files are in this directory:");
  EXPECT_THAT(row(9), HasSubstr("TK221500.HST"));
  EXPECT_EQ(text::trim_right(row(23)), " FILE ERROR!");
  EXPECT_EQ(station.ui.current_screen, "none");
}

}  // namespace
}  // namespace loxe
