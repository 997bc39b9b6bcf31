// The list screens over the station lists: title band, headings, paging with its "Pg" indicator,
// the rows of each list, the POSITIONS legend, the ALL listing with its pauses, and the yellow ring
// that marks a line for the line commands.
#include "ui/list_screens.hpp"

#include <algorithm>
#include <cmath>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::ui {

namespace {

namespace position = core::position_record;
namespace beacon = core::beacon_record;

constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 22;
constexpr int kMarkerFirstRow350 = 62;  // pixel row of the marker's first place: text row 5
constexpr int kMarkerRadius = 4;
constexpr int kMarkerColour = 14;
constexpr int kMarkerRowSlack = 2;  // the marker line rounds a ring near a row boundary onto its row
constexpr int kAllPauseEvery = 18;
constexpr int kPauseBlanks = 45;

constexpr int kBandFine = 1;
constexpr int kBandPositions = 3;
constexpr int kBandLatest = 2;
constexpr int kBandHeard = 4;
constexpr int kBandDigipeaters = 6;
constexpr int kBandAll = 12;
constexpr int kGridSquareColour = 12;
constexpr int kLegendFrame = 14;
constexpr int kPauseFrame = 11;

const std::string kBlankRow(80, ' ');

// A pixel row of the 350-line layout on the display in use.
int scaled(const core::Station& station, double row_350) {
  return static_cast<int>(std::lround(row_350 * station.run.vertical_scale));
}

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Every list screen starts from a cleared page; this marks the message lines as gone with it.
void begin_screen(core::Station& station, const char* screen_name) {
  station.display().clear();
  station.ui.current_screen = screen_name;
  station.ui.message_lines_on_screen = false;
  station.ui.full_length_shown = false;
}

// The coloured band behind the title and headings of the paged lists.
void fill_band(core::Station& station, int colour) {
  station.display().filled_rectangle(0, 0, platform::kScreenWidth - 1, scaled(station, 32), colour);
}

// Row 5, column 69: "Pg n of m" once the list holds more than one page.
void show_page_indicator(core::Station& station, int start, int count) {
  if (count <= kListPageStep) return;
  const int page = (start + 14) / kListPageStep + 1;
  const int total = count / kListPageStep + 1;
  console::print_at(station, 5, 69, "Pg" + text::print_number(page) + "of" + text::print_number(total));
}

// The row texts, one after another from the cursor, the way a text screen prints lines.
void print_line(core::Station& station, const std::string& text) {
  station.display().print(text);
  station.display().new_line();
}

void draw_ring(core::Station& station, int colour) {
  const UiState::ListMarker& m = station.ui.list_marker;
  station.display().circle(m.x, static_cast<int>(std::lround(m.y)), kMarkerRadius, colour);
}

// The pixel height of one text row: 14 on the 350-line mode, 8 on the 200-line modes.
int text_row_height(const core::Station& station) { return station.platform.display->row_height(); }

// Remembers where the page starts and ends, for the row updates and deletions of other parts.
void remember_latest_page(core::Station& station, int start, int end) {
  station.ui.first_shown_index = start;
  station.ui.latest_last_shown = end;
}

// The counts as the screens use them: never beyond the tables.
int latest_count(const core::Station& station) { return std::clamp(station.lists.latest_count, 0, core::kLatestLast); }
int p_list_count(const core::Station& station) { return std::clamp(station.lists.p_count, 0, core::kPListLast); }

// The LATEST, HEARD and DIGIPEATERS USED screens share one start over the LATEST count.
int clamp_latest_page(core::Station& station) {
  const int end = page_clamp(station.ui.list_start, latest_count(station));
  remember_latest_page(station, station.ui.list_start, end);
  return end;
}

// Steps 1-4 of the ALL screen, shared with ONLY FROM.
void begin_all_screen(core::Station& station) {
  begin_screen(station, "ALL");
  station.display().filled_rectangle(0, 0, platform::kScreenWidth - 1, scaled(station, 17), kBandAll);
  console::print_at(station, 1, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  console::print_at(station, 3, 1, "STATION   RECVED BEACON TEXT                      ");
  console::print_at(station, 4, 1, "--------  ------ ---------------------------------------------------------------");
  if (station.settings.other_packets) {
    console::print_at(station, 3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]");
  }
  station.display().locate(5, 1);
}

int last_all_entry(const core::Station& station) { return std::clamp(station.lists.all_count, 0, core::kAllLast); }

// The heard count of one station in one slot as the HEARD screen shows it.
std::string heard_cell(const core::Station& station, int slot, int entry) {
  if (entry < 0 || entry > core::kHeardStationLast) return " . ";
  const int count = station.lists.heard[at(slot)][at(entry)];
  if (count == 0) return " . ";
  return text::right(" " + std::to_string(count), 2) + " ";
}

// The slots the HEARD screen shows: the current one first, back 22 hours, never slot 0.
int oldest_heard_slot(const core::Station& station) { return std::max(1, station.lists.heard_slot - 22); }

}  // namespace

int page_clamp(int& start, int count) {
  // Back by whole pages until the start lies within the list again.
  if (start > count) {
    const long long pages = (static_cast<long long>(start) - count + kListPageStep - 1) / kListPageStep;
    start = static_cast<int>(start - pages * kListPageStep);
  }
  if (start < 0) start = 0;
  return std::min(start + kListPageStep, count);
}

void marker_start(core::Station& station, int x) {
  UiState::ListMarker& m = station.ui.list_marker;
  m.x = x;
  m.y = kMarkerFirstRow350 * station.run.vertical_scale;
  m.direction = 0;
  draw_ring(station, kMarkerColour);
}

void marker_move(core::Station& station) {
  UiState::ListMarker& m = station.ui.list_marker;
  draw_ring(station, 0);
  m.y += m.direction * text_row_height(station);
  draw_ring(station, kMarkerColour);
}

MarkerLine marker_line(const core::Station& station, int start) {
  const UiState::ListMarker& m = station.ui.list_marker;
  const double offset = m.y - kMarkerFirstRow350 * station.run.vertical_scale + kMarkerRowSlack;
  MarkerLine line;
  line.entry = start - 1 + static_cast<int>(std::floor(offset / text_row_height(station)));
  line.screen_row = line.entry - start + kFirstListRow;
  if (line.screen_row < kFirstListRow || line.screen_row > kLastListRow) {
    line.entry = kNoLine;
  } else if (station.ui.full_length_shown) {
    const int entry = station.ui.full_length_rows[at(line.screen_row)];
    line.entry = entry >= 0 ? entry : kNoLine;
  }
  return line;
}

std::string positions_row(const core::Station& station, int index) {
  const core::StationLists& lists = station.lists;
  const std::string& record = lists.p_list[at(index)];
  char flag = lists.mark_flags[at(index)] ? '#' : ' ';
  if (index == lists.alarm_station) flag = 'A';
  if (index == lists.tracked_station) flag = 'T';
  return core::field(record, position::kCallsign) + flag + text::field(record, 11, 70);
}

std::string latest_row(const core::Station& station, int index, bool full_length) {
  const std::string& record = station.lists.latest[at(index)];
  if (full_length) return text::trim_right(text::left(record, beacon::kWidth));
  return text::field(record, 1, 80);
}

// The POSITIONS title (with the grid-square banner in that mode) and the column headings.
void show_positions_heading(core::Station& station) {
  const bool fine = station.settings.fine_filter;
  fill_band(station, fine ? kBandFine : kBandPositions);
  console::print_at(station, 2, 3,
           fine ? " P-Filter = 30 ft  (all WX/DF data will be saved) " : " POSITIONS  (80 yard Pos filter is on)  ");
  if (station.ui.grid_square_mode) {
    platform::Display& display = station.display();
    display.filled_rectangle(1, scaled(station, 8), 190, scaled(station, 32), kGridSquareColour);
    display.filled_rectangle(0, scaled(station, 32), platform::kScreenWidth - 1, scaled(station, 38), kGridSquareColour);
    console::print_at(station, 2, 2, "  POSIT VIA GRIDSQUARE  (");
  }
  console::print_at(station, 2, 54, " Hook with cursr & Enter ");
  console::print_at(station, 4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  console::print_at(station, 5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------");
}

void show_positions_list(core::Station& station) {
  begin_screen(station, "POSITS");
  station.ui.positions_selection_shown = false;  // the whole list, whose lines take commands
  show_positions_heading(station);
  marker_start(station, kMarkerColumnPositions);

  const int count = p_list_count(station);
  int& start = station.ui.p_list_start;
  const int end = page_clamp(start, count);
  station.ui.first_shown_index = start;
  station.ui.posits_last_shown = end;

  station.display().locate(kFirstListRow, 1);
  for (int i = start; i <= end; ++i) print_line(station, positions_row(station, i));
  if (end == count) print_line(station, kBlankRow);
  show_page_indicator(station, start, count);

  console::print_at(station, 25, 54, "Track Memory is" + text::print_number(core::track_memory_percent_full(station.lists)) + "% full.");
  console::print_at(station, 23, 1, " ! fixed site,   @/z Local/Zulu time,   #Markd for special display,  T Tracking ");
  console::print_at(station, 24, 1, " * objects(violet),    + Your UPLINKs(yellow),     - Killed,     A Alarm is set ");
  console::frame_pixel_rows(station, 22 * 14, 24 * 14 - 1, kLegendFrame);
  // The key has done its work; no other command of the dispatcher runs for it.
  station.ui.scan_code.clear();
}

void list_selected_stations(core::Station& station, std::string_view selection) {
  begin_screen(station, "POSITS");
  // Only some entries are listed, so a line of the screen is not the entry the marker would name:
  // the line commands stay off until the whole list is shown again.
  station.ui.positions_selection_shown = true;
  show_positions_heading(station);
  const char symbol = selection.empty() ? ' ' : selection[0];
  // The rows 6 to 23 hold the entries; a longer selection shows its first 18, so nothing scrolls.
  constexpr int kLastSelectedRow = 23;
  int row = kFirstListRow;
  const int last = std::min(station.lists.p_count, core::kPListLast);
  for (int i = 0; i <= last && row <= kLastSelectedRow; ++i) {
    if (core::field(station.lists.p_list[at(i)], position::kSymbol)[0] != symbol) continue;
    console::print_at(station, row++, 1, positions_row(station, i));
  }
  console::print_at(station, 24, 1, "Just the selected station or object types are shown...                          ");
  console::frame_pixel_rows(station, 23 * 14, 24 * 14 - 1, kLegendFrame);
}

// The full-length lines take one row for every 80 characters. Only the entries that fit above the
// bottom rows are shown, so the page never scrolls its title away, and each row remembers its entry.
void show_full_length_rows(core::Station& station, int start, int end, int count) {
  constexpr int kLastRow = kFirstListRow + kListPageStep;  // where the one-row form ends too
  UiState& ui = station.ui;
  ui.full_length_shown = true;
  ui.full_length_rows.fill(-1);
  int row = kFirstListRow;
  int i = start;
  for (; i <= end; ++i) {
    const std::string line = latest_row(station, i, true);
    const int rows = std::max(1, (static_cast<int>(line.size()) + platform::kTextColumns - 1) / platform::kTextColumns);
    if (row + rows - 1 > kLastRow) break;
    console::print_at(station, row, 1, line);
    for (int r = row; r < row + rows; ++r) ui.full_length_rows[at(r)] = i;
    row += rows;
  }
  if (i > count && row <= kLastRow) console::print_at(station, row, 1, kBlankRow);
}

void show_latest_list(core::Station& station) {
  begin_screen(station, "LSL");
  fill_band(station, kBandLatest);
  console::print_at(station, 2, 5, " LATEST BCNS time of latest receipt ");
  console::print_at(station, 2, 54, " Hook with cursr & Enter ");
  console::print_at(station, 4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  console::print_at(station, 5, 1, "--------  ------ ---------------------------------------------------------------");
  marker_start(station, kMarkerColumnPositions);

  const int end = clamp_latest_page(station);
  const int start = station.ui.list_start;
  const int count = latest_count(station);
  show_page_indicator(station, start, count);

  const bool full_length = station.ui.last_command_key == ">";
  if (full_length) {
    show_full_length_rows(station, start, end, count);
    return;
  }
  station.display().locate(kFirstListRow, 1);
  for (int i = start; i <= end; ++i) print_line(station, latest_row(station, i, full_length));
  if (end == count) print_line(station, kBlankRow);
}

void show_heard_list(core::Station& station) {
  begin_screen(station, "LSH");
  fill_band(station, kBandHeard);
  console::print_at(station, 2, 5, " HEARD LOG (per hour for last 24 hrs) ");
  console::print_at(station, 2, 60, " Use F1 for HELP ");
  console::print_at(station, 5, 1, "--------- ----------------------------------------------------------------------");
  marker_start(station, kMarkerColumnHeard);

  const core::StationLists& lists = station.lists;
  std::string heading = "Time(Hrs) ";
  for (int slot = lists.heard_slot; slot >= oldest_heard_slot(station); --slot) {
    heading += text::right(" " + std::to_string(lists.heard[at(slot)][0]), 2) + " ";
  }
  console::print_at(station, 4, 1, heading);

  const int end = clamp_latest_page(station);
  const int start = station.ui.list_start;
  show_page_indicator(station, start, latest_count(station));

  // The own station (entry 0) has no counts: its row stays empty.
  const int first = std::max(start, 1);
  for (int i = first; i <= end; ++i) {
    std::string row = text::left(lists.latest[at(i)], 10);
    for (int slot = lists.heard_slot; slot >= oldest_heard_slot(station); --slot) row += heard_cell(station, slot, i);
    console::print_at(station, i - start + kFirstListRow, 1, row);
  }
  console::print_at(station, end - start + kFirstListRow + 1, 1, kBlankRow);
}

void show_digipeaters_list(core::Station& station) {
  begin_screen(station, "LSD");
  fill_band(station, kBandDigipeaters);
  console::print_at(station, 2, 5, " DIGIPEATERS USED (raw packet headers) ");
  console::print_at(station, 4, 1, "FROM>TO..,DIGI-1,DIGI-2*,DIGI-3....:      (* shows last digi heard by you)");
  console::print_at(station, 5, 1, "-------------------------------------------------------------------------- - - -");
  // The ring waits for the first Up or Down: the marker is only put in place here.
  UiState::ListMarker& marker = station.ui.list_marker;
  marker.x = kMarkerColumnDigipeaters;
  marker.y = kMarkerFirstRow350 * station.run.vertical_scale;
  marker.direction = 0;

  const int end = clamp_latest_page(station);
  const int start = station.ui.list_start;
  const int count = latest_count(station);
  show_page_indicator(station, start, count);

  station.display().locate(kFirstListRow, 1);
  for (int i = start; i <= end; ++i) print_line(station, text::trim_right(station.lists.paths[at(i)]));
  if (end == count) print_line(station, kBlankRow);
}

void show_all_list(core::Station& station) {
  begin_all_screen(station);
  const core::StationLists& lists = station.lists;
  const UiState& ui = station.ui;
  const bool only_hooked = ui.hooked && ui.hooked_index >= 0 && ui.hooked_index <= core::kPListLast;
  const std::string hooked_call = only_hooked ? core::field(lists.p_list[at(ui.hooked_index)], position::kCallsign) : "";

  platform::Display& display = station.display();
  int examined = 0;
  for (int i = 1; i <= last_all_entry(station); ++i) {
    const std::string& entry = lists.all[at(i)];
    if (!only_hooked || core::field(entry, beacon::kCallsign) == hooked_call) print_line(station, text::trim_right(entry));
    if (++examined < kAllPauseEvery) continue;
    examined = 0;
    // The listing goes on where it was once the pause row is blanked again.
    const int row = display.cursor_row();
    const int column = display.cursor_column();
    console::print_at(station, 25, 1, "***  any key to continue, (Q) to QUIT  ***");
    console::frame_pixel_rows(station, 24 * 14, 25 * 14 - 1, kPauseFrame);
    const bool quit = console::wait_key(station) == "Q";
    console::print_at(station, 25, 1, std::string(kPauseBlanks, ' '));
    // The frame goes with its prompt: left there, the listing would scroll it up the page.
    console::frame_pixel_rows(station, 24 * 14, 25 * 14 - 1, display.text_background());
    display.locate(row, column);
    if (quit) break;
  }
  console::show_status_line(station);
}

void show_only_from(core::Station& station) {
  begin_all_screen(station);
  const core::StationLists& lists = station.lists;
  const int index = lists.latest_index;
  const std::string call = index >= 0 && index <= core::kLatestLast ? core::field(lists.latest[at(index)], beacon::kCallsign)
                                                                     : std::string(9, ' ');
  console::print_at(station, 3, 30, " ONLY FROM  " + call);
  station.display().locate(5, 1);
  for (int i = 1; i <= last_all_entry(station); ++i) {
    const std::string& entry = lists.all[at(i)];
    if (core::field(entry, beacon::kCallsign) == call) print_line(station, text::trim_right(entry));
  }
  print_line(station, "");
}

}  // namespace loxe::ui
