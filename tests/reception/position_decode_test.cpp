// The position report formats as whole monitor lines: the record each one builds, column by column,
// and the comment it holds; the recognition rules that keep look-alikes out; objects and their
// kills; raw weather records; the LATEST entry kept in step; malformed reports that must leave the
// lists whole; and the demonstration capture decoded from end to end.
#include "reception/position_decode.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "platform/sim/capture_reader.hpp"
#include "reception/monitor_line.hpp"
#include "support/station_fixture.hpp"

namespace loxe::reception {
namespace {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;
using testing::hear;
using testing::Heard;

// Later than the 231000 used for entries laid down by hand, so a receive time that was renewed can
// be told from one that was left alone.
constexpr const char* kNow = "231015";

class DecodeTest : public testing::StationTest {
 protected:
  // Row 0 gets the own record by direct assignment and p_count stays at 0, so the first station
  // heard goes to row 1 and the count covers heard stations without the own one.
  void SetUp() override {
    station.time.ddhhmm = kNow;
    station.run.own_callsign = "N0LXE";
    station.lists.p_list[0] = text::fit("N0LXE     231000 !******/3930.00N/07630.00W-LOXE demo station", pos::kWidth);
    station.lists.latest[0] = text::fit("N0LXE     231000 @231000/LOXE 5.03 on line.", bcn::kWidth);
  }
  // Returns a reference into the list, so a later store into that row shows through it; take a
  // copy to compare before with after. The key is padded to nine characters for the search, and
  // the static empty string gives a missing entry something to refer to that outlives the call.
  const std::string& entry(const std::string& key) {
    static const std::string none;
    const int i = core::find_in_p_list(station.lists, text::fit(key, 9));
    return i < 0 ? none : station.lists.p_list[static_cast<std::size_t>(i)];
  }
  // An unlisted callsign and a listed one with blank text both come back as an empty string.
  std::string latest_text(const std::string& callsign) {
    const int i = core::find_in_latest(station.lists, text::fit(callsign, 9));
    return i < 0 ? std::string() : text::trim_right(core::field(station.lists.latest[static_cast<std::size_t>(i)], bcn::kText));
  }
};

// --- the formats, one line each ---

struct FormatCase {
  const char* name;
  const char* line;
  const char* key;         // the P-list entry the report is stored under
  const char* kind_stamp;  // columns 18-25; nullptr: the line carries no position
  const char* position;    // columns 26-43
  std::string tail;        // from column 44: symbol, course and speed, comment
  const char* owner = "";  // columns 76-80 of an object
  const char* comment = "";
  int comment_length = -1;  // -1: not checked
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failing parameter would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The record a case expects, put together field by field.
std::string expected_record(const FormatCase& c) {
  // Starting from a full-width blank record lets the test compare whole strings, so a stray
  // character in a column no case mentions also fails.
  std::string record = text::blank_record(pos::kWidth);
  core::set_field(record, pos::kCallsign, c.key);
  core::set_field(record, pos::kReceiveTime, kNow);
  // One write covers the kind character, the six-digit stamp and the slash after it, eight columns
  // in all; a report without a stamp has six asterisks there.
  text::set_field(record, pos::kReportKind.column, 8, c.kind_stamp);
  // The 18 columns are latitude (8), symbol table character (1) and longitude (9), as in
  // 3930.50N/07630.20W.
  text::set_field(record, pos::kLatitude.column, 18, c.position);
  text::set_field(record, pos::kSymbol.column, pos::kWidth - pos::kSymbol.column + 1, c.tail);
  // The owner tag lies inside the span the tail was given, so it goes in last and holds its
  // columns whatever the tail put there.
  if (*c.owner != '\0') core::set_field(record, pos::kOwnerTag, c.owner);
  return record;
}

// The first character of each note falls in the symbol column: \xDC marks a four-character square
// and ? a six-character one. The capture test at the end looks for both symbols.
const std::string kSquareNote = std::string("\xDC") + "Grid SQ rept (not shown below 128 mi)";
const std::string kSubsquareNote = "?Grid SQ rept (not shown below 8 mi)";

// For stamped reports the expected comment starts with the eight-character stamp, but
// comment_length counts just what follows it. In the W3TRK-9 row the information is 8 characters
// of stamp, 18 of position, the symbol at 27, 003/054 at 28 to 34 and a slash at 35, so the
// comment starts at 36: "Truck north", length 11. Both FM19 rows must land inside that square, 39
// to 40 N and 76 to 78 W, though at different longitudes.
const std::vector<FormatCase> kFormats = {
    // "!" first: the record is "!******/" and the report after the "!", the comment from character 21.
    {"plain report with a short comment", "N3AAA>LOXE:!0000.00N/00000.00W/hi", "N3AAA", "!******/",
     "0000.00N/00000.00W", "/hi", "", "hi", 2},
    {"plain report with course and speed", "KC3ABC-9>GPS,RELAY*:!3930.50N/07630.20W>090/045 Mobile to Bel Air",
     "KC3ABC-9", "!******/", "3930.50N/07630.20W", ">090/045 Mobile to Bel Air", "", "090/045 Mobile to Bel Air", 25},
    {"text before the ! keeps the whole field as comment", "W3ABD>BEACON:Aberdeen PG ARC !3930.56N/07609.85W-", "W3ABD",
     "!******/", "3930.56N/07609.85W", "-", "", "Aberdeen PG ARC !3930.56N/07609.85W-", 36},
    {"a ! without a primary-table position is not a report", "N3BAD>LOXE:Hi!3930.00N\\07630.00W#", "N3BAD", nullptr, "",
     ""},
    {"a ! without the minute point is not a report", "N3BAD>LOXE:!393000.0N/07630.00W>", "N3BAD", nullptr, "", ""},
    // Time-stamped: the whole information field; the comment from 36 after course and speed, else 28.
    {"time-stamped report with course and speed",
     "W3TRK-9>LOXE,W3XYZ-1*:@231004/3926.88N/07636.12Wk003/054/Truck north", "W3TRK-9", "@231004/",
     "3926.88N/07636.12W", "k003/054/Truck north", "", "@231004/Truck north", 11},
    {"UTC time stamp without course", "N3ESX>LOXE:z231502/3918.56N/07628.50W-Essex ARC", "N3ESX", "z231502/",
     "3918.56N/07628.50W", "-Essex ARC", "", "z231502/Essex ARC", 9},
    {"timed report", "K3AAA>LOXE:/231010/3930.00N/07630.00W#digi", "K3AAA", "/231010/", "3930.00N/07630.00W", "#digi",
     "", "/231010/digi", 4},
    {"weather position", "N3WXB>LOXE:@231000/3933.55N/07614.74W_300/013/T041/WX rept", "N3WXB", "@231000/",
     "3933.55N/07614.74W", "_300/013/T041/WX rept", "", "@231000/T041/WX rept", 12},
    {"object from another station", "N3EOC>LOXE,K3RLY-2*:ACCIDENT *231021/3928.20N/07617.40W/ lane closed", "ACCIDENT",
     "*231021/", "3928.20N/07617.40W", "/ lane closed", "<EOC>", "*231021/ lane closed"},
    {"alternate symbol table at 17 is not a time-stamped report",
     "N3BAD>LOXE:@231033/3930.00N\\07630.00W#alternate", "N3BAD", nullptr, "", ""},
    {"no / after the time stamp", "N3BAD>LOXE:@2310330/3930.00N/07630.00W#", "N3BAD", nullptr, "", ""},
    // Grid locators: the first 8 characters, the place of the square, a symbol and a note.
    {"4-character locator", "W3ABC>LOXE:[FM19]Portable", "W3ABC", "[FM19]Po", "3917   N/07728   W",
     kSquareNote, "", "Portable", 8},
    {"6-character locator", "W3ABC>LOXE:[FM19sm]Hiking", "W3ABC", "[FM19sm]", "3931.3 N/07629.4 W", kSubsquareNote,
     "", "Hiking", 6},
    {"new-format grid report", "W3NEW>LOXE:@FM19]Havre de Grace", "W3NEW", "@FM19]Ha", "3917   N/07703   W",
     kSquareNote, "", "Havre de Grace", 14},
    {"] at 6 and at 8 reads 6 characters", "W3ABC>LOXE:[FM19]a]x", "W3ABC", "[FM19]a]", "3901.3 N/07819.4 W",
     kSubsquareNote, "", "x", 1},
    {"no ] at 6 or 8", "N3BAD>LOXE:[FM1]short grid", "N3BAD", nullptr, "", ""},
};

// Each case gets its own fixture, so the lists start without heard stations and every sender
// counts as new; the Add: label and the beacon text checks depend on that.
class FormatTest : public DecodeTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, BuildsTheRecordAndHoldsTheComment) {
  const FormatCase& c = GetParam();
  // A look-alike and a first report both come back as Heard::text, so the result alone does not
  // show whether a position was decoded; the checks of the list do.
  const Heard heard = hear(station, c.line);
  // This is a reference, read again after the decoders ran. A look-alike still has the field as it
  // was sent, while a decoded first report has its comment there instead.
  const std::string& information = station.reception.packet.information;
  if (c.kind_stamp == nullptr) {
    EXPECT_EQ(heard, Heard::text);
    EXPECT_EQ(entry(c.key), "");
    // Checks as well that no record was stored under some other callsign.
    EXPECT_EQ(station.lists.p_count, 0);
    EXPECT_EQ(latest_text(c.key), information);
    return;
  }
  EXPECT_EQ(entry(c.key), expected_record(c));
  const Reception& r = station.reception;
  // Compares just the leading part the case spells out, so text or padding after it is not checked
  // here; comment_length covers that where it is given.
  EXPECT_EQ(text::left(r.comment, static_cast<int>(std::string(c.comment).size())), c.comment);
  if (c.comment_length >= 0) {
    EXPECT_EQ(r.comment_length, c.comment_length);
  }
  // The label tells how the store treated the report: Add: for a new entry, Pos: for one already
  // listed, Kll: for a kill of an unlisted object and My: for the own callsign.
  EXPECT_EQ(station.lists.packet_label, "Add:");
  // The sender was heard for the first time, so its comment became its beacon text.
  EXPECT_EQ(heard, Heard::text);
  EXPECT_EQ(information, r.comment);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats));

// --- objects and their kills ---

TEST_F(DecodeTest, AKillOfAnUnlistedObjectStoresNothing) {
  // Puts the sender in the list first, so the kill is heard from a known station and the count
  // compared below is not zero.
  hear(station, "K3HCR>LOXE:@231000/3934.84N/07623.15W-Harford Co ARES");
  const int count = station.lists.p_count;
  // hear() turns the _ marker into - before decoding. The result is still Heard::position, because
  // the decoded record stays pending even though the list does not take it.
  EXPECT_EQ(hear(station, "K3HCR>LOXE:PARADE   _231049/3932.10N/07620.88W/ done"), Heard::position);
  EXPECT_EQ(station.lists.packet_label, "Kll:");
  EXPECT_EQ(station.lists.p_count, count);
  EXPECT_EQ(entry("PARADE"), "");
}

TEST_F(DecodeTest, AKillOfAListedObjectIsStoredAsKilled) {
  hear(station, "N3EOC>LOXE:ACCIDENT *231021/3928.20N/07617.40W/ lane closed");
  // Moves the clock past the first report, so the receive time below shows that the kill rewrote
  // the entry.
  station.time.ddhhmm = "231105";
  hear(station, "N3EOC>LOXE:ACCIDENT _231105/3928.20N/07617.40W/ cleared");
  const std::string& record = entry("ACCIDENT");
  EXPECT_EQ(core::field(record, pos::kReceiveTime), "231105");
  // The line was sent with _ and is stored with -, the marker hear() puts in its place.
  EXPECT_EQ(text::field(record, pos::kReportKind.column, 8), "-231105/");
  EXPECT_EQ(text::field(record, pos::kSymbol.column, 9), "/ cleared");
  // hear() writes the last three characters of the sender in angle brackets at character 59 of the
  // information. The information starts at record column 18, so the tag begins at 59 + 17 = 76,
  // the first owner column.
  EXPECT_EQ(core::field(record, pos::kOwnerTag), "<EOC>");
  EXPECT_EQ(station.lists.packet_label, "Pos:");
}

// Whatever format a report under the own callsign takes, the store leaves the own record alone.
TEST_F(DecodeTest, ReportsUnderTheOwnCallsignNeverReachTheOwnRecord) {
  // A copy, not a reference, since a reference would change along with the record and the
  // comparison would prove nothing.
  const std::string own = station.lists.p_list[0];
  // The own callsign stands here as the object name and the sender is another station, so hear()
  // does not reject the line as the station's own and the store has to protect row 0. The three
  // markers cover a live object, a kill that hear() rewrites and a kill already written with -.
  for (const char* line : {"W3PA>LOXE:N0LXE    *231030/3800.00N/07500.00W;spoofed own",
                           "W3PA>LOXE:N0LXE    _231030/3800.00N/07500.00W;gone",
                           "W3PA>LOXE:N0LXE    -231030/3800.00N/07500.00W;gone"}) {
    SCOPED_TRACE(line);
    hear(station, line);
    EXPECT_EQ(station.lists.p_list[0], own);
    EXPECT_EQ(station.lists.packet_label, "My:");
    EXPECT_EQ(station.lists.p_count, 0);
  }
}

// --- raw weather-station records ---

TEST_F(DecodeTest, RawWeatherRecordsNeedAListedWeatherStation) {
  struct Case {
    const char* name;
    const char* before;  // a report heard first, or ""
    const char* record;  // what the entry is afterwards ("" for none)
  };
  // The raw record carries no position. A listed weather station therefore keeps its position and
  // symbol while the report kind becomes # and the comment becomes the weather text; without the _
  // symbol the earlier record must stay as it was.
  const std::vector<Case> cases = {
      {"a listed weather station gets the weather text", "KB3WXA>BEACON:!3924.07N/07627.72W_ Perry Hall WX",
       "KB3WXA    231015 #******/3924.07N/07627.72W_270/006/T039/U-II(auto)"},
      {"a station without the weather symbol keeps its record", "KB3WXA>BEACON:!3924.07N/07627.72W- Perry Hall",
       "KB3WXA    231015 !******/3924.07N/07627.72W- Perry Hall"},
      {"an unlisted station stores nothing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new station for each case, so the entry listed by one case cannot make the next one pass.
    testing::FakePlatform here;
    core::Station s(here.platform); files::install_error_trap(s);
    s.time.ddhhmm = kNow;
    if (*c.before != '\0') hear(s, c.before);
    // The destination WX is not on hear()'s list. The line gets through because its information is
    // exactly 14 characters and starts with #.
    hear(s, "KB3WXA>WX,RELAY*:#C0A5F27F101A4");
    const int i = core::find_in_p_list(s.lists, "KB3WXA   ");
    EXPECT_EQ(i < 0 ? std::string() : text::trim_right(s.lists.p_list[static_cast<std::size_t>(i)]), c.record);
  }
}

// --- the LATEST entry kept in step ---

TEST_F(DecodeTest, AReportRepeatingTheBeaconTextRenewsItsReceiveTime) {
  struct Case {
    const char* name;
    const char* report;
    const char* receive_time;
  };
  // Both reports give the same stamp and position, so the comment alone decides whether the LATEST
  // entry is renewed.
  for (const Case& c : std::vector<Case>{
           {"the same comment", "N3TWN>LOXE:@231004/3924.09N/07636.11W-Towson U ARC", kNow},
           {"another comment", "N3TWN>LOXE:@231004/3924.09N/07636.11W-Towson", "231000"},
       }) {
    SCOPED_TRACE(c.name);
    core::add_to_latest(station, "N3TWN     ");
    // Refers to the slot itself, so the checks below see what hear() does to it. add_to_latest()
    // leaves latest_index on the new entry, which is why it can be used here.
    std::string& latest = station.lists.latest[static_cast<std::size_t>(station.lists.latest_index)];
    latest = text::fit("N3TWN     231000 Towson U ARC", bcn::kWidth);
    hear(station, c.report);
    // The unmatched comment must leave 231000 in place. Had hear() gone on to its closing write of
    // beacon text, the entry would show 231015 and the new text.
    EXPECT_EQ(core::field(latest, bcn::kReceiveTime), c.receive_time);
    EXPECT_EQ(text::trim_right(core::field(latest, bcn::kText)), "Towson U ARC");
    EXPECT_NE(entry("N3TWN"), "");
    // Makes the sender unlisted again for the next case. It comes after the checks because they
    // read the entry through the reference.
    core::clear_all_lists(station);
  }
}

// --- malformed reports ---

void expect_lists_whole(const core::StationLists& l) {
  // The record width must hold for every row, used or not, since fields are found by column. Rows
  // above p_count must be blank, and p_index may be -1. An ASSERT here ends this helper but not
  // the test that called it.
  ASSERT_GE(l.p_count, 0);
  ASSERT_LE(l.p_count, core::kPListAddLimit);
  ASSERT_GE(l.p_index, -1);
  ASSERT_LE(l.p_index, core::kPListLast);
  for (int i = 0; i <= core::kPListLast; ++i) {
    ASSERT_EQ(l.p_list[static_cast<std::size_t>(i)].size(), static_cast<std::size_t>(pos::kWidth)) << i;
    if (i > l.p_count) {
      ASSERT_EQ(text::trim_right(l.p_list[static_cast<std::size_t>(i)]), "") << i;
    }
  }
  ASSERT_GE(l.track_count, 0);
  ASSERT_LE(l.track_count, core::kTrackLast);
  for (const std::string& t : l.track) ASSERT_EQ(t.size(), static_cast<std::size_t>(pos::kWidth));
  ASSERT_LE(l.latest_count, core::kLatestAddLimit);
  for (const std::string& b : l.latest) ASSERT_EQ(b.size(), static_cast<std::size_t>(bcn::kWidth));
}

TEST_F(DecodeTest, MalformedReportsLeaveTheListsWhole) {
  // The first string is given its length because construction from a plain literal would stop at
  // the first NUL. "[F]" is the shortest information hear() lets through: with the colon at 11 and
  // a length of 14, 11 is not above 14 - 3. The last line is 11 + 117 = 128 characters, the
  // longest it accepts.
  const std::vector<std::string> nasty = {
      std::string("N3AAA>LOXE:!39\0\0.00N/07630.00W>\0", 33),
      "N3AAA>LOXE:!3930.",
      "N3AAA>LOXE:!3930.00N/",
      "N3AAA>LOXE:!39A0.0ON/0763O.00W>",
      "N3AAA>LOXE:!9999.99N/99999.99W/",
      "N3AAA>LOXE:!3930.00N/07630.00 >no hemisphere",
      "N3AAA>LOXE:@231015/3930.00N/07630.00W>%%%/%%%/percent",
      "N3AAA>LOXE:@2310",
      "N3AAA>LOXE:@231015/",
      "N3AAA>LOXE:@231015/3930.00N/",
      "N3AAA>LOXE:[F]",
      "N3AAA>LOXE:[FM19]",
      "N3AAA>LOXE:[\xff\xfe\x01\x02]",
      "N3AAA>LOXE:[zz99zz]\x80\x81",
      "N3AAA>LOXE:ABCDEFGHI*",
      "N3AAA>LOXE:ABCDEFGHI_",
      "N3AAA>LOXE:         *231015/3930.00N/07630.00W>",
      "N3AAA>LOXE:#1234567890123",
      "N3AAA>LOXE:@1234567890123",
      "N3AAA>LOXE:*GGGGGGGGGGGGG",
      "N3AAA>LOXE:hello!",
      "N3AAA>LOXE !3930.00N/07630.00W> no separator",
      "N3AAA>LOXE:" + std::string(117, '!'),
  };
  for (const std::string& line : nasty) {
    SCOPED_TRACE(line);
    // The same station hears all the lines, so damage left by one can still show up after a later
    // one.
    hear(station, line);
    expect_lists_whole(station.lists);
  }

  // Thousands of lines of noise over real headers, with the characters the decoders look for
  // scattered where they look.
  std::uint32_t seed = 12345;
  // A linear congruential generator on wrapping 32-bit arithmetic, so each run hears the same
  // lines. The shift drops the low bits, which repeat soonest in such a generator. From 12345 the
  // first state is 87628868; shifted it is 342300, and modulo 6 that is 0, so the first header is
  // the first in the list. The argument must not be zero.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  // The last two end in an object marker at the tenth information character, so the noise after
  // them is read as an object's report or kill. The WX header gets through when the noise happens
  // to form a 14-character raw weather record.
  const std::vector<std::string> headers = {"N3AAA>LOXE:", "K3BBB-9>GPS,RELAY*:", "W3CCC>BEACON:", "KB3DDD>WX:",
                                            "N3EEE>LOXE:OBJECT   *", "N3EEE>LOXE:OBJECT   _"};
  const std::string interesting = "!/.]@z*#-[_NSEW0123456789%\\ ";
  for (int n = 0; n < 4000; ++n) {
    std::string line = headers[next(static_cast<std::uint32_t>(headers.size()))];
    // At most 89 characters after a header of at most 21 gives 110, so no noise line is turned
    // away for being over 128.
    const std::uint32_t length = next(90);
    for (std::uint32_t k = 0; k < length; ++k) {
      line += next(3) == 0 ? static_cast<char>(next(256)) : interesting[next(static_cast<std::uint32_t>(interesting.size()))];
    }
    hear(station, line);
    expect_lists_whole(station.lists);
    // A failed ASSERT in the helper returns from the helper alone; without this check the loop
    // would run on and repeat the failure for thousands of lines.
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "after line " << n;
      return;
    }
  }
  // Shows that something was stored, so the checks above did not pass on empty lists alone.
  EXPECT_GT(station.lists.p_count, 0);
}

// --- the demonstration capture ---

TEST_F(DecodeTest, TheDemoCaptureFillsAPlausibleStationList) {
  std::ifstream in(std::string(LOXE_SOURCE_DIR) + "/data/station/demo.cap", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::map<Heard, int> heard;
  std::string raw;
  int lines = 0;
  double last_moment = 0;
  while (std::getline(in, raw)) {
    const auto line = platform::sim::parse_capture_line(raw);
    if (!line) continue;
    ++lines;
    // A line without a moment is heard at the time of the line before it.
    if (line->at_seconds) {
      ASSERT_GE(*line->at_seconds, last_moment) << "moments run forward";
      last_moment = *line->at_seconds;
      // The capture starts at 10:00 on day 23. A moment of 3000 seconds gives 600 + 50 = 650
      // minutes, which is 10:50 and the stamp 231050.
      const int minutes = 10 * 60 + static_cast<int>(last_moment / 60);
      station.time.ddhhmm = text::ddhhmm(23, minutes / 60, minutes % 60);
    }
    ++heard[hear(station, line->text)];
    expect_lists_whole(station.lists);
  }
  EXPECT_GE(lines, 300);
  EXPECT_GT(last_moment, 3000);
  EXPECT_GE(heard[Heard::rejected], 15);
  EXPECT_GE(heard[Heard::message], 10);
  EXPECT_GE(heard[Heard::nmea], 20);
  EXPECT_GE(heard[Heard::position], 200);
  EXPECT_GE(heard[Heard::text], 50);

  const core::StationLists& l = station.lists;
  EXPECT_GE(l.p_count, 30);
  EXPECT_LE(l.p_count, 60);
  std::set<std::string> kinds;
  std::set<std::string> symbols;
  // Starts at 1 to leave out the own record in row 0.
  for (int i = 1; i <= l.p_count; ++i) {
    kinds.insert(core::field(l.p_list[static_cast<std::size_t>(i)], pos::kReportKind));
    symbols.insert(core::field(l.p_list[static_cast<std::size_t>(i)], pos::kSymbol));
  }
  for (const char* kind : {"!", "@", "z", "*", "-", "[", "#"}) EXPECT_TRUE(kinds.count(kind)) << kind;
  for (const char* symbol : {">", "-", "#", "_", "\\", "Y", "?", "\xDC"}) EXPECT_TRUE(symbols.count(symbol)) << symbol;
  // The object ends the capture killed, and its entry is still in the list with kind -.
  EXPECT_EQ(core::field(entry("ACCIDENT"), pos::kReportKind), "-");
  EXPECT_EQ(core::field(entry("KB3WXA"), pos::kSymbol), "_");
  // The mobile of the first minutes has arrived and stands; the own record is untouched.
  EXPECT_EQ(text::field(entry("KC3ABC-9"), pos::kCourseSpeed.column, 14), "000/000 Parked");
  // The first 16 characters are the callsign, padded to ten, and the receive time, so a store into
  // the own record would show as a time other than 231000.
  EXPECT_EQ(entry("N0LXE").substr(0, 16), "N0LXE     231000");
}

}  // namespace
}  // namespace loxe::reception
