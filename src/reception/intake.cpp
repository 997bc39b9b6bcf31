// The packet intake: every line the TNC prints in monitor mode is read, shown, classified, counted
// for its station and handed to the part that owns its kind. Beacon texts, queries and object
// rewrites are handled here; positions go to the decoders, messages to the message handling.
#include "reception/intake.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "console/list_row.hpp"
#include "core/station.hpp"
#include "reception/all_list.hpp"
#include "reception/header.hpp"
#include "reception/messages.hpp"
#include "reception/position_decode.hpp"
#include "sensors/gps.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/terminal.hpp"
#include "console/screen.hpp"

namespace loxe::reception {

namespace {

namespace bcn = core::beacon_record;

auto at(int index) { return static_cast<std::size_t>(index); }

constexpr int kBottomRow = 25;
constexpr int kColumns = platform::kTextColumns;
// Lines up to this long are not shown on the bottom row (TNC prompts, stray characters).
constexpr int kShortestShownLine = 13;

// The VIEW screen scrolls rows 1-24 (row 25 keeps its banner); a packet is printed on row 24, so
// once it has scrolled the newest packet stands on row 23.
constexpr int kViewPrintRow = 24;
constexpr int kViewNewestRow = 23;
// A runaway line is echoed on the VIEW screen only this far, so it cannot scroll the page away.
constexpr std::size_t kViewEchoLimit = 256;
// Pixel rows of a text row in the 350-line layout.
constexpr int kRowPixels = 14;

// Prompts a TNC prints that can end up glued to the front of a monitored line.
constexpr std::string_view kTncPrompts[] = {"cmd:", "pms:"};
constexpr std::string_view kConnectionReport = "*** CONN";

// The marker is the character after a 9-character object name or message addressee.
constexpr int kMarkerOffset = 10;
constexpr int kObjectNameWidth = 9;
// An object's owner tag goes at the information character that becomes the tag's column of the
// stored record: the record starts with callsign field, receive time and a blank (17 characters).
namespace pos = core::position_record;
constexpr int kOwnerTagOffset = pos::kOwnerTag.column - (pos::kReceiveTime.last() + 1);
static_assert(kOwnerTagOffset == 59);
constexpr int kObjectPadding = 80;

// A "!" report is recognised by the "." of its latitude and the "/" of the primary symbol table.
constexpr int kPlainSearchStart = 7;
constexpr int kPlainDotOffset = 5;
constexpr int kPlainTableOffset = 9;

// One pass of the intake reads from the port for at most this many lines and seconds, so a channel
// that never pauses (or never ends a line) cannot keep the keys, the tick and the screen waiting;
// whole lines already read are still handled, the rest waits for the next pass of the main loop.
constexpr int kLinesPerPass = 20;
constexpr double kSecondsPerPass = 1;

// The own position report goes out within this many seconds of a weather query.
constexpr double kWeatherQuerySpreadSeconds = 10;

bool starts_with(std::string_view text, std::string_view head) { return text.starts_with(head); }

void frame_view_newest_row(core::Station& station, int colour) {
  if (station.ui.current_screen != "VIEW") return;
  console::frame_pixel_rows(station, (kViewNewestRow - 1) * kRowPixels, kViewNewestRow * kRowPixels - 1, colour);
}

// The VIEW screen prints every line as it arrives, 80 characters to a row.
void view_screen_line(core::Station& station, std::string_view line) {
  const std::string_view shown = line.substr(0, kViewEchoLimit);
  std::size_t from = 0;
  do {
    // The whole row, so nothing of what row 24 showed before (a "Bcn:" text) is left beside it.
    console::print_at(station, kViewPrintRow, 1, text::fit(shown.substr(from, kColumns), kColumns));
    scroll_text_area(station);
    from += kColumns;
  } while (from < shown.size());
}

// In single-port mode DTR switches the shared port between TNC and GPS; without a channel there
// is no switch, so the line is the TNC's.
bool port_on_tnc_side(core::Station& station) {
  return station.link.tnc == nullptr || (station.link.tnc->modem_control() & 1) != 0;
}

// GPS sentences that reach the TNC port directly. Answers true when the line was one.
bool sensor_line_on_tnc_port(core::Station& station) {
  const std::string& line = station.reception.packet.line;
  if (station.settings.nmea_on_tnc_port && starts_with(line, "$") && text::mid(line, 7, 1) == ",") {
    sensors::gps_line_from_tnc_port(station, line);
    return true;
  }
  if (starts_with(line, "$GPVTG")) {
    station.lists.packet_label = "LN2:";
    // The GPS on the TNC port is the own receiver.
    sensors::vtg_sentence(station, line, 0, text::fit(station.lists.p_list[0], 10));
    return true;
  }
  return false;
}

// The information field as the decoders read it: after the separator, up to the line's length.
// A view into the packet's line (mid from after the separator, for the line's length).
std::string_view information_field(const CurrentPacket& p) {
  return text::left_view(text::mid_view(p.line, p.separator + 1), p.line_length - p.separator);
}

// Callsign, marker, LATEST entry, path and heard count of the sending station. A kill from a station
// that is not listed adds nothing; the packet still goes on to the dispatch.
void station_bookkeeping(core::Station& station) {
  CurrentPacket& p = station.reception.packet;
  core::StationLists& l = station.lists;
  text::fit_into(p.callsign, p.source, kObjectNameWidth);
  p.callsign_field.assign(p.callsign);
  p.callsign_field += ' ';

  const int marker_at = p.separator + kMarkerOffset;
  p.marker.assign(text::mid_view(p.line, marker_at, 1));
  if (p.marker == "_") {
    // A killed object is handled as the "-" report it stands for.
    p.marker = "-";
    p.line[at(marker_at - 1)] = '-';
    p.information.assign(text::mid_view(p.line, p.separator + 1));
  }

  const int found = core::find_in_latest(l, p.callsign_field);
  if (found < 0 && p.marker == "-") return;
  if (found < 0) core::add_to_latest(station, p.callsign_field);
  const int i = l.latest_index;
  // The own entry (index 0) never takes a path or a count from a received packet.
  if (i < 1 || i > core::kLatestLast) return;
  text::fit_into(l.paths[at(i)], text::left_view(p.line, p.separator), core::path_record::kWidth);
  core::count_heard(l, i);
}

// An object report is made to look like a report of its own station: the object name takes the
// place of the sender's callsign, and the sender's tag goes to columns 76-80 of its record.
void object_rewrite(core::Station& station) {
  CurrentPacket& p = station.reception.packet;
  // The rewritten line is made in the room the last rewrite left, then takes the line's place.
  std::string& line = p.rewritten_line;
  text::fit_into(line, text::left_view(p.information, kObjectNameWidth), kObjectNameWidth);
  line += ' ';
  p.callsign_field.assign(line);
  line += text::mid_view(p.line, p.source_end + 1, p.separator - p.source_end);
  const int separator = static_cast<int>(line.size());
  line += text::mid_view(p.information, kMarkerOffset);
  line.append(kObjectPadding, ' ');
  text::set_field(line, separator + kOwnerTagOffset, pos::kOwnerTag.width, "<" + text::right(p.source, 3) + ">");

  p.line.swap(line);
  p.separator = separator;
  p.line_length = static_cast<int>(text::trim_right_view(p.line).size());
  p.callsign.assign(text::left_view(p.callsign_field, kObjectNameWidth));
  p.information.assign(information_field(p));
}

void run_position_decoders(core::Station& station) {
  const CurrentPacket& p = station.reception.packet;
  if (text::one_character_of(p.data_type, "[@")) decode_grid_position(station);
  if (text::one_character_of(p.data_type, "@z")) decode_timed_position(station);
  if (text::one_character_of(p.data_type, "*-/#")) decode_timed_position(station);
  // The "!" is looked for in the information field, so a "!" in a digipeater call never counts.
  const int b = text::instr(p.line, "!", std::max(kPlainSearchStart, p.separator + 1));
  if (b > 0 && text::mid_view(p.line, b + kPlainTableOffset, 1) == "/" && text::mid_view(p.line, b + kPlainDotOffset, 1) == ".") {
    decode_plain_position(station);
  }
}

// A status or beacon text: stored in the station's LATEST record, logged in ALL when it is new.
void beacon_text(core::Station& station) {
  CurrentPacket& p = station.reception.packet;
  core::StationLists& l = station.lists;
  const int i = l.latest_index;
  // A kill from an unlisted station has no entry; the own entry never takes a received text.
  if (i < 1 || i > core::kLatestLast) return;
  std::string& record = l.latest[at(i)];
  const std::string_view stored = text::trim_right_view(record);

  const int n = p.line_length - p.separator;
  l.duplicate_beacon = text::right_view(p.information, n) == text::right_view(stored, n);
  const bool id_packet = p.destination_prefix == "ID";
  if (!id_packet || text::right_view(stored, static_cast<int>(bcn::kNewText.size())) == bcn::kNewText ||
      l.duplicate_beacon) {
    l.packet_label = "BCN:";
    // The record stays under the sending station's callsign, also for an object's text.
    // fit(fit(source, 9) + " " + DDHHMM + " " + information, width), written in place.
    text::fit_into(record, p.source, kObjectNameWidth);
    record += ' ';
    record += station.time.ddhhmm;
    record += ' ';
    record += p.information;
    record.resize(bcn::kWidth, ' ');
    if (!l.duplicate_beacon && (!station.settings.other_packets || station.ui.grid_square_mode)) {
      append_to_all(station, record);
      new_entry_announcement(station);
      l.packet_label = "New:";
      if (!station.settings.quiet) station.platform.speaker->tone(1200, 3);
    }
  }
  if (!id_packet || !l.duplicate_beacon) {
    console::list_row_update(station, record, console::RowKind::beacon, station.ui.first_shown_index);
  }
}

// No position came out of the packet: a query, a ping, or text.
void query_or_text(core::Station& station) {
  const std::string& information = station.reception.packet.information;
  if (text::to_upper(text::left(information, 6)) == "?LOXE?") {
    tnc::reschedule_for_query(station, 1);
    return;
  }
  if (starts_with(information, "?WX?")) {
    station.run.position_due = station.now() + station.clock().random() * kWeatherQuerySpreadSeconds;
    return;
  }
  if (starts_with(information, "Ping! ")) return;
  beacon_text(station);
}

// Bookkeeping for an accepted packet, then the part that owns its kind.
void bookkeeping_and_dispatch(core::Station& station) {
  Reception& r = station.reception;
  CurrentPacket& p = r.packet;
  core::StationLists& l = station.lists;
  station_bookkeeping(station);

  if (p.marker == ":") {
    l.packet_label = "Msg:";
    handle_message(station);
    return;
  }
  if (p.marker == "*" || p.marker == "-") {
    object_rewrite(station);
    // An object under the own callsign would take the own record's place: index 0 belongs to the
    // operator alone, so such a packet is dropped as the station's own packets are.
    const std::string_view own = text::trim_right_view(station.run.own_callsign);
    if (!own.empty() && text::trim_right_view(p.callsign) == own) {
      l.packet_label = "My:";
      return;
    }
  }

  p.data_type.assign(text::mid_view(p.line, p.separator + 1, 1));
  if (p.data_type != "$") {
    sensors::bare_gga_repair(station);
    p.data_type.assign(text::mid_view(p.line, p.separator + 1, 1));
  }
  if (p.data_type == "$") {
    l.packet_label = text::mid(p.line, p.separator + 4, 3) + ":";
    sensors::nmea_in_packet(station);
    frame_view_newest_row(station, 14);
    return;
  }

  l.packet_label = "LOX:";
  p.information.assign(information_field(p));
  l.duplicate_beacon = false;
  r.pending_position_record.clear();
  run_position_decoders(station);
  if (!text::is_blank(r.pending_position_record)) {
    frame_view_newest_row(station, 14);
    return;
  }
  query_or_text(station);
}

// The traffic of a headless station, one line per packet: the time, then the label over the packet
// as the bottom row shows them.
void log_traffic(core::Station& station, std::string_view line) {
  // The time, a blank, then the packet with its label written over its first columns.
  const std::string_view label = std::string_view(station.lists.packet_label).substr(0, kColumns - kLabelColumn);
  std::string& row = station.reception.traffic_row;
  row = station.clock().time_text();
  row += ' ';
  const std::size_t start = row.size();
  row.append(at(kPacketColumn - 1), ' ');
  row += line.substr(0, kColumns - kPacketColumn);
  if (row.size() - start < label.size()) row.resize(start + label.size(), ' ');
  row.replace(start, label.size(), label);
  row.resize(start + text::trim_right_view(std::string_view(row).substr(start)).size());
  station.platform.traffic_log(row);
}

bool has_text(std::string_view buffer) {
  return std::any_of(buffer.begin(), buffer.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; });
}

// Drops a TNC prompt glued to the front of a line.
void drop_prompt(std::string& line) {
  for (const std::string_view prompt : kTncPrompts) {
    if (starts_with(line, prompt)) {
      line.erase(0, prompt.size());
      return;
    }
  }
}

// The header values the fatal stop shows, should anything after them fail.
void record_for_diagnostic(core::Station& station) {
  const CurrentPacket& p = station.reception.packet;
  station.errors.working_value = p.accept;
  station.errors.header_source_end = p.source_end;
  station.errors.separator_position = p.separator;
}

}  // namespace

void scroll_text_area(core::Station& station) {
  platform::Display& display = station.display();
  for (int row = 1; row < kViewPrintRow; ++row) {
    const std::string below = display.text_row(row + 1);
    // Rows that would not change are left alone.
    if (display.text_row(row) == below) continue;
    console::print_at(station, row, 1, below);
  }
  console::print_at(station, kViewPrintRow, 1, std::string(kColumns, ' '));
  display.locate(kViewPrintRow, 1);
}

void show_on_bottom_row(core::Station& station, std::string_view text, int column) {
  if (station.ui.current_screen == "VIEW" || station.ui.hooked || station.view.borders_mode) return;
  if (column < 1 || column >= kColumns) return;
  const std::string_view shown = text.substr(0, at(kColumns - column));
  if (column == 1) {
    console::print_at(station, kBottomRow, 1, shown);
    return;
  }
  // Clearing the row and writing the text from its column, in one pass over the row.
  std::array<char, kColumns> row;
  row.fill(' ');
  std::copy(shown.begin(), shown.end(), row.begin() + column - 1);
  console::print_at(station, kBottomRow, 1, std::string_view(row.data(), row.size()));
  station.display().locate(kBottomRow, column + static_cast<int>(shown.size()));
}

void handle_monitor_line(core::Station& station, std::string_view received) {
  core::StationLists& l = station.lists;
  CurrentPacket& p = station.reception.packet;
  l.packet_label = "Hrd:";
  // The line is worked on where the packet keeps it, in the room the last line left there.
  std::string& line = p.line;
  line.assign(received);
  // A line feed inside a line is a broken line end; as a blank it cannot break the screen rows the
  // packet's text is shown on later.
  for (auto feed = line.find('\n'); feed != std::string::npos; feed = line.find('\n', feed + 1)) line[feed] = ' ';
  if (station.ui.current_screen == "VIEW") view_screen_line(station, line);
  drop_prompt(line);

  // Any length beyond the longest line counts alike, so a huge line cannot overflow the number.
  const int length = static_cast<int>(std::min<std::size_t>(line.size(), 1U << 30));
  const bool shown = length >= kShortestShownLine;
  // The traffic log shows the line as it came, before any object rewrite.
  // The copy is made in room kept from the last line; a line handled inside this one (were one ever
  // read on the way) finds that room taken and makes its own.
  std::string logged = std::move(station.reception.traffic_line);
  logged.clear();
  if (station.platform.traffic_log && shown) logged.assign(line);

  p.line_length = length;
  p.accept = 0;
  p.marker.clear();
  p.data_type.clear();

  if (length > kLongestMonitorLine) {
    l.packet_label = "Long";
  } else {
    if (shown && port_on_tnc_side(station)) show_on_bottom_row(station, p.line, kPacketColumn);
    if (!sensor_line_on_tnc_port(station)) {
      header_classification(station);
      record_for_diagnostic(station);
      if (p.accept != 0) bookkeeping_and_dispatch(station);
    }
  }

  if (shown) {
    show_on_bottom_row(station, l.packet_label, kLabelColumn);
    if (station.platform.traffic_log) log_traffic(station, logged);
  }
  station.reception.traffic_line = std::move(logged);
}

void packet_intake(core::Station& station) {
  if (!tnc::tnc_attached(station)) return;
  // Each packet is read into the room the packets of the last pass left (a pass started inside this
  // one, were there ever one, would find the room taken and make its own).
  Reception& r = station.reception;
  std::string last = std::move(r.pass_last_line);
  std::string line = std::move(r.pass_line);
  last.clear();
  station.errors.loop_index = 0;
  const double start = station.now();
  int lines = 0;
  const auto within_budget = [&] {
    return lines < kLinesPerPass && std::fabs(station.now() - start) < kSecondsPerPass;
  };
  // Lines the reader has already taken from the port but not handed out count as waiting too; a
  // line feed left over from the last line end does not, it belongs to the next line.
  while (station.link.tnc != nullptr &&
         (station.link.receive_buffer.find('\r') != std::string::npos ||
          (within_budget() && (station.link.tnc->waiting() > 0 || has_text(station.link.receive_buffer))))) {
    ++lines;
    tnc::tnc_read_line_into(station, line);
    station.errors.loop_index += 1;
    // A stray line end read as a line of its own does not hide the line before it.
    if (!line.empty()) last = line;
    handle_monitor_line(station, line);
  }

  drop_prompt(last);
  const bool connected = starts_with(last, kConnectionReport);
  r.pass_line = std::move(line);
  if (!connected) {
    r.pass_last_line = std::move(last);
    return;
  }
  // Someone has connected to the TNC: three rising chirps, then the operator talks to them.
  for (int i = 0; i < 3; ++i) {
    for (const double hz : {200.0, 700.0, 1500.0}) station.platform.speaker->tone(hz, 3);
  }
  tnc::tnc_terminal(station, last);
}

}  // namespace loxe::reception
