// The own reports: when the own position keeps or renews its time stamp, what is sent and what the
// TNC beacon command becomes, the change test, grid-square reports, key "B" and the object text.
#include "tnc/own_reports.hpp"

#include <gtest/gtest.h>

#include "tnc/transmit_fixture.hpp"

namespace loxe {
namespace {

namespace pos = core::position_record;

// The own position is entry 0 of p_list, a fixed-column record: callsign from column 1, time from
// column 11, and from column 18 the part that goes on the air.
class OwnReportsTest : public testing::TransmitTest {
 protected:
  std::string own() const { return station.lists.p_list[0]; }
  // Pads or cuts the text to the full record width, because the code under test and the checks
  // address fields by column.
  void set_own(const std::string& record) { station.lists.p_list[0] = text::fit(record, pos::kWidth); }
};

// --- the time stamp ---

struct StampCase {
  const char* name;
  const char* record;
  double speed;
  bool gps;
  bool grid;
  // True if both time fields must take the clock's time, false if both must stay as they were in
  // the record.
  bool stamped;
  friend void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }
};

class Stamp : public OwnReportsTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(Stamp, RenewedOnlyForAStandingStationOrAnAutomaticWeatherReport) {
  // The clock reads day 23, 10:00; the record carries an older stamp.
  set_own(GetParam().record);
  station.settings.gps = GetParam().gps;
  station.ui.grid_square_mode = GetParam().grid;
  tnc::send_own_position(station, GetParam().speed);
  // text::mid counts columns from 1. For the standing station "!220900" in columns 18 to 24
  // becomes "@231000", so the marker changes along with the time. Where no stamp is due, the same
  // columns are compared with the record that went in.
  EXPECT_EQ(text::mid(own(), 18, 7), GetParam().stamped ? "@231000" : text::mid(GetParam().record, 18, 7));
  EXPECT_EQ(text::mid(own(), 11, 6), GetParam().stamped ? "231000" : text::mid(GetParam().record, 11, 6));
}

// The two weather records differ only in "(auto)" at the end of the comment, and that alone
// decides whether the stamp is renewed. In the grid case columns 18 to 25 hold "[FM19la]", so a
// seven-character stamp written there would destroy the grid square.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stamp,
    ::testing::Values(
        StampCase{"standing_station", "N0CALL    220900 !220900/3930.00N/07630.00W-Home", 0, false, false, true},
        StampCase{"moving_station_keeps_it", "N0CALL    220900 @220900/3930.00N/07630.00W>090/030/Car", 30, false, false, false},
        StampCase{"weather_keeps_its_observation", "N0CALL    220900 @220900/3930.00N/07630.00W_090/005/t040", 0, false, false, false},
        StampCase{"automatic_weather_is_stamped", "N0CALL    220900 @220900/3930.00N/07630.00W_090/005/t040 (auto)", 0, false, false, true},
        StampCase{"gps_writes_its_own", "N0CALL    220900 @220900/3930.00N/07630.00W-Home", 0, true, false, false},
        StampCase{"grid_mode_keeps_it", "N0CALL    220900 [FM19la]3930.00N/07630.00W-Home", 0, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what is sent ---

TEST_F(OwnReportsTest, ANeverSetPositionShowsTheIndicatorButSendsNothing) {
  // This record has asterisks where the time belongs and zeros for latitude and longitude. The
  // indicator is still drawn, so it is no proof that something was sent.
  set_own("N0CALL    231000 !******/0000.00N/00000.00W-New");
  tnc::send_own_position(station, 0);
  EXPECT_EQ(text_at(1, 60, 21), " Sending to TNC      ");
  EXPECT_EQ(written(), "");
}

TEST_F(OwnReportsTest, SendsTheRecordFromColumn18Trimmed) {
  tnc::send_own_position(station, 0);
  // The callsign and receive time in columns 1 to 17 stay behind, the blanks that pad the record
  // are dropped, and a carriage return ends the line.
  EXPECT_EQ(written(), "@231000/3930.00N/07630.00W-Test station\r");
}

TEST_F(OwnReportsTest, GridModeSendsTheGridFieldAndTheCommentWithoutLatitudeOrLongitude) {
  set_own("N0CALL    231000 [FM19la]3930.00N/07630.00W-On the air");
  station.ui.grid_square_mode = true;
  tnc::send_own_position(station, 0);
  // Latitude, longitude and both symbol characters, "3930.00N/07630.00W-", are left out between
  // the grid field and the comment.
  EXPECT_EQ(written(), "[FM19la]On the air\r");
}

struct BeaconCommandCase {
  const char* name;
  bool new_format;
  const char* command;
  friend void PrintTo(const BeaconCommandCase& c, std::ostream* os) { *os << c.name; }
};

class BeaconCommand : public OwnReportsTest, public ::testing::WithParamInterface<BeaconCommandCase> {};

TEST_P(BeaconCommand, TheFirstReportIsAChangeAndSetsTheTncBeacon) {
  station.link.new_format = GetParam().new_format;
  tnc::send_own_position(station, 0);
  // The command is left in pending_tnc_command and is compared there, not in what was written to
  // the port. The 8 below is the interval that follows a change.
  EXPECT_EQ(station.link.pending_tnc_command, GetParam().command);
  EXPECT_DOUBLE_EQ(station.run.position_interval, 8);
}

// The old form keeps the "@" stamp but puts its own text after the longitude, replacing "-Test
// station". The new form keeps the station's symbol and comment and turns the "@" into "/".
INSTANTIATE_TEST_SUITE_P(
    Forms, BeaconCommand,
    ::testing::Values(BeaconCommandCase{"old_form", false, "BT @231000/3930.00N/07630.00W/LOXE off. TNC only"},
                      BeaconCommandCase{"new_form", true, "BT /231000/3930.00N/07630.00W-Test station"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnReportsTest, ANewTimeAloneIsNoChangeButAMoveIs) {
  tnc::send_own_position(station, 0);
  // Emptied so that a command found after the next send can only come from that send.
  station.link.pending_tnc_command.clear();
  // Ten minutes later only the stamp differs: no TNC beacon command, and the interval grows.
  fake.clock.advance(600);
  // The time fields must be brought up to the clock before the send, or the record would still
  // carry the 10:00 stamp.
  tnc::update_time_fields(station);
  tnc::send_own_position(station, 0);
  EXPECT_EQ(text::mid(own(), 18, 7), "@231010");
  EXPECT_EQ(station.link.pending_tnc_command, "");
  // An unchanged report takes the interval from 8 to 2 * 8 + 2 = 18.
  EXPECT_DOUBLE_EQ(station.run.position_interval, 18);
  // A move restarts it.
  core::set_field(station.lists.p_list[0], pos::kLatitude, "3931.00N");
  tnc::send_own_position(station, 0);
  EXPECT_NE(station.link.pending_tnc_command, "");
  EXPECT_DOUBLE_EQ(station.run.position_interval, 8);
}

struct SensorIntervalCase {
  const char* name;
  bool gps, satnav, weather;
  int df;
  // The interval after the first report, which counts as a change, and after a second one with the
  // same content.
  double after_change;
  double after_no_change;
  friend void PrintTo(const SensorIntervalCase& c, std::ostream* os) { *os << c.name; }
};

class SensorInterval : public OwnReportsTest, public ::testing::WithParamInterface<SensorIntervalCase> {};

TEST_P(SensorInterval, ASensorSetsThePositionRate) {
  core::Settings& s = station.settings;
  s.gps = GetParam().gps;
  s.satnav = GetParam().satnav;
  s.weather = GetParam().weather;
  s.df = GetParam().df;
  // With a sensor this value takes the place of the usual 8 seconds as the interval after a
  // change.
  s.gps_transmit_seconds = 300;
  tnc::send_own_position(station, 0);
  EXPECT_DOUBLE_EQ(station.run.position_interval, GetParam().after_change);
  tnc::send_own_position(station, 0);
  EXPECT_DOUBLE_EQ(station.run.position_interval, GetParam().after_no_change);
  // The due time counts from the moment of the send, so the new interval already applies to the
  // next report.
  EXPECT_NEAR(station.run.position_due, station.now() + GetParam().after_no_change, 1e-6);
}

// GPS and satnav reports still slow down when nothing changes, from 300 to 2 * 300 + 2 = 602. With
// a weather station or a DF unit the rate stays at 300.
INSTANTIATE_TEST_SUITE_P(Sensors, SensorInterval,
                         ::testing::Values(SensorIntervalCase{"none", false, false, false, 0, 8, 18},
                                           SensorIntervalCase{"gps", true, false, false, 0, 300, 602},
                                           SensorIntervalCase{"satnav", false, true, false, 0, 300, 602},
                                           SensorIntervalCase{"weather_station", false, false, true, 0, 300, 300},
                                           SensorIntervalCase{"df_unit", false, false, false, 99, 300, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- key "B" ---

TEST_F(OwnReportsTest, NewBeaconTextIsStoredDueAtOnceAndShown) {
  // A long interval to begin with, so that the drop to 8 shows that new text restarts the
  // sequence.
  station.run.beacon_interval = 486;
  fake.keyboard.push_text(std::string(100, 'x') + "\r");
  // Of the 100 characters typed 95 are kept: the callsign, time and stamp before them take 25
  // columns, which fills the 120 of a LATEST entry.
  EXPECT_EQ(tnc::enter_beacon_text(station), std::string(95, 'x'));
  const std::string& beacon = station.lists.latest[0];
  EXPECT_EQ(beacon, "N0CALL    231000 @231000/" + std::string(95, 'x'));
  EXPECT_DOUBLE_EQ(station.run.beacon_interval, 8);
  EXPECT_DOUBLE_EQ(station.run.beacon_due, station.now());
  // The text's last 40 characters stay on row 25; row 24 shows the own LATEST entry again.
  EXPECT_EQ(row(25), std::string(40, 'x') + std::string(40, ' '));
  // "Bcn:" and the 25 columns before the text leave room for 51 of its characters on an 80-column
  // row.
  EXPECT_EQ(row(24), "Bcn:N0CALL    231000 @231000/" + std::string(51, 'x'));
  // The text to send starts at column 18 of the entry, as it does for a position record.
  EXPECT_EQ(tnc::beacon_text(station), "@231000/" + std::string(95, 'x'));
}

TEST_F(OwnReportsTest, AnEmptyAnswerChangesNothing) {
  fake.keyboard.push_text("\r");
  EXPECT_EQ(tnc::enter_beacon_text(station), "");
  EXPECT_EQ(text::trim_right(station.lists.latest[0]), kOnLine);
  // Still the starting 120 and not 8, so a bare return does not hurry the beacon either.
  EXPECT_DOUBLE_EQ(station.run.beacon_interval, 120);
}

TEST_F(OwnReportsTest, GridModeKeepsTheGridFieldAndPutsTheTextIntoTheOwnComment) {
  station.lists.latest[0] = text::fit("N0CALL    230900 [FM19la]old", 120);
  station.ui.grid_square_mode = true;
  fake.keyboard.push_text("Net at 8\r");
  tnc::enter_beacon_text(station);
  // The time in column 11 is renewed even in grid mode, while the grid field from column 18 stays
  // and only the text after it is replaced.
  EXPECT_EQ(text::trim_right(station.lists.latest[0]), "N0CALL    231000 [FM19la]Net at 8");
  // The comment field is 36 columns wide, so the rest of the old comment must be blanked.
  EXPECT_EQ(core::field(own(), pos::kWholeComment), text::fit("Net at 8", 36));
}

// --- objects ---

TEST_F(OwnReportsTest, AnUplinkGoesOutMarkedAsAnObjectAndKeepsItsMark) {
  const int i = add_object("BALLOON", "+");
  // The name is padded to nine characters and the marker follows: "+" goes out as "*", while the
  // "_" of a killed object goes out unchanged.
  EXPECT_EQ(tnc::object_text(station, i), "BALLOON  *231000/3931.00N/07631.00W-object");
  // The exchange is made only in the text that is sent. The stored record must keep its "+",
  // because the scheduler reads that marker to decide whether the object is an own one to send.
  EXPECT_EQ(text::mid(station.lists.p_list[static_cast<std::size_t>(i)], 18, 1), "+");
  const int killed = add_object("GONE", "_");
  EXPECT_EQ(tnc::object_text(station, killed), "GONE     _231000/3931.00N/07631.00W-object");
}

}  // namespace
}  // namespace loxe
