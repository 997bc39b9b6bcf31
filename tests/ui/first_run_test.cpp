// First-run setup and the POSrate questions: every answer, good or bad, and the settings and own
// record they leave.
#include "ui/first_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// Scripts the operator's answers into the fake keyboard, runs the setup or the refresh and
// transmit questions, then inspects the settings, the own record and the screen. Answers are
// queued before the call, because the code under test reads them while it runs. Which questions
// come depends on the earlier answers, so a list must hold exactly as many answers as its path
// asks for. A table pairs such lists with expected outcomes and one parameterised body checks
// them; the remaining tests look at the record, the prompts, the conflict notice and the later
// change of the two periods.
class FirstRunTest : public testing::StationTest {
 protected:
  // An empty string becomes a bare Enter, which is how a case takes the default of a question.
  void answer(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) {
      // A closed window is its own answer: no Enter follows it.
      if (platform::is_window_close(a)) {
        fake.keyboard.push_key(a);
        continue;
      }
      fake.keyboard.push_text(a);
      fake.keyboard.push_key("\r");
    }
  }
};

// What the setup leaves; the defaults are those of a setup answered with Enter throughout.
struct Outcome {
  // The initializers are the expected defaults, so a case names just the fields that differ.
  // Designated initializers must follow the order of declaration here, so moving a member means
  // reordering the cases.
  std::string callsign = "NOCALL";
  std::string tnc_port = "COM1:";
  bool tnc_in_use = true;
  bool transmit = true;
  std::string tnc_baud = "9600";
  bool hf = false;
  std::string path = "RELAY";
  bool aea = false;
  bool kam = false;
  // Enter and text such as "est" give 0, but a number out of range gives -5: both 15 and -12 end
  // there.
  double utc = 0;
  std::string sensor_port = "NONE";
  bool gps = false;
  bool weather = false;
  // The answer "d" gives 99 and another design gives -1. The comparison takes the whole answer, so
  // "doppler" counts as another design.
  int df = 0;
  std::string sensor_baud = "4800";
  int rain = 0;
  // Enter leaves 30 for a GPS, 20 for a weather station and 10 for a DF of another design. Typed
  // values are raised to a minimum: 2 becomes 5 for a GPS, 1 becomes 5 for weather, 0 becomes 1
  // for a DF.
  double refresh = 30;
  // Enter gives 300 for a GPS and keeps 600 for weather and DF.
  double transmit_period = 600;
  // Half the transmit period as typed, before the minimum is applied: 120 gives 60, and 4 gives 2
  // although the period itself is raised to 10. Enter leaves it at 30.
  double position_interval = 30;
};

struct SetupCase {
  const char* name;
  std::vector<std::string> answers;
  Outcome outcome;
  // GoogleTest finds this through the argument's type and prints the case name on a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }
};

class FirstRunAnswers : public FirstRunTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(FirstRunAnswers, FillTheSettings) {
  const SetupCase& c = GetParam();
  answer(c.answers);
  ui::first_run_setup(station);
  // Catches a question that was wrongly skipped. Without a TNC, for example, baud, band and kind
  // are not asked, so four answers must use up the script.
  EXPECT_FALSE(fake.keyboard.can_type()) << "every answer was asked for";

  const core::Settings& s = station.settings;
  const Outcome& o = c.outcome;
  // The callsign fills a fixed field of nine columns, so W1AW is compared with five trailing
  // blanks.
  EXPECT_EQ(station.lists.p_list[0].substr(0, 9), text::fit(o.callsign, 9));
  EXPECT_EQ(station.run.own_callsign, o.callsign);
  // Holds for the case without a TNC as well: the mode is TNC even when the port is NONE.
  EXPECT_EQ(station.run.attachment_mode, "TNC");
  EXPECT_EQ(s.tnc_port, o.tnc_port);
  EXPECT_EQ(s.tnc_port_in_use, o.tnc_in_use);
  EXPECT_EQ(s.transmit, o.transmit);
  EXPECT_EQ(s.tnc_baud, o.tnc_baud);
  EXPECT_EQ(s.hf, o.hf);
  EXPECT_EQ(s.unproto_path, o.path);
  EXPECT_EQ(s.aea, o.aea);
  EXPECT_EQ(s.kam, o.kam);
  EXPECT_DOUBLE_EQ(s.utc_offset_hours, o.utc);
  EXPECT_EQ(s.sensor_port, o.sensor_port);
  EXPECT_EQ(s.gps, o.gps);
  EXPECT_EQ(s.weather, o.weather);
  EXPECT_EQ(s.df, o.df);
  EXPECT_EQ(s.sensor_baud, o.sensor_baud);
  EXPECT_EQ(s.rain_resolution, o.rain);
  EXPECT_DOUBLE_EQ(s.sensor_refresh_seconds, o.refresh);
  EXPECT_DOUBLE_EQ(s.gps_transmit_seconds, o.transmit_period);
  EXPECT_DOUBLE_EQ(station.run.position_interval, o.position_interval);
  EXPECT_TRUE(station.ui.set_position_mode);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FirstRunAnswers,
    ::testing::Values(
        SetupCase{"enter_throughout_gives_the_defaults", {"", "", "", "", "", "", ""}, {}},
        SetupCase{"window_closes_are_empty_answers", {std::string(platform::kWindowClose), std::string(platform::kWindowClose), "", "", "", "-5", ""}, {.utc = -5}},
        SetupCase{"choices_are_compared_whole",
                  {"k1abc", "no", "", "", "", "-5", "12"},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "NONE"}},
        SetupCase{"a_sensor_kind_compared_whole_is_a_gps",
                  {"k1abc", "21", "", "", "", "-5", "2", "wx", "", "", ""},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .gps = true, .transmit_period = 300}},
        SetupCase{"a_df_design_compared_whole",
                  {"k1abc", "", "", "", "", "-5", "2", "d", "doppler", "", ""},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .df = -1, .sensor_baud = "2400", .refresh = 10}},
        SetupCase{"two_letter_callsign_is_nocall", {" ab ", "", "", "", "", "-5", ""}, {.utc = -5}},
        SetupCase{"no_tnc_skips_baud_band_and_kind",
                  {"n3xyz-7", "n", "-8", "n"},
                  {.callsign = "N3XYZ-7", .tnc_port = "NONE", .tnc_in_use = false, .transmit = false, .utc = -8}},
        SetupCase{"com2_hf_kam_and_an_offset_out_of_range",
                  {"w1aw", "2", "1200", "hf", "kam", "15", ""},
                  {.callsign = "W1AW", .tnc_port = "COM2:", .tnc_baud = "1200", .hf = true, .path = "NONE", .kam = true,
                   .utc = -5}},
        SetupCase{"aea_tnc", {"k1abc", "1", "", "v", "aea", "-12", ""}, {.callsign = "K1ABC", .aea = true, .utc = -5}},
        SetupCase{"over_long_answers_are_cut_to_the_field",
                  {"abcdefghijkl", "2xyz", "19200000", "vhf", "tapr", "-3.5xx", "nothing"},
                  {.callsign = "ABCDEFGHI", .tnc_baud = "192000", .utc = -3.5}},
        SetupCase{"non_numbers_read_as_zero_or_keep_the_default",
                  {"k1abc", "1", "fast", "", "", "est", "x"},
                  {.callsign = "K1ABC"}},
        SetupCase{"sensor_on_the_tnc_port_is_ignored",
                  {"k1abc", "", "", "", "", "-5", "1"},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM1:"}},
        SetupCase{"gps_with_empty_baud",
                  {"k1abc", "", "", "", "", "-5", "2", "g", "", "", ""},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .gps = true, .transmit_period = 300}},
        SetupCase{"gps_refresh_and_transmit_raised_to_their_minimums",
                  {"k1abc", "", "", "", "", "-5", "2", "", "4800 baud", "2", "4"},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .gps = true, .refresh = 5,
                   .transmit_period = 10, .position_interval = 2}},
        SetupCase{"weather_station_with_tenths",
                  {"k1abc", "2", "", "", "", "-5", "1", "w", "10", "", "120"},
                  {.callsign = "K1ABC", .tnc_port = "COM2:", .utc = -5, .sensor_port = "COM1:", .weather = true,
                   .sensor_baud = "2400", .rain = 10, .refresh = 20, .transmit_period = 120, .position_interval = 60}},
        SetupCase{"weather_station_with_a_rain_answer_of_nonsense",
                  {"k1abc", "2", "", "", "", "-5", "1", "W", "50", "1", ""},
                  {.callsign = "K1ABC", .tnc_port = "COM2:", .utc = -5, .sensor_port = "COM1:", .weather = true,
                   .sensor_baud = "2400", .refresh = 5}},
        SetupCase{"doppler_systems_df",
                  {"k1abc", "", "", "", "", "-5", "2", "d", "d", "0", ""},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .df = 99, .sensor_baud = "300", .refresh = 1}},
        SetupCase{"other_df_design",
                  {"k1abc", "", "", "", "", "-5", "2", "D", "altdf", "", ""},
                  {.callsign = "K1ABC", .utc = -5, .sensor_port = "COM2:", .df = -1, .sensor_baud = "2400", .refresh = 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstRunTest, OwnRecordIsTheNewUserRecordAtTheCurrentTime) {
  // 125 seconds are 2 minutes and 5 seconds, so the minutes in the expected stamp read 02 and the
  // odd seconds are dropped.
  fake.clock.advance(125);
  answer({"n3xyz", "", "", "", "", "-5", ""});
  ui::first_run_setup(station);
  EXPECT_EQ(station.lists.p_list[0], text::fit("N3XYZ     231002 @231002/0000.00N/00000.00W/NewUser", 80));
  // With the clock on UTC the stamp is marked Zulu.
  answer({"n3xyz", "", "", "", "", "0", ""});
  // The second run writes entry 0 afresh. Index 17 is column 18, the kind mark, and the six digits
  // after it are the stamp.
  ui::first_run_setup(station);
  EXPECT_EQ(station.lists.p_list[0].substr(17, 7), "z231002");
  EXPECT_EQ(fake.display.pixel(638, 21 * 14), 14);
  EXPECT_EQ(fake.display.cursor_row(), 25);
}

TEST_F(FirstRunTest, PortConflictNoticeFollowsTheSensorQuestion) {
  // Port 1 is already the TNC's by default, so the sensor answer 1 collides with it and no sensor
  // questions follow.
  answer({"k1abc", "", "", "", "", "-5", "1"});
  ui::first_run_setup(station);
  EXPECT_EQ(row(24), text::fit("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!", 80));
}

TEST_F(FirstRunTest, QuestionsAreAskedOnTheFramedRow23) {
  std::vector<std::string> shown;
  std::vector<int> frames;
  // The writer runs when the script reaches a queued shot, that is, while the question is still
  // waiting for its answer. Text and frame colour are taken at the same moment, since the next
  // question redraws the row.
  fake.keyboard.set_shot_writer([&](const std::string&) {
    shown.push_back(row(23));
    frames.push_back(fake.display.pixel(639, 23 * 14));
  });
  // Answering "n" for the TNC cuts the setup to four questions, one shot for each.
  for (const char* a : {"k1abc", "n", "-5", ""}) {
    // The shot is queued before the answer, so the captured row shows the prompt with nothing
    // typed after it.
    fake.keyboard.push_shot("question");
    fake.keyboard.push_text(a);
    fake.keyboard.push_key("\r");
  }
  ui::first_run_setup(station);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], text::fit(" Enter your  CALLSIGN or USERID ?  ", 80));
  EXPECT_EQ(shown[1], text::fit(" COM(1), COM(2), or (N)one for TNC (1)", 80));
  EXPECT_EQ(shown[2], text::fit(" Enter UTC offset (0 if UTC, -5 if EST, -8 if PST etc)", 80));
  EXPECT_EQ(shown[3], text::fit(" COM(1), COM(2), or (N)one for GPS/LORAN/WX/DF (N)", 80));
  EXPECT_EQ(frames, std::vector<int>(4, 11));
}

TEST_F(FirstRunTest, PosrateQuestionsReadTheirAnswersAtFixedColumns) {
  std::vector<std::string> shown;
  fake.keyboard.set_shot_writer([&](const std::string&) { shown.push_back(row(23)); });
  // Here the text goes before the shot and Enter after it, so the captured row contains the typed
  // digits as well as the prompt.
  fake.keyboard.push_text("45");
  fake.keyboard.push_shot("refresh");
  fake.keyboard.push_key("\r");
  fake.keyboard.push_text("900");
  fake.keyboard.push_shot("transmit");
  fake.keyboard.push_key("\r");
  // Moving the clock off its starting time makes the later check of position_due tell the current
  // time from the initial one.
  fake.clock.advance(50);
  ui::ask_posrate(station);

  ASSERT_EQ(shown.size(), 2u);
  const std::string refresh = " Enter desired GPS/LORAN/WX/DF screen refresh period in secs ( 30 )";
  EXPECT_EQ(shown[0].substr(0, refresh.size()), refresh);
  // The refresh prompt is 67 characters long and the transmit prompt 64, so the answers start
  // directly behind them, at indexes 67 and 64.
  EXPECT_EQ(shown[0].substr(67, 2), "45");
  const std::string transmit = " Enter transmit period for your GPS/WX/DF packet in secs ( 600 )";
  EXPECT_EQ(shown[1].substr(0, transmit.size()), transmit);
  EXPECT_EQ(shown[1].substr(64, 3), "900");
  EXPECT_DOUBLE_EQ(station.settings.sensor_refresh_seconds, 45);
  EXPECT_DOUBLE_EQ(station.settings.gps_transmit_seconds, 900);
  // 900 / 2 = 450.
  EXPECT_DOUBLE_EQ(station.run.position_interval, 450);
  EXPECT_DOUBLE_EQ(station.run.position_due, station.now());
  // The question row is cleared and unframed afterwards.
  EXPECT_EQ(row(23), std::string(80, ' '));
  EXPECT_EQ(fake.display.pixel(639, 23 * 14), 0);
}

TEST_F(FirstRunTest, PosrateInSinglePortModeAsksOnlyTheTransmitPeriod) {
  station.settings.single_port = true;
  station.settings.gps = true;
  // Below the GPS minimum of 5 on purpose: the minimum is applied even though the refresh question
  // is not asked.
  station.settings.sensor_refresh_seconds = 2;
  answer({"20"});
  ui::ask_posrate(station);
  EXPECT_DOUBLE_EQ(station.settings.gps_transmit_seconds, 20);
  EXPECT_DOUBLE_EQ(station.settings.sensor_refresh_seconds, 5) << "the GPS minimum still holds";

  // With HSP the port is shared differently and the refresh question is asked again.
  station.settings.hsp = true;
  // Two answers are needed now, refresh first. The empty second one keeps the 20 set by the
  // earlier call.
  answer({"8", ""});
  ui::ask_posrate(station);
  EXPECT_DOUBLE_EQ(station.settings.sensor_refresh_seconds, 8);
  EXPECT_DOUBLE_EQ(station.settings.gps_transmit_seconds, 20);
}

}  // namespace
}  // namespace loxe
