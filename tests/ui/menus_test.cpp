// The menus of the command keys: each menu's text and the keys it takes, small letters, the time-out,
// SaveMap with the digit keys, the band change of CONTROLS, and saving the configuration from SETUP.
#include "ui/menus.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "ui/keys_fixture.hpp"

namespace loxe {
namespace {

// Drives the command menus through the key dispatcher on a fake keyboard, display, shell and TNC,
// and checks what each choice leaves behind. Keys are queued before the dispatcher is called once:
// the first opens a menu and the rest are read as its answers. Table-driven suites cover the menu
// texts, the single items and the band change, while the longer sequences have tests of their own.
// Results are read from the shared station, the screen rows and the text written to the TNC, so
// starting values must be set before the keys go in.
class MenusTest : public testing::KeysTest {
 protected:
  // The keys go in as one burst; the first of them reaches the dispatcher, the others answer the
  // menus it opens.
  void keys(const std::vector<std::string>& names) {
    for (const std::string& name : names) fake.keyboard.push_key(key(name));
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run and may fail as well.
    ASSERT_TRUE(ui::dispatch_key(station));
  }
  // What the menu row shows while the menu opened by `opening` waits; the menu is then left to time
  // out.
  std::string menu_row(const std::vector<std::string>& opening) {
    std::string shown;
    // The row has to be read while the menu is still waiting. The shot is queued behind the
    // opening keys, so the writer runs once they are used up; after dispatch_key returns the menu
    // is over.
    fake.keyboard.set_shot_writer([&](const std::string&) { shown = row(25); });
    for (const std::string& name : opening) fake.keyboard.push_key(key(name));
    fake.keyboard.push_shot("menu");
    // This wait has to outlast the menu's time-out, as no key follows it to end the menu.
    fake.keyboard.push_wait(16);
    EXPECT_TRUE(ui::dispatch_key(station));
    return shown;
  }
  // The settings and view a menu may change, as one text.
  std::string state() const {
    const core::Settings& s = station.settings;
    std::string t;
    // The flags become a fixed row of 0s and 1s, so two states compare as plain strings. A setting
    // that a menu can change is guarded by the do-nothing tests only if it is listed here.
    for (bool flag : {s.dead_reckoning, s.fine_filter, s.log, s.other_packets, s.uplinks, s.transmit, s.cw, s.hf,
                      s.quiet, s.screen_saver, s.dgps, s.info_gga, s.gps_time_wait, s.hsp, s.single_port,
                      s.show_all, station.view.borders_mode}) {
      t += flag ? '1' : '0';
    }
    const map::MapView& v = station.view;
    // The spaces keep neighbouring numbers apart, as 1 and 23 would otherwise read the same as 12
    // and 3.
    t += " " + s.unproto_path + " " + std::to_string(v.range) + " " + std::to_string(v.centre_latitude) + " " +
         std::to_string(v.current_map) + " " + station.ui.current_screen + " " +
         std::to_string(station.lists.p_count) + " " + std::to_string(station.ui.help_scroll) + " " +
         std::to_string(station.run.query_countdown);
    for (const core::MapPoint& saved : v.saved_views) t += " " + std::to_string(saved.latitude);
    return t;
  }
};

// One menu to be shown: the keys that open it and the text expected, without the leading space and
// the prompt, which the test adds. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct MenuCase {
  const char* name;
  std::vector<std::string> opening;
  std::string text;
  // GoogleTest finds this by argument lookup and prints the case by its name instead of dumping
  // its bytes.
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter comes in through WithParamInterface because the base is already a fixture;
// TestWithParam would bring in a second Test base. The leading colons are needed, as plain testing
// means loxe's own namespace here.
class MenuTexts : public MenusTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTexts, ShowTheirLineOnRow25AndDoNothingWhenNoKeyComes) {
  // With a TNC attached, the empty tnc_written() below shows that the menu sent nothing, not
  // merely that there was nowhere to send it.
  attach_tnc();
  const std::string before = state();
  const std::string shown = menu_row(GetParam().opening);
  // The row must match over its full 80 columns, so remains of older text fail too. The GPS
  // OPTIONS text has 47 characters: with the leading space and the prompt that makes 52, and 40
  // blanks bring it to 92, cut to 80. A text under 35 characters would need more padding.
  EXPECT_EQ(shown, text::left(" " + GetParam().text + " ? _" + std::string(40, ' '), 80));
  EXPECT_EQ(state(), before);
  EXPECT_EQ(station.ui.last_command_key, "");
  EXPECT_EQ(tnc_written(), "");
}

// Where two opening keys are given, the second chooses an item that opens a further menu, and the
// row is that of the inner menu because the shot comes after both keys.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuTexts,
    ::testing::Values(
        MenuCase{"file", {"F"}, "FILE CMDs: Append, DOS, Load, OrderLists, ReplayFile, Save, ZeroMem"},
        MenuCase{"helps", {"?"}, "HELPs:  AEA, Digi, Help, Info, More, NEWusr, On-screen, Symbols"},
        MenuCase{"helps_by_f1", {"F1"}, "HELPs:  AEA, Digi, Help, Info, More, NEWusr, On-screen, Symbols"},
        MenuCase{"input_position", {"I"}, "INPUT POSITION:   AddOBJ,  EnterL/L,  FixMY-L/L"},
        MenuCase{"map_cmds", {"M"}, "MAP CMDS:  ALTmap, Bndrys, CAP, Features, GridSQ, RngRngs, SaveMap"},
        MenuCase{"save_map", {"M", "S"}, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9"},
        MenuCase{"operations", {"O"}, "OPERATIONS:  BeamHdng, COMM, Ping, Query, ReplayTracks, UnprotoVIA"},
        MenuCase{"controls", {"C"}, "CONTROLS:   DR, Filter, HF, loG, OtherPkts, Uplinks, VHF, XmtON/off, cW"},
        MenuCase{"wx", {"W"}, "WX commands:  EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites"},
        MenuCase{"setup", {"Alt-S"}, "SETUP:  Beeps, GPSoptns, InitTNC, POSrate, SAVEconfig, scrnsaVr, setWIDE"},
        MenuCase{"gps_options", {"Alt-S", "G"}, "GPS OPTIONS:  DGPS, HSP, InfoGGA, SPM, Timesync"}),
    [](const auto& info) { return std::string(info.param.name); });

// One menu item: its keys and a check of the station afterwards. A check sees only the final
// value, so it proves a change only where the station started with a different one.
struct ItemCase {
  const char* name;
  std::vector<std::string> keys;  // the opening key and the answers, small letters as typed
  std::function<void(core::Station&)> check;
  friend void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }
};

class MenuItems : public MenusTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MenuItems, SmallLettersChooseTheItem) {
  attach_tnc();
  // Gives file_zero_memory an entry to clear; its check for a count of 0 would otherwise hold
  // without the item doing anything.
  add("ST1", 40.3, 75.3);
  station.settings.unproto_path = "WIDE2-2";
  keys(GetParam().keys);
  GetParam().check(station);
  EXPECT_EQ(station.ui.last_command_key, "");
}

// The answer is the letter set in capitals in the menu text, which need not be the first: g for
// loG, w for cW, v for scrnsaVr.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuItems,
    ::testing::Values(
        ItemCase{"controls_dead_reckoning", {"C", "d"}, [](core::Station& s) { EXPECT_FALSE(s.settings.dead_reckoning); }},
        ItemCase{"controls_filter_shows_positions", {"C", "f"},
                 [](core::Station& s) {
                   EXPECT_TRUE(s.settings.fine_filter);
                   EXPECT_EQ(s.ui.current_screen, "POSITS");
                 }},
        ItemCase{"controls_log", {"C", "g"}, [](core::Station& s) { EXPECT_FALSE(s.settings.log); }},
        ItemCase{"controls_other_packets", {"C", "o"}, [](core::Station& s) { EXPECT_TRUE(s.settings.other_packets); }},
        ItemCase{"controls_uplinks", {"C", "u"}, [](core::Station& s) { EXPECT_FALSE(s.settings.uplinks); }},
        ItemCase{"controls_transmit", {"C", "x"}, [](core::Station& s) { EXPECT_FALSE(s.settings.transmit); }},
        ItemCase{"controls_cw", {"C", "w"}, [](core::Station& s) { EXPECT_TRUE(s.settings.cw); }},
        ItemCase{"setup_beeps", {"Alt-S", "b"}, [](core::Station& s) { EXPECT_TRUE(s.settings.quiet); }},
        ItemCase{"setup_screen_saver", {"Alt-S", "v"}, [](core::Station& s) { EXPECT_TRUE(s.settings.screen_saver); }},
        ItemCase{"gps_dgps", {"Alt-S", "g", "d"}, [](core::Station& s) { EXPECT_TRUE(s.settings.dgps); }},
        ItemCase{"gps_info_gga", {"Alt-S", "g", "i"}, [](core::Station& s) { EXPECT_TRUE(s.settings.info_gga); }},
        ItemCase{"gps_time_sync", {"Alt-S", "g", "t"}, [](core::Station& s) { EXPECT_TRUE(s.settings.gps_time_wait); }},
        ItemCase{"gps_hsp", {"Alt-S", "g", "h"},
                 [](core::Station& s) {
                   // HSP brings the single port and NMEA on the TNC port with it, whereas SPM
                   // below sets those two and leaves hsp off.
                   EXPECT_TRUE(s.settings.hsp);
                   EXPECT_TRUE(s.settings.single_port);
                   EXPECT_TRUE(s.settings.nmea_on_tnc_port);
                 }},
        ItemCase{"gps_spm_does_not_save", {"Alt-S", "g", "s"},
                 [](core::Station& s) {
                   EXPECT_TRUE(s.settings.single_port);
                   EXPECT_TRUE(s.settings.nmea_on_tnc_port);
                   EXPECT_FALSE(s.settings.hsp);
                   // In the SETUP menu s means SAVEconfig. The missing file shows that the inner
                   // GPS menu used up the s and did not hand it on to the outer one.
                   EXPECT_FALSE(s.platform.files->exists("\\CFIG501.LOX"));
                 }},
        ItemCase{"helps_on_screen_help", {"?", "o"},
                 [](core::Station& s) { EXPECT_EQ(text::left(s.display().text_row(1), 15), " ON SCREEN HELP"); }},
        ItemCase{"helps_help_screen", {"?", "h"}, [](core::Station& s) { EXPECT_EQ(s.ui.current_screen, "HELP"); }},
        ItemCase{"helps_info_screen", {"?", "i"}, [](core::Station& s) { EXPECT_EQ(s.ui.current_screen, "INFO"); }},
        ItemCase{"helps_more_screen", {"?", "m"}, [](core::Station& s) { EXPECT_EQ(s.ui.current_screen, "MORE"); }},
        ItemCase{"helps_digipeater_advice", {"?", "d"}, [](core::Station& s) { EXPECT_EQ(s.ui.current_screen, "VIA"); }},
        ItemCase{"file_order_lists", {"F", "o"}, [](core::Station& s) { EXPECT_EQ(s.ui.current_screen, "LSL"); }},
        ItemCase{"map_borders", {"M", "b"}, [](core::Station& s) { EXPECT_TRUE(s.view.borders_mode); }},
        ItemCase{"operations_query", {"O", "q"}, [](core::Station& s) { EXPECT_EQ(s.run.query_countdown, 2); }},
        ItemCase{"file_zero_memory", {"F", "z"},
                 [](core::Station& s) {
                   EXPECT_EQ(s.lists.p_count, 0);
                   EXPECT_EQ(s.ui.current_screen, "LSL");
                 }},
        ItemCase{"wx_not_yet_implemented", {"W", "s"},
                 [](core::Station& s) { EXPECT_EQ(text::mid(s.display().text_row(23), 2, 21), "Not yet implemented.."); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusTest, FileLoadAndAppendKeepTheirAnswerForTheLoadRoutine) {
  for (const char* answer : {"a", "l"}) {
    keys({"F", answer});
    // These two items leave their letter in last_command_key, in capitals whatever was typed (a
    // gives A), where the other items tested leave it empty.
    EXPECT_EQ(station.ui.last_command_key, text::to_upper(answer));
  }
}

TEST_F(MenusTest, FileDosRunsTheCommandInterpreterAndReturnsToGraphics) {
  // Starts in a mode other than the one expected, so that the final mode proves the program set it
  // again after the shell.
  fake.display.set_mode(platform::DisplayMode::cga_640x200x16);
  keys({"F", "d"});
  EXPECT_EQ(fake.shell.runs, 1);
  EXPECT_EQ(fake.display.mode(), platform::DisplayMode::ega_640x350x16);

  // The mode to return to follows the display kind and the monochrome flag: a monochrome CGA gets
  // the two-colour 200-line mode. The run count goes on from the first part, hence 2.
  station.run.display_kind = "CGA";
  station.run.monochrome = true;
  keys({"F", "D"});
  EXPECT_EQ(fake.shell.runs, 2);
  EXPECT_EQ(fake.display.mode(), platform::DisplayMode::cga_640x200x2);
}

TEST_F(MenusTest, FileDosWithoutAnyTerminalSaysWhyAndLeavesTheScreen) {
  fake.shell.refuses = true;
  station.display().locate(10, 1);
  station.display().print("still here");
  keys({"F", "d"});
  // The fake counts the attempt although it refuses it, so 1 means the shell was tried once and
  // not retried.
  EXPECT_EQ(fake.shell.runs, 1);
  EXPECT_EQ(row(10).substr(0, 10), "still here");
  EXPECT_EQ(text::trim_right(row(25)), " DOS shell not started: no terminal here");
}

TEST_F(MenusTest, SaveMapStoresTheViewThatTheDigitRecalls) {
  station.view.centre_latitude = 40.5;
  station.view.centre_longitude = 74.5;
  station.view.range = 16;
  keys({"M", "S", "3"});
  // The digit is the index itself, so slot 3 is saved_views[3], with no shift to count from zero.
  EXPECT_DOUBLE_EQ(station.view.saved_views[3].latitude, 40.5);

  // Moves the view away first, so that the recall has something to restore. The 3 pressed next is
  // a command key of its own, not a menu answer.
  station.view.centre_latitude = 38;
  station.view.range = 256;
  press("3");
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 40.5);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 74.5);
  EXPECT_DOUBLE_EQ(station.view.range, 16);
}

TEST_F(MenusTest, SaveMapAnswersOtherThanTheSlotsStoreNothing) {
  // An even digit, the slot that the menu text gives to the USA map, a letter and a bare Enter:
  // four ways to miss 3, 5, 7 and 9.
  for (const char* answer : {"4", "1", "x", "Enter"}) {
    const std::string before = state();
    keys({"M", "s", answer});
    EXPECT_EQ(state(), before) << answer;
  }
}

TEST_F(MenusTest, AddAtTheCursorOnlyOnTheMap) {
  station.ui.current_screen = "LSL";
  // Had the add begun, it would have taken the next key as the first letter of the name.
  keys({"I", "a", "X"});
  // The X must still be waiting in the keyboard, which shows that the menu ended without reading a
  // name.
  EXPECT_TRUE(fake.keyboard.can_type());
  EXPECT_EQ(fake.keyboard.read_key(), "X");
}

TEST_F(MenusTest, AddOnTheMapStartsAtTheCursorNotAtAnOldTypedPosition) {
  // A left-over position far from the cursor; if the add took it up, the comparison below would
  // fail.
  station.ui.position_text = "/3000.00N/09000.00W";
  cursor_to(40.25, 75.5);
  keys({"I", "a", "Enter"});  // no name: nothing is added
  const map::PositionFields at = map::degrees_to_position_text(40.25, 75.5);
  EXPECT_EQ(station.ui.position_text, "/" + at.latitude + "/" + at.longitude);
  EXPECT_EQ(station.lists.p_count, 0);
}

// One band change. The TNC is initialised when the path had to change (RELAY to NONE for HF, NONE
// to RELAY for VHF) or, as in the HF case here, when kam is set; otherwise only the band flag
// moves and nothing is sent.
struct BandCase {
  const char* name;
  const char* answer;
  std::string path;
  bool kam;
  std::string new_path;
  bool initialised;
  friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};

class BandChange : public MenusTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandChange, ChangesThePathAwayFromTheOtherBandAndInitialisesTheTnc) {
  const BandCase& c = GetParam();
  attach_tnc();
  station.settings.unproto_path = c.path;
  // Starts on the opposite band, so the answer has to flip the flag. The std::string makes ==
  // compare the letters and not the pointers.
  station.settings.hf = std::string(c.answer) == "v";
  station.settings.kam = c.kam;
  keys({"C", c.answer});
  EXPECT_EQ(station.settings.hf, std::string(c.answer) == "h");
  EXPECT_EQ(station.settings.unproto_path, c.new_path);
  if (c.initialised) {
    EXPECT_NE(tnc_written().find("UN LOXE via " + c.new_path + "\r"), std::string::npos);
  } else {
    EXPECT_EQ(tnc_written(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, BandChange,
                         ::testing::Values(BandCase{"hf_relay_becomes_none", "h", "RELAY", false, "NONE", true},
                                           BandCase{"hf_other_path_only_sets_the_band", "h", "WIDE2-2", false,
                                                    "WIDE2-2", false},
                                           BandCase{"hf_kam_is_initialised", "h", "WIDE2-2", true, "WIDE2-2", true},
                                           BandCase{"vhf_none_becomes_relay", "v", "NONE", false, "RELAY", true},
                                           BandCase{"vhf_other_path_only_sets_the_band", "v", "GATE", false, "GATE",
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusTest, HfInitialisationTakesTheEchoAlias) {
  attach_tnc();
  keys({"C", "H"});
  // The alias goes to the TNC in small letters but is kept in the settings in capitals.
  EXPECT_NE(tnc_written().find("MYA echo\r"), std::string::npos);
  EXPECT_EQ(station.settings.own_alias, "ECHO");
}

TEST_F(MenusTest, SetupInitialisesTheTnc) {
  attach_tnc();
  keys({"Alt-S", "i"});
  EXPECT_NE(tnc_written().find("UN LOXE via RELAY\r"), std::string::npos);
}

TEST_F(MenusTest, SetupSaveWritesTheConfiguration) {
  ASSERT_FALSE(station.platform.files->exists("\\CFIG501.LOX"));
  // The Enter is queued for the save itself, after s has already chosen the item and ended the
  // SETUP menu.
  keys({"Alt-S", "s", "Enter"});
  EXPECT_TRUE(station.platform.files->exists("\\CFIG501.LOX"));
}

TEST_F(MenusTest, SetupShowsTheSettingsLineAfterwards) {
  keys({"Alt-S", "b"});
  EXPECT_NE(row(23).find("beeps-off"), std::string::npos);
  // The menu's own row must be blank across all 80 columns again, while the settings line stays on
  // row 23.
  EXPECT_EQ(row(25), std::string(80, ' '));
}

TEST_F(MenusTest, WeatherQueryGoesToTheTnc) {
  attach_tnc();
  // The query has to go out even with transmitting switched off, so this setting must not hold it
  // back.
  station.settings.transmit = false;
  keys({"W", "q"});
  EXPECT_NE(tnc_written().find("?WX?\r"), std::string::npos);
}

}  // namespace
}  // namespace loxe
