// The weather commands and the weather station on the sensor port: the manual entry, the one-line
// weather display and the weather-station steps, the U-II reader, and the NWS sites and
// observations.
#include "sensors/weather_commands.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/station_lists.hpp"
#include "platform/replay/replay_port.hpp"
#include "reception/intake.hpp"
#include "sensors/weather.hpp"
#include "support/station_fixture.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"

namespace loxe::sensors {
namespace {

// Runs the weather commands against a fake station and checks the records and screen row they
// leave behind. Each test queues keyboard answers, serial text or files first, then calls one
// command, because the command takes its input from those queues while it runs. Results are read
// back by column: a station record has its callsign from column 1, a time in columns 19 to 24, the
// position in 25 to 43 and the symbol with its text from 44. Index 0 of both lists is the own
// station, and added stations follow from 1.
constexpr const char* kOwn = "N0CALL    231000 @231000/3930.00N/07630.00W-Home";

class WeatherTest : public testing::StationTest {
 protected:
  void SetUp() override {
    // The fake clock starts on the 23rd at 10:00, so the time fields read 231000, the stamp the
    // expected records carry.
    tnc::update_time_fields(station);
    station.lists.p_list[0] = text::fit(kOwn, 80);
    station.lists.latest[0] = text::fit("N0CALL    231000 @231000/LOXE on line.", 120);
  }
  void answer(const std::string& text) {
    fake.keyboard.push_text(text);
    fake.keyboard.push_key("\r");
  }
  std::string own_weather() const { return text::trim_right(text::mid(station.lists.p_list[0], 44)); }
  // A station of the P-list with this record from column 44 on.
  int add(const std::string& callsign, const std::string& from_symbol) {
    // The count goes up before the record is stored, so slot 0 stays the own station's and the
    // returned count is also the new record's index.
    ++station.lists.p_count;
    // The callsign is padded to 10 characters and the fixed part adds 33, which puts the first
    // character of from_symbol in column 44.
    station.lists.p_list[static_cast<std::size_t>(station.lists.p_count)] =
        text::fit(text::fit(callsign, 10) + "231000 @231000/3930.00N/07630.00W" + from_symbol, 80);
    return station.lists.p_count;
  }
};

TEST_F(WeatherTest, TheManualEntryMakesTheOwnWeatherReport) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // direction, speed, temperature, dew point, rain, pressure
    const char* weather;
  };
  // Short positive answers are filled with zeros and negative ones with blanks, so -5 becomes "T
  // -5" while -15 fills its three places. Dew point, rain and pressure are left out of the report
  // when answered with an empty line.
  const std::vector<Case> cases = {
      {"five below zero", {"90", "5", "-5", "", "", ""}, "_090/005/T -5/WX rept"},
      {"fifteen below", {"270", "12", "-15", "", "", ""}, "_270/012/T-15/WX rept"},
      {"every field", {"360", "10", "72", "-3", "3", "132"}, "_360/010/T072/D -3/R03/B132/WX rept"},
      {"long answers keep their last digits", {"1090", "0005", "072", "055", "123", "1013"},
       "_090/005/T072/D055/R23/B013/WX rept"},
  };
  for (const Case& c : cases) {
    // Each case starts from the plain record again, so weather from the case before cannot satisfy
    // the next one.
    station.lists.p_list[0] = text::fit(kOwn, 80);
    for (const std::string& a : c.answers) answer(a);
    // The seventh answer is the remark, which goes into the own entry of the latest list and not
    // into the weather report.
    answer("Sunny");
    // Moving the clock makes now() differ from the case before, so the due times below must have
    // been set by this call. The time fields are not refreshed, which is why the stamps still read
    // 231000.
    fake.clock.advance(60);
    wx_manual_entry(station);
    EXPECT_EQ(own_weather(), c.weather) << c.name;
    EXPECT_EQ(text::field(station.lists.p_list[0], 25, 19), "/3930.00N/07630.00W") << c.name;
    EXPECT_EQ(text::trim_right(text::mid(station.lists.latest[0], 11)), "231000 @231000/Sunny") << c.name;
    EXPECT_EQ(station.run.position_interval, 15) << c.name;
    EXPECT_EQ(station.run.beacon_interval, 15) << c.name;
    EXPECT_EQ(station.run.position_due, station.now()) << c.name;
    EXPECT_EQ(station.run.beacon_due, station.now()) << c.name;
  }
}

TEST_F(WeatherTest, TheWeatherLineReadsTheFieldsOfAReport) {
  struct Case {
    const char* name;
    const char* from_symbol;
    const char* shown;  // row 1 from column 17, trailing blanks removed
  };
  // The literals are split after \xF8 because a hex escape takes in all hex digits that follow,
  // and F is one. Rain is held in tenths, so R12 shows as 1.2 in.
  const std::vector<Case> cases = {
      {"dew point", "_270/015/T072/D055/B132/NWS data", " KBWI     270:15 MPH 072\xF8" "F Dp 055\xF8"},
      {"rain", "_090/005/T-10/R12/P20/U-II(auto)", " KBWI     090:05 MPH -10\xF8" "F 1.2 in"},
      {"neither", "_360/000/T045/WX rept", " KBWI     360:00 MPH 045\xF8" "F"},
      {"a site without data", "_NWS in Baltimore", " KBWI     Baltimore"},
  };
  for (const Case& c : cases) {
    const int i = add("KBWI", c.from_symbol);
    // Clearing first keeps the tail of a longer line from an earlier case out of this comparison.
    station.display().clear();
    wx_show_line(station, i);
    EXPECT_EQ(text::trim_right(text::mid(row(1), 17)), c.shown) << c.name;
  }
}

TEST_F(WeatherTest, TheNextWeatherStationIsFoundFromWhereTheLastWas) {
  add("W1AAA", "-plain");
  // The underscore in column 44 is what makes a record a weather station; the "-" and "/" records
  // around it have to be passed over.
  const int first = add("W1WX", "_090/005/T072/WX rept");
  add("W2BBB", "/moving");
  const int second = add("W3WX", "_180/010/T050/WX rept");
  EXPECT_EQ(wx_next_station(station, 1), first);
  EXPECT_EQ(wx_next_station(station, first + 1), second);
  EXPECT_EQ(text_at(1, 18, 4), "W3WX");
  // With no weather station left the answer is -1, and the 34 columns from 17 are blanked so the
  // last station's line does not stay on the screen.
  EXPECT_EQ(wx_next_station(station, second + 1), -1);
  EXPECT_EQ(text_at(1, 17, 34), std::string(34, ' '));
}

TEST_F(WeatherTest, TheShownWeatherStationsLineFollowsItsReports) {
  station.run.own_callsign = "N0CALL";
  const int i = add("W1WX", "_090/005/T050/WX rept");
  ASSERT_EQ(wx_next_station(station, 0), i);
  // This marks the record as the one on display. Nothing below draws the line directly, so the
  // change from 090:05 and 050 to 180:40 and 072 has to come from handling the monitored report.
  station.ui.weather_station = i;
  reception::handle_monitor_line(station, "W1WX>WX:*8288027F100FA");
  EXPECT_EQ(text::trim_right(text::mid(row(1), 17)), " W1WX     180:40 MPH 072\xF8" "F");
}

TEST_F(WeatherTest, TheWeatherStationsRecordBecomesTheOwnReport) {
  station.link.sensor = fake.platform.serial->open("COM2:2400,N,8,1,CS0,DS0,CD0", 1024);
  station.settings.weather = true;
  // At this resolution the counter 00FA, 250 hundredths, becomes the 25 tenths expected below.
  station.settings.rain_resolution = kRainHundredths;
  platform::ScriptedSerialPort& port = fake.serial.port("COM2:");
  // Records are read while more than 19 characters wait, and the last one read counts: here the
  // second. Hex 28 is 40 mph, 80 is 72 F, 00FA is 250 hundredths.
  port.deliver("\n*4108027F100F0\r\n*8288027F100FA\r\n*0000000000000\r");
  wx_read_station(station);
  EXPECT_EQ(own_weather(), "_180/040/T072/R00/U-II(auto)");
  EXPECT_EQ(text::field(station.lists.p_list[0], 19, 6), station.time.ddhhmm);
  EXPECT_EQ(station.sensors.rain.hourly[0], 25) << "the counter is kept in tenths";

  // Anything else is shown and changes nothing.
  const std::string before = station.lists.p_list[0];
  // These 28 characters join the 16 left over, so the zeros are read first and this text, being
  // last, is the one that counts.
  port.deliver("\nSTATION RESET 12 COUNTS \xff\xfe\r");
  wx_read_station(station);
  EXPECT_EQ(station.lists.p_list[0], before);
  EXPECT_EQ(text_at(1, 17, 21), "STATION RESET 12 COUN");
}

class NwsTest : public WeatherTest {
 protected:
  void SetUp() override {
    WeatherTest::SetUp();
    station.view.centre_latitude = 39.5;
    station.view.centre_longitude = 76.5;
    station.view.range = 16;
    // The cosine belongs to the centre latitude and must be set with it; dividing by 57.29578
    // turns degrees into radians.
    station.view.projection.centre_cosine = std::cos(39.5 / 57.29578);
    // KBWI is 19 minutes of latitude south of the centre and KDCA 29, both beyond 16 but within
    // 32. KBOS is almost three degrees north and is left out, as is the line too short to hold a
    // position.
    fake.dir.write("NWSposns.dat",
                   "KBWI   3911 07640  Baltimore-Washington Intl, MD\r\n"
                   "KDCA   3901 07702  Washington National, DC\r\n"
                   "KBOS   4222 07100  Boston Logan, MA\r\n"
                   "short\r\n");
  }
};

TEST_F(NwsTest, SitesWithinTheMapRangeBecomeWeatherStations) {
  nws_load_sites(station);
  EXPECT_EQ(station.view.range, 32) << "the range is at least 32";
  ASSERT_EQ(station.lists.p_count, 2);
  // The site file has whole minutes only, so the hundredths are left blank. That keeps the symbol
  // in column 44, where the other commands look for it.
  EXPECT_EQ(text::trim_right(station.lists.p_list[1]),
            "KBWI      231000 *231000/3911.  N/07640.  W_NWS in Baltimore-Washington Intl, MD");
  EXPECT_EQ(text::left(station.lists.p_list[2], 5), "KDCA ");
  EXPECT_EQ(station.lists.latest_count, 2);
  EXPECT_EQ(text::trim_right(station.lists.latest[1]), "KBWI      231000 *231000/Baltimore-Washington Intl, MD");
  EXPECT_EQ(text::trim_right(row(25)), "");

  // Loading them again finds them where they are.
  nws_load_sites(station);
  EXPECT_EQ(station.lists.p_count, 2);
  EXPECT_EQ(station.lists.latest_count, 2);
}

TEST_F(NwsTest, ObservationsFillTheSites) {
  nws_load_sites(station);
  fake.dir.write("NWSDATA.TXT",
                 "KBWISA 1254 102/72/55/2715/132\r\n"
                 "KDCASA 1252 M/140/60/1805/100\r\n"
                 "KBOSSA 1250 100/60/50/0000/120\r\n"
                 "\r\n");
  // An empty answer selects NWSDATA.TXT.
  answer("");
  nws_load_data(station);
  const std::string& bwi = station.lists.p_list[1];
  EXPECT_EQ(text::field(bwi, 19, 6), "231254");
  EXPECT_EQ(text::trim_right(text::mid(bwi, 44)), "_270/015/T072/D055/B132/NWS data");
  EXPECT_EQ(text::trim_right(text::mid(station.lists.p_list[2], 44)), "_NWS Wx garbled...") << "140 F";
  EXPECT_EQ(text::trim_right(text::mid(station.lists.latest[1], 26)), "SA 102/72/55/2715/132");
  EXPECT_EQ(text::field(station.lists.latest[1], 21, 4), "1254");
  EXPECT_EQ(text::trim_right(row(25)), "");
}

TEST_F(NwsTest, ShortObservationLinesAreMarkedGarbled) {
  nws_load_sites(station);
  fake.dir.write("OBS.TXT", "KB\r\nKBWI\r\nKDCASA 1252 10/\r\n");
  answer("OBS.TXT");
  nws_load_data(station);
  EXPECT_EQ(text::trim_right(text::mid(station.lists.p_list[1], 44)), "_NWS Wx garbled...");
  EXPECT_EQ(text::field(station.lists.p_list[1], 19, 6), "231000") << "a line without a time keeps the old one";
  EXPECT_EQ(text::trim_right(text::mid(station.lists.p_list[2], 44)), "_NWS Wx garbled...");
}

TEST_F(NwsTest, MissingFilesChangeNothing) {
  fake.dir.write("NWSposns.dat", "");
  // The fixture's SetUp has already created this file, so it has to be taken away again here.
  std::filesystem::remove(fake.dir.path() / "NWSposns.dat");
  // Each missing file is named to the operator at the top right, and the tones sound for it.
  nws_load_sites(station);
  EXPECT_EQ(text_at(1, 60, 21), "NWSposns.dat-NotFound");
  EXPECT_EQ(station.errors.error_number, platform::error::kFileNotFound);
  answer("NOSUCH.TXT");
  nws_load_data(station);
  EXPECT_EQ(text_at(1, 60, 19), "NOSUCH.TXT-NotFound");
  EXPECT_EQ(station.errors.error_number, platform::error::kFileNotFound);
  EXPECT_EQ(fake.speaker.tones, (std::vector<platform::Tone>{{800, 3}, {400, 3}, {800, 3}, {400, 3}}));
  EXPECT_EQ(station.lists.p_count, 0);
  EXPECT_EQ(station.lists.latest_count, 0);
  // A failed load must leave the range at 16, so the raise to 32 may not happen before the file is
  // known to open.
  EXPECT_EQ(station.view.range, 16);
  EXPECT_EQ(text::trim_right(row(25)), "") << "no loading line";
}

}  // namespace
}  // namespace loxe::sensors

namespace loxe::sensors {
namespace {

TEST_F(WeatherTest, ARecordedWeatherStationOnTheSensorPort) {
  std::string recording;
  // All 200 records are alike, so the report is the same whichever one is read last.
  for (int k = 0; k < 200; ++k) recording += "*8288027F100FA\r\n";
  station.link.sensor = std::make_unique<platform::ReplayPort>(recording, 2400, false, fake.clock, 1024);
  station.settings.rain_resolution = kRainHundredths;
  // The replay port hands over characters as the clock moves, so time has to pass before the read
  // for anything to be waiting.
  fake.clock.advance(21);
  wx_read_station(station);
  EXPECT_EQ(own_weather(), "_180/040/T072/R00/U-II(auto)");
}

}  // namespace
}  // namespace loxe::sensors
