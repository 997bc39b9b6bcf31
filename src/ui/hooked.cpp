// The hooked display, the typed position, the add and re-position dialogues and the line commands
// of the list screens. An added entry is built beyond the list counts and becomes part of the lists
// only when the operator confirms it, so an abandoned addition leaves nothing behind.
#include "ui/hooked.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "map/map_list.hpp"
#include "map/plotting.hpp"
#include "map/symbols.hpp"
#include "reception/position_decode.hpp"
#include "sensors/direction_finding.hpp"
#include "tnc/periodic.hpp"
#include "ui/dispatch.hpp"
#include "ui/list_screens.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::ui {

namespace {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;

constexpr int kTextColumns = 80;
constexpr double kRowHeight350 = 14;
constexpr int kQuestionColour = 11;  // light cyan: prompts and menus
constexpr int kWarningColour = 12;   // light red
constexpr int kBannerColour = 14;    // yellow: status and information

constexpr int kHookedLabelRight = 128;  // the frame round "Hooked " / "Cursr@ " and the callsign
constexpr int kPosTextColumns = 63;     // columns 18-80 of the position record
constexpr int kBcnTextColumns = 75;     // columns 18-92 of the beacon record
constexpr int kPendingPreviewColumns = 74;
constexpr int kNameWidth = 10;  // callsign or object name and the blank after it

constexpr int kQuestionRow = 23;
constexpr int kQuestionColumn = 2;
constexpr int kCourseAnswerColumn = 24;
constexpr int kTimeAnswerColumn = 38;
constexpr int kConfirmAnswerColumn = 44;

constexpr int kCommentColumnDf = 61;
constexpr int kCommentColumnCourse = 53;
constexpr int kCommentColumnPlain = 45;

constexpr char kDfSymbol = '\\';
// The course and the "/" after it, and the speed between its two slashes (CCC/SSS/).
constexpr core::Column kCourseAndSlash{45, 4};
constexpr core::Column kSpeedAndSlashes{48, 5};
constexpr double kMovedObjectIntervalSeconds = 5;
constexpr double kResendObjectIntervalSeconds = 8;

constexpr std::string_view kUplink = "+";
constexpr std::string_view kNoLongerSent = "*";
constexpr std::string_view kKilled = "_";

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The room a typed answer has from `column` to the end of its row, so its echo never wraps onto the
// rows below.
int room_from(int column) { return std::max(1, kTextColumns - column); }

// A line typed at a place of the question row.
std::string answer_at(core::Station& station, int column) {
  station.display().locate(kQuestionRow, column);
  return console::input_line(station, room_from(column));
}

// A number the operator typed where a course, speed or day-time goes: the digits of its whole value,
// zero-padded on the left and cut to the last `width` digits. A text that is not a number reads 0.
std::string typed_digits(std::string_view answer, int width) {
  constexpr double kLargest = 1e15;
  double value = std::fabs(text::val(answer));
  if (!std::isfinite(value)) value = 0;
  const auto whole = static_cast<long long>(std::floor(std::min(value, kLargest)));
  return text::right(std::string(static_cast<std::size_t>(width), '0') + std::to_string(whole), width);
}

// What the edit dialogue learns from the entry before it changes anything.
struct EntryReading {
  std::string course_text;
  std::string speed_text;
  double course = 0;
  double speed = 0;
  std::string comment;
};

EntryReading read_entry(core::Station& station, int index) {
  map::load_station(station, index);
  const map::PlottedStation& p = station.plotted;
  EntryReading r;
  r.course_text = p.course_text;
  r.speed_text = p.speed_text;
  r.course = p.course;
  r.speed = p.speed;
  // A DF record carries its bearing and quality before the comment.
  r.comment = p.symbol == kDfSymbol ? text::mid(p.record, kCommentColumnDf) : p.comment;
  return r;
}

// Where the comment goes: after the DF fields, after course and speed when either is set, else right
// after the symbol.
int comment_column(char symbol, double course, double speed) {
  if (symbol == kDfSymbol) return kCommentColumnDf;
  if (course != 0 || speed != 0) return kCommentColumnCourse;
  return kCommentColumnPlain;
}

std::string comment_question(int column) {
  std::string question = "Enter new / modified comments ";
  if (column == kCommentColumnDf) return question + "for  this  Direction Finder? " + std::string(17, ' ');
  if (column == kCommentColumnCourse) return question + "(or hit CR if same)? " + std::string(25, ' ');
  return question + "(or hit CR)? " + std::string(34, ' ');
}

// "Y" goes on, "N" abandons; anything else rings the bell and asks again. With no keyboard left to
// answer, the edit is abandoned rather than asked for ever.
bool confirmed(core::Station& station) {
  for (;;) {
    console::print_at(station, kQuestionRow, kQuestionColumn, "PosCor position correct and accurate (y/n)            ");
    const std::string answer = text::to_upper(answer_at(station, kConfirmAnswerColumn));
    if (answer == "Y") return true;
    if (answer == "N") return false;
    if (answer.empty() && !station.platform.keyboard->can_type()) return false;
    station.platform.speaker->bell();
  }
}

// The shared edit dialogue on P-list entry `index`, placing it at the position text. An addition
// (`new_latest` at or above 0) works on the new entry just beyond the P-list count and creates its
// LATEST entry `new_latest` too, both only once the operator confirms. The own position typed in
// (`fix_mode`) is stored without hooking it.
bool edit_entry(core::Station& station, int index, int new_latest, bool fix_mode) {
  const bool adding = new_latest >= 0;
  UiState& ui = station.ui;
  core::StationLists& lists = station.lists;
  std::string& pending = station.reception.pending_position_record;
  const std::string entry = text::fit(lists.p_list[at(index)], pos::kWidth);
  const std::string position_text = text::fit(ui.position_text, kPositionTextWidth);

  tnc::update_time_fields(station);
  const std::string now = station.time.ddhhmm;
  std::string kind(kUplink);
  if (index == 0) kind = station.settings.utc_offset_hours != 0 ? "@" : "Z";
  pending = text::left(entry, pos::kCallsignField.width) + now + " " + kind + now + position_text +
            text::mid(entry, pos::kSymbol.column);
  pending = text::fit(pending, pos::kWidth);

  EntryReading reading = read_entry(station, index);
  console::blank_row(station, 25);
  show_pending_record(station);

  // Symbol: no choice keeps the old one.
  const std::string chosen = map::choose_symbol(station);
  if (!chosen.empty()) core::set_field(pending, pos::kSymbol, chosen.substr(0, 1));
  const std::string symbol = core::field(pending, pos::kSymbol);
  station.plotted.symbol_selection = symbol;

  // Course: an empty answer keeps the old one; the "/" after it is written either way. The questions
  // start in column 2, so the row is cleared of the hooked display first.
  console::blank_row(station, kQuestionRow);
  console::print_at(station, kQuestionRow, kQuestionColumn,
           "Enter new COURSE (" + reading.course_text + ")                          ");
  const std::string course_answer = answer_at(station, kCourseAnswerColumn);
  if (!course_answer.empty()) reading.course_text = typed_digits(course_answer, 3);
  core::set_field(pending, kCourseAndSlash, reading.course_text + "/");
  reading.course = text::val(reading.course_text);
  show_pending_record(station);
  console::blank_row(station, 25);

  console::print_at(station, kQuestionRow, kQuestionColumn, "Enter new SPEED  (" + reading.speed_text + ")       ");
  const std::string speed_answer = answer_at(station, kCourseAnswerColumn);
  if (!speed_answer.empty()) reading.speed_text = typed_digits(speed_answer, 3);
  core::set_field(pending, kSpeedAndSlashes, "/" + reading.speed_text + "/");
  reading.speed = text::val(reading.speed_text);
  show_pending_record(station);

  // A direction finder reports its bearing and quality before the comment.
  if (core::field(pending, pos::kSymbol) == std::string(1, kDfSymbol)) sensors::beam_heading_record(station, pending);

  const int column = comment_column(symbol[0], reading.course, reading.speed);
  console::print_at(station, kQuestionRow, kQuestionColumn, comment_question(column));
  const std::string comment_answer = answer_at(station, column);
  if (!comment_answer.empty()) reading.comment = comment_answer;
  pending =
      text::fit(text::left(pending, column - 1) + text::left(reading.comment, kTextColumns - column), pos::kWidth);
  show_pending_record(station);

  console::print_at(station, kQuestionRow, kQuestionColumn, "Enter DAY-TIME (DDHHMM) or CR if now" + std::string(43, ' '));
  const std::string time_answer = answer_at(station, kTimeAnswerColumn);
  if (!time_answer.empty()) core::set_field(pending, pos::kTimeStamp, typed_digits(time_answer, 6));
  show_pending_record(station);

  if (!confirmed(station)) {
    if (adding) ui.current_station = 0;
    return false;
  }

  if (adding) {
    // The new entries join the lists only now.
    const int latest_index = new_latest;
    lists.p_count = index;
    lists.latest_count = latest_index;
    lists.mark_flags[at(index)] = false;
    // Its beacon text: the report up to the position, then the comment.
    lists.latest[at(latest_index)] =
        text::fit(text::left(pending, pos::kStampSeparator.column) + text::mid(pending, column), bcn::kWidth);
    lists.paths[at(latest_index)] = text::blank_record(core::path_record::kWidth);
    if (latest_index <= core::kHeardStationLast) {
      for (auto& slot : lists.heard) slot[at(latest_index)] = 0;
    }
  }

  lists.p_index = index;
  lists.position_moved = true;
  reception::store_without_filter(station);

  if (!fix_mode) hook_station(station, index);

  const double clock = station.now();
  lists.object_send_interval[at(index)] = kMovedObjectIntervalSeconds;
  lists.object_send_time[at(index)] = clock;
  if (index == 0) {
    station.run.position_interval = kMovedObjectIntervalSeconds;
    station.run.position_due = clock;
  }
  if (ui.set_position_mode) {
    ui.set_position_mode = false;
    console::show_status_line(station);
  }
  unhook_station(station);
  if (station.run.attachment_mode != "TNC") {
    console::print_at(station, 25, 1, "****|  After all units are re-positioned,  upload Yard-wide with CTRL-U  |****");
    console::frame_text_row(station, 25, kBannerColour);
  }
  return true;
}

// --- line commands ---

bool is_uplink(const std::string& record) { return core::field(record, pos::kReportKind) == kUplink; }

// The POSITIONS rows from `entry` to the end of the page again, from `row` on, after `entry` was
// deleted; the row below the last entry is blanked when the list ends on this page.
void show_positions_rows_from(core::Station& station, int entry, int row) {
  const core::StationLists& lists = station.lists;
  const int end = std::min(station.ui.p_list_start + kListPageStep, lists.p_count);
  for (int k = entry; k <= end; ++k) console::print_at(station, row + k - entry, 1, positions_row(station, k));
  const int after = row + std::max(end - entry + 1, 0);
  if (end == lists.p_count && after <= 22) console::blank_row(station, after);
}

void show_latest_rows_from(core::Station& station, int entry, int row) {
  const core::StationLists& lists = station.lists;
  const int end = std::min(station.ui.list_start + kListPageStep, lists.latest_count);
  for (int k = entry; k <= end; ++k) console::print_at(station, row + k - entry, 1, latest_row(station, k, false));
  const int after = row + std::max(end - entry + 1, 0);
  if (end == lists.latest_count && after <= 22) console::blank_row(station, after);
}

void move_marker(core::Station& station, int direction) {
  station.ui.list_marker.direction = direction;
  marker_move(station);
}

}  // namespace

// --- the hooked display ---

void show_pending_record(core::Station& station) {
  console::print_at(station, 24, 1, " POS: " + text::left(station.reception.pending_position_record, kPendingPreviewColumns));
  console::frame_pixel_rows(station, static_cast<int>(22 * kRowHeight350 - 1), static_cast<int>(24 * kRowHeight350 - 1),
                   kQuestionColour);
}

// --- the typed position ---

std::string type_position(core::Station& station) {
  UiState& ui = station.ui;
  for (;;) {
    console::prompt_row(station);
    const std::string latitude = console::ask(station, "Latitude (DDmm.xxN)", room_from(kQuestionColumn + 19));
    console::prompt_row(station);
    const std::string longitude = console::ask(station, "Longitude (DDDmm.xxW)", room_from(kQuestionColumn + 21));
    ui.position_text = text::to_upper("/" + latitude + "/" + longitude);
    if (static_cast<int>(ui.position_text.size()) == kPositionTextWidth) break;
    if (ui.position_text.size() == 2) {
      console::clear_prompt_row(station);
      break;
    }
    console::print_at(station, 22, 1, "Redo from start...");
  }
  ui.set_position_mode = false;
  return ui.position_text;
}

// --- adding and moving ---

bool add_station(core::Station& station) {
  UiState& ui = station.ui;
  core::StationLists& lists = station.lists;
  // The mode belongs to the command that started this dialogue; a later Ins starts without one.
  const bool fix_mode = std::exchange(ui.edit_mode, std::string()) == "FIX";
  if (lists.p_count >= core::kPListManualLimit || lists.latest_count >= core::kLatestManualLimit) {
    console::print_at(station, 23, 1, "***  ARRAYS ARE FULL.  DELETE SOME STATIONS FROM EITHER THE  P  or L  LISTS ***");
    console::frame_text_row(station, 23, kWarningColour);
    return false;
  }
  const int index = lists.p_count + 1;
  const int latest_index = lists.latest_count + 1;
  ui.current_station = index;
  lists.latest_index = latest_index;

  console::prompt_row(station);
  const std::string name = console::ask(station, "Enter callsign or object name to add", room_from(kQuestionColumn + 36));
  // A name of blanks would make an entry no one can find or tell apart.
  if (text::trim_right(name).empty()) {
    ui.current_station = 0;
    return false;
  }
  tnc::update_time_fields(station);
  lists.p_list[at(index)] = text::fit(text::fit(name, kNameWidth) + station.time.ddhhmm + " " + "+******" +
                                          text::fit(ui.position_text, kPositionTextWidth) + "/object",
                                      pos::kWidth);
  return edit_entry(station, index, latest_index, fix_mode);
}

bool reposition_station(core::Station& station) {
  const bool fix_mode = std::exchange(station.ui.edit_mode, std::string()) == "FIX";
  const int index = station.ui.current_station;
  if (index < 0 || index > station.lists.p_count) return false;
  return edit_entry(station, index, -1, fix_mode);
}

// --- CMDS on the POSITIONS screen ---

void position_line_commands(core::Station& station) {
  UiState& ui = station.ui;
  core::StationLists& lists = station.lists;
  if (ui.positions_selection_shown) return;
  const MarkerLine line = marker_line(station, ui.p_list_start);
  const int entry = line.entry;
  if (entry < 0 || entry > lists.p_count) return;
  ui.current_station = entry;
  const int kept_row = line.screen_row;

  map::load_station(station, entry);
  console::print_at(station, 25, 1, " CMDS:  Alarm, Change, Delete, Kill, Move, QuitXmit, Show, Track, Uplink, #Mark");
  console::frame_text_row(station, 25, kQuestionColour);
  const std::string answer = console::wait_key(station);

  std::string& record = lists.p_list[at(entry)];
  const double clock = station.now();
  ui.list_marker.direction = 1;
  if (answer == "C" || answer == "M") {
    map::select_map_and_draw(station);
    hook_station(station, entry);
    return;
  }
  if (answer == "S") {
    core::set_field(record, pos::kSymbolTable, "/");
    centre_on_station(station);
    return;
  }
  if (answer == "Q" && is_uplink(record)) core::set_field(record, pos::kReportKind, kNoLongerSent);
  if (answer == "K" && is_uplink(record)) {
    core::set_field(record, pos::kReportKind, kKilled);
    lists.object_send_interval[at(entry)] = kResendObjectIntervalSeconds;
    lists.object_send_time[at(entry)] = clock;
  }
  if (answer == "#") lists.mark_flags[at(entry)] = !lists.mark_flags[at(entry)];
  if (answer == "U") {
    core::set_field(record, pos::kReportKind, kUplink);
    if (station.settings.uplinks) {
      lists.object_send_interval[at(entry)] = kResendObjectIntervalSeconds;
      lists.object_send_time[at(entry)] = clock;
    }
  }
  if (answer == "T") lists.tracked_station = lists.tracked_station != entry ? entry : -1;
  if (answer == "A") {
    if (lists.alarm_station != entry) {
      lists.alarm_station = entry;
    } else {
      lists.alarm_station = -1;
      lists.alarm = false;
    }
  }
  if (answer == "D" && entry != 0) {
    lists.p_index = entry;
    core::delete_p_list_entry(station);
    show_positions_rows_from(station, entry, kept_row);
    move_marker(station, -1);
  }

  ui.last_command_key.clear();
  console::blank_row(station, 25);
  // The row is written the way the list shows it, so its flag agrees with a fresh listing: "#"
  // marked, "A" alarm, "T" tracked, the later winning.
  if (entry <= lists.p_count) {
    console::print_at(station, kept_row, 10, text::mid(positions_row(station, entry), 10));
  } else {
    console::blank_row(station, kept_row);
  }
  move_marker(station, 1);
}

// --- HOOKED COMMANDS on the other list screens ---

void list_line_commands(core::Station& station) {
  UiState& ui = station.ui;
  core::StationLists& lists = station.lists;
  const MarkerLine line = marker_line(station, ui.list_start);
  const int entry = line.entry;
  if (entry < 0 || entry > lists.latest_count) return;
  lists.latest_index = entry;

  console::print_at(station, 25, 1, "*****|   HOOKED COMMANDS:   Show,  All beacons,  Create posit,  Delete   |*****");
  console::frame_text_row(station, 25, kQuestionColour);
  const std::string answer = console::wait_key(station);

  if (answer == "D" && ui.current_screen == "LSL" && entry != 0) {
    core::delete_latest_entry(station);
    show_latest_rows_from(station, entry, line.screen_row);
    station.display().circle(ui.list_marker.x, static_cast<int>(std::lround(ui.list_marker.y)), 4, 14);
  }

  const std::string callsign = text::left(text::fit(lists.latest[at(entry)], bcn::kWidth), 9);
  const int found = core::find_in_p_list(lists, callsign);
  ui.current_station = found;

  if ((answer == "S" || answer == "C") && found >= 0) {
    centre_on_station(station);
  } else if (answer == "C") {
    core::add_to_p_list(station, callsign + " ");
    ui.current_station = lists.p_index;
    map::select_map_and_draw(station);
    hook_station(station, lists.p_index);
  } else if (answer == "A") {
    show_only_from(station);
  } else {
    ui.last_command_key.clear();
    console::blank_row(station, 25);
  }
}

}  // namespace loxe::ui
