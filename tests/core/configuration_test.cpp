// The configuration file: what a save writes byte for byte, what a read takes back, what a missing,
// short or damaged file leaves, the extension dialogue, and saves that fail part-way.
#include "core/configuration.hpp"
#include "ui/save_configuration.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "map/position_text.hpp"
#include "files/error_trap.hpp"
#include "support/failing_files.hpp"
#include "support/station_fixture.hpp"
#include "tnc/periodic.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;
namespace layout = core::position_record;

// Ends each line with CR LF, the last one included, because the saved file is compared byte for
// byte and a missing final line end would count as a difference.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Twelve significant digits keep values such as 38.12346 apart from their neighbours while hiding
// the noise of binary fractions: 0.1 + 0.2 and 0.3 both give 0.3.
std::string number_text(double value) {
  std::ostringstream out;
  out.precision(12);
  out << value;
  return out.str();
}

// Every value the configuration file carries, named, so two stations compare item by item.
std::vector<std::string> configured_items(const std::string& own_record, const std::string& attachment_mode,
                                          const core::Settings& s, const map::MapView& v) {
  // Pairs of name and value make a failed comparison of two lists show which setting differs. The
  // own record and the attachment mode come as separate arguments because they live outside
  // Settings and MapView, which lets a test build the expected list without a second station.
  std::vector<std::string> items = {
      "own record=" + own_record,
      "tnc_port=" + s.tnc_port,
      "attachment_mode=" + attachment_mode,
      "aea=" + std::to_string(s.aea),
      "tnc_port_in_use=" + std::to_string(s.tnc_port_in_use),
      "tnc_baud=" + s.tnc_baud,
      "satnav=" + std::to_string(s.satnav),
      "centre_latitude=" + number_text(v.centre_latitude),
      "centre_longitude=" + number_text(v.centre_longitude),
      "range=" + number_text(v.range),
      "max_object_interval=" + number_text(s.max_object_interval),
      "unproto_path=" + s.unproto_path,
      "reserved_text=" + s.reserved_text,
      "hf=" + std::to_string(s.hf),
      "gps=" + std::to_string(s.gps),
      "sensor_port=" + s.sensor_port,
      "nmea_on_tnc_port=" + std::to_string(s.nmea_on_tnc_port),
      "hsp=" + std::to_string(s.hsp),
      "single_port=" + std::to_string(s.single_port),
      "sensor_baud=" + s.sensor_baud,
      "weather=" + std::to_string(s.weather),
      "df=" + std::to_string(s.df),
      "rain_resolution=" + std::to_string(s.rain_resolution),
      "sensor_refresh_seconds=" + number_text(s.sensor_refresh_seconds),
      "gps_transmit_seconds=" + number_text(s.gps_transmit_seconds),
      "utc_offset_hours=" + number_text(s.utc_offset_hours),
      "quiet=" + std::to_string(s.quiet),
  };
  // Lists the whole array of views, although the file carries just slots 3, 5, 7 and 9. Two
  // stations therefore compare equal only if the other slots match too, so a round trip case must
  // not set them.
  for (std::size_t i = 0; i < v.saved_views.size(); ++i) {
    const core::MapPoint& p = v.saved_views[i];
    items.push_back("saved view " + std::to_string(i) + "=" + number_text(p.latitude) + "," +
                    number_text(p.longitude) + "," + number_text(p.range));
  }
  return items;
}

std::vector<std::string> configured_items(const core::Station& s) {
  return configured_items(s.lists.p_list[0], s.run.attachment_mode, s.settings, s.view);
}

// Builds a full-width record from blanks, so that fields not set here stay blank and the columns
// agree with core::position_record.
std::string own_record(std::string_view callsign, std::string_view latitude, std::string_view longitude,
                       std::string_view comment) {
  std::string record = text::blank_record(layout::kWidth);
  core::set_field(record, layout::kCallsign, callsign);
  // Day 23, 10:00, the time at which the fixture's clock starts. A read replaces this field with
  // the station's ddhhmm, so tests that compare records need both times to agree.
  core::set_field(record, layout::kReceiveTime, "231000");
  core::set_field(record, layout::kReportKind, "!");
  core::set_field(record, layout::kTimeStamp, "******");
  core::set_field(record, layout::kStampSeparator, "/");
  core::set_field(record, layout::kLatitude, latitude);
  core::set_field(record, layout::kSymbolTable, "/");
  core::set_field(record, layout::kLongitude, longitude);
  core::set_field(record, layout::kSymbol, "-");
  core::set_field(record, layout::kWholeComment, comment);
  return record;
}

// A complete file for a station other than the bundled demo: 31 lines.
std::vector<std::string> sample_lines() {
  return {"W3ABC-9   000000 !******/3856.50N/07702.25W>mobile", "COM2:", "TNC", "-1 ", "-1 ", "1200", " 0 ",
          " 38.9 ", " 77.05 ", " 16 ", " 900 , Maximum time period between packets", "WIDE1-1,WIDE2-1",
          "reserved as written", "-1 ", "-1 ", "COM1:", " 0 ", " 0 ", "4800", " 0 ", " 0 ", " 0 ", " 15 ", " 300 ",
          "-1 ", "-4 ", "-1 ", "38.9,77.05,4", "0,0,0", "39.5,76.5,64", "40,75,128"};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class ConfigurationTest : public testing::StationTest {
 protected:
  // The answer and its Enter key are queued before the call, because the dialogue takes its input
  // from the fake keyboard while save_configuration runs. An empty answer chooses the extension
  // LOX.
  void save_answering(const std::string& answer) {
    fake.keyboard.push_text(answer);
    fake.keyboard.push_key("\r");
    ui::save_configuration(station);
  }

  // CFIG501.LOX read by a fresh station and saved as CFIG501.ONE, that read and saved as CFIG501.TWO:
  // the two saves, which must agree.
  std::pair<std::string, std::string> save_read_save() {
    std::string saves[2];
    for (int pass = 0; pass < 2; ++pass) {
      // A new station for each pass makes the file the only way for a value to get from one pass
      // to the next.
      core::Station again(fake.platform);
      // The trap now belongs to a station that ends with this pass, so a test that calls this
      // helper must install it again for the fixture's own station.
      files::install_error_trap(again);
      // Reading stamps the own record with this time. It has to be the same in both passes, or the
      // two saves would differ in the receive time.
      again.time.ddhhmm = "000000";
      // The station names its files with a leading backslash, while the fake directory is asked
      // for the same files without it.
      again.run.configuration_file = pass == 0 ? "\\CFIG501.LOX" : "\\CFIG501.ONE";
      core::read_configuration(again);
      core::write_configuration(again, pass == 0 ? "\\CFIG501.ONE" : "\\CFIG501.TWO");
      saves[pass] = fake.dir.read(pass == 0 ? "CFIG501.ONE" : "CFIG501.TWO");
    }
    return {saves[0], saves[1]};
  }

  // Returns whatever is in the station directory, so comparing it with a single name also catches
  // a leftover temporary file. The iterator gives no fixed order, so a test expecting several
  // names would have to sort them first.
  std::vector<std::string> directory_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fake.dir.path())) names.push_back(entry.path().filename().string());
    return names;
  }
};

// ---------------------------------------------------------------------------------------------
// Saving and reading back.

struct RoundTripCase {
  const char* name;
  std::function<void(core::Station&)> set;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigurationRoundTrip : public ConfigurationTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ConfigurationRoundTrip, ReadingBackASavedFileGivesEveryItemAgain) {
  // Gives the cases that set no record of their own a valid one. It comes before the case's
  // function so that a case can replace it.
  station.lists.p_list[0] = own_record("N0LXE", "3930.00N", "07630.00W", "");
  GetParam().set(station);
  station.time.ddhhmm = "231000";  // the time the fresh station will read it at
  save_answering("");
  ASSERT_EQ(station.errors.error_number, 0);

  // Shares the platform, and so the fake directory, with the saving station but none of its
  // settings. An item left out of the file would show here as a start-up value.
  core::Station fresh{fake.platform};
  fresh.time.ddhhmm = "231000";
  core::read_configuration(fresh);

  EXPECT_EQ(fresh.errors.error_number, 0);
  EXPECT_EQ(configured_items(fresh), configured_items(station));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConfigurationRoundTrip,
    ::testing::Values(
        RoundTripCase{"fixed_station_with_saved_views",
                      [](core::Station& s) {
                        s.lists.p_list[0] = own_record("N0LXE", "3930.00N", "07630.00W", "home");
                        s.settings.tnc_port_in_use = true;
                        // The colon and the blanks must come back unchanged, as this item is kept
                        // as text and not interpreted.
                        s.settings.reserved_text = "kept exactly: as it was read";
                        s.view.saved_views[3] = {39.5, 76.5, 64};
                        // North and west are positive in this program, so this view lies south and
                        // east. The views also try fractions below one and the smallest and
                        // largest ranges, 0.125 and 8192.
                        s.view.saved_views[5] = {-33.875, -151.25, 0.5};
                        s.view.saved_views[7] = {51.47789, 0.001, 8192};
                        s.view.saved_views[9] = {1.25, -179.5, 0.125};
                      }},
        RoundTripCase{"mobile_with_gps_on_a_shared_port",
                      [](core::Station& s) {
                        s.lists.p_list[0] = own_record("W3ABC-15", "3856.50N", "07702.25W", "mobile");
                        s.settings.gps = true;
                        s.settings.hsp = true;
                        s.settings.single_port = true;
                        s.settings.nmea_on_tnc_port = true;
                        s.settings.sensor_port = "COM2:";
                        s.settings.sensor_baud = "4800";
                        s.settings.sensor_refresh_seconds = 15;
                        s.settings.gps_transmit_seconds = 300;
                        // The comma is part of the path. A read that split this line at commas
                        // would keep WIDE1-1 alone.
                        s.settings.unproto_path = "WIDE1-1,WIDE2-1";
                        s.settings.quiet = true;
                        s.settings.utc_offset_hours = 0;
                        // Seven significant digits, which a number format with fewer would round
                        // away on saving.
                        s.view.centre_latitude = 38.12346;
                        s.view.centre_longitude = 77.00001;
                        s.view.range = 0.125;
                      }},
        RoundTripCase{"hf_weather_station",
                      [](core::Station& s) {
                        s.lists.p_list[0] = own_record("VK2XYZ", "3356.40S", "15112.60E", "WX");
                        s.run.attachment_mode = "NONE";
                        s.settings.tnc_port = "COM2:";
                        s.settings.tnc_baud = "1200";
                        s.settings.aea = true;
                        s.settings.hf = true;
                        s.settings.unproto_path = "NONE";
                        s.settings.weather = true;
                        s.settings.rain_resolution = 100;
                        s.settings.sensor_refresh_seconds = 20;
                        s.settings.max_object_interval = 1800;
                        // A half-hour offset shows that the item is not stored as a whole number.
                        s.settings.utc_offset_hours = 10.5;
                        s.view.centre_latitude = -33.94;
                        s.view.centre_longitude = -151.21;
                        s.view.range = 8192;
                      }},
        RoundTripCase{"doppler_df_unit_and_satnav",
                      [](core::Station& s) {
                        // The df setting is more than a flag: 99 has to come back as 99, while the
                        // last case does the same for -1.
                        s.settings.df = 99;
                        s.settings.satnav = true;
                        s.settings.sensor_baud = "300";
                        s.settings.sensor_refresh_seconds = 10;
                        s.settings.rain_resolution = 10;
                      }},
        RoundTripCase{"other_df_unit", [](core::Station& s) { s.settings.df = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, SaveWritesTheFileByteForByte) {
  station.lists.p_list[0] = own_record("N0LXE", "3930.00N", "07630.00W", "LOXE demo station");
  station.settings.tnc_port_in_use = true;
  station.settings.df = 99;
  station.settings.utc_offset_hours = -10.5;
  station.settings.reserved_text = "as read";
  station.view.centre_latitude = 39.5;
  // Picked for the number format: fractions lose the zero before the point, so -0.5 is written as
  // -.5 and 0.25 as .25 with a blank in the place of the sign.
  station.view.centre_longitude = -0.5;
  station.view.range = 0.25;
  station.view.saved_views[3] = {39.5, 76.5, 64};
  station.view.saved_views[5] = {-33.875, -151.25, 0.5};
  station.view.saved_views[1] = {12, 34, 56};  // not one the file keeps

  save_answering("");

  // The blanks that fill the own record to 80 columns are not written, so the first line ends with
  // its comment. Numbers on their own line keep a sign column and a trailing blank, while the
  // saved views are written bare between commas. Views never set appear as 0,0,0.
  EXPECT_EQ(fake.dir.read("CFIG501.LOX"),
            crlf({"N0LXE     231000 !******/3930.00N/07630.00W-LOXE demo station",
                  "COM1:", "TNC", " 0 ", "-1 ", "9600", " 0 ", " 39.5 ", "-.5 ", " .25 ",
                  " 750 , Maximum time period between packets", "RELAY", "as read", " 0 ", " 0 ", "NONE", " 0 ",
                  " 0 ", "4800", " 0 ", " 99 ", " 0 ", " 30 ", " 600 ", "-1 ", "-10.5 ", " 0 ",
                  "39.5,76.5,64", "-33.875,-151.25,.5", "0,0,0", "0,0,0"}));
}

TEST_F(ConfigurationTest, BundledDemoFileReadsAndSavesUnchanged) {
  // Binary mode keeps the CR LF pairs as they are on any platform, which the comparison at the end
  // depends on.
  std::ifstream in(fs::path(LOXE_SOURCE_DIR) / "data" / "station" / "CFIG501.LOX", std::ios::binary);
  ASSERT_TRUE(in) << "the bundled station has no configuration";
  std::stringstream demo;
  demo << in.rdbuf();
  fake.dir.write("CFIG501.LOX", demo.str());
  station.time.ddhhmm = "000000";  // the demo's own record carries an all-zero receive time

  core::read_configuration(station);
  ASSERT_EQ(station.errors.error_number, 0);
  EXPECT_EQ(station.run.own_callsign, "N0LXE");
  EXPECT_TRUE(station.settings.tnc_port_in_use);
  EXPECT_EQ(station.view.range, 64);
  EXPECT_EQ(station.settings.unproto_path, "RELAY");

  save_answering("");
  // Reading and saving must together change nothing, down to number formats and line ends. This
  // ties the bundled file to the writer: a change in what a save writes needs the same change in
  // that file.
  EXPECT_EQ(fake.dir.read("CFIG501.LOX"), demo.str());
}

// Whatever a file holds, the configuration saved from it reads back as itself: a second save writes
// the same file as the first.
TEST_F(ConfigurationTest, ASavedFileReadsBackAsItWasSaved) {
  struct Case {
    const char* what;
    // Counts from 0, as it indexes the vector directly. The numbers given to with_lines_replaced
    // count from 1.
    std::size_t line;  // of sample_lines()
    std::string text;
  };
  // The NULs are built with a length because a plain literal would end at the first one. The baud
  // text is split in two literals because the zeros after \x01 would otherwise be read as more
  // digits of the escape.
  const std::vector<Case> cases = {
      {"NUL characters before a port", 1, std::string(21, '\0') + "COM2:"},
      {"a tab before a path", 11, "\tWIDE1-1"},
      {"control characters inside a baud text", 5, "12\x01" "00"},
      {"an item of nothing but NULs", 15, std::string(5, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = sample_lines();
    lines[c.line] = c.text;
    fake.dir.write("CFIG501.LOX", joined(lines));
    const auto [first, second] = save_read_save();
    // Compares the two saves and not the input, because a damaged item may be altered by the first
    // read. What matters is that the altered form is stable from then on.
    EXPECT_EQ(first, second);
  }
  // Gives the trap back to the fixture's station, since the stations it was installed for inside
  // save_read_save are gone.
  files::install_error_trap(station);
}

// An empty file leaves the own record blank; saved, it reads back blank, not as a record of nobody
// heard at the time of the read.
TEST_F(ConfigurationTest, AnEmptyFileSavesWhatReadsBackAlike) {
  fake.dir.write("CFIG501.LOX", "");
  const auto [first, second] = save_read_save();
  EXPECT_EQ(first, second);
  files::install_error_trap(station);
}

TEST_F(ConfigurationTest, ReadTakesEachItemInItsPlace) {
  fake.dir.write("CFIG501.LOX", joined(sample_lines()));
  core::read_configuration(station);

  ASSERT_EQ(station.errors.error_number, 0);
  const core::Settings& s = station.settings;
  // The callsign has no line of its own: it comes from the first columns of the own record,
  // without the blanks that fill the field.
  EXPECT_EQ(station.run.own_callsign, "W3ABC-9");
  EXPECT_EQ(s.tnc_port, "COM2:");
  EXPECT_TRUE(s.aea);
  EXPECT_EQ(s.tnc_baud, "1200");
  EXPECT_EQ(station.view.centre_latitude, 38.9);
  EXPECT_EQ(station.view.centre_longitude, 77.05);
  EXPECT_EQ(station.view.range, 16);
  // The line reads " 900 , Maximum time period between packets", and the number ends at the comma.
  EXPECT_EQ(s.max_object_interval, 900);
  EXPECT_EQ(s.unproto_path, "WIDE1-1,WIDE2-1");  // commas and all
  EXPECT_EQ(s.reserved_text, "reserved as written");
  EXPECT_TRUE(s.hf);
  EXPECT_TRUE(s.gps);
  EXPECT_EQ(s.sensor_port, "COM1:");
  EXPECT_EQ(s.sensor_refresh_seconds, 15);
  EXPECT_EQ(s.gps_transmit_seconds, 300);
  EXPECT_EQ(s.utc_offset_hours, -4);
  EXPECT_TRUE(s.quiet);
  // First and last of the four view lines, checked to show that they go to slots 3 and 9 and not
  // to 0 and 3.
  EXPECT_EQ(station.view.saved_views[3].range, 4);
  EXPECT_EQ(station.view.saved_views[9].latitude, 40);
  // The cursor starts at the map centre.
  EXPECT_EQ(station.view.cursor_latitude, 38.9);
  EXPECT_EQ(station.view.cursor_longitude, 77.05);
}

TEST_F(ConfigurationTest, OwnRecordTakesTheTimeOfTheRead) {
  fake.clock.advance(3 * 3600 + 25 * 60);  // 23rd, 13:25
  // Brings time.ddhhmm up to the advanced clock. The read takes the time from that field, so
  // without this call the record would still get the old one.
  tnc::update_time_fields(station);
  fake.dir.write("CFIG501.LOX", joined(sample_lines()));

  core::read_configuration(station);

  const std::string& record = station.lists.p_list[0];
  EXPECT_EQ(record.size(), 80u);
  EXPECT_EQ(core::field(record, layout::kReceiveTime), "231325");
  // The line's own 000000 has given way to 231325, and the rest of the record is as it was in the
  // file.
  EXPECT_EQ(text::trim_right(record), "W3ABC-9   231325 !******/3856.50N/07702.25W>mobile");
}

// ---------------------------------------------------------------------------------------------
// Files that are missing, short or damaged.

TEST_F(ConfigurationTest, MissingFileIsReportedAndChangesNothing) {
  station.run.configuration_file = "\\CFIG501.GPS";
  fake.dir.write("CFIG501.LOX", joined(sample_lines()));  // another extension's file is not read
  // Taken before the read and compared after it, so a read that resets settings before it finds
  // the file missing would fail.
  const auto before = configured_items(station);

  core::read_configuration(station);

  // Error 53 is BASIC's "File not found". The report starts at column 60 of the top row, and its
  // 21 characters just reach column 80.
  EXPECT_EQ(station.errors.error_number, 53);
  EXPECT_EQ(text_at(1, 60, 21), "\\CFIG501.GPS-NotFound");
  EXPECT_EQ(configured_items(station), before);
}

TEST_F(ConfigurationTest, FileOfFiveLinesSetsThoseItemsAndEndsWithError62) {
  const std::vector<std::string> all = sample_lines();
  fake.dir.write("CFIG501.LOX", joined({all.begin(), all.begin() + 5}));
  station.settings.tnc_baud = "300";  // start-up values that must survive
  station.view.range = 2;

  core::Settings expected = station.settings;
  expected.tnc_port = "COM2:";
  expected.aea = true;
  expected.tnc_port_in_use = true;
  // The first line is widened to 80 columns and its receive time replaced, the same two changes
  // the read makes to it.
  std::string expected_record = text::fit(all[0], 80);
  core::set_field(expected_record, layout::kReceiveTime, station.time.ddhhmm);

  core::read_configuration(station);

  // Error 62 is BASIC's "Input past end of file", raised when the sixth item is asked for. Items
  // already taken stay in force and are not rolled back.
  EXPECT_EQ(station.errors.error_number, 62);
  EXPECT_EQ(configured_items(station), configured_items(expected_record, "TNC", expected, station.view));
  EXPECT_EQ(station.view.range, 2);
  // Reading stopped at the first failure: one report, one pair of error tones.
  EXPECT_EQ(fake.speaker.tones.size(), 2u);
}

struct DamagedCase {
  const char* name;
  std::string content;
  int error_number;
  // Runs after the checks that DamagedFile makes for all cases, so it holds just what is
  // particular to one kind of damage.
  std::function<void(const core::Station&)> check;
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// Line numbers count from 1, like the lines of the file, and must lie in 1 to 31, as the vector is
// indexed unchecked. Replacing lines keeps their number the same, so the items behind a damaged
// one stay in place.
std::string with_lines_replaced(std::initializer_list<std::pair<int, std::string>> changes) {
  std::vector<std::string> lines = sample_lines();
  for (const auto& [number, text] : changes) lines[static_cast<std::size_t>(number - 1)] = text;
  return joined(lines);
}

std::string binary_junk() {
  // Three long lines of bytes a text file never holds (no line ends, commas or Ctrl-Z among them).
  std::string junk;
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The arithmetic
  // is unsigned and wraps at 32 bits by definition.
  std::uint32_t x = 12345;
  for (int line = 0; line < 3; ++line) {
    for (int i = 0; i < 400; ++i) {
      x = x * 1103515245u + 12345u;
      char c = static_cast<char>((x >> 16) & 0xFF);
      // These four would end a line, an item or the text early. With them turned into NULs the
      // junk stays exactly three lines, so the read fills three items and then fails with error
      // 62.
      if (c == '\r' || c == '\n' || c == ',' || c == 0x1A) c = 0;
      junk += c;
    }
    junk += "\r\n";
  }
  return junk;
}

class DamagedFile : public ConfigurationTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, LoadsWhatItCanAndStaysSane) {
  const DamagedCase& c = GetParam();
  fake.dir.write("CFIG501.LOX", c.content);

  core::read_configuration(station);

  EXPECT_EQ(station.errors.error_number, c.error_number);
  const std::string& record = station.lists.p_list[0];
  EXPECT_EQ(record.size(), 80u);
  for (const std::string& text : {record, station.settings.tnc_port, station.run.attachment_mode,
                                  station.settings.tnc_baud, station.settings.unproto_path,
                                  station.settings.sensor_port, station.settings.sensor_baud}) {
    for (const char ch : text) {
      // The cast is needed where char is signed: a byte such as 0xE9 would otherwise be negative
      // and fail, although just the codes below 32 are ruled out.
      EXPECT_GE(static_cast<unsigned char>(ch), 32) << "control character in \"" << text << "\"";
    }
  }
  // The range must lie within 0.125 to 8192 whatever the file says. A zero or negative value that
  // got through would leave the map without a usable scale.
  EXPECT_GE(station.view.range, 0.125);
  EXPECT_LE(station.view.range, 8192);
  c.check(station);
}

// The expected error depends on the number of lines and not on their content: 0 when the 31 lines
// are there, however odd, and 62 when the text runs out first. A df of .25 becomes -1, because
// rounding it to 0 would turn the unit off.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamagedCase{"words_where_numbers_belong",
                    with_lines_replaced({{4, "yes"}, {8, "north"}, {10, "far"}, {11, "lots, Maximum"}, {21, "?"},
                                         {26, "EST"}, {27, "x"}, {28, "a,b,c"}}),
                    0,
                    [](const core::Station& s) {
                      // A word where a number belongs reads as 0 without raising an error, and 0
                      // means off for a flag.
                      EXPECT_FALSE(s.settings.aea);
                      EXPECT_EQ(s.view.centre_latitude, 0);
                      // The word reads as 0, which is then raised to the smallest range allowed.
                      EXPECT_EQ(s.view.range, 0.125);
                      EXPECT_EQ(s.settings.max_object_interval, 0);
                      EXPECT_EQ(s.settings.df, 0);
                      EXPECT_EQ(s.settings.utc_offset_hours, 0);
                      EXPECT_FALSE(s.settings.quiet);
                      EXPECT_EQ(s.view.saved_views[3].latitude, 0);
                      // Items after the damaged ones are still in their places.
                      EXPECT_EQ(s.settings.unproto_path, "WIDE1-1,WIDE2-1");
                      EXPECT_EQ(s.view.saved_views[9].range, 128);
                    }},
        DamagedCase{"numbers_out_of_every_range",
                    with_lines_replaced({{8, "1E+30"}, {9, "-1E+30"}, {10, "-64"}, {11, "1E+30 , x"}, {21, "1E+30"},
                                         {22, "0.5"}, {23, "-5"}, {26, "-1E+30"}, {28, "95,200,99999"}}),
                    0,
                    [](const core::Station& s) {
                      // Values beyond a limit are brought to the nearest one and not thrown away:
                      // 1E+30 becomes 90 for a latitude, and -1E+30 becomes -180 for a longitude.
                      EXPECT_EQ(s.view.centre_latitude, 90);
                      EXPECT_EQ(s.view.centre_longitude, -180);
                      EXPECT_EQ(s.view.range, 0.125);
                      EXPECT_EQ(s.settings.max_object_interval, 86400);
                      // The largest signed 16-bit value. Turning 1E+30 into an integer without
                      // limiting it first would be undefined behaviour in C++.
                      EXPECT_EQ(s.settings.df, 32767);
                      EXPECT_EQ(s.settings.sensor_refresh_seconds, 0);
                      EXPECT_EQ(s.settings.utc_offset_hours, -24);
                      EXPECT_EQ(s.view.saved_views[3].latitude, 90);
                      EXPECT_EQ(s.view.saved_views[3].longitude, 180);
                      EXPECT_EQ(s.view.saved_views[3].range, 8192);
                    }},
        DamagedCase{"fractional_df_flag_still_means_a_unit", with_lines_replaced({{21, ".25"}}), 0,
                    [](const core::Station& s) { EXPECT_EQ(s.settings.df, -1); }},
        DamagedCase{"over_long_first_line_is_cut_to_the_record", std::string(300, 'X') + "\r\nCOM2:\r\n", 62,
                    [](const core::Station& s) {
                      // The check skips columns 11 to 16, which hold the time of the read in place
                      // of the X characters.
                      EXPECT_EQ(text::field(s.lists.p_list[0], 1, 10), std::string(10, 'X'));
                      EXPECT_EQ(text::field(s.lists.p_list[0], 17, 64), std::string(64, 'X'));
                      // The callsign is cut to nine characters although its field in the record is
                      // ten wide.
                      EXPECT_EQ(s.run.own_callsign, std::string(9, 'X'));
                      EXPECT_EQ(s.settings.tnc_port, "COM2:");
                    }},
        DamagedCase{"nul_and_control_bytes_become_blanks",
                    with_lines_replaced({{1, std::string("N0\0LXE\x1b", 7) + "   000000 !"}, {12, "RE\x03LAY"}}), 0,
                    [](const core::Station& s) {
                      // The literal is given its length, 7, so that it goes on past the NUL. The
                      // NUL becomes the blank inside the callsign, and the escape character at the
                      // end becomes a blank that is trimmed off.
                      EXPECT_EQ(s.run.own_callsign, "N0 LXE");
                      EXPECT_EQ(s.settings.unproto_path, "RE LAY");
                    }},
        DamagedCase{"binary_junk", binary_junk(), 62,
                    [](const core::Station& s) { EXPECT_EQ(s.view.range, map::MapView{}.range); }},
        DamagedCase{"text_ends_at_a_ctrl_z", joined({sample_lines()[0], "COM2:"}) + "\x1a" + joined(sample_lines()), 62,
                    [](const core::Station& s) {
                      EXPECT_EQ(s.settings.tnc_port, "COM2:");
                      // A complete second copy of the file follows the Ctrl-Z. Reading past the
                      // mark would set 1200 from that copy, so the start-up value shows that the
                      // text ended there.
                      EXPECT_EQ(s.settings.tnc_baud, core::Settings{}.tnc_baud);
                    }},
        DamagedCase{"empty_file", "", 62,
                    [](const core::Station& s) {
                      // With no first line to read, the record stays blank right through and is
                      // not stamped with the time.
                      EXPECT_EQ(s.lists.p_list[0], text::blank_record(80));
                      EXPECT_EQ(s.run.own_callsign, "");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The extension dialogue.

TEST_F(ConfigurationTest, DialogueExplainsTheSwitchAndAsksOnTheQuestionRow) {
  std::vector<std::string> shown;
  // The value -1 is no colour, so these checks fail if the picture is never taken, just as the
  // size check on shown does.
  int frame_left = -1, frame_right = -1, frame_bottom = -1;
  // The rows and pixels are copied inside the callback because they last just while the question
  // is open: the save then writes its own message on row 23 and the status line on row 24.
  fake.keyboard.set_shot_writer([&](const std::string&) {
    shown = {row(23), row(24), row(25)};
    // The top edge is shared with the question row's frame, drawn after it; the sides and the
    // bottom are the explanation's own.
    frame_left = fake.display.pixel(0, 23 * 14 + 7);
    frame_right = fake.display.pixel(639, 24 * 14 + 7);
    frame_bottom = fake.display.pixel(320, 25 * 14 - 1);
  });
  // Queued ahead of the answer, so the screen is captured while the dialogue still waits for
  // input.
  fake.keyboard.push_shot("asking");
  save_answering("");

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], text::fit(" Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (LOX)", 80));
  EXPECT_EQ(shown[1], text::fit(" You may specify a 3 char extension to your CFIG filename so that when you", 80));
  EXPECT_EQ(shown[2], text::fit(" invoke LOXE from DOS, you can use a /XXX switch to choose your CFIG file.", 80));
  EXPECT_EQ(frame_left, 14);
  EXPECT_EQ(frame_right, 14);
  EXPECT_EQ(frame_bottom, 14);
}

struct ExtensionCase {
  const char* name;
  const char* answer;
  // Extensions shorter than three letters are filled with blanks in the station's name for the
  // file, while the name on disk has none: "\CFIG501.HF " is stored as CFIG501.HF.
  const char* file_name;  // the configuration file name afterwards
  const char* on_disk;    // the file as the station directory holds it
  friend void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }
};

class ExtensionAnswer : public ConfigurationTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionAnswer, NamesTheFileTheSaveWrites) {
  const ExtensionCase& c = GetParam();
  station.lists.p_list[0] = own_record("N0LXE", "3930.00N", "07630.00W", "");

  save_answering(c.answer);

  EXPECT_EQ(station.run.configuration_file, c.file_name);
  EXPECT_EQ(row(23), text::fit(std::string(" Saving Config to ") + c.file_name + "...", 80));
  // Exactly one entry, so the save leaves no temporary file beside the configuration.
  EXPECT_EQ(directory_entries(), std::vector<std::string>{c.on_disk});
  EXPECT_EQ(fake.dir.read(c.on_disk).substr(0, 5), "N0LXE");
}

// The rules in order: a leading slash is dropped, the rest is cut to three letters or filled up to
// three, and its case is kept, so w does not become W. An empty answer stands for LOX.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExtensionAnswer,
    ::testing::Values(ExtensionCase{"empty_means_lox", "", "\\CFIG501.LOX", "CFIG501.LOX"},
                      ExtensionCase{"leading_slash_dropped_and_padded", "/HF", "\\CFIG501.HF ", "CFIG501.HF"},
                      ExtensionCase{"slash_and_three_letters", "/GPS", "\\CFIG501.GPS", "CFIG501.GPS"},
                      ExtensionCase{"long_answer_cut_to_three", "MOBILE", "\\CFIG501.MOB", "CFIG501.MOB"},
                      ExtensionCase{"one_letter_padded", "w", "\\CFIG501.w  ", "CFIG501.w"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnsafeCase {
  const char* name;
  const char* answer;
  friend void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.name; }
};

class UnsafeExtension : public ConfigurationTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeExtension, IsRefusedAndNothingIsWritten) {
  const std::string old_file = joined(sample_lines());
  fake.dir.write("CFIG501.LOX", old_file);
  // A mark to recognise later. A save that goes through sets the home view to the map on screen,
  // so a range still at 3 shows that the refusal came before that step.
  station.view.home_view = {1, 2, 3};

  save_answering(GetParam().answer);

  // The name must stay as it was, because later reads and saves use it.
  EXPECT_EQ(station.run.configuration_file, "\\CFIG501.LOX");
  EXPECT_EQ(row(23), text::fit(" Not a file name extension: nothing saved, still using \\CFIG501.LOX", 80));
  EXPECT_EQ(directory_entries(), std::vector<std::string>{"CFIG501.LOX"});
  EXPECT_EQ(fake.dir.read("CFIG501.LOX"), old_file);
  EXPECT_EQ(station.view.home_view.range, 3);
}

// One leading slash is allowed as the switch character, so /a/b is refused for its second one. The
// others hold characters that would name another directory or drive, match several files, or have
// a meaning to the DOS command line.
INSTANTIATE_TEST_SUITE_P(Answers, UnsafeExtension,
                         ::testing::Values(UnsafeCase{"backslash", "\\X"}, UnsafeCase{"parent_directory", ".."},
                                           UnsafeCase{"drive_colon", "A:B"}, UnsafeCase{"wildcard", "*"},
                                           UnsafeCase{"question_mark", "X?"}, UnsafeCase{"second_slash", "/a/b"},
                                           UnsafeCase{"pipe", "a|b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// What the save does around the file.

struct CursorCase {
  const char* name;
  std::string record;
  double cursor_latitude;
  double cursor_longitude;
  friend void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }
};

class SaveCursor : public ConfigurationTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(SaveCursor, MovesToTheOwnStationAndTheHomeViewToTheMap) {
  const CursorCase& c = GetParam();
  station.lists.p_list[0] = c.record;
  station.lists.p_index = 7;
  // Chosen to differ from the station and the map centre, so it is clear where the cursor ended
  // up: at 39.5, 76.5 for a station with a position, or still at 10, 20.
  station.view.cursor_latitude = 10;
  station.view.cursor_longitude = 20;
  station.view.centre_latitude = 41;
  station.view.centre_longitude = 72;
  station.view.range = 32;

  save_answering("");

  EXPECT_EQ(station.lists.p_index, 0);
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_DOUBLE_EQ(station.view.cursor_latitude, c.cursor_latitude);
  EXPECT_DOUBLE_EQ(station.view.cursor_longitude, c.cursor_longitude);
  // The home view follows the map centre and range, not the cursor, even though both are set by
  // the same save.
  EXPECT_EQ(station.view.home_view.latitude, 41);
  EXPECT_EQ(station.view.home_view.longitude, 72);
  EXPECT_EQ(station.view.home_view.range, 32);
  EXPECT_EQ(row(24).substr(0, 5), "| TNC");  // the status line is back
}

// A position of zero degrees both ways counts as not yet known. Without that rule the cursor would
// jump to 0, 0 for a station that has not entered its position.
INSTANTIATE_TEST_SUITE_P(
    Records, SaveCursor,
    ::testing::Values(CursorCase{"own_position", own_record("N0LXE", "3930.00N", "07630.00W", ""), 39.5, 76.5},
                      CursorCase{"no_position_yet", own_record("N0LXE", "0000.00N", "00000.00W", ""), 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

using testing::Failure;
using testing::FailingFiles;

struct FailedSaveCase {
  const char* name;
  Failure how;
  const char* explained;  // on the bottom row: the file and the system's reason ("" for none)
  friend void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSave : public ConfigurationTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, KeepsThePreviousFileWhole) {
  const std::string old_file = joined(sample_lines());
  fake.dir.write("CFIG501.LOX", old_file);
  // Stands in front of the fake files and makes the chosen step fail. It is a local object, so the
  // platform must not keep pointing at it once the test ends.
  FailingFiles failing(fake.files, fake.platform.errors, GetParam().how, fake.dir.path());
  fake.platform.files = &failing;
  // Makes the new content differ from the old file, which says 1200. A save that touched the old
  // file before it failed would then be seen.
  station.settings.tnc_baud = "19200";

  save_answering("");

  EXPECT_EQ(station.errors.error_number, platform::error::kDeviceIo);
  EXPECT_EQ(text_at(1, 60, 13), "  I/O-glitch-");
  // The old file must survive both a failed write and a failed close, so a save may not empty or
  // overwrite it before the new content is complete.
  EXPECT_EQ(fake.dir.read("CFIG501.LOX"), old_file);
  const std::string explained = GetParam().explained;
  // One check for both cases. With an explanation, its text must be found on row 25. With an empty
  // one, the search is for "cannot write" and must find nothing, because searching for an empty
  // text would succeed on any row.
  EXPECT_EQ(row(25).find(explained.empty() ? "cannot write" : explained) != std::string::npos, !explained.empty())
      << row(25);
  // Puts the real fake back before failing goes out of scope. The checks above are EXPECT and not
  // ASSERT, so a failed one does not skip this line.
  fake.platform.files = &fake.files;
}

// A failed close reports the file and the system's reason on the bottom row, while a failed write
// shows just the I/O report on the top row.
INSTANTIATE_TEST_SUITE_P(Failures, FailedSave,
                         ::testing::Values(FailedSaveCase{"write_fails_part_way", Failure::write, ""},
                                           FailedSaveCase{"directory_gone_at_close", Failure::close,
                                                          "cannot write \\CFIG501.LOX: No such file or directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Position texts to degrees (the save puts the cursor on the own station with it).

struct DegreesCase {
  const char* name;
  std::string latitude;   // columns 26-33
  std::string longitude;  // columns 35-43
  double expected_latitude;
  double expected_longitude;
  friend void PrintTo(const DegreesCase& c, std::ostream* os) { *os << c.name; }
};

class PositionTextToDegrees : public ::testing::TestWithParam<DegreesCase> {};

TEST_P(PositionTextToDegrees, ReadsDegreesAndMinutesWithTheirHemispheres) {
  const DegreesCase& c = GetParam();
  // The comment ends in digits on purpose: they stand behind the position and must not get into
  // the longitude.
  const map::Degrees d = map::position_text_to_degrees(own_record("N0LXE", c.latitude, c.longitude, "comment 12"));
  EXPECT_DOUBLE_EQ(d.latitude, c.expected_latitude);
  EXPECT_DOUBLE_EQ(d.longitude, c.expected_longitude);
}

// Degrees are the first two digits of a latitude and the first three of a longitude, and the rest
// is minutes: 3356.40S gives -(33 + 56.4 / 60), or -33.94. South and east are negative, in small
// letters too. Blanked digits are skipped and not taken as zero, so "393 .  N" is 39 degrees 3
// minutes, not 30.
INSTANTIATE_TEST_SUITE_P(
    Texts, PositionTextToDegrees,
    ::testing::Values(DegreesCase{"north_west", "3930.00N", "07630.00W", 39.5, 76.5},
                      DegreesCase{"south_east", "3356.40S", "15112.60E", -(33 + 56.4 / 60), -(151 + 12.6 / 60)},
                      DegreesCase{"small_letters", "0015.00s", "00045.00e", -0.25, -0.75},
                      DegreesCase{"hundredths_blanked", "3930.1 N", "07630.2 W", 39 + 30.1 / 60, 76 + 30.2 / 60},
                      DegreesCase{"minutes_blanked", "393 .  N", "0763 .  W", 39 + 3.0 / 60, 76 + 3.0 / 60},
                      DegreesCase{"all_minutes_blanked", "39  .  N", "076  .  W", 39, 76},
                      DegreesCase{"no_position", "0000.00N", "00000.00W", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The record stops after 3930, before the hemisphere letter. The missing letter leaves the
// latitude positive at 39 + 30 / 60, and the missing longitude reads as 0, without reading beyond
// the end of the text.
TEST(PositionTextToDegreesShort, ShortRecordReadsAsBlankPadded) {
  const map::Degrees d = map::position_text_to_degrees("N0LXE     231000 !******/3930");
  EXPECT_DOUBLE_EQ(d.latitude, 39.5);
  EXPECT_DOUBLE_EQ(d.longitude, 0);
}

}  // namespace
}  // namespace loxe
