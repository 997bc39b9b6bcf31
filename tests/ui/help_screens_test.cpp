// The help screens, the on-screen help with its scrolling, and the quit screen's answers.
#include "ui/help_screens.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/basic_text.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// Draws the help, information and quit screens on the fake display and compares exact text rows
// and single pixels of frames and rules. The scrolling help is table-driven: a case sets the
// scroll, draws once and checks both the wrapped scroll and the three lines shown. The screens
// that wait for the operator get scripted keys and quiet periods, so that the clock shows how long
// they waited and the queue shows what they left unread.
class HelpScreensTest : public testing::StationTest {};

struct ScrollCase {
  const char* name;
  // The line of the help text to start from. The cases for moving off either end are one page of
  // three lines away: 31 + 3 = 34 and 1 - 3 = -2.
  int scroll;
  // 34 wraps to 1 and -2 wraps to 31, while 32 is kept as it is and draws nothing.
  int shown_from;        // the help scroll after the wrap
  // A null first row stands for all three, so a case gives either three texts or three nulls.
  const char* rows[3];   // rows 1-3 (before padding), or nullptr when nothing is drawn
  friend void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
};

class OnscreenHelp : public HelpScreensTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(OnscreenHelp, ShowsThreeLinesFromTheWrappedScroll) {
  const ScrollCase& c = GetParam();
  station.ui.help_scroll = c.scroll;
  ui::show_onscreen_help(station);
  // The wrapped value is stored back in the station, so the next scroll step starts from the page
  // that is really shown.
  EXPECT_EQ(station.ui.help_scroll, c.shown_from);
  if (c.rows[0] == nullptr) {
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(row(r), std::string(80, ' '));
    // A coloured pixel here belongs to the frame; 0 shows that the frame is left out together with
    // the text.
    EXPECT_EQ(fake.display.pixel(126, 20), 0);
    return;
  }
  for (int r = 0; r < 3; ++r) EXPECT_EQ(row(r + 1), text::fit(c.rows[r], 80)) << "row " << r + 1;
  EXPECT_EQ(fake.display.pixel(126, 20), 12);
  // Rows are 14 pixels high, so y 42 is the first line below row 3, where the frame closes.
  EXPECT_EQ(fake.display.pixel(60, 42), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Scroll, OnscreenHelp,
    ::testing::Values(
        ScrollCase{"first_page", 1, 1, {" ON SCREEN HELP", "  use up/down  ", " arrows to see "}},
        ScrollCase{"one_down", 4, 4, {" A All Beacons", " B BEACON txt ", " C CONTROLS   "}},
        ScrollCase{"last_page", 31, 31, {"HOME map to cur", "END map to cfig", "+- selects next"}},
        ScrollCase{"down_from_the_last_page_wraps_to_the_first", 34, 1,
                   {" ON SCREEN HELP", "  use up/down  ", " arrows to see "}},
        ScrollCase{"up_from_the_first_page_wraps_to_the_last", -2, 31,
                   {"HOME map to cur", "END map to cfig", "+- selects next"}},
        ScrollCase{"past_the_last_page_draws_nothing", 32, 32, {nullptr, nullptr, nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpScreensTest, OnscreenHelpOffShowsTheCursorReadout) {
  // Scroll 0 means the help is off. The same call then fills rows 1 and 2 with range and latitude.
  station.ui.help_scroll = 0;
  station.ui.last_key_time = station.now() - 10;
  ui::show_onscreen_help(station);
  EXPECT_EQ(row(1).substr(0, 4), " Rng");
  EXPECT_EQ(row(2).substr(0, 5), " Lat ");
}

TEST_F(HelpScreensTest, HelpScreenTitleKeysRulesAndMemory) {
  // Set beforehand so that the check below proves the help screen clears it: the message lines are
  // no longer on the display.
  station.ui.message_lines_on_screen = true;
  ui::show_help(station);
  EXPECT_EQ(station.ui.current_screen, "HELP");
  EXPECT_FALSE(station.ui.message_lines_on_screen);
  EXPECT_EQ(row(1).substr(2, 14), " HELP vr 5.03 ");
  EXPECT_EQ(row(1).substr(51, 8), " Memory:");
  // Both figures are numbers of the station's free room; the first lies within the second.
  const double text_space = text::val(row(1).substr(59));
  // The second figure has no fixed column. It starts where the first one ends, so the printed
  // width of the first is added to 59.
  const double total = text::val(row(1).substr(59 + text::print_number(text_space).size()));
  EXPECT_GT(text_space, 0);
  EXPECT_GE(total, text_space);
  EXPECT_EQ(row(3), text::fit(" DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:", 80));
  EXPECT_EQ(row(23), " Return or (+/-) - Hook/Unhook (select) station. (+/- cycle through all objects)");
  EXPECT_EQ(fake.display.pixel(600, 16), 14);   // yellow title band
  EXPECT_EQ(fake.display.pixel(600, 140), 15);  // the two white rules
  EXPECT_EQ(fake.display.pixel(600, 238), 15);
  EXPECT_EQ(fake.display.pixel(330, 100), 15);  // and the one between the columns
  EXPECT_EQ(fake.display.pixel(639, 300), 15);  // the frame down to row 23
}

TEST_F(HelpScreensTest, MemoryFiguresShrinkAsTheListsFill) {
  ui::show_help(station);
  const double empty = text::val(row(1).substr(59));
  // Raising the counts is enough, no record is written: the figure is worked out from how many
  // entries are in use.
  station.lists.p_count = 40;
  station.lists.latest_count = 30;
  ui::show_help(station);
  EXPECT_LT(text::val(row(1).substr(59)), empty);
}

TEST_F(HelpScreensTest, MoreHelpAndInfoScreens) {
  ui::show_more_help(station);
  EXPECT_EQ(station.ui.current_screen, "MORE");
  EXPECT_EQ(row(1).substr(2, 14), " MORE HELP... ");
  // MORE fills the screen down to row 25. The INFO screen below does not write that row, so
  // finding it blank proves that the old screen was cleared first.
  EXPECT_EQ(row(25), text::fit(" ***** all times are in DATE-TIME-GROUP format (DAY-HOUR-MIN (DDHHMM) ******", 80));
  EXPECT_NE(row(3), std::string(80, ' '));
  // 25 rows of 14 pixels make 350 lines, so 349 is the lowest one and the frame reaches the bottom
  // edge.
  EXPECT_EQ(fake.display.pixel(639, 349), 15);

  ui::show_info(station);
  EXPECT_EQ(station.ui.current_screen, "INFO");
  EXPECT_EQ(row(1).substr(2, 13), " INFORMATION ");
  EXPECT_EQ(row(25), std::string(80, ' ')) << "the MORE screen was cleared";
  EXPECT_NE(row(3), std::string(80, ' '));
  EXPECT_EQ(fake.display.pixel(600, 16), 5);
  EXPECT_EQ(fake.display.pixel(638, 22 * 14), 15);
}

TEST_F(HelpScreensTest, NewUserHelpWaitsForEnter) {
  // Thirty seconds pass before the first key, and the elapsed time checked below shows that the
  // screen kept waiting through them.
  fake.keyboard.push_wait(30);
  // Other keys do not end the wait. They are echoed after the prompt, which is why row 24 is
  // expected to end in "ok".
  fake.keyboard.push_text("ok\r");
  // Queued behind Enter to show that reading stops there; it must still be in the queue
  // afterwards.
  fake.keyboard.push_key("X");
  ui::show_new_user_help(station);
  EXPECT_EQ(station.ui.current_screen, "HELPNEW");
  EXPECT_EQ(row(3).substr(2, 31), " SIMPLIFIED HELP FOR NEW USERS ");
  EXPECT_EQ(row(5), text::fit(" LOXE operates around several primary display screens.  These screens display", 80));
  EXPECT_EQ(row(22), text::fit(" This screen will NOT show again, unless you select NEW on the F1-HELP menu.", 80));
  EXPECT_EQ(row(24), text::fit(" Hit RETURN/ENTER key to continue...ok", 80));
  EXPECT_GT(fake.clock.elapsed_seconds(), 29);
  EXPECT_EQ(fake.keyboard.read_key(), "X") << "nothing after Enter was taken";
}

struct QuitCase {
  const char* name;
  // A std::string rather than a C string, because an extended key is two characters of which the
  // first is a zero byte. A C string would end before it.
  std::string key;
  bool quit;
  friend void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }
};

class QuitScreen : public HelpScreensTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitScreen, QuitsOnlyOnQAndWaitsAsLongAsItTakes) {
  // Two minutes of silence come before the key, so a built-in time limit would return early and
  // fail the elapsed-time check.
  fake.keyboard.push_wait(120);
  fake.keyboard.push_key(GetParam().key);
  // Q in either case and a closed window give true. Enter, Escape, other letters and extended keys
  // give false.
  EXPECT_EQ(ui::show_quit_screen(station), GetParam().quit);
  EXPECT_GT(fake.clock.elapsed_seconds(), 119) << "no time limit";
  EXPECT_EQ(row(2), text::fit(" All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD", 80));
  EXPECT_EQ(row(7), text::fit("       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST", 80));
  EXPECT_EQ(row(10), text::fit(" Hit RETURN to go back to program.  Hit Q to quit..", 80));
  EXPECT_EQ(fake.display.pixel(639, 117), 10);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitScreen,
                         ::testing::Values(QuitCase{"capital_q", "Q", true}, QuitCase{"small_q", "q", true},
                                           QuitCase{"window_close_quits", std::string(platform::kWindowClose), true},
                                           QuitCase{"enter_goes_back", "\r", false},
                                           QuitCase{"escape_goes_back", "\x1b", false},
                                           QuitCase{"other_letter_goes_back", "x", false},
                                           QuitCase{"extended_key_goes_back", std::string("\0H", 2), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty script there is nothing to wait for. The call must return, and the result is to go
// on with the program, unlike a closed window, which quits.
TEST_F(HelpScreensTest, QuitScreenGoesBackWhenNoKeyCanCome) {
  EXPECT_FALSE(ui::show_quit_screen(station));
}

}  // namespace
}  // namespace loxe
