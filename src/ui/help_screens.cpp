// The fixed help screens, the on-screen key summary and the quit screen. The screens are plain text
// over the graphics page with a coloured title band and white frames; only the new-user help and the
// quit screen wait for the operator.
#include "ui/help_screens.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/grid_squares.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::ui {

namespace {

// In text columns. Each of the three rows is padded to this width, so a short entry such as " Z  "
// wipes the whole of the longer one shown there before.
constexpr int kOnscreenHelpWidth = 16;
constexpr int kOnscreenHelpFrame = 12;
constexpr int kTitleBand = 14;
constexpr int kInfoBand = 5;
constexpr int kRuleColour = 15;
constexpr int kQuitFrame = 10;
// The quit question looks for a key about twenty times a second, which feels immediate and lets
// the program idle between looks.
constexpr double kQuitPollSeconds = 0.05;

// Entries 1 to 33 of the on-screen help; each is shown blank-padded to 16 characters.
constexpr std::array<std::string_view, kOnscreenHelpLines> kOnscreenHelp = {
    " ON SCREEN HELP", "  use up/down  ", " arrows to see ", " A All Beacons",  " B BEACON txt ",
    " C CONTROLS   ",  " D Digi's used",  " E Erase MsgsTO", " F FILES Menu ",  " G Goto Tracked",
    " H Heard log  ",  " I Info       ",  " J Just 1 type",  " K Kill MsgsFM",  " L LATEST list",
    " M MAP Menu",     " N Next WX stn",  " O OPS Menu   ",  " P POSITIONS  ",  " Q Quit   ",
    " R Read Mail  ",  " S Send Traffic", " T Traffic list", " U Unproto Via",  " V VIEW packets",
    " W WX Menu    ",  " X XMT now",      " Y  ",            " Z  ",            "    ",
    "HOME map to cur", "END map to cfig", "+- selects next"};

// The 21 lines fill rows 3 to 23, and the rules in show_help depend on their grouping: 8 lines of
// screens and commands (rows 3 to 10), 7 of menus (rows 11 to 17), then 6 of map keys. A line
// added or removed shifts the later blocks, so the rules and the frame bottom must move with it.
constexpr auto kHelpLines = std::to_array<std::string_view>({
    " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
    " A - ALL beacons     B - Beacon Text       TAB - Shows CONTROLS and SETUP",
    " D - DIGI's used     G - Goto Track        F1  - HELP menu (or ?)",
    " H - HEARD log       J - Just one Symbol ",
    " L - LATEST bcns     N - Next WX stn       F9  - Center Map on all stations",
    " P - POSITIONS       Q - Quit",
    " R - READ traffic    U - Unproto via digi",
    " V - VIEW all pkts   X - XMT all pkts",
    " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
    " C - CONTROLS        E - Erase TO          alt-S SETUP and CONFIG save",
    " F - FILES           K - Kill FROM         alt-G GridSQ reporting in BCN/POS",
    " I - INPUT POSNs     S - Send                    (shortest POSIT for via MIR) ",
    " M - MAP FUNCTIONS   T - Traffic display          ",
    " O - OPERATIONS          (also Xmts tfc)",
    " W - WEATHER CMDS        (if already on)",
    " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
    " White Arrows    - Move cursor (shift moves 5 times faster)    ",
    " Home            - Home screen to cursor      ",
    " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
    " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
    " Return or (+/-) - Hook/Unhook (select) station. (+/- cycle through all objects)"});

// The MORE HELP screen from row 3.
constexpr auto kMoreHelpLines = std::to_array<std::string_view>({
    " TNC: run the serial link at 9600 baud; slower rates fall behind on busy nets.",
    " The README files explain how to prepare maps and describe the other features.",
    " One common frequency across the country lets travellers find each other.",
    " DECAY: beacons, positions, objects and messages each have their own period.",
    " A new or changed packet goes out at once and again 10 seconds later; after that",
    " each period doubles, so about 10 go out in the first hour, 2 in the second and",
    " only 2 more in the rest of the day.  The ToGo box counts down to the next one.",
    " QUERIES: at start-up the station asks the net for positions.  To ask a single",
    " station, send it a message that begins with ?LOXE? .",
    " OBJECTS: put the cursor on the place and choose Add in the INPUT menu.",
    " X transmits everything that is waiting, at once.",
    " PACKETS: only some kinds of packet are processed unless OTHER is chosen.",
    " MESSAGES: S sends traffic, K kills received lines, E erases outgoing ones.",
    " DF bearings are drawn as yellow lines from the reporting station.",
    " DEMO files: recorded track histories can be replayed from the FILE menu.",
    " + and - step through all the stations and objects, one at a time.",
    " Small crosses on the map mark the centres of the map files.",
    " The map Features menu turns roads, water, labels and callsigns on and off.",
    " LOGGING of beacons and positions is switched with loG in the CONTROLS menu."});

// The INFORMATION screen from row 3 (the frame closes below row 22).
constexpr auto kInfoLines = std::to_array<std::string_view>({
    " LISTS: every new beacon text is added, in the order heard, to the ALL list,",
    " and each station's latest text is kept in the LATEST list.  Every position",
    " heard goes into the POSITIONS list (the P-list).",
    "",
    " COLOURS: white stations and objects report by themselves, violet ones were",
    " entered by hand, yellow ones are your own, blue ones are weather stations,",
    " cyan ones are dead-reckoned along their course and grey ones are old.",
    " A position entered by hand shows on every station's screen and is moved along",
    " its course and speed until a newer report of it arrives.",
    "",
    " USES: storm spotting, satellite DX, fox hunting, and any event where many",
    " people need to see where everyone is.",
    " WEATHER stations show their wind speed and direction beside the symbol.",
    " J shows just one type of symbol at a time.",
    " GRID SQUARES: the map can show the grid squares, and Alt-G sends your own",
    " position as a grid square, the shortest report for satellite work.",
    "",
    " V views every packet as it arrives, R reads the mail heard on frequency, and",
    " COMM in the OPERATIONS menu is a plain terminal to the TNC."});

// Shown from row 5, these 19 lines end on row 23, and the prompt takes the row after them, 24. The
// frame closes under row 22, the "will NOT show again" line; the last empty entry keeps a free row
// between frame and prompt.
constexpr auto kNewUserLines = std::to_array<std::string_view>({
    " LOXE operates around several primary display screens.  These screens display",
    " either the LOXE MAPs or information accumulated on all packets heard.   Hit",
    " the SPACE BAR to see the map or the following keys for other displays:",
    "",
    "     L - LATEST Beacons     D - DIGI's used     R - READ TRAFFIC",
    "     P - POSITIONS list     H - HEARD log       V - VIEW all packets",
    "",
    " Message TRAFFIC can be displayd using the T command and managed as follows:",
    "",
    "     S - SEND traffic       K - KILL traffic    E - ERASE outgoing lines       ",
    "",
    " Most other LOXE functions are accessed in the following SUB MENU's",
    "",
    "     C - CONTROLS           F - FILES           I - INPUT POSITIONS",
    "     M - MAP FUNCTIONS      O - OPERATIONS      W - WEATHER Functions",
    "     F1- HELP MENU !!!",
    "",
    " This screen will NOT show again, unless you select NEW on the F1-HELP menu.",
    ""});

// Seven lines on rows 1 to 7. The quit frame ends at 117, within row 9 (112 to 125), so the
// question on row 10 stays below it; two more lines at most would leave the question untouched.
constexpr auto kQuitLines = std::to_array<std::string_view>({
    "",
    " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
    " command.  To also save a Track History and Beacon log, you must give a name",
    " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
    " and HST files are saved.  Filenames include the date/time as follows:",
    "",
    "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST"});

// A text row wider than the screen would wrap and push every later row down.
template <std::size_t N>
constexpr bool fits_the_screen(const std::array<std::string_view, N>& lines) {
  // size() counts bytes, which equals columns only while the texts stay plain ASCII. A line of
  // exactly 80 still passes.
  return std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.size() <= 80; });
}
// Checked while compiling, so an overlong line stops the build. Tables are named one by one: a new
// one is checked only once it is added here. The on-screen summary needs no entry because its
// lines are cut or padded when printed.
static_assert(fits_the_screen(kHelpLines) && fits_the_screen(kMoreHelpLines) && fits_the_screen(kInfoLines) &&
              fits_the_screen(kNewUserLines) && fits_the_screen(kQuitLines));

// Heights in this code are given for a 350-line screen, where a text row is 14 lines high, so the
// bottom of row n is n * 14. The station's vertical scale turns them into real pixels: with a
// scale of 1.5, row 10 ends at 140 * 1.5 = 210, and 17 gives 25.5, rounded to 26.
int scaled(const core::Station& station, double row_350) {
  return static_cast<int>(std::lround(row_350 * station.run.vertical_scale));
}

// Fill the band before printing the title or the memory figures, since a later fill would cover
// them. Only the height is scaled; the width is in real pixels.
void fill_title_band(core::Station& station, int bottom_350, int colour) {
  station.display().filled_rectangle(0, 0, platform::kScreenWidth - 1, scaled(station, bottom_350), colour);
}

// `right` is a real pixel column, while `bottom_350` is a height on the 350-line scale. The
// callers draw the frame after their text rows, so that no row printed later can overwrite its
// edge.
void frame(core::Station& station, int right, int bottom_350, int colour) {
  station.display().rectangle(0, 0, right, scaled(station, bottom_350), colour);
}

// An empty line still uses up a row, which is how the tables space their paragraphs. Nothing
// checks the bottom of the screen: the caller must choose `first_row` so that first_row + N - 1 is
// still a text row.
template <std::size_t N>
void print_rows(core::Station& station, int first_row, const std::array<std::string_view, N>& lines) {
  int row = first_row;
  for (std::string_view line : lines) console::print_at(station, row++, 1, line);
}

// The station keeps everything in tables made once at their full size, so what it has left is the
// room in them: the characters of the unused station-list records ("text space"), and those plus the
// unused track memory.
void show_memory(core::Station& station) {
  // These are the limits at which add_station refuses a new entry, so the figures show the room
  // for additions by hand. A count above its limit gives 0 instead of a negative amount that would
  // lower the sum.
  const core::StationLists& l = station.lists;
  const double p_free = std::max(0, core::kPListManualLimit - l.p_count);
  const double latest_free = std::max(0, core::kLatestManualLimit - l.latest_count);
  const double all_free = std::max(0, core::kAllLast - l.all_count);
  const double track_free = std::max(0, core::kTrackLast - l.track_count);
  // Widths are in characters. A LATEST entry has a beacon record and a path record under the same
  // index, so each free one counts both; an ALL entry is a beacon record alone.
  const double text_space = p_free * core::position_record::kWidth +
                            latest_free * (core::beacon_record::kWidth + core::path_record::kWidth) +
                            all_free * core::beacon_record::kWidth;
  const double total = text_space + track_free * core::position_record::kWidth;
  // Goes on row 1, on top of the title band, so it must run after the band is filled. The first
  // figure is part of the second, so the second is never the smaller.
  console::print_at(station, 1, 52, " Memory:" + text::print_number(text_space) + text::print_number(total));
}

}  // namespace

// Draws and returns without waiting, so the next key is an ordinary command. Clearing the display
// also wipes any message lines, hence the flag that says they are showing is reset.
void show_help(core::Station& station) {
  platform::Display& display = station.display();
  display.clear();
  station.ui.current_screen = "HELP";
  station.ui.message_lines_on_screen = false;
  fill_title_band(station, 17, kTitleBand);
  console::print_at(station, 1, 3, " HELP vr " + station.run.version + " ");
  print_rows(station, 3, kHelpLines);
  console::print_at(station, 3 + static_cast<int>(kHelpLines.size()), 1, std::string(45, ' '));
  // The rules between the blocks of keys.
  display.line(0, scaled(station, 140), platform::kScreenWidth - 1, scaled(station, 140), kRuleColour);
  display.line(0, scaled(station, 238), platform::kScreenWidth - 1, scaled(station, 238), kRuleColour);
  // The upright rule runs from under row 1 to the second rule, in the gap before the third column
  // of keys. It stops there because the map-key lines below run across the full width.
  display.line(330, scaled(station, 14), 330, scaled(station, 238), kRuleColour);
  show_memory(station);
  frame(station, platform::kScreenWidth - 1, 23 * 14, kRuleColour);
}

// The footer has row 25 to itself, so the table may grow to 22 lines (rows 3 to 24) before the two
// meet.
void show_more_help(core::Station& station) {
  station.display().clear();
  station.ui.current_screen = "MORE";
  fill_title_band(station, 17, kTitleBand);
  console::print_at(station, 1, 3, " MORE HELP... ");
  print_rows(station, 3, kMoreHelpLines);
  console::print_at(station, 25, 1, " ***** all times are in DATE-TIME-GROUP format (DAY-HOUR-MIN (DDHHMM) ******");
  show_memory(station);
  // 25 * 14 - 1 = 349 is the last line of a 350-line screen; 350 would put the bottom edge just
  // outside it.
  frame(station, platform::kScreenWidth - 1, 25 * 14 - 1, kRuleColour);
}

// The text ends on row 21 and the frame under row 22, so one more line fits before the frame has
// to move.
void show_info(core::Station& station) {
  station.display().clear();
  station.ui.current_screen = "INFO";
  fill_title_band(station, 18, kInfoBand);
  console::print_at(station, 1, 3, " INFORMATION ");
  print_rows(station, 3, kInfoLines);
  frame(station, 638, 22 * 14, kRuleColour);
}

// Unlike the other help screens this one holds the program until a line is entered, so nothing
// else in the main loop runs meanwhile.
void show_new_user_help(core::Station& station) {
  platform::Display& display = station.display();
  display.clear();
  station.ui.current_screen = "HELPNEW";
  station.ui.message_lines_on_screen = false;
  // The band is 51 high because the title stands on row 3, which ends at 42.
  fill_title_band(station, 51, kTitleBand);
  console::print_at(station, 3, 3, " SIMPLIFIED HELP FOR NEW USERS ");
  print_rows(station, 5, kNewUserLines);
  frame(station, platform::kScreenWidth - 1, 22 * 14, kRuleColour);
  // The prompt is 36 characters long, so on an 80-column row the answer may take 80 - 36 - 1 = 43.
  // The column left over keeps the echo from wrapping to the next row.
  const std::string_view hit = " Hit RETURN/ENTER key to continue...";
  console::print_at(station, 5 + static_cast<int>(kNewUserLines.size()), 1, hit);
  // Whatever is typed only ends the wait; the answer stays on the row.
  console::input_line(station, platform::kTextColumns - static_cast<int>(hit.size()) - 1);
}

void show_onscreen_help(core::Station& station) {
  // A reference, so the wrapped value is stored and the next scroll step starts from it.
  int& scroll = station.ui.help_scroll;
  // Tested before the wrapping, because 0 means the summary is off and the cursor readout has the
  // corner.
  if (scroll == 0) {
    map::cursor_readout(station);
    return;
  }
  // Scrolling back past 0 lands on the last page: -1 becomes 31, which shows entries 31 to 33.
  // Going forward, 34 becomes 1.
  if (scroll < 0) scroll = kOnscreenHelpLastPage;
  if (scroll > kOnscreenHelpLines) scroll = 1;
  // 32 and 33 are accepted but have no full page: from 32 the third line would be entry 34, past
  // the end of the table. The lines already showing stay as they are.
  if (scroll > kOnscreenHelpLastPage) return;
  // The scroll value counts entries from 1 and the table from 0. At 31 the loop reads indexes 30,
  // 31 and 32, the last being the end of the 33 entries.
  for (int i = 0; i < 3; ++i) {
    console::print_at(station, 1 + i, 1, text::fit(kOnscreenHelp[static_cast<std::size_t>(scroll - 1 + i)], kOnscreenHelpWidth));
  }
  station.display().rectangle(0, 0, 126, scaled(station, 3 * 14), kOnscreenHelpFrame);
}

// Only asks: nothing is saved or closed here. The current screen name is left alone, and after a
// false answer the quit text is still on the display, so the caller has to draw the former screen
// again.
bool show_quit_screen(core::Station& station) {
  platform::Display& display = station.display();
  display.clear();
  print_rows(station, 1, kQuitLines);
  console::print_at(station, 10, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
  frame(station, platform::kScreenWidth - 1, 117, kQuitFrame);
  // No time limit here: the question stays until the operator answers (or no key can come any more,
  // which goes back to the program).
  platform::Keyboard& keyboard = *station.platform.keyboard;
  // Declared outside the loop because the key that ends the wait is judged after it.
  std::string key;
  while ((key = keyboard.read_key()).empty()) {
    // Checked only after a read came back empty, so a key that was already waiting still counts
    // even if no more can follow.
    if (!keyboard.can_type()) return false;
    station.platform.idle(kQuitPollSeconds);
  }
  // Closing the window while the quit screen shows confirms the quit.
  return text::to_upper(key) == "Q" || platform::is_window_close(key);
}

}  // namespace loxe::ui
