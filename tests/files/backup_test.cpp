// Backups: the text a save writes, reading it back (replacing or appending), the names the load
// question takes, where files land, and what a missing directory, a missing file, a short file or a
// failing disk leave behind.
#include "files/backup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/record_layout.hpp"
#include "core/station_lists.hpp"
#include "support/failing_files.hpp"
#include "support/station_fixture.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;
namespace pos = core::position_record;
using ::testing::HasSubstr;

// Counts and loop indexes here are int, while the lists are subscripted with std::size_t. A
// negative index would wrap to a huge one, so callers keep it at 0 or above.
auto at(int index) { return static_cast<std::size_t>(index); }

std::string position(const std::string& call, const std::string& kind, const std::string& latitude,
                     const std::string& comment) {
  // The callsign is padded to 10 characters, which puts the time at offset 10 and the
  // one-character kind at offset 17. Latitudes are passed as 8 characters, such as 3930.50N, so
  // that the longitude and the comment stay in their columns.
  return text::fit(text::fit(call, 10) + "231000 " + kind + "******/" + latitude + "/07630.00W>000/000 " + comment,
                   pos::kWidth);
}

std::string beacon(const std::string& call, const std::string& text) {
  // Same head as a position record: callsign padded to 10, then the time, so the text begins at
  // offset 17.
  return text::fit(text::fit(call, 10) + "230950 " + text, core::beacon_record::kWidth);
}

// A picture of everything a backup holds, to compare before and after.
struct Saved {
  std::vector<std::string> latest, p_list, all, outgoing, received, mail;
  // One row for each heard slot in use, holding columns 0 to latest_count of that slot.
  std::vector<std::vector<int>> heard;
  int heard_slot = 0, mail_line = 0;
  double latitude = 0, longitude = 0, range = 0;

  // Copies records 1 to count of each list, so leftovers beyond a count cannot make two pictures
  // differ. The mail screen is the exception: its 23 lines are taken whatever mail_line says. List
  // entry n ends up at vector index n - 1.
  static Saved of(const core::Station& s) {
    const core::StationLists& l = s.lists;
    Saved v;
    for (int i = 1; i <= l.latest_count; ++i) v.latest.push_back(l.latest[at(i)]);
    for (int i = 1; i <= l.p_count; ++i) v.p_list.push_back(l.p_list[at(i)]);
    for (int i = 1; i <= l.all_count; ++i) v.all.push_back(l.all[at(i)]);
    for (int i = 1; i <= l.outgoing_count; ++i) v.outgoing.push_back(l.outgoing_messages[at(i)]);
    for (int i = 1; i <= l.received_count; ++i) v.received.push_back(l.received_messages[at(i)]);
    for (int i = 1; i <= 23; ++i) v.mail.push_back(l.mail_lines[at(i)]);
    for (int slot = 1; slot <= l.heard_slot; ++slot) {
      std::vector<int> counts;
      // Starts at 0, unlike the record lists: column 0 of a slot is a value of its own beside the
      // station counts and has to survive a save too.
      for (int i = 0; i <= l.latest_count; ++i) counts.push_back(l.heard[at(slot)][at(i)]);
      v.heard.push_back(counts);
    }
    v.heard_slot = l.heard_slot;
    v.mail_line = l.mail_line;
    v.latitude = s.view.centre_latitude;
    v.longitude = s.view.centre_longitude;
    v.range = s.view.range;
    return v;
  }
  // Compares the doubles exactly. That works because the view used in these tests, 39.5, 76.25 and
  // 16, has exact binary values that come back unchanged from their printed form.
  bool operator==(const Saved&) const = default;
};

// Shared setup for the backup tests: a station on fake devices, whose answers are queued on the
// keyboard before the call that asks for them, and whose results are read from the lists, the
// temporary directory and the screen rows.
class BackupTest : public testing::StationTest {
 protected:
  void SetUp() override {
    // A save does not create its directories; without BAKS it ends in a path error, as
    // MissingBaksDirectoryWritesNothing shows.
    for (const char* directory : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(fake.dir.path() / directory);
    tnc::update_time_fields(station);  // 23rd, 10:00: names carry 231000
  }

  // Must run before the save or load, which takes its answer from this queue. An empty text leaves
  // just Enter: a save then takes the offered name, and a load is aborted.
  void type_line(std::string_view text) {
    fake.keyboard.push_text(text);
    fake.keyboard.push_key("\r");
  }
  bool exists(const std::string& relative) const { return fs::exists(fake.dir.path() / relative); }
  // Counts regular files directly in the directory, without descending. This form of
  // directory_iterator throws when the directory is missing, so a test that removes BAKS must not
  // ask for it.
  int files_in(const std::string& directory) const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(fake.dir.path() / directory)) n += entry.is_regular_file() ? 1 : 0;
    return n;
  }

  // A small station: 3 LATEST, 4 P-list (one an own object), 5 ALL, 3 heard hours, messages, a view.
  void fill_lists() {
    core::StationLists& l = station.lists;
    l.latest_count = 3;
    l.latest[1] = beacon("N3ABC", "Bel Air digi");
    l.latest[2] = beacon("W3DEF-9", "mobile on I-95");
    l.latest[3] = beacon("KB3XYZ", "NEW");
    l.p_count = 4;
    l.p_list[1] = position("N3ABC", "!", "3930.50N", "digi");
    l.p_list[2] = position("W3DEF-9", "@", "3931.00N", "mobile");
    l.p_list[3] = position("HAMFEST", "+", "3929.00N", "own object");
    l.p_list[4] = position("KB3XYZ", "*", "3928.00N", "object");
    l.all_count = 5;
    for (int i = 1; i <= 5; ++i) l.all[at(i)] = beacon("N3AB" + std::to_string(i), "text " + std::to_string(i));
    l.heard_slot = 3;
    for (int slot = 1; slot <= 3; ++slot) {
      // Column 0 gets 8, 9 and 10, the other cells slot * 10 + station, for example 23 for slot 2,
      // station 3. No two cells are alike, so a swapped or shifted index shows up in a comparison.
      l.heard[at(slot)][0] = static_cast<std::int16_t>(7 + slot);
      for (int i = 1; i <= 3; ++i) l.heard[at(slot)][at(i)] = static_cast<std::int16_t>(slot * 10 + i);
    }
    l.outgoing_count = 2;
    l.outgoing_messages[1] = "N3ABC    :hello there{1";
    // The two trailing blanks are deliberate test data: outgoing messages must keep them in the
    // file, whereas list records and mail lines are written trimmed.
    l.outgoing_messages[2] = "W3DEF-9  :meet at 5{2  ";
    l.received_count = 3;
    l.received_messages[1] = text::fit("N3ABC", 9) + "one";
    l.received_messages[2] = text::fit("W3DEF-9", 9) + "two";
    l.received_messages[3] = text::fit("KB3XYZ", 9) + "three";
    l.mail_line = 4;
    for (int i = 1; i <= 4; ++i) l.mail_lines[at(i)] = text::fit("3ABC>LXE  mail " + std::to_string(i), 80);
    station.view.centre_latitude = 39.5;
    station.view.centre_longitude = 76.25;
    station.view.range = 16;
  }

  // The lists emptied and the messages changed, so a load has something to put back.
  void scramble_lists() {
    core::clear_all_lists(station);
    core::StationLists& l = station.lists;
    l.outgoing_count = 0;
    l.received_count = 1;
    l.received_messages[1] = "OTHER";
    l.mail_line = 9;
    l.mail_lines.fill(text::blank_record(80));
    station.view.centre_latitude = 10;
    station.view.range = 512;
  }

  // The answer is queued first because save_backup asks for the file name itself and reads it from
  // the keyboard.
  void save_as(const std::string& answer) {
    type_line(answer);
    files::save_backup(station);
  }
  // The menu answer picks the way of loading, "L" to replace the lists and "A" to append to them;
  // the second answer names the file. The result is false when nothing was loaded, as for a
  // missing file or an empty answer.
  bool load_as(const std::string& menu_answer, const std::string& answer) {
    type_line(answer);
    return files::load_backup(station, menu_answer);
  }
};

// --- save then load ---

TEST_F(BackupTest, SaveThenLoadReproducesEveryList) {
  fill_lists();
  // Not const, because the expected picture is edited below: vector index 2 is list entry 3,
  // HAMFEST, saved with kind "+" and expected back as "*".
  Saved before = Saved::of(station);
  save_as("ROUND");
  ASSERT_TRUE(exists("BAKS/ROUND.BK"));

  // Without this a load that did nothing would pass, since the station would still hold what was
  // saved.
  scramble_lists();
  // Asked for in small letters though saved as ROUND, so the answer has to be turned into capitals
  // to find the file.
  ASSERT_TRUE(load_as("L", "round"));

  // The own object comes back as an ordinary object.
  core::set_field(before.p_list[2], pos::kReportKind, "*");
  EXPECT_EQ(Saved::of(station), before);
  EXPECT_EQ(station.lists.latest_count, 3);
  EXPECT_EQ(station.lists.p_count, 4);
  EXPECT_EQ(station.lists.all_count, 5);
  EXPECT_EQ(station.ui.last_command_key, "L");
  EXPECT_EQ(station.errors.error_number, 0);
}

TEST_F(BackupTest, SavedTextHasItsSectionsInOrderWithPrintZones) {
  fill_lists();
  // The text comes in two parts, lists and messages, which are joined in this order to give the
  // whole file.
  const files::BackupText text = files::backup_text(station);
  std::vector<std::string> lines;
  std::istringstream in(text.lists + text.messages);
  for (std::string line; std::getline(in, line);) {
    // getline removes the LF but leaves the CR, so even a blank record yields one character.
    // Stopping on an empty line also keeps back() below from being called on an empty string.
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << "every line ends in CR LF";
    lines.push_back(line.substr(0, line.size() - 1));
  }
  // Counts, view, 3 LATEST, 4 P-list, 5 ALL, heard with message counts, 23 mail lines, 2 outgoing
  // and 3 received make 43. The indexes below follow from it: LATEST starts at 2, the P-list at 5,
  // ALL at 9, heard is 14, mail starts at 15 and outgoing at 38.
  ASSERT_EQ(lines.size(), 1U + 1 + 3 + 4 + 5 + 1 + 23 + 2 + 3);
  // Each number's print form padded to a 14-character zone, the last one as it prints.
  EXPECT_EQ(lines[0], " 3             4             5             3 ");
  // Each number prints with a blank in front, in the place of a sign, and one behind, hence two
  // blanks between neighbours.
  EXPECT_EQ(lines[1], " 39.5  76.25  16 ");
  EXPECT_EQ(lines[2], "N3ABC     230950 Bel Air digi");
  EXPECT_EQ(lines[7], text::trim_right(station.lists.p_list[3]));  // the object keeps "+" in the file
  // Heard counts for slots 1-3, stations 0-3, then the message counts on the same line.
  EXPECT_EQ(lines[14], " 8  11  12  13  9  21  22  23  10  31  32  33  2 , 3 , 4 ");
  EXPECT_EQ(lines[15], "3ABC>LXE  mail 1");
  EXPECT_EQ(lines[19], "");
  EXPECT_EQ(lines[38], "N3ABC    :hello there{1");
  EXPECT_EQ(lines[39], "W3DEF-9  :meet at 5{2  ");
}

// Fixed lists always give these bytes.
TEST_F(BackupTest, SaveOfFixedListsMatchesTheKeptFile) {
  fill_lists();
  save_as("FIXED");
  // Opened in binary so that the CR LF line ends are compared byte for byte on any platform.
  std::ifstream golden(fs::path(LOXE_SOURCE_DIR) / "tests" / "files" / "golden" / "FIXED.BK", std::ios::binary);
  ASSERT_TRUE(golden.good());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  EXPECT_EQ(fake.dir.read("BAKS/FIXED.BK"), expected);
}

TEST_F(BackupTest, LineBreaksInsideARecordDoNotBreakTheFile) {
  fill_lists();
  // The literal is split after \x1a because a hex escape takes in all hex digits that follow, and
  // the "e" of "end" is one.
  station.lists.latest[2] = text::fit("W3DEF-9   230950 two\rlines\nand\x1a" "end", 120);
  save_as("ODD");
  scramble_lists();
  ASSERT_TRUE(load_as("L", "ODD"));
  // CR, LF and the 0x1A character have each become one blank. Written as they are, the CR and LF
  // would split the record and push later records onto the wrong lines.
  EXPECT_EQ(text::trim_right(station.lists.latest[2]), "W3DEF-9   230950 two lines and end");
  // The last P-list record and the message count come after the odd record in the file, so they
  // are right only if no line was shifted.
  EXPECT_EQ(core::field(station.lists.p_list[4], pos::kCallsign), "KB3XYZ   ");
  EXPECT_EQ(station.lists.received_count, 3);
}

// --- load names ---

struct NameCase {
  // Becomes part of the test's name, so it is limited to letters, digits and underscores.
  const char* name;
  const char* answer;
  bool hf;
  const char* file;
};

// The name rule needs just the answer and the band, so these cases run without the station
// fixture.
class LoadNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LoadNames, AnswerNamesItsFile) {
  EXPECT_EQ(files::backup_name_from_answer(GetParam().answer, GetParam().hf), GetParam().file);
}

// The lengths are tested on both sides of each limit: four digits get FREQ on VHF, five or six get
// HF on HF, and a digit more makes an ordinary name. An ordinary name gets .BK unless it has a dot
// after its first character.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoadNames,
    ::testing::Values(NameCase{"four_digits_on_vhf", "1450", false, "FREQ1450.BK"},
                      NameCase{"five_digits_on_vhf_are_a_name", "14500", false, "14500.BK"},
                      NameCase{"five_digits_on_hf", "14500", true, "HF14500.BK"},
                      NameCase{"six_digits_on_hf", "145000", true, "HF145000.BK"},
                      NameCase{"seven_digits_on_hf_are_a_name", "1450000", true, "1450000.BK"},
                      NameCase{"b_means_the_quit_backup", "b", false, "BACKUP.BK"},
                      NameCase{"taken_in_capitals", "event", false, "EVENT.BK"},
                      NameCase{"extension_kept", "field.day", false, "FIELD.DAY"},
                      NameCase{"dot_first_is_no_extension", ".X", false, ".X.BK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupTest, FrequencyDigitsLoadTheirFileAndBecomeTheNextSaveName) {
  fill_lists();
  save_as("FREQ1450");
  scramble_lists();
  ASSERT_TRUE(load_as("L", "1450"));
  EXPECT_EQ(station.lists.p_count, 4);
  EXPECT_EQ(station.files.frequency_name, "FREQ1450.BK");

  // Enter alone accepts the offered name, which the load by digits has left in frequency_name.
  type_line("");
  files::save_backup(station);
  EXPECT_THAT(row(23), HasSubstr("Enter file if other than (FREQ1450.BK)"));
  // Compares the first 25 characters, exactly the length of this text, because the names of the
  // logs follow on the same row.
  EXPECT_EQ(text::trim_right(row(24)).substr(0, 25), "SAVING BACKUP=FREQ1450.BK");
}

// With no frequency name the offer is BK followed by the time fields from SetUp, 231000.
TEST_F(BackupTest, SaveWithoutAFrequencyNameOffersTheTimeName) {
  type_line("");
  files::save_backup(station);
  EXPECT_THAT(row(23), HasSubstr("Enter file if other than (BK231000.BK)"));
  EXPECT_TRUE(exists("BAKS/BK231000.BK"));
}

// --- append ---

TEST_F(BackupTest, AppendStopsAtTheListLimitsAndStillTakesTheMessages) {
  // The file: 30 stations in both lists, and messages of its own.
  core::StationLists& l = station.lists;
  l.p_count = 30;
  l.latest_count = 30;
  for (int i = 1; i <= 30; ++i) {
    l.p_list[at(i)] = position("F" + std::to_string(i), "!", "3930.00N", "file");
    l.latest[at(i)] = beacon("F" + std::to_string(i), "file");
  }
  // The file's heard slot and ALL counts, 1 and 2, differ from the station's 2 and 7 set below, so
  // the checks can tell whose values remained.
  l.heard_slot = 1;
  l.all_count = 2;
  l.received_count = 1;
  l.received_messages[1] = "FROMFILE";
  save_as("THIRTY");

  // Now the station holds 60 stations of its own.
  core::clear_all_lists(station);
  // The P-list has 60 entries and stops at 79, so 19 of the file's 30 fit and F19 is the last.
  // LATEST has 50 and stops at 59, so 9 fit and F9 is the last.
  l.p_count = 60;
  l.latest_count = 50;
  for (int i = 1; i <= 60; ++i) l.p_list[at(i)] = position("C" + std::to_string(i), "!", "3930.00N", "current");
  for (int i = 1; i <= 50; ++i) l.latest[at(i)] = beacon("C" + std::to_string(i), "current");
  l.all_count = 7;
  l.heard_slot = 2;
  l.heard[2][5] = 42;
  l.received_count = 0;

  ASSERT_TRUE(load_as("A", "THIRTY"));

  EXPECT_EQ(l.p_count, 79);
  EXPECT_EQ(text::trim_right(core::field(l.p_list[60], pos::kCallsign)), "C60");
  EXPECT_EQ(text::trim_right(core::field(l.p_list[61], pos::kCallsign)), "F1");
  EXPECT_EQ(text::trim_right(core::field(l.p_list[79], pos::kCallsign)), "F19");
  EXPECT_EQ(l.latest_count, 59);
  EXPECT_EQ(text::trim_right(core::field(l.latest[59], core::beacon_record::kCallsign)), "F9");
  // ALL and the heard table stay the station's; the messages come from the file.
  EXPECT_EQ(l.all_count, 7);
  EXPECT_EQ(l.heard_slot, 2);
  EXPECT_EQ(l.heard[2][5], 42);
  EXPECT_EQ(l.received_count, 1);
  EXPECT_EQ(l.received_messages[1], "FROMFILE");
}

TEST_F(BackupTest, AppendToEmptyListsReplacesThem) {
  fill_lists();
  save_as("SMALL");
  scramble_lists();
  // Appending leaves ALL as it is, so a count of 1 would still be 1 afterwards; the file's 5
  // proves that the lists were replaced.
  station.lists.all_count = 1;
  ASSERT_TRUE(load_as("A", "SMALL"));
  EXPECT_EQ(station.lists.p_count, 4);
  EXPECT_EQ(station.lists.all_count, 5);  // replaced, not appended
  EXPECT_EQ(station.lists.heard_slot, 3);
}

// --- logs written with a save ---

struct LogCase {
  const char* name;
  const char* answer;
  bool log_option;
  bool logs_written;
};

// BackupTest is an ordinary fixture, so the parameter comes in through WithParamInterface rather
// than TestWithParam.
class SaveLogs : public BackupTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(SaveLogs, OnlyTheQuitNameWritesNoLogs) {
  const LogCase& c = GetParam();
  fill_lists();
  station.lists.track_count = 2;
  station.lists.track[1] = station.lists.p_list[1];
  station.lists.track[2] = station.lists.p_list[2];
  station.settings.log = c.log_option;
  save_as(c.answer);
  EXPECT_EQ(exists("HSTS/TK231000.HST"), c.logs_written);
  EXPECT_EQ(exists("LOGS/BL231000.LOG"), c.logs_written);
  // Checked for both outcomes: the flag must not stay set after a save, whether or not logs were
  // written.
  EXPECT_FALSE(station.files.force_log_write);
  if (c.logs_written) {
    EXPECT_THAT(row(24), HasSubstr(" | TRACK-HISTORY=TK231000.HST | BEACON-LOG=BL231000.LOG"));
  }
}

// The name decides, not the log option: BACKUP.BK writes no logs with the option on, in either
// case of letters, and EVENT writes them with it off.
INSTANTIATE_TEST_SUITE_P(Names, SaveLogs,
                         ::testing::Values(LogCase{"backup_name", "BACKUP.BK", true, false},
                                           LogCase{"backup_name_in_small_letters", "backup.bk", true, false},
                                           LogCase{"event_name", "EVENT", true, true},
                                           LogCase{"event_name_with_log_off", "EVENT", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- where names land ---

struct PlaceCase {
  const char* name;
  const char* answer;
  const char* file;  // relative to the station directory; "" when nothing may be written
};

class SavePlaces : public BackupTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SavePlaces, NameDecidesTheDirectory) {
  const PlaceCase& c = GetParam();
  fill_lists();
  save_as(c.answer);
  if (*c.file != '\0') {
    EXPECT_TRUE(exists(c.file)) << c.file;
    EXPECT_EQ(station.errors.error_number, 0);
  } else {
    EXPECT_EQ(station.errors.error_number, platform::error::kBadFileName);
    // The error text starts at column 60 of row 1 and can run on into row 2, so the two are joined
    // before searching.
    EXPECT_THAT(row(1).substr(59) + row(2), HasSubstr("-BadName"));
    // Looks beside the station directory, where a parent path would have put the file.
    EXPECT_FALSE(exists("../ESCAPE.BK"));
    EXPECT_EQ(files_in("BAKS"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SavePlaces,
    ::testing::Values(PlaceCase{"plain_name_goes_to_baks", "EVENT", "BAKS/EVENT.BK"},
                      PlaceCase{"extension_from_the_third_character", "AB.X", "BAKS/AB.X"},
                      PlaceCase{"drive_letter_means_the_station_directory", "C:\\TOP", "TOP.BK"},
                      PlaceCase{"leading_backslash_too", "\\HSTS\\ODD.BK", "HSTS/ODD.BK"},
                      PlaceCase{"leading_dot_is_not_placed", ".\\DOT.BK", "DOT.BK"},
                      PlaceCase{"parent_directory_is_refused", "..\\ESCAPE.BK", ""},
                      PlaceCase{"slash_is_refused", "../ESCAPE.BK", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- failures ---

TEST_F(BackupTest, MissingBaksDirectoryWritesNothing) {
  fill_lists();
  fs::remove_all(fake.dir.path() / "BAKS");
  save_as("EVENT");
  EXPECT_EQ(station.errors.error_number, platform::error::kPathNotFound);
  EXPECT_THAT(row(1).substr(59) + row(2), HasSubstr("ERROR! Check your LOXE SUBDIRECTORIES"));
  // The failed backup ends the save before the track history and beacon log are written.
  EXPECT_EQ(files_in("HSTS") + files_in("LOGS"), 0);
  EXPECT_EQ(station.lists.all_count, 5);
}

TEST_F(BackupTest, MissingFileOnLoadChangesNothing) {
  fill_lists();
  const Saved before = Saved::of(station);
  EXPECT_FALSE(load_as("L", "NOSUCH"));
  EXPECT_THAT(row(1).substr(59) + row(2), HasSubstr("NOSUCH.BK-NotFound"));
  EXPECT_EQ(fake.speaker.tones, (std::vector<platform::Tone>{{800, 3}, {400, 3}}));
  EXPECT_EQ(Saved::of(station), before);
}

TEST_F(BackupTest, EmptyAnswerAbortsTheLoad) {
  fill_lists();
  const Saved before = Saved::of(station);
  EXPECT_FALSE(load_as("L", ""));
  EXPECT_EQ(text::trim_right(row(1)), "LOXE HAS RESUMED PROCESSING...");
  EXPECT_EQ(text::trim_right(row(24)), "load aborted...");
  EXPECT_EQ(Saved::of(station), before);
}

TEST_F(BackupTest, LoadListsTheBackupsFirst) {
  // A first line of four zero counts is enough for a file to load, as the counts_only case below
  // also shows.
  fake.dir.write("BAKS/FREQ1450.BK", " 0  0  0  0\r\n");
  fake.dir.write("BAKS/BACKUP.BK", " 0  0  0  0\r\n");
  fake.dir.write("BAKS/NOTES.TXT", "x");
  ASSERT_TRUE(load_as("L", "B"));
  EXPECT_EQ(station.ui.current_screen, "OTHR");
  EXPECT_EQ(text::trim_right(row(2)), "The following backup files are available.  Typically you save files for special");
  EXPECT_THAT(row(6), HasSubstr("BACKUP.BK"));
  EXPECT_THAT(row(6), HasSubstr("FREQ1450.BK"));
  EXPECT_THAT(row(6), ::testing::Not(HasSubstr("NOTES")));
  EXPECT_THAT(row(7), HasSubstr("Enter file for reload (B for BACKUP or CR for none):B"));
}

// A file cut short anywhere keeps what was read and nothing out of range.
struct ShortCase {
  const char* name;
  int lines_kept;
  int latest_count;
  int p_count;
};

class ShortFile : public BackupTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortFile, KeepsWhatWasRead) {
  const ShortCase& c = GetParam();
  fill_lists();
  save_as("FULL");
  std::string text = fake.dir.read("BAKS/FULL.BK");
  std::size_t end = 0;
  // Each turn moves past one CR LF, so end stands at the start of the next line. The kept count
  // must not exceed the 43 lines of the full file, or find would return npos and the sum would
  // wrap round.
  for (int k = 0; k < c.lines_kept; ++k) end = text.find("\r\n", end) + 2;
  fake.dir.write("BAKS/CUT.BK", text.substr(0, end));
  scramble_lists();

  ASSERT_TRUE(load_as("L", "CUT"));
  EXPECT_EQ(station.lists.latest_count, c.latest_count);
  EXPECT_EQ(station.lists.p_count, c.p_count);
  EXPECT_EQ(station.errors.error_number, 0);
}

// Lines kept include the counts and the view: 4 leaves 2 LATEST records, 7 leaves all 3 and 2
// positions, and 14 ends right after the 5 ALL records.
INSTANTIATE_TEST_SUITE_P(Cuts, ShortFile,
                         ::testing::Values(ShortCase{"counts_only", 1, 0, 0},
                                           ShortCase{"two_latest_records", 4, 2, 0},
                                           ShortCase{"half_the_positions", 7, 3, 2},
                                           ShortCase{"before_the_messages", 14, 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupTest, DamagedCountsCannotOverrunTheLists) {
  // In file order: 999 LATEST, -5 P-list, 1E30 ALL and 77 heard slots, then a view at latitude 95,
  // longitude -200 and range 0. 1E30 fits no int, so it has to be limited before it is converted.
  std::string text = " 999  -5  1E30  77\r\n 95  -200  0\r\n";
  for (int i = 0; i < 70; ++i) text += "CALL" + std::to_string(i) + " 230950 text\r\n";
  // Message counts in file order: outgoing, received and the mail line, two far too large and one
  // negative.
  text += "99999 , 99999 , -3\r\n";
  fake.dir.write("BAKS/BAD.BK", text);
  ASSERT_TRUE(load_as("L", "BAD"));
  const core::StationLists& l = station.lists;
  EXPECT_EQ(l.latest_count, core::kLatestManualLimit);
  EXPECT_EQ(l.p_count, 0);
  EXPECT_LE(l.all_count, core::kAllLast);
  EXPECT_LE(l.heard_slot, core::kHeardLastCurrentSlot);
  EXPECT_GE(l.mail_line, 0);
  EXPECT_LE(l.outgoing_count, core::kOutgoingMessageLast);
  EXPECT_LE(l.received_count, core::kReceivedMessageLast);
  // A view no map can show is not taken.
  EXPECT_EQ(station.view.centre_latitude, 39.5);
}

TEST_F(BackupTest, FailingDiskKeepsThePreviousFileAndSaysSo) {
  fill_lists();
  fake.dir.write("BAKS/BACKUP.BK", "the old backup\r\n");
  // Wraps the fake files and fails at close, when the new text has already been written. The old
  // backup survives only if it is not replaced before the close has succeeded.
  testing::FailingFiles failing(fake.files, fake.platform.errors, testing::Failure::close, fake.dir.path());
  fake.platform.files = &failing;
  // Queues the Enter that the notice at the end waits for.
  type_line("");
  files::save_backup_at_quit(station);
  // The failing wrapper is local to this test while the platform belongs to the fixture, so the
  // pointer is set back before the wrapper is destroyed.
  fake.platform.files = &fake.files;

  EXPECT_EQ(fake.dir.read("BAKS/BACKUP.BK"), "the old backup\r\n");
  EXPECT_THAT(row(24), HasSubstr("SAVING BACKUP=BACKUP.BK NOT WRITTEN!"));
  EXPECT_EQ(station.errors.error_number, platform::error::kDeviceIo);
  // The program ends after this save: the notice waits for a key.
  EXPECT_EQ(text::trim_right(row(25)), " BACKUP NOT SAVED!  Hit any key to end LOXE...");
}

}  // namespace
}  // namespace loxe
