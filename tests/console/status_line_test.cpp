// The status line and the settings line: every field in its words and widths, and their frames.
#include "console/status_line.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// Turns tnc_port_in_use on before a test runs, because drawing the status line with it off clears
// transmit, and the expected rows would then read xmt where they say XMT. The tests change
// station.settings, draw, and read the result back through row() and the fake display's pixels.
class StatusLineTest : public testing::StationTest {
 protected:
  void SetUp() override { station.settings.tnc_port_in_use = true; }
};

struct StatusCase {
  const char* name;
  std::function<void(core::Settings&)> set;
  // The fixed labels take columns 1 to 55 and the path the last 20, so RELAY is followed by 15
  // blanks and the 23 characters of WIDE1-1,WIDE2-2,RELAY,X end at RELA.
  const char* expected;  // the 75 characters of row 24
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class StatusLineCases : public StatusLineTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLineCases, RowShowsEveryFieldInOrder) {
  GetParam().set(station.settings);
  console::show_status_line(station);
  EXPECT_EQ(row(24).substr(0, 75), GetParam().expected);
  // The five columns left of the 80 must stay blank, which also shows that a long path does not
  // run on past its field.
  EXPECT_EQ(row(24).substr(75), "     ");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StatusLineCases,
    ::testing::Values(
        StatusCase{"start_up_defaults", [](core::Settings&) {},
                   "| TNC | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"every_switch_flipped",
                   [](core::Settings& s) {
                     s.transmit = false;
                     s.uplinks = false;
                     s.dead_reckoning = false;
                     s.log = false;
                     // This label runs against the others: on gives small letters and off gives
                     // FLTR. The word filter also takes the two blanks around it, so the columns
                     // after it do not move.
                     s.fine_filter = true;
                     s.other_packets = true;
                     s.cw = true;
                     s.hf = true;
                     s.unproto_path = "NONE";
                   },
                   "| TNC | xmt | up | dr | log |filter| othr | CW | HF  | NONE                "},
        StatusCase{"gps_wins_over_weather",
                   [](core::Settings& s) {
                     // The port label holds one word, so these cases fix which setting wins when
                     // two are on: gps over weather, df over weather, hsp over single_port.
                     s.gps = true;
                     s.weather = true;
                   },
                   "| GPS | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"weather_station", [](core::Settings& s) { s.weather = true; },
                   "| WX  | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"df_over_weather",
                   [](core::Settings& s) {
                     s.weather = true;
                     s.df = 99;
                   },
                   "| DF  | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"hsp_after_gps_options",
                   [](core::Settings& s) {
                     s.single_port = true;
                     s.hsp = true;
                   },
                   "| HSP | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"spm", [](core::Settings& s) { s.single_port = true; },
                   "| SPM | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY               "},
        StatusCase{"long_path_is_cut_to_20", [](core::Settings& s) { s.unproto_path = "WIDE1-1,WIDE2-2,RELAY,X"; },
                   "| TNC | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | WIDE1-1,WIDE2-2,RELA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusLineTest, WithoutATncPortTransmitIsSwitchedOff) {
  station.settings.tnc_port_in_use = false;
  console::show_status_line(station);
  EXPECT_EQ(row(24).substr(6, 6), "| xmt ");
  // Drawing has a side effect on the settings: the missing port switches transmit itself off, not
  // just the word on the screen.
  EXPECT_FALSE(station.settings.transmit);
}

TEST_F(StatusLineTest, FramedInYellowAroundRow24) {
  console::show_status_line(station);
  // Text rows are 14 pixels high here, so row 24 covers pixel rows 322 to 335. The frame lies on
  // the outermost pixels of the row, at 322 and 335.
  EXPECT_EQ(fake.display.pixel(0, 23 * 14), 14);
  EXPECT_EQ(fake.display.pixel(639, 24 * 14 - 1), 14);
  EXPECT_EQ(fake.display.pixel(320, 23 * 14), 14);
}

TEST_F(StatusLineTest, SettingsLineShowsTheSetupSwitchesThenTheStatusLine) {
  station.settings.own_alias = "RELAY";
  console::show_settings_line(station);
  EXPECT_EQ(row(23),
            " BEEPS-ON  | dgps-off | ScreenSaver-off | POSrate = 30 / 600   | MYAlias=RELAY  ");
  EXPECT_EQ(row(24).substr(0, 6), "| TNC ");
  // This frame starts one pixel above its row: row 23 covers 308 to 321, and the edge is expected
  // at 307.
  EXPECT_EQ(fake.display.pixel(0, 22 * 14 - 1), 14);
  EXPECT_EQ(fake.display.pixel(639, 23 * 14), 14);

  // The BEEPS word shows the opposite of its setting, so quiet on gives beeps-off.
  station.settings.quiet = true;
  station.settings.dgps = true;
  station.settings.screen_saver = true;
  station.settings.sensor_refresh_seconds = 20;
  station.settings.gps_transmit_seconds = 300;
  console::show_settings_line(station);
  EXPECT_EQ(row(23).substr(0, 70), " beeps-off | DGPS-ON  | SCREENSAVER-ON  | POSrate = 20 / 300   | MYAli");
}

TEST_F(StatusLineTest, FramesFollowTheRowsOfThe200LineModes) {
  fake.display.set_mode(platform::DisplayMode::cga_640x200x16);
  // The scale is 8 / 14, the ratio of the row heights in the two modes. It brings the top of row
  // 24 from 322 to 184.
  station.run.vertical_scale = 0.5714286;
  console::show_status_line(station);
  // Row 24 covers pixel rows 184..191 at 8 pixels a row.
  EXPECT_EQ(fake.display.pixel(0, 184), 14);
  EXPECT_EQ(fake.display.pixel(639, 191), 14);
  // Pixel row 192 is the first of row 25. A frame still placed for 14-pixel rows, or one pixel too
  // tall, would miss the checks here.
  EXPECT_EQ(fake.display.pixel(639, 192), 0);
}

}  // namespace
}  // namespace loxe
