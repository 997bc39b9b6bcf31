// Hooked stations and objects: the hooked display, the typed position, adding and moving stations
// with the edit dialogue, the full-list refusal, and the line commands of the list screens.
#include "ui/hooked.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station_lists.hpp"
#include "console/hooked_display.hpp"
#include "map/grid_squares.hpp"
#include "ui/keys_fixture.hpp"

namespace loxe {
namespace {

namespace pr = core::position_record;
using testing::KeysTest;

// Drives the dialogues and list commands through scripted keys and then reads back the records by
// column, the screen by row and pixel, and the state left in station.ui. A test places the cursor
// or the list marker, sets the edit mode or screen name, queues the keys and makes the call. Both
// station lists count from 1 with the own station in entry 0, so a count is also the index of the
// last entry. Two derived fixtures prepare the list screens with entries of their own.
class HookedTest : public KeysTest {
 protected:
  std::string& p(int index) { return station.lists.p_list[static_cast<std::size_t>(index)]; }
  std::string& latest(int index) { return station.lists.latest[static_cast<std::size_t>(index)]; }
  // Lines typed by the operator, each ended with Enter.
  void type(const std::vector<std::string>& lines) {
    // Enter is added here, so an empty line is a bare Enter. Menus that act on a single key need
    // push_text or push_key directly.
    for (const std::string& line : lines) fake.keyboard.push_text(line + "\r");
  }
  // The cursor at a place, with the position text its readout gives.
  void cursor_at(double latitude, double longitude) {
    cursor_to(latitude, longitude);
    // The readout has to follow the move, because a dialogue takes the position for the record
    // from the text it stores. That text has blanks for the hundredths here: "/3930   N/07630
    // W".
    map::cursor_readout(station);
  }
  // A LATEST entry for a callsign with a beacon text.
  int add_beacon(std::string_view callsign, std::string_view text) {
    core::StationLists& lists = station.lists;
    // The count goes up first, since entry 0 is the own station and the new entry belongs at the
    // new count.
    ++lists.latest_count;
    // The callsign takes columns 1-10 and the stamp with its blank 11-17, so the text begins in
    // column 18. The record is 120 columns wide, against 80 for a position record.
    latest(lists.latest_count) = text::fit(text::fit(callsign, 10) + "231000 " + std::string(text), 120);
    return lists.latest_count;
  }
  // A text cell is 8 pixels wide and 14 high, so row r covers y from (r - 1) * 14 to r * 14 - 1.
  // The frame checks below are written in these terms.
  int pixel_at_350(int x, int y) const { return fake.display.pixel(x, y); }
};

// --- the hooked display ---

struct DisplayCase {
  const char* name;
  const char* callsign;
  const char* kind;
  bool hooked;
  // Decides whether row 24 shows a beacon text or stays blank.
  bool has_beacon;
  int ring_colour;
  // Exactly 16 columns including trailing blanks, the width of the framed label.
  const char* row_22;
  friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class HookedDisplayCases : public HookedTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(HookedDisplayCases, RowsAndFrames) {
  const DisplayCase& c = GetParam();
  const int index = add(c.callsign, 39.5, 76.5);
  core::set_field(p(index), pr::kReportKind, c.kind);
  core::set_field(p(index), pr::kCourseSpeed, "090/005");
  core::set_field(p(index), pr::kComment, "mobile on I-83");
  if (c.has_beacon) add_beacon(c.callsign, "Hello from Towson");
  station.ui.current_station = index;
  station.ui.hooked = c.hooked;
  console::show_hooked(station, c.ring_colour);

  EXPECT_EQ(text_at(22, 1, 16), c.row_22);
  // The row leaves out callsign and first stamp: it starts at column 18, and the 63 columns from
  // there reach the record's end at 80.
  EXPECT_EQ(row(23), text::fit("Pos:" + text::mid(p(index), 18, 63), 80));
  EXPECT_EQ(row(24), c.has_beacon ? text::fit("Bcn:Hello from Towson", 80) : std::string(80, ' '));
  // x 128 is 16 columns of 8 pixels, the right edge of the label, and y is halfway down row 22.
  EXPECT_EQ(pixel_at_350(128, 21 * 14 + 7), c.ring_colour) << "frame round the row-22 label";
  EXPECT_EQ(pixel_at_350(639, 22 * 14), c.ring_colour) << "frame round rows 23 and 24";
  // The last pixel line of row 24, so the frame encloses rows 23 and 24 together.
  EXPECT_EQ(pixel_at_350(0, 24 * 14 - 1), c.ring_colour);
  if (c.hooked) {
    // The key line belongs to a hooked station. A station merely under the cursor must not offer
    // INS, which the other branch checks.
    EXPECT_EQ(row(25), "***|  Move cursor then INS to re-position  |  D to delete  |  U to UNHOOK  |*** ");
    EXPECT_EQ(pixel_at_350(0, 24 * 14), 14);
  } else {
    EXPECT_EQ(row(25).find("INS"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, HookedDisplayCases,
                         ::testing::Values(DisplayCase{"hooked_station_with_beacon", "W3ABC-9", "!", true, true, 14,
                                                       "Hooked W3ABC-9  "},
                                           DisplayCase{"cursor_on_object_without_beacon", "OBJ1", "+", false, false, 10,
                                                       "Cursr@ OBJ1     "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HookedTest, PendingRecordPreviewOnRow24) {
  station.reception.pending_position_record =
      text::fit("W3ABC     231000 +231000/3930.00N/07630.00W>090/005/on the road", 80);
  ui::show_pending_record(station);
  // The label takes 6 columns, which leaves 74 of the record's 80 on the row.
  EXPECT_EQ(row(24), text::fit(" POS: " + text::left(station.reception.pending_position_record, 74), 80));
  EXPECT_EQ(pixel_at_350(0, 22 * 14 - 1), 11);
  EXPECT_EQ(pixel_at_350(639, 24 * 14 - 1), 11);
}

// --- the typed position ---

struct TypedCase {
  const char* name;
  // Latitude and longitude in turn; a case that is asked again supplies a second pair.
  std::vector<std::string> lines;
  // A slash, 8 characters of latitude, a slash and 9 of longitude make 19. With nothing typed just
  // the two slashes remain.
  const char* position_text;
  bool asked_again;
  friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class TypedPositionCases : public HookedTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedPositionCases, AnswersThe19CharacterTextOrNothing) {
  const TypedCase& c = GetParam();
  // Set first, so that finding it false afterwards proves that typing a position ends the mode,
  // even when the answer is empty.
  station.ui.set_position_mode = true;
  type(c.lines);
  EXPECT_EQ(ui::type_position(station), c.position_text);
  EXPECT_EQ(station.ui.position_text, c.position_text);
  EXPECT_FALSE(station.ui.set_position_mode);
  // A wrong length in either part asks for both again: 7630.00W has 8 characters instead of 9, so
  // the latitude must be typed anew too. The notice stays on row 22, which makes it usable as
  // evidence here.
  EXPECT_EQ(text_at(22, 1, 18) == "Redo from start...", c.asked_again);
  EXPECT_FALSE(fake.keyboard.can_type()) << "every line was asked for";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TypedPositionCases,
    ::testing::Values(TypedCase{"right_length_upper_cased", {"3930.00n", "07630.00w"}, "/3930.00N/07630.00W", false},
                      TypedCase{"short_longitude_asks_again",
                                {"3930.00N", "7630.00W", "3930.00N", "07630.00W"},
                                "/3930.00N/07630.00W",
                                true},
                      TypedCase{"long_latitude_asks_again",
                                {"3930.000N", "07630.00W", "3931.00N", "07631.00W"},
                                "/3931.00N/07631.00W",
                                true},
                      TypedCase{"both_empty_is_nothing", {"", ""}, "//", false},
                      TypedCase{"one_empty_asks_again", {"3930.00N", "", "", ""}, "//", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HookedTest, BothAnswersEmptyClearsThePromptRow) {
  type({"", ""});
  ui::type_position(station);
  // Without an answer the prompt must not stay behind on row 23.
  EXPECT_EQ(row(23), std::string(80, ' '));
}

// --- adding ---

TEST_F(HookedTest, AddedObjectIsBuiltColumnByColumn) {
  cursor_at(39.5, 76.5);
  station.ui.edit_mode = "ADD";
  // The questions come in a fixed order: name, symbol, course, speed, comment, time, confirmation.
  // A missing line would shift the later answers onto the wrong questions.
  type({"OBJ1", ""});              // name; no symbol chosen
  type({"90", "5", "", "", "y"});  // course, speed, comment, time, confirmation
  ASSERT_TRUE(ui::add_station(station));

  core::StationLists& lists = station.lists;
  ASSERT_EQ(lists.p_count, 1);
  ASSERT_EQ(lists.latest_count, 1);
  const std::string& r = p(1);
  EXPECT_EQ(r.size(), 80u);
  EXPECT_EQ(text::field(r, 1, 10), "OBJ1      ");
  EXPECT_EQ(text::field(r, 11, 7), "231000 ");
  // Column 18 is the report kind, and "+" is the mark that the list commands later accept for Q
  // and K.
  EXPECT_EQ(text::field(r, 18, 1), "+") << "an uplink of this station";
  EXPECT_EQ(text::field(r, 19, 6), "231000");
  EXPECT_EQ(text::field(r, 25, 19), "/3930   N/07630   W") << "the cursor's position text";
  EXPECT_EQ(text::field(r, 44, 1), "/") << "the new entry's placeholder symbol stays";
  // The numbers are padded to three digits: 90 becomes 090 and 5 becomes 005.
  EXPECT_EQ(text::field(r, 45, 8), "090/005/");
  EXPECT_EQ(text::trim_right(text::mid(r, 53)), "object") << "the placeholder comment, moved after course and speed";
  // The LATEST entry shares the first 25 columns, up to the slash before the position, and then
  // goes straight on with the comment.
  EXPECT_EQ(text::trim_right(latest(1)), text::left(r, 25) + "object");
  EXPECT_EQ(lists.track_count, 1) << "stored as moved";
  // The new object is due at once and starts with a short interval of 5.
  EXPECT_DOUBLE_EQ(lists.object_send_interval[1], 5);
  EXPECT_DOUBLE_EQ(lists.object_send_time[1], station.now());
  // The index outlives the hook: unhooking clears the flag but leaves the number of the station
  // last hooked.
  EXPECT_EQ(station.ui.hooked_index, 1) << "hooked, then unhooked at the end";
  EXPECT_FALSE(station.ui.hooked);
}

TEST_F(HookedTest, WithoutATncTheUploadReminderFollows) {
  // The attachment mode alone brings up the reminder; the answers are those of an ordinary
  // addition.
  station.run.attachment_mode = "GPS";
  cursor_at(39.5, 76.5);
  station.ui.edit_mode = "ADD";
  type({"OBJ1", "", "", "", "", "", "y"});
  ASSERT_TRUE(ui::add_station(station));
  EXPECT_EQ(row(25), "****|  After all units are re-positioned,  upload Yard-wide with CTRL-U  |****  ");
  EXPECT_EQ(pixel_at_350(0, 24 * 14), 14);
}

TEST_F(HookedTest, AnEmptyNameAddsNothing) {
  cursor_at(39.5, 76.5);
  station.ui.edit_mode = "ADD";
  // An empty name ends the dialogue at its first question, so no further lines are needed and no
  // station becomes current.
  type({""});
  EXPECT_FALSE(ui::add_station(station));
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.lists.latest_count, 0);
  EXPECT_EQ(station.ui.current_station, 0);
}

TEST_F(HookedTest, ConfirmationAsksAgainThenNAbandonsTheAddition) {
  cursor_at(39.5, 76.5);
  station.ui.edit_mode = "ADD";
  // "x" is neither yes nor no: it rings the bell once and the question is put again. The "n" after
  // it abandons the addition.
  type({"OBJ1", "", "", "", "", "", "x", "n"});
  EXPECT_FALSE(ui::add_station(station));
  EXPECT_EQ(fake.speaker.bells, 1);
  // Refusing at the last question must leave no half-made entry in the P list, the LATEST list or
  // the track.
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.lists.latest_count, 0);
  EXPECT_EQ(station.lists.track_count, 0);
  EXPECT_FALSE(fake.keyboard.can_type());
}

TEST_F(HookedTest, ConfirmationWithNoKeyboardLeftAbandons) {
  cursor_at(39.5, 76.5);
  const int index = add("W3ABC", 39, 77);
  // A whole copy, since the answers must not reach the stored record until they are confirmed,
  // neither position nor stamp.
  const std::string before = p(index);
  station.ui.current_station = index;
  type({"", "", "", "", ""});  // the script ends before the confirmation
  EXPECT_FALSE(ui::reposition_station(station));
  EXPECT_EQ(p(index), before);
}

struct FullCase {
  const char* name;
  int p_count;
  int latest_count;
  // One full list is enough for a refusal, even when the other has room. At 79 and 59 the entry
  // still fits and takes places 80 and 60.
  bool refused;
  friend void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }
};

class FullListCases : public HookedTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullListCases, ManualEntryStopsAt80And60) {
  const FullCase& c = GetParam();
  // The counts alone are set. The entries below them are not filled in, as the limit depends on
  // the counts.
  station.lists.p_count = c.p_count;
  station.lists.latest_count = c.latest_count;
  cursor_at(39.5, 76.5);
  station.ui.edit_mode = "ADD";
  // The answers are queued for the refused cases too. There they must remain unread, which shows
  // that the refusal comes before the first question.
  type({"OBJ1", "", "", "", "", "", "y"});
  EXPECT_EQ(ui::add_station(station), !c.refused);
  const bool notice = row(23) == "***  ARRAYS ARE FULL.  DELETE SOME STATIONS FROM EITHER THE  P  or L  LISTS *** ";
  EXPECT_EQ(notice, c.refused);
  if (c.refused) {
    EXPECT_EQ(pixel_at_350(0, 22 * 14), 12);
    EXPECT_EQ(station.lists.p_count, c.p_count);
    EXPECT_EQ(station.lists.latest_count, c.latest_count);
    EXPECT_TRUE(fake.keyboard.can_type()) << "nothing is asked";
  } else {
    EXPECT_EQ(station.lists.p_count, c.p_count + 1);
    EXPECT_EQ(station.lists.latest_count, c.latest_count + 1);
    EXPECT_EQ(text::field(p(c.p_count + 1), 1, 4), "OBJ1");
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, FullListCases,
                         ::testing::Values(FullCase{"p_list_full", 80, 10, true}, FullCase{"latest_full", 10, 60, true},
                                           FullCase{"last_places_taken", 79, 59, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- moving with the edit dialogue ---

struct EditCase {
  const char* name;
  // The strings carry their own Enter, because the symbol menu takes single keys: "O" and "X"
  // choose a symbol without one.
  std::vector<std::string> keys;  // symbol menu keys, then course, speed, comment, time
  const char* symbol;
  const char* time_stamp;
  const char* tail;  // columns 45-80, trailing blanks removed
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class EditDialogueCases : public HookedTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditDialogueCases, RecordTakesTheAnswers) {
  const EditCase& c = GetParam();
  const int index = add("W3ABC", 39, 77);
  // Known course, speed and comment in columns 45-80, so that answers left empty can be seen to
  // keep the old values.
  text::set_field(p(index), 45, 36, "123/045/hello");
  station.ui.current_station = index;
  // An empty mode is a plain move. No name is asked, so the script starts at the symbol menu.
  station.ui.edit_mode = "";
  cursor_at(39.5, 76.5);
  for (const std::string& k : c.keys) fake.keyboard.push_text(k);
  type({"y"});
  ASSERT_TRUE(ui::reposition_station(station));

  const std::string& r = p(index);
  EXPECT_EQ(station.lists.p_count, index) << "a move adds nothing";
  // The first stamp, in columns 11-16, is not touched by a typed time: it stays 231000 in the case
  // that types 221530.
  EXPECT_EQ(text::field(r, 1, 17), "W3ABC     231000 ");
  // Moving a station here turns the report into an uplink of this station.
  EXPECT_EQ(text::field(r, 18, 1), "+");
  // A typed time goes to the second stamp and is filled with zeros on the left: 915 becomes
  // 000915.
  EXPECT_EQ(text::field(r, 19, 6), c.time_stamp);
  EXPECT_EQ(text::field(r, 25, 19), "/3930   N/07630   W");
  EXPECT_EQ(text::field(r, 44, 1), c.symbol);
  // Course and speed are formatted to three digits, so abc with 7 gives 000/007 and 1270 keeps
  // 270. When both are typed as 0 the pair is left out and the comment moves up to column 45.
  EXPECT_EQ(text::trim_right(text::mid(r, 45)), c.tail);
  EXPECT_EQ(station.ui.hooked_index, index) << "a move with Ins hooks the station it placed";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EditDialogueCases,
    ::testing::Values(
        EditCase{
            "empty_course_keeps_it_and_its_slash", {"\r", "\r", "10\r", "\r", "\r"}, "-", "231000", "123/010/hello"},
        EditCase{"symbol_comment_and_typed_time",
                 {"O", "X", "\r", "\r", "new words\r", "221530\r"},
                 ".",
                 "221530",
                 "123/045/new words"},
        EditCase{"short_time_is_zero_padded", {"\r", "\r", "\r", "\r", "915\r"}, "-", "000915", "123/045/hello"},
        EditCase{"zero_course_and_speed_put_the_comment_after_the_symbol",
                 {"\r", "0\r", "0\r", "\r", "\r"},
                 "-",
                 "231000",
                 "hello"},
        EditCase{"a_course_that_is_not_a_number_reads_0",
                 {"\r", "abc\r", "7\r", "\r", "\r"},
                 "-",
                 "231000",
                 "000/007/hello"},
        EditCase{"long_course_keeps_its_last_three_digits",
                 {"\r", "1270\r", "\r", "\r", "\r"},
                 "-",
                 "231000",
                 "270/045/hello"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HookedTest, FixingTheOwnPositionMarksItsKindAndMakesItDue) {
  // The UTC offset decides the kind mark of the own record: "@" with an offset, "Z" when the clock
  // is on UTC.
  for (const double offset : {-5.0, 0.0}) {
    station.settings.utc_offset_hours = offset;
    station.ui.current_station = 0;
    station.ui.edit_mode = "FIX";
    // Set directly instead of being typed. All digits are given, unlike the cursor's text, and
    // must arrive in the record unchanged.
    station.ui.position_text = "/3931.00N/07631.00W";
    station.ui.set_position_mode = true;
    // A long interval, so that the drop to 5 is visible and the new position is due now rather
    // than after ten minutes.
    station.run.position_interval = 600;
    // No entry has this index, so any hooking during the dialogue would change it.
    station.ui.hooked_index = -1;
    type({"", "", "", "", "", "y"});
    ASSERT_TRUE(ui::reposition_station(station));
    EXPECT_EQ(text::field(p(0), 18, 1), offset != 0 ? "@" : "Z");
    EXPECT_EQ(text::field(p(0), 25, 19), "/3931.00N/07631.00W");
    EXPECT_DOUBLE_EQ(station.run.position_interval, 5);
    EXPECT_DOUBLE_EQ(station.run.position_due, station.now());
    EXPECT_FALSE(station.ui.set_position_mode);
    EXPECT_EQ(station.ui.hooked_index, -1) << "the typed own position is not hooked";
    EXPECT_EQ(station.ui.edit_mode, "") << "the mode ends with its dialogue";
  }
}

// --- CMDS on the POSITIONS screen ---

class CmdsTest : public HookedTest {
 protected:
  void SetUp() override {
    // The base setup must run first, because add() works on the station it prepares.
    HookedTest::SetUp();
    uplink = add("OBJ1", 39.5, 76.5);
    core::set_field(p(uplink), pr::kReportKind, "+");
    plain = add("W3XYZ", 39.4, 76.4);
    station.ui.current_screen = "POSITS";
    station.ui.p_list_start = 0;
  }
  // The marker on an entry of the first page; its screen row is entry + 6.
  void mark_line(int entry) { station.ui.list_marker.y = 62 + (entry + 1) * 14; }
  int uplink = 0;
  int plain = 0;
};

struct CmdsCase {
  const char* name;
  const char* key;
  // Selects which of the two prepared entries is marked: the uplink with kind "+" or the plain
  // station with "!". Q and K change the uplink and leave the plain one alone.
  bool on_uplink;
  bool marked_before;
  bool tracked_before;
  bool alarm_before;
  const char* kind;
  bool marked;
  bool tracked;
  bool alarm;
  // An expected 8 goes with a send time of now: U and K make the entry due at once. Q stops
  // sending and leaves the interval alone.
  double send_interval;  // 0: not changed
  char flag;
  friend void PrintTo(const CmdsCase& c, std::ostream* os) { *os << c.name; }
};

class CmdsCases : public CmdsTest, public ::testing::WithParamInterface<CmdsCase> {};

TEST_P(CmdsCases, ActOnTheMarkedLine) {
  const CmdsCase& c = GetParam();
  core::StationLists& lists = station.lists;
  const int entry = c.on_uplink ? uplink : plain;
  lists.mark_flags[static_cast<std::size_t>(entry)] = c.marked_before;
  if (c.tracked_before) lists.tracked_station = entry;
  if (c.alarm_before) {
    // An alarm has two parts, the station it watches and the flag that it is sounding. Both are
    // set, because switching it off must clear both.
    lists.alarm_station = entry;
    lists.alarm = true;
  }
  // A value none of the commands sets, so an untouched interval can be told from a changed one.
  lists.object_send_interval[static_cast<std::size_t>(entry)] = 300;
  mark_line(entry);
  const double marker_y = station.ui.list_marker.y;
  fake.keyboard.push_key(c.key);
  ui::position_line_commands(station);

  EXPECT_EQ(text::field(p(entry), 18, 1), c.kind);
  EXPECT_EQ(lists.mark_flags[static_cast<std::size_t>(entry)], c.marked);
  // Compares two truth values, so the same line covers starting to track, stopping, and keys that
  // have nothing to do with tracking.
  EXPECT_EQ(lists.tracked_station == entry, c.tracked);
  EXPECT_EQ(lists.alarm_station == entry, c.alarm);
  if (c.alarm_before && !c.alarm) {
    EXPECT_FALSE(lists.alarm) << "the alarm stops sounding";
  }
  EXPECT_DOUBLE_EQ(lists.object_send_interval[static_cast<std::size_t>(entry)],
                   c.send_interval == 0 ? 300 : c.send_interval);
  if (c.send_interval != 0) {
    EXPECT_DOUBLE_EQ(lists.object_send_time[static_cast<std::size_t>(entry)], station.now());
  }
  // The line is written again with its flag in column 10, and the marker steps to the next line.
  const int kept_row = entry + 6;
  // The flag exists on the screen and not in the record: column 10 is overwritten after the nine
  // columns of the callsign, and the record's own text resumes in column 11.
  EXPECT_EQ(text_at(kept_row, 10, 1), std::string(1, c.flag));
  EXPECT_EQ(text_at(kept_row, 11, 70), text::field(p(entry), 11, 70));
  EXPECT_EQ(row(25), std::string(80, ' '));
  // The key is used up, so it cannot be taken for a second command later.
  EXPECT_EQ(station.ui.last_command_key, "");
  EXPECT_DOUBLE_EQ(station.ui.list_marker.y, marker_y + 14);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CmdsCases,
    ::testing::Values(
        // before: on an uplink, marked, tracked, alarm; after: kind, marked, tracked, alarm, send
        // interval, row flag
        CmdsCase{"quit_xmit_stops_an_uplink", "Q", true, false, false, false, "*", false, false, false, 0, ' '},
        CmdsCase{"quit_xmit_leaves_other_kinds", "Q", false, false, false, false, "!", false, false, false, 0, ' '},
        CmdsCase{"kill_goes_out_at_once", "K", true, false, false, false, "_", false, false, false, 8, ' '},
        CmdsCase{"kill_leaves_other_kinds", "K", false, false, false, false, "!", false, false, false, 0, ' '},
        CmdsCase{"uplink_makes_it_due", "U", false, false, false, false, "+", false, false, false, 8, ' '},
        CmdsCase{"mark", "#", false, false, false, false, "!", true, false, false, 0, '#'},
        CmdsCase{"mark_again_unmarks", "#", false, true, false, false, "!", false, false, false, 0, ' '},
        CmdsCase{"track", "T", false, false, false, false, "!", false, true, false, 0, 'T'},
        CmdsCase{"track_again_stops_tracking", "T", false, false, true, false, "!", false, false, false, 0, ' '},
        CmdsCase{"alarm", "A", false, false, false, false, "!", false, false, true, 0, 'A'},
        CmdsCase{"alarm_again_silences_it", "A", false, false, false, true, "!", false, false, false, 0, ' '},
        CmdsCase{"other_keys_only_write_the_line", "Z", true, true, false, false, "+", true, false, false, 0, '#'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CmdsTest, DeleteMovesTheLinesBelowUp) {
  core::StationLists& lists = station.lists;
  // Copied before the deletion, because the record moves from entry 2 to entry 1.
  const std::string next = p(plain);
  mark_line(uplink);
  const double marker_y = station.ui.list_marker.y;
  fake.keyboard.push_key("D");
  ui::position_line_commands(station);
  EXPECT_EQ(lists.p_count, 1);
  EXPECT_EQ(p(1), next);
  // Column 10 is the flag column and must be blank for an unmarked station, hence the text is put
  // together around it.
  EXPECT_EQ(row(7), text::fit(text::left(next, 9) + " " + text::mid(next, 11), 80));
  EXPECT_EQ(row(8), std::string(80, ' ')) << "the old last line is gone";
  EXPECT_DOUBLE_EQ(station.ui.list_marker.y, marker_y) << "up one row, then down again";
}

TEST_F(CmdsTest, TheOwnStationIsNotDeleted) {
  // Entry 0 is the own station. Deleting it would leave the program without its own record, so D
  // has no effect there.
  mark_line(0);
  fake.keyboard.push_key("D");
  ui::position_line_commands(station);
  EXPECT_EQ(station.lists.p_count, 2);
  EXPECT_EQ(text::field(p(0), 1, 6), "N0CALL");
}

TEST_F(CmdsTest, ChangeDrawsTheMapAndHooksTheStation) {
  mark_line(plain);
  // C goes on from the list to the map and leaves the station hooked, ready to be moved there.
  fake.keyboard.push_key("C");
  ui::position_line_commands(station);
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_TRUE(station.ui.hooked);
  EXPECT_EQ(station.ui.hooked_index, plain);
  EXPECT_EQ(text_at(22, 1, 12), "Hooked W3XYZ");
}

TEST_F(CmdsTest, LinesThatTakeNoCommands) {
  struct Case {
    const char* name;
    double marker_y;
    bool selection_shown;
  };
  for (const Case& c :
       {Case{"marker_above_the_first_line", 62, false}, Case{"marker_past_the_count", 62 + 4 * 14, false},
        Case{"just_one_symbol_type_shown", 62 + 2 * 14, true}}) {
    station.ui.list_marker.y = c.marker_y;
    station.ui.positions_selection_shown = c.selection_shown;
    fake.keyboard.push_key("D");
    ui::position_line_commands(station);
    EXPECT_EQ(station.lists.p_count, 2) << c.name;
    EXPECT_TRUE(fake.keyboard.can_type()) << c.name << ": no menu was shown";
    // Takes the unread D out of the queue, so that the next case starts with its own key alone.
    fake.keyboard.read_key();
  }
}

// --- HOOKED COMMANDS on the other list screens ---

class HookedCommandsTest : public HookedTest {
 protected:
  void SetUp() override {
    HookedTest::SetUp();
    // Entry 0 of LATEST is filled in by hand, as it is the own station's and add_beacon() writes
    // from 1 upwards.
    latest(0) = text::fit("N0CALL    231000 @231000/LOXE 5.03 on line.", 120);
    // Heard but without a position: W3BCN gets no entry in the P list. W3XYZ below is in both
    // lists, at different indexes.
    heard_only = add_beacon("W3BCN", "beacon only");
    listed = add_beacon("W3XYZ", "on the map");
    listed_index = add("W3XYZ", 39.4, 76.4);
    station.ui.list_start = 0;
  }
  void mark_line(int entry) { station.ui.list_marker.y = 62 + (entry + 1) * 14; }
  int heard_only = 0;
  int listed = 0;
  int listed_index = 0;
};

TEST_F(HookedCommandsTest, CreateForABeaconOnlyStationAddsItAtTheDefaultPositionAndHooksIt) {
  station.ui.current_screen = "LSL";
  mark_line(heard_only);
  fake.keyboard.push_key("C");
  ui::list_line_commands(station);
  core::StationLists& lists = station.lists;
  // W3XYZ already holds place 1, so the created record lands in place 2.
  ASSERT_EQ(lists.p_count, 2);
  EXPECT_EQ(text::field(p(2), 1, 9), "W3BCN    ");
  // There is no position report to copy from, so the stamp is asterisks and position, course and
  // speed are zeros.
  EXPECT_EQ(text::field(p(2), 18, 34), "@******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_TRUE(station.ui.hooked);
  EXPECT_EQ(station.ui.hooked_index, 2);
}

TEST_F(HookedCommandsTest, ShowCentresTheMapOnAListedStation) {
  station.ui.current_screen = "LSH";
  mark_line(listed);
  fake.keyboard.push_key("S");
  ui::list_line_commands(station);
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_NEAR(station.view.centre_latitude, 39.4, 1e-6);
  EXPECT_NEAR(station.view.centre_longitude, 76.4, 1e-6);
  // The marked line is entry 2 of LATEST but the station is entry 1 of the P list, so the two are
  // matched by callsign and not by index.
  EXPECT_EQ(station.ui.current_station, listed_index);
  // Show just centres the map; it is Create that hooks.
  EXPECT_FALSE(station.ui.hooked);
}

TEST_F(HookedCommandsTest, DeleteOnlyOnTheLatestScreen) {
  station.ui.current_screen = "LSH";
  mark_line(heard_only);
  fake.keyboard.push_key("D");
  ui::list_line_commands(station);
  EXPECT_EQ(station.lists.latest_count, 2) << "the HEARD screen deletes nothing";

  // The marker is not set again: the refused D has left it on the same line, and the second D
  // deletes W3BCN from there.
  station.ui.current_screen = "LSL";
  fake.keyboard.push_key("D");
  ui::list_line_commands(station);
  EXPECT_EQ(station.lists.latest_count, 1);
  EXPECT_EQ(text::field(latest(1), 1, 5), "W3XYZ");
  EXPECT_EQ(text_at(7, 1, 5), "W3XYZ") << "the lines below move up";
  EXPECT_EQ(row(8), std::string(80, ' '));
  EXPECT_EQ(row(25), std::string(80, ' '));
}

TEST_F(HookedCommandsTest, AllBeaconsListsTheStationsEntries) {
  station.ui.current_screen = "LSL";
  core::StationLists& lists = station.lists;
  lists.all_count = 2;
  // Entries count from 1 here too. One belongs to the marked station and the other to a stranger,
  // so a list without the filter would show both.
  lists.all[1] = text::fit("W3BCN     230900 first text", 120);
  lists.all[2] = text::fit("W3ZZZ     230905 someone else", 120);
  mark_line(heard_only);
  fake.keyboard.push_key("A");
  ui::list_line_commands(station);
  EXPECT_EQ(station.ui.current_screen, "ALL");
  bool shown = false, other = false;
  // The whole screen is searched, because the test does not depend on the row in which an entry is
  // shown.
  for (int r = 1; r <= 25; ++r) {
    shown = shown || row(r).find("first text") != std::string::npos;
    other = other || row(r).find("someone else") != std::string::npos;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace loxe
