// Direction finding: averaging bearings, the two DF units on the sensor port, and the operator's
// beam-heading dialogue.
#include "sensors/direction_finding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/station_fixture.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"

namespace loxe::sensors {
namespace {

// Fixture whose own station record, p_list[0], is an 80-column line. The stamp is in columns
// 18-24, the symbol in 44, course and speed in 45-51 and the free text from 52, so the tests read
// their results by column number.
class DfTest : public testing::StationTest {
 protected:
  void SetUp() override {
    tnc::update_time_fields(station);
    own_course("000");
  }
  void own_course(const std::string& course) {
    station.lists.p_list[0] = text::fit("N0CALL    231000 @231000/3930.00N/07630.00W>" + course + "/020/Mobile", 80);
  }
  const std::string& own() const { return station.lists.p_list[0]; }
  void open_unit(int unit) {
    station.settings.df = unit;
    station.link.sensor = fake.platform.serial->open("COM2:2400,N,8,1,CS0,DS0,CD0", 1024);
  }
  platform::ScriptedSerialPort& unit() { return fake.serial.port("COM2:"); }
  void answer(const std::string& text) {
    fake.keyboard.push_text(text);
    fake.keyboard.push_key("\r");
  }
  // Adds the bearings up as unit vectors, which lets values on both sides of north average
  // properly: 350 and 10 give 0, not 180. The quarter turn minus the bearing makes a compass
  // bearing an angle counted from east. The constants are rounded, so an average can land just
  // under a whole degree: the table below expects 199 for two bearings of 200.
  static BearingSums sums_of(const std::vector<double>& bearings) {
    BearingSums s;
    for (const double b : bearings) {
      const double angle = 1.57068 - b / 57.3;
      s.sines += std::sin(angle);
      s.cosines += std::cos(angle);
      ++s.count;
    }
    return s;
  }
};

TEST_F(DfTest, BearingsAreAveragedWithTheirAgreement) {
  struct Case {
    const char* name;
    std::vector<double> bearings;
    int hits;
    bool gps;
    const char* course;
    const char* result;
  };
  // A result is the bearing, a slash, the hits, a 0 and a digit for the agreement: 8 when the
  // bearings coincide, 7 for the spread from 10 to 40. With GPS on, the bearing counts from the
  // vehicle's course: 300 + 100 = 400, less 360, gives 040.
  const std::vector<Case> cases = {
      {"four close bearings", {10, 20, 30, 40}, 5, false, "000", "025/507"},
      {"all the same", {200, 200}, 8, false, "000", "199/808"},
      {"straight north", {0}, 1, false, "000", "000/108"},
      {"straight south", {180}, 1, false, "000", "180/108"},
      {"from a vehicle heading 300", {100}, 2, true, "300", "040/208"},
      {"none at all", {}, 0, false, "000", "none"},
  };
  for (const Case& c : cases) {
    station.settings.gps = c.gps;
    own_course(c.course);
    EXPECT_EQ(df_average(station, sums_of(c.bearings), c.hits), c.result) << c.name;
  }
}

TEST_F(DfTest, TheDopplerUnitsBearingsGoIntoTheOwnRecord) {
  open_unit(kDopplerUnit);
  station.settings.sensor_refresh_seconds = 2;
  unit().deliver("10,20,30,40,400,\r\n");
  df_read_unit(station);
  // Four bearings in a 2-second period are 8 hits; 400 is no bearing.
  EXPECT_EQ(text::trim_right(text::mid(own(), 44)), "\\000/020/025/807/DSI DF Brg/Qual");
  EXPECT_EQ(text_at(1, 17, 34), " DF Bearing/Hits-Quality = 025/807");
}

TEST_F(DfTest, TheAltdfUnitsCharactersAreBearings) {
  open_unit(kAltdfUnit);
  station.settings.sensor_refresh_seconds = 1;
  // "@" stands for 0 and "D", four steps of 22.5 degrees further, for 90. Two of each average 045,
  // and bearings that far apart agree only to 4.
  unit().deliver("@@DD");
  df_read_unit(station);
  EXPECT_EQ(text::trim_right(text::mid(own(), 44)), "\\000/020/045/404/ALTDF DF Brg/Qual");
  // The second range counts backwards from 360.
  unit().deliver("oooooooo");
  // "o" is 15 steps into the second range: 360 - 15 * 22.5 = 22.5, cut to 022. Eight hits show
  // that the first four characters were used up by the read before.
  df_read_unit(station);
  EXPECT_EQ(text::mid(own(), 52, 9), "/022/808/");
}

TEST_F(DfTest, NonsenseFromTheUnitChangesNothing) {
  struct Case {
    const char* name;
    int unit;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"Doppler letters and empty items", kDopplerUnit, "abc,,,\xff\xfe,  ,xyz,\r\n"},
      {"Doppler bearings too large", kDopplerUnit, "361,999,1e9,\r\n"},
      {"ALTDF characters outside both ranges", kAltdfUnit, "0123456789ZZ\r\n\xff\x80"},
  };
  for (const Case& c : cases) {
    own_course("000");
    open_unit(c.unit);
    const std::string before = own();
    // Row 1 is where an accepted bearing is announced, so it must stay as it was along with the
    // record.
    const std::string row_before = row(1);
    unit().deliver(c.bytes);
    df_read_unit(station);
    EXPECT_EQ(own(), before) << c.name;
    EXPECT_EQ(row(1), row_before) << c.name;
  }
}

TEST_F(DfTest, ABacklogIsThinnedBeforeReading) {
  open_unit(kAltdfUnit);
  unit().deliver(std::string(900, 'D'));
  df_read_unit(station);
  EXPECT_EQ(unit().waiting(), 0);
  // 180 characters are left; at the default 30-second period they are 6 hits.
  EXPECT_EQ(text::mid(own(), 52, 9), "/090/608/");
}

TEST_F(DfTest, TheBeamHeadingDialogue) {
  struct Case {
    const char* name;
    const char* course;
    const char* heading;
    const char* quality;    // nullptr: no key at all
    const char* permanent;  // nullptr: no key at all
    const char* df_fields;  // from column 52, trailing blanks removed; nullptr: no DF report
    bool temporary;
  };
  // 30R is added to the course: 350 + 30 - 360 = 020. The next group holds 9 where a DF unit's
  // hits would be, then the quality: 5 as typed, 8 when no key comes, and 000 for the whole group
  // when the key is out of range. Without a key the heading also counts as temporary.
  const std::vector<Case> cases = {
      {"relative to the course", "350", "30R", "5", "T", "/020/905/DF Bearing & Quality", true},
      {"absolute, quality by default", "350", "123", nullptr, nullptr, "/123/908/DF Bearing & Quality", true},
      {"a quality out of range", "000", "45", "9", "P", "/045/000/DF Bearing & Quality", false},
      {"a heading of 0 asks nothing more", "000", "0", nullptr, nullptr, nullptr, false},
      {"not a number", "000", "north", nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    own_course(c.course);
    station.sensors.beam_heading_time = 0;
    station.run.position_due = 0;
    answer(c.heading);
    if (c.quality != nullptr) fake.keyboard.push_key(c.quality);
    if (c.permanent != nullptr) fake.keyboard.push_key(c.permanent);
    beam_heading_own(station);
    // The stamp goes from "@" to "+" even when the heading is 0 or no number, while the record
    // from column 44 on then stays as it was.
    EXPECT_EQ(text::field(own(), 18, 7), "+231000") << c.name;
    if (c.df_fields != nullptr) {
      EXPECT_EQ(text::field(own(), 44, 1), "\\") << c.name;
      EXPECT_EQ(text::trim_right(text::mid(own(), 52)), c.df_fields) << c.name;
      EXPECT_EQ(station.run.position_interval, 5) << c.name;
      EXPECT_EQ(station.run.position_due, station.now()) << c.name;
    } else {
      EXPECT_EQ(text::trim_right(text::mid(own(), 44)), std::string(">") + c.course + "/020/Mobile") << c.name;
    }
    EXPECT_EQ(station.sensors.beam_heading_time != 0, c.temporary) << c.name;
  }
}

TEST_F(DfTest, ABeamHeadingEndsTheWeatherReports) {
  station.settings.weather = true;
  // A heading of 0 records no bearing, yet it is enough to switch weather reporting off.
  answer("0");
  beam_heading_own(station);
  EXPECT_FALSE(station.settings.weather);
  EXPECT_EQ(text::trim_right(text_at(23, 2, 78)),
            "Your WX reporting is NOW OFF.  You must ReSTART LOXE to resume WX reporting...");
  EXPECT_EQ(fake.speaker.bells, 2);
}

}  // namespace
}  // namespace loxe::sensors
