// The NMEA decoder: GGA, GLL, RMC and VTG sentences into the record of their station, the fix that
// waits for a VTG, the symbol from the SSID, the GPS time, the GPS readers on the sensor port and
// on the TNC port, NMEA sentences inside packets and GGA bodies sent without their header.
#include "sensors/gps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/station_lists.hpp"
#include "platform/replay/replay_port.hpp"
#include "reception/intake.hpp"
#include "reception/position_store.hpp"
#include "support/station_fixture.hpp"
#include "tnc/periodic.hpp"

namespace loxe::sensors {
namespace {

using text::field;

// 4800 baud with 8 data bits and no parity is the usual line setting of NMEA 0183 receivers.
constexpr const char* kSensorPort = "COM2:4800,N,8,1,CS0,DS0,CD0";

// The sentences of the text with the checksums their fields call for, where they carry one ("*"
// and two characters after their fields).
std::string checked(const std::string& text) {
  // Overwrites the two characters after each sentence's "*" in place. The text keeps its length,
  // so positions found earlier stay valid and the tables can carry any two characters there, such
  // as "*00" or "*47".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string fixed = text;
  for (auto dollar = fixed.find('$'); dollar != std::string::npos; dollar = fixed.find('$', dollar + 1)) {
    const auto star = fixed.find('*', dollar);
    const auto next = fixed.find('$', dollar + 1);
    // Leaves a sentence alone when it has no "*", when fewer than two characters follow it, or
    // when the next "$" comes first, because that "*" then belongs to a later sentence.
    if (star == std::string::npos || star + 2 >= fixed.size() || (next != std::string::npos && star > next)) continue;
    int sum = 0;
    // The NMEA checksum is the exclusive or of the characters between "$" and "*", both left out.
    // The cast keeps bytes from 0x80 up from turning negative and setting bits above the low
    // eight.
    for (std::size_t k = dollar + 1; k < star; ++k) sum ^= static_cast<unsigned char>(fixed[k]);
    // High half first, in capital hex digits: a sum of 0x68 is written as "68".
    fixed[star + 1] = kHex[(sum >> 4) & 15];
    fixed[star + 2] = kHex[sum & 15];
  }
  return fixed;
}

// Fixture for the decoder. Its own record starts at 0000.00N, so that latitude still standing
// means no fix was stored. An RMC is stored at once, while a GGA waits for a VTG; settle() ends
// that wait, and tests that look at the record after a GGA must call it first or bring on the
// store another way.
class GpsTest : public testing::StationTest {
 protected:
  void SetUp() override {
    // With no offset the UTC times in the sentences fall on the fixture's own day, the 23rd, so
    // 123519 becomes the stamp "z231235".
    station.settings.utc_offset_hours = 0;
    tnc::update_time_fields(station);
    own("N0CALL   ");
  }
  // The own record before any fix: a callsign and the "/" symbol at the default place.
  void own(const std::string& callsign) {
    // The callsign is padded to 9 columns so that the rest falls in place: time in 11-16, stamp in
    // 18-24, latitude in 26-33, longitude in 35-43 and symbol in 44. "NewUser" fills columns
    // 45-51, just where course and speed are written.
    station.lists.p_list[0] =
        text::fit(text::fit(callsign, 9) + " 231000 @231000/0000.00N/00000.00W/NewUser", 80);
    // The record holds the callsign padded with blanks, but the running state holds it without
    // them.
    station.run.own_callsign = text::trim_right(callsign);
  }
  const std::string& own_record() const { return station.lists.p_list[0]; }
  // Stores a fix still waiting for its VTG, as the main loop would a second later.
  void settle() {
    // A pending time of 0 means no fix is waiting; the deferred store is then not called, so
    // settle() may follow any sentence.
    if (station.run.pending_store_time != 0) reception::deferred_position_store(station);
  }
  void open_sensor_port() { station.link.sensor = fake.platform.serial->open(kSensorPort, 1024); }
  platform::ScriptedSerialPort& sensor() { return fake.serial.port("COM2:"); }
};

struct SentenceCase {
  const char* name;
  const char* callsign;
  const char* sentence;
  const char* stamp;          // columns 18-24
  const char* place;          // columns 25-43
  const char* course_speed;   // columns 45-51
  const char* tail;           // from column 52, trailing blanks removed
};

TEST_F(GpsTest, SentencesOfTheOwnGpsBecomeTheOwnRecord) {
  // Numbers are cut, not rounded: 4807.038 becomes 4807.03 and a course of 054.7 becomes 054.
  // Missing decimals leave a blank, as in "4807.0 N", so the columns do not shift. A GGA carries
  // no course or speed and puts "GGA/NUL" in their place; an RMC lacking its speed gets "NUL/NUL",
  // and one lacking its time a stamp of asterisks.
  const std::vector<SentenceCase> cases = {
      {"GGA with three decimals, quality 1, altitude dropped without SSID 7", "N0CALL",
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", "z231235", "/4807.03N/01131.00E",
       "GGA/NUL", "/GGA FIX"},
      {"GGA of an SSID 7 station keeps its altitude", "N0CALL-7",
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", "z231235", "/4807.03N/01131.00E",
       "GGA/NUL", "'545.4 Altitude/GGA FIX"},
      {"GN talker, four decimals, southern and western", "N0CALL",
       "$GNGGA,071500.00,3356.1234,S,15112.5678,W,2,12,0.7,12.0,M,20.1,M,,*5B", "z230715", "/3356.12S/15112.56W",
       "GGA/NUL", "/Last gps fix"},
      {"GGA without a fix quality of 1", "N0CALL", "$GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,*47",
       "z231235", "/4807.03N/01131.00E", "GGA/NUL", "/Last gps fix"},
      {"GGA cut after the fix quality", "N0CALL", "$GPGGA,123519,4807.038,N,01131.000,E,1", "z231235",
       "/4807.03N/01131.00E", "GGA/NUL", "/PACCOMM 3.1 GGA"},
      {"GGA with one decimal keeps its columns", "N0CALL", "$GPGGA,123519,4807.0,N,01131.0,E,1,08,0.9,5.0,M",
       "z231235", "/4807.0 N/01131.0 E", "GGA/NUL", "/GGA FIX"},
      {"GLL takes the PC's time stamp", "N0CALL", "$GPGLL,4916.45,N,12311.12,W,225444,A", "z231000",
       "/4916.45N/12311.12W", "GLL/NUL", "/Last NMEA fix"},
      {"GLL from a LORAN-C receiver", "N0CALL", "$LCGLL,4916.45,N,12311.12,W,225444,A", "z231000",
       "/4916.45N/12311.12W", "GLL/NUL", "/Last LORAN fix"},
      {"RMC with course and speed", "N0CALL", "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68",
       "z232254", "/4916.45N/12311.12W", "054/000", "/RMC Fix"},
      {"RMC with an empty speed", "N0CALL", "$GPRMC,225446,A,4916.45,N,12311.12,W,,054.7,191194,020.3,E*68",
       "z232254", "/4916.45N/12311.12W", "NUL/NUL", "/RMC Fix"},
      {"RMC without its time", "N0CALL", "$GPRMC,,A,4916.45,N,12311.12,W,010.0,270.0,191194,,*68", "*******",
       "/4916.45N/12311.12W", "270/010", "/RMC Fix"},
  };
  for (const SentenceCase& c : cases) {
    own(c.callsign);
    // The altitude is kept in the GPS state, outside the record that own() rewrites. Clearing it
    // keeps one case's height from reaching the next.
    station.sensors.gps.altitude.clear();
    gps_line_from_tnc_port(station, checked(c.sentence));
    settle();
    const std::string& r = own_record();
    EXPECT_EQ(field(r, 1, 10), text::fit(c.callsign, 10)) << c.name;
    // Columns 11-17 hold the time the record had before; the sentence's time goes only into the
    // stamp in 18-24.
    EXPECT_EQ(field(r, 11, 7), "231000 ") << c.name;
    EXPECT_EQ(field(r, 18, 7), c.stamp) << c.name;
    EXPECT_EQ(field(r, 25, 19), c.place) << c.name;
    EXPECT_EQ(field(r, 44, 1), "/") << c.name << ": the own symbol stays";
    EXPECT_EQ(field(r, 45, 7), c.course_speed) << c.name;
    EXPECT_EQ(text::trim_right(text::mid(r, 52)), c.tail) << c.name;
  }
}

TEST_F(GpsTest, SentencesWithoutAUsablePositionChangeNothing) {
  // Missing in turn are the latitude, the letter after the longitude, the RMC status, the GLL
  // longitude and all the fields. Then come a sentence type that holds no position and one with
  // unreadable bytes and empty fields.
  const std::vector<std::string> sentences = {
      "$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M",
      "$GPGGA,123519,4807.038,N,01131.000",
      "$GPRMC,225446,,4916.45,N,12311.12,W,000.5,054.7",
      "$GPGLL,4916.45,N,,W,225444,A",
      "$GPGLL",
      "$GPXTE,A,A,0.67,L,N*6F",
      "$GPGGA,\xff\xfe\x80,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
  };
  const std::string before = own_record();
  for (const std::string& s : sentences) {
    gps_line_from_tnc_port(station, checked(s));
    settle();
    EXPECT_EQ(own_record(), before) << s;
    // A fix left waiting would still reach the record at a later store, so an unchanged record
    // alone does not prove that the sentence was dropped.
    EXPECT_EQ(station.run.pending_store_time, 0) << s;
  }
  // The missing latitude is sent once more on its own, because its message on row 1 is what is
  // looked at here and other sentences came after it in the loop.
  gps_line_from_tnc_port(station, checked("$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M"));
  EXPECT_EQ(text_at(1, 17, 15), " BAD NMEA L/L: ");
}

TEST_F(GpsTest, ASentenceWhoseChecksumDisagreesIsIgnored) {
  const std::string good = checked("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*00");
  // Compares the helper's result with a checksum known beforehand, so the tests do not rest on
  // checked() agreeing only with itself.
  EXPECT_EQ(good.substr(good.size() - 3), "*68") << "the textbook sentence";
  std::string garbled = good;
  garbled[20] = '7';  // one digit of the latitude changed on the way
  const std::string before = own_record();
  gps_line_from_tnc_port(station, garbled);
  EXPECT_EQ(own_record(), before);
  // The same sentence undamaged is taken right after, so the rejected one leaves nothing behind
  // that blocks the next.
  gps_line_from_tnc_port(station, good);
  EXPECT_EQ(text::field(own_record(), 26, 8), "4916.45N");
  // A sentence without a checksum is taken as it is.
  own("N0CALL");
  gps_line_from_tnc_port(station, "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E");
  EXPECT_EQ(text::field(own_record(), 26, 8), "4916.45N");
}

TEST_F(GpsTest, TheChecksumCountsEveryCharacterWhateverTheLength) {
  // Growing the last field from 0 to 15 extra characters gives sixteen lengths in a row, and with
  // them every remainder of a division by 16.
  for (int extra = 0; extra < 16; ++extra) {
    const std::string good = checked("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E" +
                                     std::string(static_cast<std::size_t>(extra), 'x') + "*00");
    // Any one character between the "$" and the "*" changed is noticed.
    for (std::size_t at = 1; at < good.find('*'); ++at) {
      std::string garbled = good;
      // Flipping the lowest bit of one character always changes the exclusive or by 1, so the
      // written checksum can no longer match, whichever position is hit.
      garbled[at] = static_cast<char>(garbled[at] ^ 0x01);
      // The record goes back to 0000.00N before each try; otherwise a fix stored earlier would
      // hide a damaged sentence that got through, or a good one that did not.
      own("N0CALL");
      gps_line_from_tnc_port(station, garbled);
      // ASSERT ends the test at the first miss instead of printing a failure for each position and
      // length.
      ASSERT_EQ(field(own_record(), 26, 8), "0000.00N") << extra << " characters more, changed at " << at;
    }
    own("N0CALL");
    gps_line_from_tnc_port(station, good);
    EXPECT_EQ(field(own_record(), 26, 8), "4916.45N") << extra << " characters more";
  }
}

TEST_F(GpsTest, LongSentencesAndRunawayPointersStayInsideTheText) {
  // None of the three sentences has a "*", so checked() returns them as they are and it is their
  // length, not a checksum, that the decoder has to cope with.
  const std::string before = own_record();
  // Commas beyond the scanned part of a sentence: the scanner gives up there.
  gps_line_from_tnc_port(station, checked("$GPGGA," + std::string(2000, 'x') + ",4807.038,N,01131.000,E,1"));
  gps_line_from_tnc_port(station, checked("$GPRMC" + std::string(2000, ',')));
  gps_line_from_tnc_port(station, checked("$GPVTG" + std::string(2000, '9')));
  settle();
  EXPECT_EQ(own_record(), before);
}

TEST_F(GpsTest, AVtgWithinThreeSecondsAddsCourseAndSpeed) {
  struct Case {
    const char* name;
    double delay_seconds;
    const char* vtg;
    const char* course_speed;  // of the stored record
    bool stored_by_vtg;
  };
  // The VTG's course of 054.7 and its speed in knots of 005.5 become "054/005" after 2 seconds.
  // After 4 seconds the VTG is ignored and the fix goes on waiting. A VTG without a course still
  // ends the wait, but "GGA/NUL" stays.
  const std::vector<Case> cases = {
      {"within 3 s", 2, "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "054/005", true},
      {"after 4 s", 4, "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "GGA/NUL", false},
      {"without a course", 1, "$GPVTG,,T,,M,000.0,N,000.0,K*4E", "GGA/NUL", true},
  };
  for (const Case& c : cases) {
    own("N0CALL");
    gps_line_from_tnc_port(station, checked("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"));
    ASSERT_NE(station.run.pending_store_time, 0) << c.name;
    fake.clock.advance(c.delay_seconds);
    // The last argument is the sender's callsign, the first 10 columns of the own record.
    vtg_sentence(station, checked(c.vtg), 0, text::fit(own_record(), 10));
    // Must be checked before settle(), which stores the fix in the other cases too and would wipe
    // out the difference.
    EXPECT_EQ(station.run.pending_store_time == 0, c.stored_by_vtg) << c.name;
    settle();
    EXPECT_EQ(field(own_record(), 45, 7), c.course_speed) << c.name;
    EXPECT_EQ(field(own_record(), 26, 8), "4807.03N") << c.name;
  }
}

TEST_F(GpsTest, TheNextGgaStoresTheFixStillWaiting) {
  gps_line_from_tnc_port(station, checked("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M"));
  // The first fix is only waiting here. The second GGA then stores it before taking its place, so
  // the record always trails by one fix until settle().
  EXPECT_EQ(field(own_record(), 26, 8), "0000.00N");
  gps_line_from_tnc_port(station, checked("$GPGGA,123520,4807.100,N,01131.000,E,1,08,0.9,545.4,M"));
  EXPECT_EQ(field(own_record(), 26, 8), "4807.03N");
  settle();
  EXPECT_EQ(field(own_record(), 26, 8), "4807.10N");
}

TEST_F(GpsTest, TheSymbolComesFromTheSsidOrTheStationsText) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* latest_text;  // columns 18-20 of the sender's LATEST entry, or nullptr
    const char* symbol;
    bool altitude;
  };
  // The SSID picks the symbol, and without a listed SSID it is "/". One character between braces
  // in the station's text goes before the SSID: "{B}" gives "B" although SSID 9 alone would give
  // ">". Altitude is kept for SSIDs 6 and 7 and for the balloon.
  const std::vector<Case> cases = {
      {"SSID 4", "W1ABC-4   ", nullptr, "b", false},
      {"SSID 6 keeps its altitude", "W1ABC-6   ", nullptr, "o", true},
      {"SSID 7 keeps its altitude", "W1ABC-7   ", nullptr, "'", true},
      {"SSID 9", "W1ABC-9   ", nullptr, ">", false},
      {"SSID 10", "W1ABC-10  ", nullptr, "S", false},
      {"SSID 11", "W1ABC-11  ", nullptr, "O", false},
      {"SSID 12", "W1ABC-12  ", nullptr, "/", false},
      {"no SSID", "W1ABC     ", nullptr, "/", false},
      {"the text names a balloon", "W1ABC-9   ", "{B}", "B", true},
      {"a text without both braces", "W1ABC-9   ", "{B ", ">", false},
  };
  for (const Case& c : cases) {
    // An index of 0 means the sender has no LATEST entry; the entry used by the last two cases
    // sits at index 1.
    station.lists.latest_index = 0;
    if (c.latest_text != nullptr) {
      station.lists.latest_count = 1;
      // The prefix takes 10 columns and the time with its blank another 7, which puts the braces
      // in columns 18-20.
      station.lists.latest[1] = text::fit(std::string(c.prefix) + "231000 " + c.latest_text, 120);
      station.lists.latest_index = 1;
    }
    station.sensors.gps.fix_seen = false;
    nmea_sentence(station, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M", 0, c.prefix);
    // The GGA is still waiting for a VTG, so its finished record is read from the deferred slot
    // and not from the position list.
    const std::string& r = station.reception.deferred_position_record;
    EXPECT_EQ(field(r, 1, 10), c.prefix) << c.name;
    EXPECT_EQ(field(r, 44, 1), c.symbol) << c.name;
    EXPECT_EQ(text::trim_right(text::mid(r, 52)), c.altitude ? "'545.4 Altitude/GGA FIX" : "/GGA FIX") << c.name;
    // Index 0 of the position list is the own station, so another sender's fix has to aim at a
    // higher one.
    EXPECT_GT(station.reception.deferred_index, 0) << c.name;
    // Empties the slot; the next case's GGA would otherwise first store this fix.
    settle();
  }
}

TEST_F(GpsTest, NmeaInAPacketIsStoredUnderTheSender) {
  station.run.own_callsign = "N0CALL";
  // Heard twice: the first time the new station's label is "Add:".
  for (int k = 0; k < 2; ++k) {
    reception::handle_monitor_line(
        station, checked("W1ABC-9>GPSLJ,WIDE:$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,,*68"));
  }
  // Callsigns are looked up padded to 9 columns, as they stand at the start of a record.
  const int i = core::find_in_p_list(station.lists, "W1ABC-9  ");
  // ASSERT, because the index is used to reach into the list just below.
  ASSERT_GT(i, 0);
  const std::string& r = station.lists.p_list[static_cast<std::size_t>(i)];
  EXPECT_EQ(field(r, 25, 19), "/4916.45N/12311.12W");
  // The symbol ">" comes from SSID 9 of the sender, not from the sentence.
  EXPECT_EQ(field(r, 44, 8), ">054/000");
  EXPECT_EQ(station.lists.packet_label, "RMC:");

  for (int k = 0; k < 2; ++k) reception::handle_monitor_line(station, "W2XYZ>GPS:$LCGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_EQ(station.lists.packet_label, "LOR:");
  settle();
  const int j = core::find_in_p_list(station.lists, "W2XYZ    ");
  ASSERT_GT(j, 0);
  EXPECT_EQ(text::trim_right(text::mid(station.lists.p_list[static_cast<std::size_t>(j)], 52)), "/Last LORAN fix");
}

TEST_F(GpsTest, BareGgaBodiesGetTheirHeader) {
  struct Case {
    const char* name;
    const char* information;
    bool repaired;
  };
  // The repair needs a comma straight after hhmmss or hhmmss.ss, N or S after the latitude and E
  // or W after the longitude. One wrong letter, a number of another length or an early end leaves
  // the packet untouched.
  const std::vector<Case> cases = {
      {"hhmmss, north and east", "123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M", true},
      {"hhmmss.ss, south and west", "123519.00,4807.038,S,01131.000,W,1,08,0.9,545.4,M", true},
      {"another letter after the latitude", "123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M", false},
      {"another letter after the longitude", "123519,4807.038,N,01131.000,Q,1,08,0.9,545.4,M", false},
      {"no comma after the time", "1235190000,4807.038,N,01131.000,E,1", false},
      {"a latitude too long", "123519,4807.03812345,N,01131.000,E,1", false},
      {"cut short", "123519,4807.0", false},
      {"a plain text", "Hello there, how are you", false},
  };
  for (const Case& c : cases) {
    reception::CurrentPacket& p = station.reception.packet;
    // Starts from an empty packet, so no field repaired in the case before is carried over.
    p = reception::CurrentPacket{};
    p.line = std::string("W1ABC>GPS:") + c.information;
    // "W1ABC>GPS:" is 10 characters long, so the separator is the column of the colon, counted
    // from 1.
    p.separator = 10;
    p.line_length = static_cast<int>(p.line.size());
    p.information = c.information;
    p.data_type = text::left(c.information, 1);
    bare_gga_repair(station);
    // Line, length, information and data type describe the same packet and have to change
    // together: the line grows by the 7 characters of "$GPGGA," and the type goes from the first
    // digit of the time to "$".
    if (c.repaired) {
      EXPECT_EQ(p.line, std::string("W1ABC>GPS:$GPGGA,") + c.information) << c.name;
      EXPECT_EQ(p.data_type, "$") << c.name;
      EXPECT_EQ(p.line_length, static_cast<int>(p.line.size())) << c.name;
      EXPECT_EQ(p.information, std::string("$GPGGA,") + c.information) << c.name;
    } else {
      EXPECT_EQ(p.line, std::string("W1ABC>GPS:") + c.information) << c.name;
      EXPECT_NE(p.data_type, "$") << c.name;
    }
  }
}

TEST_F(GpsTest, TimeSyncSetsTheStationClockAndSaysSo) {
  station.settings.gps_time_wait = true;
  // The sentence says 15:25:19 while the station stands at 10 o'clock. Only minutes and seconds
  // are taken over, giving 10:25:19, so the difference between UTC and local time does not matter.
  gps_line_from_tnc_port(station, checked("$GPRMC,152519,A,4916.45,N,12311.12,W,000.5,054.7,191194,,*68"));
  EXPECT_FALSE(station.settings.gps_time_wait);
  const platform::LocalTime t = fake.clock.now();
  EXPECT_EQ(t.hour, 10) << "the hour stays";
  EXPECT_EQ(t.minute, 25);
  EXPECT_EQ(static_cast<int>(t.second), 19);
  EXPECT_EQ(text_at(1, 17, 30), " * PC now locked to GPS time *");
  EXPECT_NE(row(25).find("computer's own clock is not changed"), std::string::npos);
  EXPECT_EQ(fake.speaker.bells, 1);

  // Only a time that is one changes the clock.
  station.settings.gps_time_wait = true;
  gps_line_from_tnc_port(station, checked("$GPRMC,15xx19,A,4916.45,N,12311.12,W,000.5,054.7,191194,,*68"));
  // The wait goes on after a time with letters in it, so a later sentence can still set the clock.
  EXPECT_TRUE(station.settings.gps_time_wait);
}

// The stamp joins the UTC time from the sentence to a day worked out from the local date and the
// offset. At 21:30 on the 31st and UTC-5 it is 02:30 UTC on the next day, so the day becomes 01;
// at noon it is 17:00 UTC and still the 31st.
TEST(GpsUtcDate, TheUtcDateRunsAheadInTheEvening) {
  struct Case {
    const char* name;
    platform::LocalTime local;
    double offset;
    const char* utc;
    const char* stamp;
  };
  const std::vector<Case> cases = {
      {"day 31 at UTC-5 after 7 pm", {2026, 12, 31, 21, 30, 0}, -5, "023000", "z010230"},
      {"day 30 at UTC-5", {2026, 11, 30, 21, 30, 0}, -5, "023000", "z310230"},
      {"before 7 pm the day is the same", {2026, 12, 31, 12, 0, 0}, -5, "170000", "z311700"},
      {"UTC itself", {2026, 12, 31, 2, 30, 0}, 0, "023000", "z310230"},
  };
  for (const Case& c : cases) {
    // Each case starts on its own date and so needs its own platform and station. The platform is
    // declared first, so it is destroyed after the station built on it.
    testing::FakePlatform fake(c.local);
    core::Station station(fake.platform);
    station.settings.utc_offset_hours = c.offset;
    tnc::update_time_fields(station);
    station.lists.p_list[0] = text::fit("N0CALL    231000 @231000/0000.00N/00000.00W/x", 80);
    gps_line_from_tnc_port(station, checked(std::string("$GPRMC,") + c.utc + ",A,4916.45,N,12311.12,W,000.5,054.7,,,*68"));
    EXPECT_EQ(text::field(station.lists.p_list[0], 18, 7), c.stamp) << c.name;
  }
}

TEST_F(GpsTest, TheSensorPortIsReadUntilAnRmc) {
  open_sensor_port();
  station.ui.set_position_mode = true;
  sensor().deliver(checked("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
                           "$GPRMC,123520,A,4807.040,N,01131.000,E,010.0,090.0,231226,,*68\r\n"
                           "$GPRMC,123521,A,4900.000,N,01131.000,E,010.0,090.0,231226,,*68\r\n"));
  gps_read_port(station);
  EXPECT_EQ(text_at(1, 60, 21), " Getting NMEA fix... ");
  // The position is the first RMC's 4807.040, neither the GGA's 4807.038 before it nor the
  // 4900.000 of the RMC after it.
  EXPECT_EQ(field(own_record(), 25, 19), "/4807.04N/01131.00E") << "the read ends at the first RMC";
  EXPECT_EQ(field(own_record(), 45, 7), "090/010");
  // The third sentence is 64 characters long with its line end, so more than 40 waiting means most
  // of it was left for another read.
  EXPECT_GT(sensor().waiting(), 40);
  EXPECT_NE(station.run.gps_rest_time, 0);
  EXPECT_FALSE(station.ui.set_position_mode);
}

TEST_F(GpsTest, AStaleBacklogIsThinnedAndHalfSentencesWait) {
  open_sensor_port();
  // 600 characters of old sentences, then one that stops half-way.
  std::string old;
  while (old.size() < 600) old += "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n";
  // The unfinished sentence stands at the end of the backlog. Thinning must take away older text
  // and leave this part, or its second half would be useless.
  sensor().deliver(old + "\n$GPRMC,123520,A,4807.0");
  gps_read_port(station);
  EXPECT_LE(sensor().waiting(), 500);
  // The first part was 22 characters long, so the rest starts at column 23. The checksum covers
  // the whole sentence and only agrees if both halves are joined without loss.
  sensor().deliver(text::mid(checked("$GPRMC,123520,A,4807.040,N,01131.000,E,010.0,090.0,231226,,*68\r\n"), 23) +
                   std::string(60, ' '));
  gps_read_port(station);
  EXPECT_EQ(field(own_record(), 25, 19), "/4807.04N/01131.00E");
}

TEST_F(GpsTest, InSinglePortModeAnRmcGivesThePortBackToTheTnc) {
  station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  station.settings.tnc_port_in_use = true;
  station.settings.single_port = true;
  // The low two modem control bits tell who has the port: both off while the GPS is on it, both on
  // once it is back with the TNC. The tests mask with 3 so that other bits do not count.
  station.link.tnc->set_modem_control(0);
  // Starting the switch time at the current moment puts the GGA inside the 2 seconds in which it
  // cannot end the GPS's turn; an RMC ends it at once.
  station.run.gps_side_switch_time = station.now();
  gps_line_from_tnc_port(station, checked("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M"));
  EXPECT_EQ(station.link.tnc->modem_control() & 3, 0) << "a GGA alone within 2 s keeps the GPS on the port";
  gps_line_from_tnc_port(station, checked("$GPRMC,123520,A,4807.040,N,01131.000,E,010.0,090.0,231226,,*68"));
  EXPECT_EQ(station.link.tnc->modem_control() & 3, 3);
}

TEST_F(GpsTest, InSpmModeThePacketsWaitingBehindASentenceAreKept) {
  station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  station.settings.tnc_port_in_use = true;
  station.settings.single_port = true;
  // Nothing falls due in the tick that follows the sentence, so nothing else talks to the TNC.
  station.run.position_due = station.run.beacon_due = station.now() + 1000;
  fake.serial.port("COM1:").deliver("W1ABC>LOXE:!3930.00N/07630.00W-next packet\r\n");
  gps_line_from_tnc_port(station, checked("$GPRMC,123520,A,4807.040,N,01131.000,E,010.0,090.0,231226,,*68"));
  // The packet is 42 characters plus its line end, so 44 waiting means that not one was read or
  // cleared.
  EXPECT_EQ(station.link.tnc->waiting(), 44);
  // In HSP mode the port comes back from the GPS, and what waits is the GPS's leftover.
  station.settings.hsp = true;
  gps_line_from_tnc_port(station, checked("$GPRMC,123521,A,4807.040,N,01131.000,E,010.0,090.0,231226,,*68"));
  EXPECT_EQ(station.link.tnc->waiting(), 0);
}

TEST_F(GpsTest, InfoGgaShowsTheSentenceOnRow24) {
  station.settings.info_gga = true;
  gps_line_from_tnc_port(station, checked("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M"));
  // The row shows the sentence from its time on; the "$GPGGA," header is left out.
  EXPECT_EQ(text::trim_right(row(24)), " GGA DATA:  123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M");
}

TEST_F(GpsTest, SatnavLinesMakeTheOwnRecord) {
  // Keyword in columns 5-7, the longitude's hundreds in 11, degrees in 12-13, minutes in 15-19.
  satnav_line(station, "\n\nSN  LAT    39 30.12 N");
  satnav_line(station, "SN  LON   076 30.45 W");
  EXPECT_EQ(field(own_record(), 26, 8), "0000.00N") << "position lines alone store nothing";
  // Speed in columns 8-12, "HDG" in 16-18 and the heading in 20-22.
  satnav_line(station, "\nSNSPEED 12.5   HDG 270");
  // The two position lines were held until this speed line completed them. Degrees and minutes are
  // joined without the blank: "39 30.12" becomes 3930.12.
  EXPECT_EQ(field(own_record(), 25, 19), "/3930.12N/07630.45W");
  // The speed has three columns, so 12.5 shows as " 12", while 5.5 fits whole. Without the "HDG"
  // keyword the heading is written as 000, as the next line shows.
  EXPECT_EQ(text::trim_right(text::mid(own_record(), 44)), "/270/ 12/SATNAV Fix");
  EXPECT_EQ(text::left(row(25), 14), "SATNAV POSIT: ");
  satnav_line(station, "SNSPEED  5.5  ---");
  EXPECT_EQ(text::trim_right(text::mid(own_record(), 44)), "/000/5.5/SATNAV Fix");
}

}  // namespace
}  // namespace loxe::sensors

namespace loxe::sensors {
namespace {

TEST_F(GpsTest, ARecordedDriveOnTheSensorPortMovesTheOwnStation) {
  // Forty fixes heading north-east, each 0.05' further north and 0.05' further east than the last.
  std::string drive;
  // The loop counter also serves as the seconds, and 40 fixes stay within one minute, so any of
  // them gives the stamp "z231500".
  for (int s = 0; s < 40; ++s) {
    const int north = 2400 + 5 * s;  // hundredths of a minute of latitude past 39 degrees
    const int west = 3600 - 5 * s;   // and of longitude past 76 degrees west
    const std::string time = "1500" + text::two_digits(s) + ".00";
    // For s = 10, north is 2450 and the latitude reads 3924.5000. The minutes run from 24.00 to
    // 25.95 north and from 36.00 down to 34.05 west, so the degrees never change.
    const std::string latitude = "39" + text::two_digits(north / 100) + "." + text::two_digits(north % 100) + "00";
    const std::string longitude = "076" + text::two_digits(west / 100) + "." + text::two_digits(west % 100) + "00";
    drive += "$GPGGA," + time + "," + latitude + ",N," + longitude + ",W,1,08,0.9,120.0,M,-33.9,M,,*00\r\n";
    drive += "$GPRMC," + time + ",A," + latitude + ",N," + longitude + ",W,060.0,045.0,231226,11.2,W*00\r\n";
  }
  // The replay port hands the drive over as the fake clock moves, which is why the clock is
  // advanced before each read.
  station.link.sensor = std::make_unique<platform::ReplayPort>(checked(drive), 4800, false, fake.clock, 1024);
  const auto latitude = [&] { return field(own_record(), 26, 7); };
  const auto longitude = [&] { return field(own_record(), 35, 8); };

  fake.clock.advance(5);
  gps_read_port(station);
  const std::string first = own_record();
  EXPECT_EQ(field(first, 18, 7), "z231500") << first;
  // Only "39" and the tens of the minutes are compared, which fits any fix of the drive, so the
  // test does not depend on which one the read stops at.
  EXPECT_EQ(field(first, 25, 4), "/392") << first;
  EXPECT_EQ(field(first, 33, 5), "N/076") << first;
  EXPECT_EQ(text::trim_right(text::mid(first, 43)), "W/045/060/RMC Fix") << first;
  const std::string first_latitude = latitude();
  const std::string first_longitude = longitude();

  // Later sentences of the drive have come in by the next read.
  fake.clock.advance(5);
  gps_read_port(station);
  // Comparing as text works because both sides have the same width and leading zeros. Going east
  // makes a west longitude smaller, hence the opposite sign for the longitude.
  EXPECT_GT(latitude(), first_latitude) << own_record();
  EXPECT_LT(longitude(), first_longitude) << own_record();
  EXPECT_EQ(text::trim_right(text::mid(own_record(), 43)), "W/045/060/RMC Fix") << own_record();
}

}  // namespace
}  // namespace loxe::sensors
