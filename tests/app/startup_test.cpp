// Start-up, the loop preamble and the main loop: the display fallback, the first screen, the ports,
// and the order and thresholds of one pass of the loop.
#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "files/error_trap.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// A station directory needs its map list and one map before anything else starts.
void give_map_list(testing::FakePlatform& platform) {
  // The first three lines give the default map centre and range, and the entries after "* BEGIN *"
  // name the map files. AREA.MAP is listed here, so the directory also has to hold the file
  // written next.
  platform.dir.write("MAPLIST.lox",
                     "39.5, lat\r\n76.5, lon\r\n100, range\r\n0, unused\r\n* BEGIN *\r\n"
                     "AREA.MAP, 39.5, 76.5, 200, test area\r\n");
  platform.dir.write("MAPS/AREA.MAP",
                     "41, origin latitude\r\n78, origin longitude\r\n100, scale\r\n0\r\n0\r\n0\r\n0\r\nvectors\r\n"
                     "0, 0, 3\r\n100, 100\r\n200, 150\r\n0, -1, 0\r\n");
}

// Each test sets its settings first, then calls start(), and only then spy_on_loop(). With that
// order `calls` holds steps from main loop passes alone, while start-up and the preamble run with
// the steps the station already had.
class StartupTest : public testing::StationTest {
 protected:
  // The tests set the station's settings themselves; the configuration file has its own tests.
  void SetUp() override {
    // The map list has to be in place before start_up(), which stops with FatalStop when it is
    // missing.
    give_map_list(fake);
    // With a reader that does nothing, the settings a test assigns before start() are still there
    // when the ports are opened.
    station.loop_steps.read_configuration = [](core::Station&) {};
  }

  // Every step of the loop reports itself here instead of doing its work.
  std::vector<std::string> calls;

  // Swaps the steps of the main loop for recorders, so a test can check which steps a pass reached
  // and in what order. The recorders leave the ports unread, so characters delivered to the TNC
  // stay waiting and are counted again by the next pass. Two of them also update the state that
  // made them due, since otherwise they would be due again on the following pass.
  void spy_on_loop() {
    core::LoopSteps& s = station.loop_steps;
    s.periodic_tick = [this](core::Station& st) {
      calls.push_back("tick");
      st.run.last_periodic_run = st.now();
    };
    s.deferred_position_store = [this](core::Station& st) {
      calls.push_back("deferred");
      st.run.pending_store_time = 0;
    };
    s.packet_intake = [this](core::Station&) { calls.push_back("intake"); };
    // This step is recorded on passes with no key scripted too, so tests of the sensor branches
    // have to filter "key" out.
    s.dispatch_key = [this](core::Station&) {
      calls.push_back("key");
      return false;
    };
    s.satnav_line = [this](core::Station&, const std::string& line) { calls.push_back("satnav:" + line); };
    // The list index becomes part of the recorded name, so "plot0" shows that the loop had
    // selected record 0, the station's own, before plotting.
    s.plot_own_station = [this](core::Station& st) { calls.push_back("plot" + std::to_string(st.lists.p_index)); };
    s.gps_read_port = [this](core::Station&) { calls.push_back("gps"); };
    s.wx_read_station = [this](core::Station&) { calls.push_back("wx"); };
    s.df_read_unit = [this](core::Station&) { calls.push_back("df"); };
    s.immediate_position_store = [this](core::Station&) { calls.push_back("store"); };
  }

  // start_up() has to come first: it chooses the display mode and names the configuration file,
  // and the preamble then draws the map screen on top of that. Tests that look at the state
  // between the two call them separately.
  void start() {
    app::start_up(station);
    app::loop_preamble(station);
  }

  platform::ScriptedSerialPort& tnc_port() { return fake.serial.port("COM1:"); }
  platform::ScriptedSerialPort& sensor_port() { return fake.serial.port("COM2:"); }
};

// Without a slash the answer is "LOX", but a slash with nothing after it gives an empty extension.
// Only the first slash counts, so "/a/b" gives "a/b" with its case kept, and "/MOBILE" is cut to
// "MOB".
TEST(ConfigurationExtension, TakesThreeCharactersAfterTheFirstSlash) {
  struct Case {
    std::string command_line;
    std::string extension;
  };
  const std::vector<Case> cases = {
      {"", "LOX"},         {"/GPS", "GPS"},   {"/HF", "HF"},       {"/MOBILE", "MOB"},
      {"/", ""},           {"x /WX", "WX"},   {"/a/b", "a/b"},     {"GPS", "LOX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::configuration_extension(c.command_line), c.extension) << "command line \"" << c.command_line << "\"";
  }
}

// SetUp() has already written the list, so it is removed again here. The stop reaches the caller
// as an exception, after the reason has been put on row 1.
TEST_F(StartupTest, WithoutAMapListTheProgramCannotRun) {
  std::filesystem::remove(fake.dir.path() / "MAPLIST.lox");
  EXPECT_THROW(app::start_up(station), files::FatalStop);
  EXPECT_EQ(text::trim_right(row(1)), "Can't run without MAPLIST.lox file!");
}

TEST_F(StartupTest, AMissingConfigurationLeadsIntoTheFirstRunQuestions) {
  // SetUp() replaced the reader with one that does nothing. The default one is put back so that
  // the missing file is really noticed.
  station.loop_steps.read_configuration = app::default_loop_steps().read_configuration;
  int first_runs = 0;
  std::string notice;
  // The checks run inside the callback because they concern the moment the questions begin; later
  // start-up steps may change both the error number and row 1. The notice is taken from columns 60
  // to 80, which its 21 characters fill exactly.
  station.loop_steps.first_run_setup = [&](core::Station& st) {
    ++first_runs;
    EXPECT_EQ(st.errors.error_number, 0) << "the number is cleared before the questions";
    notice = row(1).substr(59, 21);
  };
  start();
  EXPECT_EQ(first_runs, 1);
  EXPECT_EQ(notice, "\\CFIG501.LOX-NotFound");
}

TEST_F(StartupTest, ConfigurationFileNameFollowsTheSwitch) {
  // The command line is read during start_up(), so it has to be set before that call.
  fake.platform.command_line = "/GPS";
  app::start_up(station);
  EXPECT_EQ(station.run.configuration_file, "\\CFIG501.GPS");
}

// One row per display the program may find. The scale and half height follow from the pixel
// height: 350 lines give 1 and 350 / 2 = 175, while 200 lines give 200 / 350 = 0.5714286 and 200 /
// 2 = 100.
struct FallbackCase {
  const char* name;
  std::vector<platform::DisplayMode> refused;
  platform::DisplayMode mode;
  const char* kind;
  double scale;
  int half_height;
  bool monochrome;
  friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayFallback : public StartupTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DisplayFallback, TakesTheBestModeOnOffer) {
  const FallbackCase& c = GetParam();
  // The modes have to be refused before start_up(), because that is where the program tries them.
  for (platform::DisplayMode m : c.refused) fake.display.refuse_mode(m);
  app::start_up(station);
  EXPECT_EQ(fake.display.mode(), c.mode);
  EXPECT_EQ(station.run.display_kind, c.kind);
  EXPECT_DOUBLE_EQ(station.run.vertical_scale, c.scale);
  EXPECT_EQ(station.run.map_half_height, c.half_height);
  EXPECT_EQ(station.run.monochrome, c.monochrome);
  // No message and no tones: the fallback is silent, and the general trap is armed afterwards.
  EXPECT_TRUE(fake.speaker.tones.empty());
  EXPECT_EQ(station.errors.armed, files::ArmedTrap::general);
  EXPECT_EQ(row(25), text::fit(app::kSuspendedBanner, 80));
}

// Each case refuses one mode more than the case before it, which walks the fallback from EGA
// through 16-colour CGA to two-colour CGA. Both CGA modes share kind, scale and height, so only
// `monochrome` and the mode itself tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayFallback,
    ::testing::Values(
        FallbackCase{"ega", {}, platform::DisplayMode::ega_640x350x16, "EGA", 1, 175, false},
        FallbackCase{"cga_colour",
                     {platform::DisplayMode::ega_640x350x16},
                     platform::DisplayMode::cga_640x200x16,
                     "CGA",
                     0.5714286,
                     100,
                     false},
        FallbackCase{"two_colour",
                     {platform::DisplayMode::ega_640x350x16, platform::DisplayMode::cga_640x200x16},
                     platform::DisplayMode::cga_640x200x2,
                     "CGA",
                     0.5714286,
                     100,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// A text row is 14 pixels high in the 350-line mode. Row 25 therefore covers y = 24 * 14 = 336 to
// 25 * 14 - 1 = 349, and the frame is probed at its top left and bottom right corners.
TEST_F(StartupTest, BannerWhileStartingThenStatusLineUnderTheMap) {
  station.settings.tnc_port_in_use = true;
  app::start_up(station);
  EXPECT_EQ(row(25), text::fit(" ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***", 80));
  // The banner row is framed in light cyan.
  EXPECT_EQ(fake.display.pixel(0, 24 * 14), 11);
  EXPECT_EQ(fake.display.pixel(639, 25 * 14 - 1), 11);

  // The preamble replaces the suspended banner as the visible state: the status line appears on
  // row 24 with its own frame in colour 14, whose top edge lies at y = 23 * 14 = 322.
  app::loop_preamble(station);
  EXPECT_EQ(station.ui.current_screen, "MAP");
  EXPECT_EQ(row(24), text::fit("| TNC | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY", 80));
  EXPECT_EQ(fake.display.pixel(0, 23 * 14), 14);
  EXPECT_EQ(station.errors.file_name_in_use, "COMM");
  EXPECT_EQ(fake.display.text_foreground(), 15);
}

// The callsign is taken from the front of record 0 without its padding. The on-line text goes to
// the latest list, padded to 120 characters where the position list uses 80.
TEST_F(StartupTest, OwnOnLineRecordCarriesTheVersionAndTime) {
  station.lists.p_list[0] = text::fit("N3XYZ-1   231000 !******/3930.00N/07630.00W-", 80);
  start();
  EXPECT_EQ(station.run.own_callsign, "N3XYZ-1");
  EXPECT_EQ(station.lists.latest[0], text::fit("N3XYZ-1   231000 @231000/LOXE 5.03 on line.", 120));
  EXPECT_EQ(station.view.home_view.range, station.view.range);
}

// The two notice rows share one frame. Its top edge is the first line of row 23, y = 308, and its
// bottom edge the last line of row 24, y = 335.
TEST_F(StartupTest, SetPositionModeShowsTheMapDefaultedNotice) {
  station.ui.set_position_mode = true;
  start();
  EXPECT_EQ(row(23), text::fit("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.lox file **", 80));
  EXPECT_EQ(row(24), text::fit("** Non-US stations should use text editor to center this map on your country **", 80));
  EXPECT_EQ(fake.display.pixel(0, 22 * 14), 14);
  EXPECT_EQ(fake.display.pixel(639, 24 * 14 - 1), 14);
}

// The two ports are deliberately swapped, TNC on COM2 and sensor on COM1, so a fixed assignment
// would show. The TNC port is opened first. 764 is 2FC hex, the modem control register of COM2 on
// a PC, so the register follows the port chosen for the TNC.
TEST_F(StartupTest, PortsOpenWithTheirOptionTextsAndRegisters) {
  station.settings.tnc_port_in_use = true;
  station.settings.tnc_port = "COM2:";
  station.settings.tnc_baud = "1200";
  station.settings.gps = true;
  station.settings.sensor_port = "COM1:";
  station.settings.sensor_baud = "4800";
  start();
  EXPECT_EQ(fake.serial.opened(), (std::vector<std::string>{"COM2:1200,N,8,1,CS0,DS0,CD0", "COM1:4800,N,8,1,CS0,DS0,CD0"}));
  EXPECT_EQ(station.run.modem_register, 764);
  EXPECT_EQ(station.run.query_countdown, 2);
  // Both schedules start 2 s after the TNC has been set up (the flush after them takes 0.08 s at 1200).
  EXPECT_NEAR(station.run.position_due, station.now() + 2, 0.1);
  // Position and beacon schedules start from the same moment, so this comparison is exact, unlike
  // the ones against the clock.
  EXPECT_EQ(station.run.beacon_due, station.run.position_due);
  // The first periodic tick comes a whole tick later, when both are due.
  EXPECT_NEAR(station.run.last_periodic_run, station.run.position_due - 2, 0.01);
}

// The sensor channel holds 1024 characters and the TNC channel 2048. Here 1000 + 100 = 1100
// characters reach the sensor port, so the 76 oldest are lost and error 69 is reported on row 1.
// The error is checked before the TNC channel is overfilled as well, so it can only come from the
// sensor.
TEST_F(StartupTest, ChannelsHoldTheirRecordSizes) {
  station.settings.tnc_port_in_use = true;
  station.settings.weather = true;
  station.settings.sensor_port = "COM2:";
  start();
  sensor_port().deliver(std::string(1000, 'a') + std::string(100, 'b'));
  EXPECT_EQ(station.link.sensor->waiting(), 1024);
  EXPECT_EQ(station.errors.error_number, 69);
  EXPECT_EQ(row(1).substr(59, 21), " Comm-buffer-overflow");
  // The newest characters are the ones kept.
  EXPECT_EQ(station.link.sensor->read(2000).substr(1024 - 100), std::string(100, 'b'));
  // 2100 characters are 52 more than the channel keeps, so the count stops at 2048.
  tnc_port().deliver(std::string(2100, 'x'));
  EXPECT_EQ(station.link.tnc->waiting(), 2048);
}

// The whole list of opened ports is compared, so this also shows that no TNC port is opened for a
// station that only has the sensor.
TEST_F(StartupTest, SatnavForcesSixHundredBaud) {
  station.settings.satnav = true;
  station.settings.sensor_port = "COM2:";
  start();
  EXPECT_EQ(fake.serial.opened(), std::vector<std::string>{"COM2:600,N,8,1,CS0,DS0,CD0"});
}

TEST_F(StartupTest, AnUnopenablePortIsReportedAndTheStationRunsOn) {
  station.settings.tnc_port_in_use = true;
  // The refusal has to be set before start(), which is when the port is opened. Afterwards the TNC
  // link is empty, and a loop pass has to cope with that.
  fake.serial.refuse("COM1:", 57);
  start();
  EXPECT_FALSE(station.link.tnc);
  spy_on_loop();
  EXPECT_NO_THROW(app::main_loop_pass(station));
}

// A TNC whose port has come back (a replugged adapter, a reconnected server) has started afresh:
// the next pass clears the failure notice and sends the whole initialisation again, once.
TEST_F(StartupTest, ATncPortThatComesBackIsInitialisedAgain) {
  station.settings.tnc_port_in_use = true;
  start();
  spy_on_loop();
  // Everything written up to the end of start() serves as the reference for the later comparison.
  // The check for "MYCALL " makes sure the reference is not empty, which would let the comparison
  // pass without proving anything.
  const std::string first_initialisation = tnc_port().written();
  ASSERT_NE(first_initialisation.find("MYCALL "), std::string::npos);
  fake.platform.errors.raise(platform::error::kDeviceIo);
  EXPECT_EQ(text_at(1, 60, 13), "  I/O-glitch-");

  // Clearing the written text before each pass means that only the output of that one pass is
  // compared.
  tnc_port().clear_written();
  app::main_loop_pass(station);
  EXPECT_EQ(tnc_port().written(), "") << "a port that never failed is left alone";

  // It is the reopening that triggers a new initialisation, not the error raised earlier: the pass
  // before this one wrote nothing although the notice was showing.
  tnc_port().reopen();
  app::main_loop_pass(station);
  EXPECT_EQ(tnc_port().written(), first_initialisation);
  EXPECT_EQ(text_at(1, 60, 13), std::string(13, ' '));
  tnc_port().clear_written();
  app::main_loop_pass(station);
  EXPECT_EQ(tnc_port().written(), "");
}

TEST_F(StartupTest, FlushDiscardsWhatTheTncSentBeforeTheLoop) {
  station.settings.tnc_port_in_use = true;
  // These 13 characters are more than the nine that the intake needs, so without the flush the
  // first pass would take them for a packet.
  tnc_port().deliver("cmd:garbage\r\n");
  start();
  EXPECT_EQ(tnc_port().waiting(), 0);
}

TEST_F(StartupTest, OnePassRunsItsStepsInOrder) {
  station.settings.tnc_port_in_use = true;
  station.settings.weather = true;
  station.settings.sensor_port = "COM2:";
  start();
  spy_on_loop();
  // Every step is made due at once: the store has waited 2 s where more than 1 is needed, the last
  // tick is 6 s old where more than 5 is needed, and the sensor has rested for 100 s.
  station.run.pending_store_time = station.now() - 2;
  station.run.sensor_read_time = station.now() - 100;
  tnc_port().deliver("N3XYZ>BEACON:!3930.00N/07630.00W-\r");
  sensor_port().deliver("weather!");
  // A stale error number is planted here to show that a pass leaves it at 0.
  station.errors.error_number = 53;
  station.run.last_periodic_run = station.now() - 6;
  app::main_loop_pass(station);
  EXPECT_EQ(calls, (std::vector<std::string>{"tick", "deferred", "intake", "key", "wx", "store"}));
  EXPECT_EQ(station.errors.error_number, 0);
  // The weather recorder does not touch this time, so the new value was set by the loop itself.
  EXPECT_NEAR(station.run.sensor_read_time, station.now(), 0.01);
}

TEST_F(StartupTest, TncIntakeNeedsMoreThanNineCharacters) {
  station.settings.tnc_port_in_use = true;
  start();
  spy_on_loop();
  tnc_port().deliver("123456789");
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "intake"), 0);
  // Nothing has read the first nine characters, so this one makes ten.
  tnc_port().deliver("0");
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "intake"), 1);

  // Not while something other than a TNC is attached.
  calls.clear();
  // The ten characters are still waiting, so the attachment mode is the only thing that keeps the
  // intake from running.
  station.run.attachment_mode = "NONE";
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "intake"), 0);
}

// The limit is strict: at exactly 5 s there is no tick, at 5.1 s there is one. Across midnight the
// clock value falls from 86398 to 1, so a plain subtraction gives -86397, and the tick still has
// to come.
TEST_F(StartupTest, PeriodicTickEveryFiveSecondsAndOnceMoreAfterMidnight) {
  start();
  spy_on_loop();
  station.run.last_periodic_run = station.now();
  fake.clock.advance(5);
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tick"), 0);
  fake.clock.advance(0.1);
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tick"), 1);

  // Just before midnight the last tick was at 86398; at 00:00:01 the difference is large again.
  testing::FakePlatform late({2026, 12, 23, 23, 59, 58});
  give_map_list(late);
  // This second station does not pass through SetUp(), so it needs its own map list and error trap
  // before it starts.
  core::Station night(late.platform); files::install_error_trap(night);
  app::start_up(night);
  app::loop_preamble(night);
  int ticks = 0;
  night.loop_steps.periodic_tick = [&](core::Station& st) {
    ++ticks;
    st.run.last_periodic_run = st.now();
  };
  night.loop_steps.dispatch_key = [](core::Station&) { return false; };
  night.run.last_periodic_run = night.now();
  late.clock.advance(3);
  app::main_loop_pass(night);
  EXPECT_EQ(ticks, 1);
}

// The limit is strict here too: a store requested 1 s ago still waits, and at 1.1 s it runs.
TEST_F(StartupTest, DeferredStoreWaitsMoreThanOneSecond) {
  start();
  spy_on_loop();
  station.run.pending_store_time = station.now();
  fake.clock.advance(1);
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "deferred"), 0);
  fake.clock.advance(0.1);
  app::main_loop_pass(station);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "deferred"), 1);
}

struct SensorCase {
  const char* name;
  std::function<void(core::Settings&)> set;
  int characters;
  double seconds_since_last_read;
  std::vector<std::string> expected;  // the sensor steps reached
  friend void PrintTo(const SensorCase& c, std::ostream* os) { *os << c.name; }
};

class SensorBranches : public StartupTest, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(SensorBranches, FirstMatchingKindWithEnoughCharacters) {
  const SensorCase& c = GetParam();
  station.settings.sensor_port = "COM2:";
  c.set(station.settings);
  start();
  spy_on_loop();
  // Both rest times are set to the same age, so a case does not depend on which of the two its
  // sensor kind looks at.
  station.run.gps_rest_time = station.now() - c.seconds_since_last_read;
  station.run.sensor_read_time = station.now() - c.seconds_since_last_read;
  // The carriage return counts as one of the characters: 33 means 32 times "x" and the return,
  // which also ends the line that the satnav branch takes.
  sensor_port().deliver(std::string(static_cast<std::size_t>(c.characters - 1), 'x') + "\r");
  app::main_loop_pass(station);
  std::vector<std::string> sensor_calls;
  for (const std::string& call : calls) {
    // The tick and key steps are not sensor steps and are dropped. Cutting at the colon reduces
    // "satnav:" with its line to the bare step name.
    if (call != "tick" && call != "key") sensor_calls.push_back(call.substr(0, call.find(':')));
  }
  EXPECT_EQ(sensor_calls, c.expected);
}

// The counts sit on both sides of each limit: 32 and 33 for satnav, 40 and 41 for GPS, 1 and 2 for
// weather. The cases with two kinds deliver enough characters for either, so the order of the
// branches alone decides which one runs.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SensorBranches,
    ::testing::Values(
        SensorCase{"satnav_needs_more_than_32", [](core::Settings& s) { s.satnav = true; }, 32, 100, {}},
        SensorCase{"satnav_line_then_own_plot", [](core::Settings& s) { s.satnav = true; }, 33, 100, {"satnav", "plot0"}},
        SensorCase{"gps_needs_more_than_40", [](core::Settings& s) { s.gps = true; }, 40, 100, {}},
        SensorCase{"gps_reads", [](core::Settings& s) { s.gps = true; }, 41, 100, {"gps"}},
        SensorCase{"gps_waits_its_refresh_period", [](core::Settings& s) { s.gps = true; }, 41, 20, {}},
        SensorCase{"satnav_before_gps",
                   [](core::Settings& s) {
                     s.satnav = true;
                     s.gps = true;
                   },
                   41, 100, {"satnav", "plot0"}},
        SensorCase{"weather_needs_two", [](core::Settings& s) { s.weather = true; }, 1, 100, {}},
        SensorCase{"weather_reads_and_stores", [](core::Settings& s) { s.weather = true; }, 2, 100, {"wx", "store"}},
        SensorCase{"weather_waits_its_refresh_period", [](core::Settings& s) { s.weather = true; }, 2, 10, {}},
        SensorCase{"df_reads_and_stores", [](core::Settings& s) { s.df = -1; }, 5, 100, {"df", "store"}},
        SensorCase{"weather_before_df",
                   [](core::Settings& s) {
                     s.weather = true;
                     s.df = 99;
                   },
                   5, 100, {"wx", "store"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SatnavLineIsTakenUpToItsCarriageReturn) {
  station.settings.satnav = true;
  station.settings.sensor_port = "COM2:";
  start();
  spy_on_loop();
  sensor_port().deliver("FIX 3930.00N 07630.00W 12:00:00 SAT\rNEXT LINE THAT IS LONG ENOUGH");
  app::main_loop_pass(station);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "satnav:FIX 3930.00N 07630.00W 12:00:00 SAT"), 1);
  // The next line waits on the port, where the next pass counts it.
  EXPECT_EQ(sensor_port().waiting(), 29);
}

TEST_F(StartupTest, WeatherStoreCopiesTheOwnRecordWithoutTrailingBlanks) {
  station.settings.weather = true;
  station.settings.sensor_port = "COM2:";
  station.lists.p_list[0] = text::fit("N3XYZ     231000 !******/3930.00N/07630.00W_", 80);
  start();
  spy_on_loop();
  station.run.sensor_read_time = station.now() - 100;
  sensor_port().deliver("!!");
  app::main_loop_pass(station);
  // The weather and store steps are only recorders here, so the loop itself filled this record
  // before calling the store. The text has 44 characters; the 36 blanks that padded it to 80 are
  // gone, while those inside it are kept.
  EXPECT_EQ(station.reception.pending_position_record, "N3XYZ     231000 !******/3930.00N/07630.00W_");
  EXPECT_EQ(station.lists.p_index, 0);
}

// Bit 0 of the modem control value is DTR and bit 1 is RTS, hence the masks 1 and 3. Both time
// limits are strict: at 30 s the port is still on the TNC side and at 30.5 s DTR drops; 2 s later
// it is still low, and at 2.1 s it is back.
TEST_F(StartupTest, SinglePortSwitchingDrivesDtrOnlyInHspMode) {
  station.settings.tnc_port_in_use = true;
  station.settings.single_port = true;
  station.settings.hsp = true;
  start();
  spy_on_loop();
  platform::ScriptedSerialPort& port = tnc_port();
  ASSERT_EQ(port.modem_control() & 3, 3);  // opening turns DTR and RTS on

  // TNC side for at least the refresh period (30 s).
  station.run.gps_rest_time = station.now();
  fake.clock.advance(30);
  app::main_loop_pass(station);
  EXPECT_EQ(port.modem_control() & 1, 1);

  fake.clock.advance(0.5);
  app::main_loop_pass(station);
  EXPECT_EQ(port.modem_control() & 1, 0);
  EXPECT_EQ(row(1).substr(59, 21), " Toggling for NMEA...");
  EXPECT_EQ(fake.display.pixel(59 * 8, 0), 10);

  // GPS side for at least 2 seconds, then back with DTR and RTS on.
  fake.clock.advance(2);
  app::main_loop_pass(station);
  EXPECT_EQ(port.modem_control() & 1, 0);
  fake.clock.advance(0.1);
  app::main_loop_pass(station);
  EXPECT_EQ(port.modem_control() & 3, 3);
  // Coming back restarts the rest time, so the next TNC period is counted from here.
  EXPECT_NEAR(station.run.gps_rest_time, station.now(), 0.01);

  // SPM alone (single-port without HSP) never touches DTR.
  station.settings.hsp = false;
  // 100 s is well past the 30 s limit, so in HSP mode this pass would have dropped DTR.
  station.run.gps_rest_time = station.now() - 100;
  app::main_loop_pass(station);
  EXPECT_EQ(port.modem_control() & 3, 3);
}

}  // namespace
}  // namespace loxe
