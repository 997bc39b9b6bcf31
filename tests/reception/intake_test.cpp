// The packet intake: rejection labels, destinations, AEA headers, the per-station bookkeeping, object
// rewrites, beacon texts with the duplicate rule, the ALL list, queries, the bottom row, the VIEW
// screen, the traffic log, incoming connections, and malformed lines that must leave the lists sound.
#include "reception/intake.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station_lists.hpp"
#include "reception/all_list.hpp"
#include "support/station_fixture.hpp"
#include "console/screen.hpp"

namespace loxe {
namespace {

// List indexes in these tests are int because the lookups can return -1 for "not listed". The cast
// would turn -1 into a huge subscript, so check a looked-up index before passing it here.
auto at(int index) { return static_cast<std::size_t>(index); }

// The own station's LATEST record, 120 wide: callsign padded to ten columns, the six-digit stamp
// in columns 11 to 16, a blank, then the text from column 18.
const std::string kOwnLatest = text::fit("N0CALL    231000 LOXE 5.03 on line", 120);
// The own position record is 80 wide. Tests compare index 0 of both lists with these constants to
// prove that no packet touched the own entries.
const std::string kOwnPosition = text::fit("N0CALL    231000 @******/3930.00N/07630.00W/", 80);

// Starts each test from a station that knows its own callsign and time and holds its own records
// at index 0. Packets heard in a test therefore fill the lists from index 1. Most tests feed lines
// through hear(); those about reading the port call open_tnc(), deliver bytes to the fake COM1
// port and run packet_intake instead.
class IntakeTest : public testing::StationTest {
 protected:
  void SetUp() override {
    // Nine characters wide, like the callsigns in the lists; the packets in the tests carry it
    // without the padding.
    station.run.own_callsign = "N0CALL   ";
    station.time.ddhhmm = "231000";
    // Index 0 does not enter latest_count or p_count, so both counts are still zero after this
    // setup.
    station.lists.latest[0] = kOwnLatest;
    station.lists.p_list[0] = kOwnPosition;
  }

  // Passes one complete line, without its line end, straight to the handler. No port, receive
  // buffer or splitting into lines is involved, so the tests using it depend only on how a line is
  // classified and stored.
  void hear(std::string line) { reception::handle_monitor_line(station, std::move(line)); }
  // Sets the option and opens the port together, as the intake tests need both. The name COM1 must
  // match the fake.serial.port("COM1:") calls that deliver input and read back what was written.
  void open_tnc() {
    station.settings.tnc_port_in_use = true;
    station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  }
  const std::string& label() const { return station.lists.packet_label; }
  // Pads the call to nine characters to match the stored field. The result is -1 when the call is
  // not listed; 1 is the first heard station, since 0 is the own one.
  int latest_index_of(const std::string& call) { return core::find_in_latest(station.lists, text::fit(call, 9)); }
  int p_index_of(const std::string& call) { return core::find_in_p_list(station.lists, text::fit(call, 9)); }
  // The text part of a LATEST record, trailing blanks removed.
  std::string latest_text(int index) const {
    return text::trim_right(core::field(station.lists.latest[at(index)], core::beacon_record::kText));
  }
  // Compares frequencies exactly, which works because the expected values are whole numbers of
  // hertz. Counting one frequency keeps other tones, such as the connection chirps, out of the
  // result.
  int tones_of(double hz) const {
    int n = 0;
    for (const auto& t : fake.speaker.tones) n += t.frequency_hz == hz ? 1 : 0;
    return n;
  }
};

// --- rejections ---

struct RejectCase {
  const char* name;
  // A std::string rather than a literal pointer, because some cases build their line from a
  // repeated character.
  std::string line;
  const char* label;
  // GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure output, so a
  // failing case shows its short name instead of a dump of the struct. The other case structs do
  // the same.
  friend void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }
};

class Rejection : public IntakeTest, public ::testing::WithParamInterface<RejectCase> {};

// The label is kept unpadded in the lists but takes four cells on the screen: "My:" appears as
// "My: ", which wipes out the last character of a longer label before it. The three zero counts
// show that a rejected line leaves not even its sender behind.
TEST_P(Rejection, LabelsTheBottomRowAndAddsNothing) {
  hear(GetParam().line);
  EXPECT_EQ(label(), GetParam().label);
  EXPECT_EQ(text_at(25, 1, 4), text::fit(GetParam().label, 4));
  EXPECT_EQ(station.lists.latest_count, 0);
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.lists.all_count, 0);
}

// The cases sit on the edges of the rules. Sources of two and ten characters are both refused, a
// star after the own callsign does not hide it, and two characters of information are too few.
// "N3ABC>BEACON:" has 13 characters, so 116 more make 129, one beyond the longest accepted line.
INSTANTIATE_TEST_SUITE_P(
    Labels, Rejection,
    ::testing::Values(RejectCase{"no_source_separator", "N3ABC BEACON:hello there", "No>:"},
                      RejectCase{"source_of_two", "AB>BEACON:hello there", "No>:"},
                      RejectCase{"source_of_ten", "ABCDEFGHIJ>BEACON:hello there", "No>:"},
                      RejectCase{"blank_source", "   >BEACON:hello there", "No>:"},
                      RejectCase{"own_callsign", "N0CALL>BEACON:hello there", "My:"},
                      RejectCase{"own_callsign_with_star", "N0CALL*>BEACON,WIDE:hello there", "My:"},
                      RejectCase{"information_of_two", "N3ABC>BEACON,WIDE:hi", "Hdr?"},
                      RejectCase{"separator_at_the_end", "N3ABC>BEACON,WIDE:", "Hdr?"},
                      RejectCase{"destination_not_wanted", "N3ABC>XYZZY,WIDE:some text", "To?:"},
                      RejectCase{"line_of_129", "N3ABC>BEACON:" + std::string(116, 'x'), "Long"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntakeTest, LongLineShowsOnlyItsLabel) {
  // The comparison covers all 80 columns, so any part of the overlong packet printed after the
  // label would fail it.
  hear("N3ABC>BEACON:" + std::string(116, 'x'));
  EXPECT_EQ(row(25), text::fit("Long", 80));
}

// --- accepted destinations and raw weather ---

struct AcceptCase {
  const char* name;
  std::string line;
  bool other_packets;
  // The expected outcome. The test compares it with two conditions, so the same body serves
  // accepted and refused packets.
  bool accepted;
  friend void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }
};

class Destination : public IntakeTest, public ::testing::WithParamInterface<AcceptCase> {};

// An accepted sender must become entry 1, the first behind the own record, and must not get the
// label for an unwanted destination. A refused one must fail both conditions together.
TEST_P(Destination, AcceptedPacketsListTheirStation) {
  station.settings.other_packets = GetParam().other_packets;
  hear(GetParam().line);
  EXPECT_EQ(latest_index_of("N3ABC") == 1, GetParam().accepted);
  EXPECT_EQ(label() == "To?:", !GetParam().accepted) << label();
}

// Destinations are matched by their first characters and with regard to case: "DFX" passes,
// "beacon" does not. An unwanted destination still passes when its information is raw weather,
// which means exactly 14 characters beginning with * or #; 13, 15 or another first character fail.
// The last line has 13 + 115 = 128 characters, the longest accepted.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, Destination,
    ::testing::Values(AcceptCase{"beacon", "N3ABC>BEACON:hello there", false, true},
                      AcceptCase{"mail", "N3ABC>MAIL:hello there", false, true},
                      AcceptCase{"id", "N3ABC>ID:N3ABC/R RELAY/D", false, true},
                      AcceptCase{"cq", "N3ABC>CQ,WIDE:hello there", false, true},
                      AcceptCase{"df", "N3ABC>DFX:hello there", false, true},
                      AcceptCase{"skywarn", "N3ABC>SKYWRN:hello there", false, true},
                      AcceptCase{"qst", "N3ABC>QST:hello there", false, true},
                      AcceptCase{"gps", "N3ABC>GPSXYZ:hello there", false, true},
                      AcceptCase{"own_destination", "N3ABC>LOXE,RELAY*:hello there", false, true},
                      AcceptCase{"lower_case_prefix", "N3ABC>beacon:hello there", false, false},
                      AcceptCase{"other_packets_take_anything", "N3ABC>XYZZY:hello there", true, true},
                      AcceptCase{"weather_star_14", "N3ABC>XYZZY:*1234567890123", false, true},
                      AcceptCase{"weather_hash_14", "N3ABC>XYZZY:#1234567890123", false, true},
                      AcceptCase{"weather_13", "N3ABC>XYZZY:*123456789012", false, false},
                      AcceptCase{"weather_15", "N3ABC>XYZZY:*12345678901234", false, false},
                      AcceptCase{"weather_wrong_first", "N3ABC>XYZZY:!1234567890123", false, false},
                      AcceptCase{"line_of_128", "N3ABC>BEACON:" + std::string(115, 'x'), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- AEA headers ---

struct AeaCase {
  const char* name;
  bool aea;
  std::string line;
  const char* prefix;
  bool accepted;
  friend void PrintTo(const AeaCase& c, std::ostream* os) { *os << c.name; }
};

class AeaHeader : public IntakeTest, public ::testing::WithParamInterface<AeaCase> {};

// The prefix is the first two characters of whichever call was taken as the destination. Checking
// it as well as the listing tells a wrongly chosen call from a rightly chosen one that is not
// wanted.
TEST_P(AeaHeader, DestinationFollowsTheLastCallBeforeTheSeparator) {
  station.settings.aea = GetParam().aea;
  hear(GetParam().line);
  EXPECT_EQ(station.reception.packet.destination_prefix, GetParam().prefix);
  EXPECT_EQ(latest_index_of("N3ABC") == 1, GetParam().accepted);
}

// With the option on, "N3ABC>WIDE>RELAY>BEACON:" yields BE; with it off, the first call yields WI
// and the packet is refused. A > behind the separator belongs to the text and does not count. In
// "N3ABC>AB>BEACON:" the two > stand at positions 6 and 9, only three apart, so the second is
// passed over and the prefix stays AB.
INSTANTIATE_TEST_SUITE_P(
    Cases, AeaHeader,
    ::testing::Values(AeaCase{"aea_takes_the_last_call", true, "N3ABC>WIDE>RELAY>BEACON:hello there", "BE", true},
                      AeaCase{"plain_header_takes_the_first", false, "N3ABC>WIDE>RELAY>BEACON:hello there", "WI", false},
                      AeaCase{"greater_than_after_separator_ignored", true, "N3ABC>BEACON:hello >XYZ there", "BE", true},
                      AeaCase{"calls_closer_than_four_skipped", true, "N3ABC>AB>BEACON:hello there", "AB", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- bookkeeping ---

TEST_F(IntakeTest, NewBeaconStationIsAddedCountedPathedAndLogged) {
  // The first hearing creates entry 1, and the second must update that entry in place. The stamp,
  // path and count change, while the repeated text adds nothing to ALL and sounds no second tone.
  hear("N3ABC>BEACON,WIDE1*:Hello from Bel Air");
  ASSERT_EQ(latest_index_of("N3ABC"), 1);
  // A reference, not a copy, so the checks after the second packet read the updated lists.
  const auto& l = station.lists;
  EXPECT_EQ(l.latest_count, 1);
  EXPECT_EQ(l.latest[1], text::fit("N3ABC     231000 Hello from Bel Air", 120));
  // The path is the header up to and including the separator, filled out to 50 characters.
  EXPECT_EQ(l.paths[1], text::fit("N3ABC>BEACON,WIDE1*:", 50));
  // The counts are kept per time slot and then per station, with the same station index as LATEST
  // and the paths.
  EXPECT_EQ(l.heard[at(l.heard_slot)][1], 1);
  EXPECT_EQ(l.all_count, 1);
  // ALL receives the finished LATEST record, stamp included, not the raw packet.
  EXPECT_EQ(l.all[1], l.latest[1]);
  EXPECT_EQ(label(), "New:");
  EXPECT_EQ(tones_of(1200), 1);

  // Moves the clock on so that a record left over from the first hearing cannot pass for an
  // updated one.
  station.time.ddhhmm = "231005";
  hear("N3ABC>BEACON,WIDE2*:Hello from Bel Air");
  EXPECT_EQ(l.latest_count, 1);
  EXPECT_EQ(l.latest[1], text::fit("N3ABC     231005 Hello from Bel Air", 120));
  EXPECT_EQ(l.paths[1], text::fit("N3ABC>BEACON,WIDE2*:", 50));
  EXPECT_EQ(l.heard[at(l.heard_slot)][1], 2);
  EXPECT_EQ(l.all_count, 1);
  EXPECT_EQ(label(), "BCN:");
  // Still one tone in total: the repeat was silent.
  EXPECT_EQ(tones_of(1200), 1);
}

TEST_F(IntakeTest, PathIsCutToItsWidth) {
  // This header is 56 characters long, so the stored path loses its last six and ends in ",D",
  // without the separator.
  const std::string header = "N3ABC>BEACON,DIGI1,DIGI2,DIGI3,DIGI4,DIGI5,DIGI6,DIGI7*:";
  hear(header + "Long way round");
  EXPECT_EQ(station.lists.paths[1], header.substr(0, 50));
}

TEST_F(IntakeTest, HeardCountStopsAt99WithinOneSlot) {
  // 130 packets in one slot stop the count at 99. After advance_heard_slot the same station starts
  // from zero, so one more packet gives 1. The cap belongs to the slot, not to the station.
  for (int i = 0; i < 130; ++i) hear("N3ABC>BEACON:Hello from Bel Air");
  EXPECT_EQ(station.lists.heard[at(station.lists.heard_slot)][1], 99);
  core::advance_heard_slot(station.lists, 11);
  hear("N3ABC>BEACON:Hello from Bel Air");
  EXPECT_EQ(station.lists.heard[at(station.lists.heard_slot)][1], 1);
}

TEST_F(IntakeTest, FullLatestDropsTheOldestButNeverTheOwnEntry) {
  // 75 different stations are more than LATEST holds. Each add to the full list shifts the entries
  // down, dropping the oldest at index 1 and placing the newest at kLatestAddLimit.
  for (int i = 0; i < 75; ++i) hear("K" + std::to_string(100 + i) + "X>BEACON:station number " + std::to_string(i));
  EXPECT_EQ(station.lists.latest_count, core::kLatestAddLimit);
  EXPECT_EQ(station.lists.latest[0], kOwnLatest);
  EXPECT_EQ(latest_index_of("K174X"), core::kLatestAddLimit);
  // K100X was heard first and so is gone, while the own record at index 0 stayed where it was.
  EXPECT_EQ(latest_index_of("K100X"), -1);
  // The paths must shift together with LATEST; otherwise the last station would show the path of
  // another one.
  EXPECT_EQ(station.lists.paths[at(core::kLatestAddLimit)], text::fit("K174X>BEACON:", 50));
}

TEST_F(IntakeTest, MessageIsCountedButNotTakenAsBeaconText) {
  hear("N3ABC>LOXE,RELAY*:N0CALL   :See you at the net{3");
  EXPECT_EQ(label(), "Msg:");
  ASSERT_EQ(latest_index_of("N3ABC"), 1);
  // "NEW" stands in a station's record until a beacon text is heard from it. A message lists and
  // counts its sender but must not fill that place.
  EXPECT_EQ(latest_text(1), "NEW");
  // ALL takes it as a message, under the sender and without its line number.
  ASSERT_EQ(station.lists.all_count, 1);
  EXPECT_EQ(text::trim_right(station.lists.all[1]), "N3ABC     :See you at the net");
}

// --- objects ---

struct ObjectCase {
  const char* name;
  bool aea;
  std::string line;
  std::string rewritten;  // the rewritten line up to its separator and the report after it
  // Position of the separator in the rewritten line, counted from 1. "BELAIREOC >LOXE,RELAY*:"
  // puts it at 23.
  int separator;
  friend void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }
};

class ObjectRewrite : public IntakeTest, public ::testing::WithParamInterface<ObjectCase> {};

// An object packet names two stations: the sender and the object. The rewrite puts the object's
// name in place of the sender's call, moves the marker behind the separator and adds a tag naming
// the owner. The sender must still be the one listed and counted in LATEST.
TEST_P(ObjectRewrite, ObjectBecomesItsOwnStationWithTheOwnerTag) {
  station.settings.aea = GetParam().aea;
  hear(GetParam().line);
  const reception::CurrentPacket& p = station.reception.packet;
  // Ten characters: the nine of the object's name and the blank that precedes the > in the
  // rewritten header.
  EXPECT_EQ(p.callsign_field, "BELAIREOC ");
  EXPECT_EQ(p.separator, GetParam().separator);
  EXPECT_EQ(p.line.substr(0, GetParam().rewritten.size()), GetParam().rewritten);
  // The tag sits at a fixed distance, 59 positions behind the separator, however long the comment
  // is. Here it is made from the sender W3XYZ.
  EXPECT_EQ(text::mid(p.line, p.separator + 59, 5), "<XYZ>");
  EXPECT_EQ(p.data_type, "*");
  // The sender is the station that was heard; the object is stored under its own name.
  ASSERT_EQ(latest_index_of("W3XYZ"), 1);
  // Index 1 is the sender, so it is the sender that is counted as heard.
  EXPECT_EQ(station.lists.heard[at(station.lists.heard_slot)][1], 1);
  EXPECT_EQ(latest_index_of("BELAIREOC"), -1);
  const int object = p_index_of("BELAIREOC");
  // Must stop the test on failure: -1 would become a wild subscript below, and 0 would mean that
  // the object had replaced the own record.
  ASSERT_GT(object, 0);
  const std::string& record = station.lists.p_list[at(object)];
  // The stored record keeps the object marker as its report kind and carries the owner tag in a
  // field of its own, so both survive the move from the packet line to the P-list.
  EXPECT_EQ(core::field(record, core::position_record::kReportKind), "*");
  EXPECT_EQ(core::field(record, core::position_record::kOwnerTag), "<XYZ>");
}

// In the first case the path is kept, giving 10 + 1 + 4 + 1 + 6 + 1 = 23 for the separator. In the
// AEA case only the last call before the separator remains, so WIDE disappears and the separator
// moves to 16.
INSTANTIATE_TEST_SUITE_P(
    Headers, ObjectRewrite,
    ::testing::Values(ObjectCase{"digipeated", false,
                                 "W3XYZ>LOXE,RELAY*:BELAIREOC*231005/3931.60N/07620.80W/ Fire station net control",
                                 "BELAIREOC >LOXE,RELAY*:*231005/3931.60N/07620.80W/ Fire station net control", 23},
                      ObjectCase{"aea_header", true, "W3XYZ>WIDE>LOXE:BELAIREOC*231005/3931.60N/07620.80W/ Fire station",
                                 "BELAIREOC >LOXE:*231005/3931.60N/07620.80W/ Fire station", 16}),
    [](const auto& info) { return std::string(info.param.name); });

// An object, a kill or a repeat under the own callsign must never reach the own records.
struct OwnNameCase {
  const char* name;
  std::string line;
  friend void PrintTo(const OwnNameCase& c, std::ostream* os) { *os << c.name; }
};

class OwnNameObject : public IntakeTest, public ::testing::WithParamInterface<OwnNameCase> {};

TEST_P(OwnNameObject, LeavesTheOwnRecordsAloneAndIsLabelledAsOwn) {
  // Heard twice, because a repeat could take the update route where the first hearing took the add
  // route. The own record at index 0 carries the same callsign, so an update by name alone would
  // land on it.
  hear(GetParam().line);
  hear(GetParam().line);
  EXPECT_EQ(label(), "My:");
  EXPECT_EQ(station.lists.p_list[0], kOwnPosition);
  EXPECT_EQ(station.lists.latest[0], kOwnLatest);
  // The first check on the P-list covers a change to the own record; the zero counts cover a
  // second N0CALL entry or a track added beside it.
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.lists.track_count, 0);
  EXPECT_EQ(p_index_of("W3PA"), -1);
}

// The markers *, _ and - are all covered, as is a report with course and speed. The name is padded
// to nine characters so that the marker stands where an object's marker belongs.
INSTANTIATE_TEST_SUITE_P(
    Spoofs, OwnNameObject,
    ::testing::Values(OwnNameCase{"object", "W3PA>LOXE:N0CALL   *231030/3800.00N/07500.00W;spoofed own"},
                      OwnNameCase{"object_with_course", "W3PA>LOXE,WIDE*:N0CALL   *231030/3800.00N/07500.00W>090/045 run"},
                      OwnNameCase{"kill_marker", "W3PA>LOXE:N0CALL   _231030/3800.00N/07500.00W;gone"},
                      OwnNameCase{"kill_report", "W3PA>LOXE:N0CALL   -231030/3800.00N/07500.00W;gone"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntakeTest, KillFromAnUnlistedStationAddsNothing) {
  // The same sender with an object instead of a kill would be listed. Here not even W3XYZ is
  // added, although the packet is recognised: the marker _ becomes the data type "-" and the label
  // is "Kll:".
  hear("W3XYZ>LOXE,RELAY*:BELAIREOC_231005/3931.60N/07620.80W/ gone");
  EXPECT_EQ(station.lists.latest_count, 0);
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.reception.packet.data_type, "-");
  EXPECT_EQ(label(), "Kll:");
}

// --- beacon text and the duplicate rule ---

struct BeaconCase {
  const char* name;
  const char* destination;
  const char* first;
  const char* second;
  // Accepts packets to other destinations and, as the cases show, also turns off logging of new
  // beacon texts.
  bool other_packets;
  // Brings the logging back even with other_packets on.
  bool grid_square_mode;
  int all_count;  // after both
  const char* label;
  const char* stored;  // the station's text after both
  friend void PrintTo(const BeaconCase& c, std::ostream* os) { *os << c.name; }
};

class BeaconText : public IntakeTest, public ::testing::WithParamInterface<BeaconCase> {};

// Storing and logging are separate decisions: the station's record can change without a new entry
// in ALL. The tone goes with the entry in ALL, so the number of 1200 Hz tones must equal the
// number of entries.
TEST_P(BeaconText, RepeatsAreStoredButLoggedOnce) {
  const BeaconCase& c = GetParam();
  station.settings.other_packets = c.other_packets;
  station.ui.grid_square_mode = c.grid_square_mode;
  const std::string header = std::string("N3ABC>") + c.destination + ":";
  hear(header + c.first);
  hear(header + c.second);
  EXPECT_EQ(label(), c.label);
  EXPECT_EQ(latest_text(1), c.stored);
  EXPECT_EQ(station.lists.all_count, c.all_count);
  EXPECT_EQ(tones_of(1200), c.all_count);
}

// A text counts as a repeat when it equals the stored text or its tail: "Bel Air" after "Hello
// from Bel Air" is stored but not logged, leaving one entry. A different text gives two. An ID
// text, once stored, is not replaced by a different one. With other_packets on, the new text is
// stored but nothing is logged, unless grid_square_mode is on too.
INSTANTIATE_TEST_SUITE_P(
    Rules, BeaconText,
    ::testing::Values(
        BeaconCase{"same_text", "BEACON", "Hello from Bel Air", "Hello from Bel Air", false, false, 1, "BCN:",
                   "Hello from Bel Air"},
        BeaconCase{"tail_of_the_stored_text", "BEACON", "Hello from Bel Air", "Bel Air", false, false, 1, "BCN:",
                   "Bel Air"},
        BeaconCase{"new_text", "BEACON", "Hello from Bel Air", "QRV on 2m tonight", false, false, 2, "New:",
                   "QRV on 2m tonight"},
        BeaconCase{"id_keeps_the_stored_text", "ID", "N3ABC/R RELAY/D", "N3ABC/R WIDE/D", false, false, 1, "LOX:",
                   "N3ABC/R RELAY/D"},
        BeaconCase{"id_repeat", "ID", "N3ABC/R RELAY/D", "N3ABC/R RELAY/D", false, false, 1, "BCN:", "N3ABC/R RELAY/D"},
        BeaconCase{"other_packets_store_without_logging", "BEACON", "Hello from Bel Air", "QRV on 2m tonight", true,
                   false, 0, "BCN:", "QRV on 2m tonight"},
        BeaconCase{"grid_square_mode_logs_anyway", "BEACON", "Hello from Bel Air", "QRV on 2m tonight", true, true, 2,
                   "New:", "QRV on 2m tonight"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntakeTest, QuietOptionLogsWithoutTheTone) {
  // Only the sound depends on this option; the entry in ALL must still be made.
  station.settings.quiet = true;
  hear("N3ABC>BEACON:Hello from Bel Air");
  EXPECT_EQ(station.lists.all_count, 1);
  EXPECT_EQ(tones_of(1200), 0);
}

TEST_F(IntakeTest, NewEntryIsShownOnTheBottomRowOnlyWithMorse) {
  // Without the Morse option the bottom row shows the packet as heard, starting in column 5 behind
  // the four-character label.
  hear("N3ABC>BEACON:Hello from Bel Air");
  EXPECT_EQ(text_at(25, 5, 31), "N3ABC>BEACON:Hello from Bel Air");
  // With it, the row shows the new LATEST record, stamp included, behind the label. The second
  // station is a new one, so its text cannot be taken for a repeat.
  station.settings.cw = true;
  hear("W3DEF>BEACON:Harford Co digi");
  EXPECT_EQ(row(25), text::fit("New:W3DEF     231000 Harford Co digi", 80));
}

// --- the ALL list ---

TEST_F(IntakeTest, AllListIsCutToItsNewestTenWhenFull) {
  // The beacon log takes the rest (the cut waits for a log that could be written).
  std::filesystem::create_directories(fake.dir.path() / "LOGS");
  // The append that reaches kAllLast sets off the cut, so the count is checked inside the loop
  // only below that index. The records kept run from "REC 40" to "REC 49", moved down to indexes 1
  // to 10.
  for (int k = 1; k <= core::kAllLast; ++k) {
    reception::append_to_all(station, "REC " + std::to_string(k));
    if (k < core::kAllLast) {
      ASSERT_EQ(station.lists.all_count, k);
    }
  }
  const auto& all = station.lists.all;
  EXPECT_EQ(station.lists.all_count, 10);
  EXPECT_EQ(text::trim_right(all[1]), "REC 40");
  EXPECT_EQ(text::trim_right(all[10]), "REC 49");
  // Short texts are filled out to the full record width before they are stored.
  EXPECT_EQ(all[10].size(), 120U);
  // Entries behind the new end are blanked, so nothing old shows up beyond the count.
  EXPECT_EQ(text::trim_right(all[11]), "");
  // Adding goes on right behind the ten records that were kept.
  reception::append_to_all(station, "REC 50");
  EXPECT_EQ(station.lists.all_count, 11);
}

TEST_F(IntakeTest, BeaconThatFillsAllEndsAtIndexTen) {
  std::filesystem::create_directories(fake.dir.path() / "LOGS");
  // Leaves room for exactly one more record, so the beacon itself is the 49th and sets off the cut
  // from inside the packet handler. It must come out as the newest record at index 10, with "OLD
  // 48" just before it.
  for (int k = 1; k <= 48; ++k) reception::append_to_all(station, "OLD " + std::to_string(k));
  hear("N3ABC>BEACON:Hello from Bel Air");
  EXPECT_EQ(station.lists.all_count, 10);
  EXPECT_EQ(station.lists.all[10], station.lists.latest[1]);
  EXPECT_EQ(text::trim_right(station.lists.all[9]), "OLD 48");
}

// --- queries ---

// What a query does to the own position's due time: nothing, a random moment within 10 s (a weather
// query), or 5 s plus up to a minute of spread (a general query for LOXE stations).
enum class PositionDue { untouched, within_ten_seconds, query_spread };

struct QueryCase {
  const char* name;
  const char* information;
  // True when the information only resembles a query. It is then treated as an ordinary beacon
  // text, stored and logged.
  bool stored_as_text;
  PositionDue due;
  friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
};

class Query : public IntakeTest, public ::testing::WithParamInterface<QueryCase> {};

// The sender of a query is listed like any other, but its text stays at "NEW" and ALL stays empty,
// because the query itself is not a beacon text. The answer shows only as a changed due time.
TEST_P(Query, QueriesAreAnsweredNotStored) {
  // An answer is due at the present moment or later, so a value that is still -1 proves that
  // nothing was scheduled.
  station.run.position_due = -1;
  // Taken before the packet is heard, so it is a lower bound for any due time set while handling
  // it.
  const double now = station.now();
  hear(std::string("N3ABC>LOXE,RELAY*:") + GetParam().information);
  ASSERT_EQ(latest_index_of("N3ABC"), 1);
  EXPECT_EQ(latest_text(1), GetParam().stored_as_text ? GetParam().information : "NEW");
  EXPECT_EQ(station.lists.all_count, GetParam().stored_as_text ? 1 : 0);
  switch (GetParam().due) {
    case PositionDue::within_ten_seconds:
      EXPECT_GE(station.run.position_due, now);
      EXPECT_LT(station.run.position_due, now + 10);
      break;
    case PositionDue::query_spread:
      EXPECT_GE(station.run.position_due, now + 5);
      // The fixed 5 s plus a spread below 60 s gives a moment from now + 5 up to, but not
      // including, now + 65.
      EXPECT_LT(station.run.position_due, now + 65);
      // The beacon and the position are answered at the same moment, not each with its own random
      // delay.
      EXPECT_EQ(station.run.beacon_due, station.run.position_due);
      break;
    case PositionDue::untouched: EXPECT_EQ(station.run.position_due, -1); break;
  }
}

// The station query is recognised in capital or small letters and with more text behind it, while
// the weather query is recognised in capitals only. "Ping!" needs the blank after it; without one
// it is plain text. A ping leaves the position's due time alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Query,
    ::testing::Values(QueryCase{"loxe_query", "?LOXE?", false, PositionDue::query_spread},
                      QueryCase{"loxe_query_small_letters", "?loxe? anyone", false, PositionDue::query_spread},
                      QueryCase{"weather_query", "?WX?", false, PositionDue::within_ten_seconds},
                      QueryCase{"ping", "Ping! (test pkt via RELAY)", false, PositionDue::untouched},
                      QueryCase{"ping_without_blank_is_text", "Ping!", true, PositionDue::untouched},
                      QueryCase{"weather_query_small_letters_is_text", "?wx? please", true, PositionDue::untouched}),
    [](const auto& info) { return std::string(info.param.name); });

// --- sensor lines and NMEA in packets ---

struct SensorCase {
  const char* name;
  bool nmea_on_tnc_port;
  const char* line;
  const char* label;
  int latest_count;
  friend void PrintTo(const SensorCase& c, std::ostream* os) { *os << c.name; }
};

class SensorLine : public IntakeTest, public ::testing::WithParamInterface<SensorCase> {};

// Sentences can arrive bare from a receiver on the TNC port or inside a packet. Only the packet
// names a sender, so only it may add to LATEST.
TEST_P(SensorLine, GoesToTheGpsDecoderWithItsLabel) {
  station.settings.nmea_on_tnc_port = GetParam().nmea_on_tnc_port;
  hear(GetParam().line);
  EXPECT_EQ(label(), GetParam().label);
  EXPECT_EQ(station.lists.latest_count, GetParam().latest_count);
}

// The bare $GPGGA line has no >, so without the option it fails the header check and is labelled
// "No>:". The bare $GPVTG line is recognised with the option off and labelled "LN2:".
INSTANTIATE_TEST_SUITE_P(
    Kinds, SensorLine,
    ::testing::Values(
        SensorCase{"own_gps_on_tnc_port", true, "$GPGGA,123519,3930.50,N,07630.20,W,1,08,0.9,545.4,M", "Hrd:", 0},
        SensorCase{"without_the_option_it_is_junk", false, "$GPGGA,123519,3930.50,N,07630.20,W,1,08", "No>:", 0},
        SensorCase{"course_and_speed_direct", false, "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", "LN2:", 0},
        // The decoded fix adds the new sender to the P-list, which labels the packet "Add:"; a known
        // sender's sentence keeps its type as the label (the GPS tests hear one twice).
        SensorCase{"sentence_in_a_packet", false, "N3ABC>GPS,RELAY*:$GPRMC,123519,A,3930.50,N,07630.20,W,022.4,084.4",
                   "Add:", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- DGPS ---

TEST_F(IntakeTest, DgpsCorrectionIsAnnouncedAndRelayedToTheGps) {
  // Both options are switched on and the sensor port is opened, since the correction is passed on
  // to the receiver at that port.
  station.settings.gps = true;
  station.settings.dgps = true;
  station.link.sensor = fake.platform.serial->open("COM2:4800,N,8,1,CS0,DS0,CD0", 1024);
  // A correction carries a "." as its 20th character.
  const std::string correction = "RTCM 1 0 1234 56789.9 0 0 0";
  hear("N3ABC>DGPS:" + correction);
  EXPECT_EQ(text_at(1, 60, 20), " DGPS ACTIVE ON FREQ");
  // Only the information is relayed: the packet header is stripped and no line end is added.
  EXPECT_EQ(fake.serial.port("COM2:").written(), correction);
  EXPECT_EQ(latest_index_of("N3ABC"), 1);

  // Its 20th character is not a point, so it is no correction. The packet then falls back to the
  // ordinary destination check, where DGPS is not wanted, and the sender is not listed.
  hear("W3DEF>DGPS:not a correction at all");
  EXPECT_EQ(label(), "To?:");
  EXPECT_EQ(latest_index_of("W3DEF"), -1);
}

// --- the bottom row ---

struct BottomCase {
  const char* name;
  // Changes the station after the port is open and the old row is printed, just before the packet
  // is heard.
  std::function<void(core::Station&)> setup;
  std::string line;
  std::string row;  // row 25 afterwards; it held "previous packet ..." before
  friend void PrintTo(const BottomCase& c, std::ostream* os) { *os << c.name; }
};

// Starts with a four-character label, so a case that replaces only the label leaves "previous
// packet line" standing from column 5.
const std::string kPreviousRow = text::fit("Hrd:previous packet line", 80);
const std::string kBeacon = "N3ABC>BEACON:Hello from Bel Air";
// 100 characters: long enough to overrun the bottom row but still within the 128 accepted as a
// line.
const std::string kLongBeacon = "N3ABC>BEACON:" + std::string(87, 'y');

class BottomRow : public IntakeTest, public ::testing::WithParamInterface<BottomCase> {};

TEST_P(BottomRow, ShowsTheLabelOverThePacket) {
  // Needed before setup runs, because one case calls the TNC port directly and would otherwise use
  // a null pointer.
  open_tnc();
  // Puts known text on the row, so that a row left alone can be told from one that was cleared.
  console::print_at(station, 25, 1, kPreviousRow.substr(0, 79));
  GetParam().setup(station);
  hear(GetParam().line);
  EXPECT_EQ(row(25), GetParam().row);
}

// The label takes 4 columns and the packet at most 75, so the text ends in column 79. With a
// station hooked or in borders mode even the label is held back. With the modem control set to 2
// only the label changes. The 12-character line "N3ABC>BE:hey" changes nothing, and a line feed
// inside a packet is shown as a blank instead of breaking the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, BottomRow,
    ::testing::Values(
        BottomCase{"label_and_packet", [](core::Station&) {}, kBeacon, text::fit("New:" + kBeacon, 80)},
        BottomCase{"packet_cut_at_column_79", [](core::Station&) {}, kLongBeacon,
                   text::fit("New:" + kLongBeacon.substr(0, 75), 80)},
        BottomCase{"hooked_station_keeps_the_row", [](core::Station& s) { s.ui.hooked = true; }, kBeacon, kPreviousRow},
        BottomCase{"borders_mode_keeps_the_row", [](core::Station& s) { s.view.borders_mode = true; }, kBeacon,
                   kPreviousRow},
        BottomCase{"port_on_the_gps_side_shows_the_label_only",
                   [](core::Station& s) { s.link.tnc->set_modem_control(2); }, kBeacon,
                   text::fit("New:previous packet line", 80)},
        BottomCase{"short_line_is_not_shown", [](core::Station&) {}, "N3ABC>BE:hey", kPreviousRow},
        BottomCase{"line_feed_inside_shows_as_blank", [](core::Station&) {}, "N3ABC>BEACON:two\nlines",
                   text::fit("New:N3ABC>BEACON:two lines", 80)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the VIEW screen ---

TEST_F(IntakeTest, ViewScreenScrollsEveryPacketUpToRow23) {
  // On this screen packets scroll up to row 23 and even rejected ones are shown. The banner
  // printed on row 25 must survive, so the usual label and packet are not written there.
  station.ui.current_screen = "VIEW";
  const std::string banner = text::fit("**************  VIEW MODE IS ON", 79);
  console::print_at(station, 25, 1, banner);
  // Rejected packets, so that nothing else is written on the screen.
  hear("N3ABC>XYZZY:first packet text");
  hear("W3DEF>XYZZY:second packet text");
  // The newest line stands on row 23 and the one before it has moved up to row 22; row 24 stays
  // blank.
  EXPECT_EQ(row(22), text::fit("N3ABC>XYZZY:first packet text", 80));
  EXPECT_EQ(row(23), text::fit("W3DEF>XYZZY:second packet text", 80));
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(row(25).substr(0, 79), banner);

  // 12 + 90 = 102 characters take two rows: 80 on row 22 and the remaining 22 on row 23. The
  // screen therefore scrolls twice, which moves the previous packet from row 23 to row 21.
  const std::string wide = "K3GHI>XYZZY:" + std::string(90, 'w');
  hear(wide);
  EXPECT_EQ(row(21), text::fit("W3DEF>XYZZY:second packet text", 80));
  EXPECT_EQ(row(22), wide.substr(0, 80));
  EXPECT_EQ(row(23), text::fit(wide.substr(80), 80));
}

TEST_F(IntakeTest, ViewScreenRowShowsOnlyItsLine) {
  station.ui.current_screen = "VIEW";
  // A new beacon text is shown on row 24 as "Bcn:" and the record; the next packet is printed there.
  hear("W3VB>BEACON:View one is a longer line here");
  ASSERT_EQ(row(24).substr(0, 4), "Bcn:");
  // Much shorter than the record on row 24, so any part of that record not cleared before printing
  // would show behind it. The comparison covers the full row.
  hear("cmd:W3VB>BEACON:View 4");
  EXPECT_EQ(row(23), text::fit("cmd:W3VB>BEACON:View 4", 80));
}

TEST_F(IntakeTest, ViewScreenFramesTheNewestRowForAStoredPosition) {
  station.ui.current_screen = "VIEW";
  hear("N3ABC>LOXE:Mobile to Bel Air");  // the station has a text, so its position is stored
  // Text rows are 14 pixels high, so row 23 covers the lines from 22 * 14 = 308 to 23 * 14 - 1 =
  // 321.
  const int frame_y = 22 * 14;
  // The first packet carries no position and must draw no frame; this also shows that the colour
  // found below was not there before.
  EXPECT_NE(fake.display.pixel(0, frame_y), 14);
  hear("N3ABC>LOXE:!3930.50N/07630.20W>090/045 Mobile to Bel Air");
  ASSERT_GT(p_index_of("N3ABC"), 0);
  // Two opposite corners, at the top left and the bottom right, show that the frame spans the full
  // width and height of the row.
  EXPECT_EQ(fake.display.pixel(0, frame_y), 14);
  EXPECT_EQ(fake.display.pixel(639, 23 * 14 - 1), 14);
}

// --- the traffic log ---

struct TrafficCase {
  const char* name;
  bool hooked;
  std::string line;
  std::vector<std::string> logged;
  friend void PrintTo(const TrafficCase& c, std::ostream* os) { *os << c.name; }
};

class TrafficLog : public IntakeTest, public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(TrafficLog, OneLinePerPacketWithTimeAndLabel) {
  std::vector<std::string> logged;
  // Copies each line, because a string_view does not own its characters and they may be gone after
  // the call.
  fake.platform.traffic_log = [&logged](std::string_view line) { logged.emplace_back(line); };
  station.ui.hooked = GetParam().hooked;
  hear(GetParam().line);
  // Compares the whole list, so a second entry for the same packet fails as surely as a missing
  // one.
  EXPECT_EQ(logged, GetParam().logged);
}

// An entry is the time, the label filled out to four characters and up to 75 characters of the
// packet: the long line keeps its 13-character header and 62 of its 120 z. The log does not depend
// on the bottom row, so a hooked station changes nothing. An object is logged as it was heard,
// before the rewrite.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrafficLog,
    ::testing::Values(
        TrafficCase{"beacon", false, kBeacon, {"10:00:00 New:" + kBeacon}},
        TrafficCase{"logged_while_the_row_is_hidden", true, kBeacon, {"10:00:00 New:" + kBeacon}},
        TrafficCase{"rejected", false, "N3ABC>XYZZY:some text", {"10:00:00 To?:N3ABC>XYZZY:some text"}},
        TrafficCase{"object_as_heard", false, "W3XYZ>LOXE:BELAIREOC*231005/3931.60N/07620.80W/ Fire",
                    {"10:00:00 New:W3XYZ>LOXE:BELAIREOC*231005/3931.60N/07620.80W/ Fire"}},
        TrafficCase{"long_line_cut", false, "N3ABC>BEACON:" + std::string(120, 'z'),
                    {"10:00:00 Long" + ("N3ABC>BEACON:" + std::string(62, 'z'))}},
        TrafficCase{"short_line_not_logged", false, "cmd:", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the intake loop on the TNC channel ---

// The fatal stop shows how many lines the intake pass under way had read (its I).
TEST_F(IntakeTest, TheLoopIndexCountsTheLinesOfThePassUnderWay) {
  open_tnc();
  // Three complete lines wait at once, and a single call of packet_intake must read them all.
  fake.serial.port("COM1:").deliver("N3ABC>BEACON:one\r\nW3DEF>BEACON:two\r\nK3GHI>BEACON:three\r\n");
  reception::packet_intake(station);
  EXPECT_EQ(station.errors.loop_index, 3);
  fake.serial.port("COM1:").deliver("N3ABC>BEACON:four\r\n");
  reception::packet_intake(station);
  EXPECT_EQ(station.errors.loop_index, 1) << "each pass counts from the start";
}

TEST_F(IntakeTest, IntakeReadsEveryWaitingLineAndDropsPrompts) {
  open_tnc();
  // The TNC can put its prompts directly in front of a packet. They must be removed before the
  // header is read, or "cmd:" would supply the first separator and the packet would be lost.
  fake.serial.port("COM1:").deliver(
      "cmd:N3ABC>BEACON,WIDE1*:Hello from Bel Air\r\nW3DEF>BEACON:Second station here\r\npms:K3GHI>BEACON:Third one\r\n");
  reception::packet_intake(station);
  EXPECT_EQ(station.lists.latest_count, 3);
  // The path begins with the callsign, which shows that the prompt was gone before the header was
  // stored.
  EXPECT_EQ(station.lists.paths[1], text::fit("N3ABC>BEACON,WIDE1*:", 50));
  EXPECT_EQ(station.lists.paths[3], text::fit("K3GHI>BEACON:", 50));
  // Only the line feed of the last line end waits: it belongs to the next line.
  EXPECT_EQ(station.link.receive_buffer, "\n");
  // The last line is kept as received, with its prompt.
  EXPECT_EQ(station.link.last_line, "pms:K3GHI>BEACON:Third one");
  // Reading packets sends nothing to the TNC.
  EXPECT_EQ(fake.serial.port("COM1:").written(), "");
}

// A channel that never pauses hands the main loop back within a bounded time; what came in whole is
// still handled, and the rest is read on later passes.
struct FloodCase {
  const char* name;
  std::string piece;  // arrives every 10 ms for a minute
  std::size_t logged;  // lines in the traffic log after the minute
  friend void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }
};

class Flood : public IntakeTest, public ::testing::WithParamInterface<FloodCase> {};

// Plays a minute of steady input against the fake clock and checks two things: no pass of the
// intake takes too long, and the number of logged lines is right, so the time limit does not cost
// any packets.
TEST_P(Flood, EveryPassEndsSoonAndNoWholeLineIsLost) {
  open_tnc();
  std::size_t logged = 0;
  fake.platform.traffic_log = [&logged](std::string_view) { ++logged; };
  platform::ScriptedSerialPort& port = fake.serial.port("COM1:");
  // 6000 pieces spaced 10 ms apart fill 60 s. The loop below runs until 61 s, which leaves time to
  // read what is still waiting.
  for (int i = 0; i < 6000; ++i) port.deliver_at(i * 0.01, GetParam().piece);
  // The main loop's turns: the intake, then the rest of the pass.
  double longest = 0;
  while (fake.clock.elapsed_seconds() < 61) {
    const double before = fake.clock.elapsed_seconds();
    reception::packet_intake(station);
    // Measured in fake time, so the result does not depend on the speed of the machine running the
    // test.
    longest = std::max(longest, fake.clock.elapsed_seconds() - before);
    // Moves the fake clock on in every turn, so the loop ends even if a pass takes no time.
    fake.platform.idle(0.05);
  }
  EXPECT_LT(longest, 1.5);
  EXPECT_EQ(logged, GetParam().logged);
}

// 60000 NUL characters yield no line at all. The same number of x without a line end still yields
// 60 entries, one per 1000 characters, so an endless line is handed on in pieces instead of
// growing without limit. Whole lines yield one entry each, none lost.
INSTANTIATE_TEST_SUITE_P(
    Streams, Flood,
    ::testing::Values(FloodCase{"nul_characters", std::string(10, '\0'), 0},
                      FloodCase{"bytes_without_a_line_end", "xxxxxxxxxx", 60},
                      FloodCase{"whole_lines", "N3ABC>BEACON:Hello there\r\n", 6000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntakeTest, IncomingConnectionChirpsAndOpensTheTerminal) {
  open_tnc();
  fake.serial.port("COM1:").deliver("N3ABC>BEACON:Hello from Bel Air\r\n*** CONNECTED to N3ABC\r\n");
  // Queued beforehand, because the terminal opens inside packet_intake and the test has no chance
  // to press a key while that call runs.
  fake.keyboard.push_key("\x1b");
  reception::packet_intake(station);
  // Three rounds of the same three rising tones.
  const std::vector<platform::Tone> chirps = {{200, 3}, {700, 3}, {1500, 3}, {200, 3}, {700, 3},
                                              {1500, 3}, {200, 3}, {700, 3}, {1500, 3}};
  // The beacon's tone comes first; the chirps follow it.
  ASSERT_GE(fake.speaker.tones.size(), 10U);
  EXPECT_EQ(std::vector<platform::Tone>(fake.speaker.tones.begin() + 1, fake.speaker.tones.begin() + 10), chirps);
  // The terminal put the TNC into converse mode for the caller.
  EXPECT_NE(fake.serial.port("COM1:").written().find("Echo ON\rK\r"), std::string::npos)
      << fake.serial.port("COM1:").written();
}

// --- malformed lines ---

void expect_lists_sound(const core::Station& s, const std::string& context) {
  // Adds the context to each failure reported from here, since the line numbers alone would not
  // tell which settings or packet caused it.
  SCOPED_TRACE(context);
  const core::StationLists& l = s.lists;
  EXPECT_GE(l.latest_count, 0);
  EXPECT_LE(l.latest_count, core::kLatestAddLimit);
  EXPECT_GE(l.p_count, 0);
  EXPECT_LE(l.p_count, core::kPListAddLimit);
  EXPECT_GE(l.all_count, 0);
  // Strict, unlike the limits for LATEST and the P-list, which include the limit itself: LATEST,
  // for one, stays at kLatestAddLimit once it is full.
  EXPECT_LT(l.all_count, core::kAllLast);
  EXPECT_GE(l.track_count, 0);
  EXPECT_LE(l.track_count, core::kTrackLast);
  EXPECT_EQ(l.latest[0], kOwnLatest);
  EXPECT_EQ(l.p_list[0], kOwnPosition);
  // The own station is not heard over the air, so its path stays blank.
  EXPECT_EQ(text::trim_right(l.paths[0]), "");
  // Covers unused entries as well. Fields are read by column, so a record that is too short or too
  // long would break later reads even if it is not in use yet.
  for (const auto& r : l.latest) EXPECT_EQ(r.size(), 120U);
  for (const auto& r : l.all) EXPECT_EQ(r.size(), 120U);
  for (const auto& r : l.paths) EXPECT_EQ(r.size(), 50U);
  for (const auto& r : l.p_list) EXPECT_EQ(r.size(), 80U);
  for (int i = 1; i <= l.latest_count; ++i) {
    // A blank callsign inside the counted range would mean that an entry was added for a packet
    // without a valid source.
    EXPECT_NE(text::trim_right(text::field(l.latest[at(i)], 1, 9)), "") << "entry " << i;
    EXPECT_LE(l.heard[at(l.heard_slot)][at(i)], 99);
  }
}

struct JunkCase {
  const char* name;
  // A std::string keeps its own length, so a line may contain NUL characters.
  std::string line;
  friend void PrintTo(const JunkCase& c, std::ostream* os) { *os << c.name; }
};

// The 256 byte values in order, starting with NUL. Appending one character at a time keeps the
// NUL, which a conversion from a C string would take as the end.
std::string all_bytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

class MalformedLine : public IntakeTest, public ::testing::WithParamInterface<JunkCase> {};

// Runs each line under four combinations of settings, first over nearly empty lists and then over
// full ones, so that both adding and shifting are exercised with bad input.
TEST_P(MalformedLine, LeavesTheListsSound) {
  struct Setting {
    const char* name;
    bool aea, other_packets;
    const char* screen;
  };
  // The screen matters because the VIEW screen prints packets by a route of its own.
  const Setting settings[] = {
      {"plain", false, false, "OTHR"}, {"aea", true, false, "OTHR"}, {"other_packets", false, true, "LSL"}, {"view", true, true, "VIEW"}};
  for (int round = 0; round < 2; ++round) {
    // The second round runs over full lists, where every add shifts.
    if (round == 1) {
      // 85 stations overfill LATEST. The beacon goes first, since a position is stored for a
      // station that already has a text. The settings are still those of the last combination of
      // the first round: AEA headers, other packets and the VIEW screen.
      for (int i = 0; i < 85; ++i) {
        hear("K" + std::to_string(100 + i) + "X>BEACON:station number " + std::to_string(i));
        hear("K" + std::to_string(100 + i) + "X>LOXE:!3930.50N/07630.20W>moving " + std::to_string(i));
      }
    }
    for (const Setting& s : settings) {
      station.settings.aea = s.aea;
      station.settings.other_packets = s.other_packets;
      station.ui.current_screen = s.screen;
      // Heard twice, so that a line which does get its station listed also runs through the update
      // of an existing entry.
      hear(GetParam().line);
      hear(GetParam().line);
      expect_lists_sound(station, std::string(s.name) + (round == 1 ? " over full lists" : ""));
    }
  }
}

// Strings with NUL characters inside need an explicit length, or they would end at the first one:
// 13 + 4 + 5 + 1 = 23 and 13 + 11 = 24. The other cases put separators and markers at the very
// start or end, leave nothing behind them, or cut a pattern short, where code reading at fixed
// distances could run past the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Junk, MalformedLine,
    ::testing::Values(
        JunkCase{"empty", ""}, JunkCase{"control_characters_only", "\x01\x02\x03\x04\x05\x06\x07\x08\t\x0b\x0c\x0e\x1b"},
        JunkCase{"every_byte", all_bytes()}, JunkCase{"nul_bytes", std::string("N3ABC>BEACON:\0\0\0\0hello\0", 23)},
        JunkCase{"nul_in_source", std::string("N3\0BC>BEACON:hello there", 24)},
        JunkCase{"ten_thousand_characters", std::string(10000, 'A')},
        JunkCase{"ten_thousand_separators", std::string(10000, ':')},
        JunkCase{"ten_thousand_greater_thans", std::string(10000, '>')},
        JunkCase{"greater_than_at_the_end", "N3ABC>"}, JunkCase{"greater_than_at_the_end_of_a_path", "N3ABC>BEACON>"},
        JunkCase{"colon_at_the_start", ":N3ABC>BEACON:hello there"}, JunkCase{"colon_first_then_header", ":::>:::::::"},
        JunkCase{"no_separator", "N3ABC>LOXE"}, JunkCase{"blank_source", "   >BEACON:blank source text"},
        JunkCase{"message_in_the_colon_first_form", "W3MNO>LOXE,RELAY*::KC3ABC   :See you{3"},
        JunkCase{"greater_thans_only_in_header", "N3ABC>>>>>>>>>>>>:aea packet"},
        JunkCase{"kill_marker_at_the_end", "N3ABC>LOXE:ABCDEFGHI_"}, JunkCase{"object_marker_at_the_end", "N3ABC>LOXE:ABCDEFGHI*"},
        JunkCase{"message_marker_at_the_end", "N3ABC>LOXE:ABCDEFGHI:"}, JunkCase{"object_without_a_separator", "N3ABC>LOXE*EFG_IJ"},
        JunkCase{"bang_alone", "N3ABC>LOXE:!!!"}, JunkCase{"bangs", "N3ABC>LOXE:!!!!!!!!!!!!!!!!!!!!!!"},
        JunkCase{"bang_pattern_without_position", "N3ABC>LOXE:!xxxx.xxxx/"},
        JunkCase{"stamp_slashes_only", "N3ABC>LOXE:@//////////////////////"},
        JunkCase{"grid_brackets", "N3ABC>LOXE:[[[[]]]]"}, JunkCase{"grid_short", "N3ABC>LOXE:[FM]"},
        JunkCase{"dollars", "N3ABC>LOXE:$$$"}, JunkCase{"gga_name_only", "N3ABC>LOXE:$GPGGA"},
        JunkCase{"raw_weather_only", "N3ABC>LOXE:*1234567890123"},
        JunkCase{"object_with_a_huge_comment", "N3ABC>LOXE:BELAIREOC*231005/3931.60N/07620.80W/" + std::string(70, 'c')},
        JunkCase{"line_feeds_inside", "N3ABC>LOXE:\n\n\n\n text with line feeds"},
        JunkCase{"prompts_only", "cmd:pms:cmd:"}, JunkCase{"query_cut", "N3ABC>LOXE:?LO"},
        JunkCase{"high_bytes", "N3ABC>LOXE:\xff\xfe\xfd\xfc\xb0\xb1\xb2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every character of a few well-formed packets replaced, in turn, by each of the characters the
// classification looks for, and every packet cut at every length.
TEST_F(IntakeTest, MutatedPacketsLeaveTheListsSound) {
  // One packet for each main kind: beacon, position, object, message and stamped position with
  // weather. Each takes a different way through the classification.
  const std::vector<std::string> packets = {
      "N3ABC>BEACON,WIDE1*:Hello from Bel Air",
      "KC3ABC>LOXE,RELAY*:!3930.50N/07630.20W>090/045 Mobile to Bel Air",
      "K3GHI>LOXE,RELAY*:BELAIREOC*231005/3931.60N/07620.80W/ Fire station net control",
      "W3MNO>LOXE,RELAY*:KC3ABC   :See you at the net tonight{3",
      "K3GHI>LOXE,WIDE,RELAY*:@231004/3926.88N/07636.12W_180/004 Towson WX",
  };
  // 17 characters and a NUL. The explicit length must match the literal if a character is added,
  // and the NUL is appended separately because it would otherwise be lost.
  const std::string specials = std::string(">:_*!$/.[]@z-#? \n", 17) + std::string(1, '\0');
  for (const bool aea : {false, true}) {
    station.settings.aea = aea;
    for (const std::string& packet : packets) {
      // Includes both ends: the empty line at cut 0 and the complete packet at the last cut.
      for (std::size_t cut = 0; cut <= packet.size(); ++cut) hear(packet.substr(0, cut));
      for (std::size_t i = 0; i < packet.size(); ++i) {
        for (const char c : specials) {
          // A fresh copy each time, so each line differs from the packet in one place at most. The
          // 38 characters of the first packet give 38 * 18 = 684 such lines besides its 39 cuts.
          std::string mutated = packet;
          mutated[i] = c;
          hear(mutated);
        }
      }
      // Checked once per packet, after all its cuts and changes, so a failure names the packet but
      // not the changed character. The lists are not reset in between, so damage from an earlier
      // packet would still be seen here.
      expect_lists_sound(station, packet + (aea ? " (AEA)" : ""));
    }
  }
}

}  // namespace
}  // namespace loxe
