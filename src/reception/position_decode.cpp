// The information-field formats that carry a position: plain "!" reports, time-stamped positions
// and objects, grid-locator reports and raw weather-station records, each made into a position
// record, and the common store that puts it in the P-list and keeps the LATEST entry in step.
#include "reception/position_decode.hpp"

#include <algorithm>
#include <string>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/grid.hpp"
#include "reception/position_store.hpp"
#include "sensors/weather.hpp"
#include "sensors/weather_commands.hpp"

namespace loxe::reception {

namespace {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;

// Where the comment begins in the information field, by format.
constexpr int kPlainCommentStart = 21;         // "!" + position field + symbol
constexpr int kTimedCommentStart = 28;         // after the symbol
constexpr int kTimedCourseCommentStart = 36;   // after CCC/SSS and its separator
constexpr int kTimedCourseSlash = 31;          // the "/" of CCC/SSS
constexpr int kSquareCommentStart = 7;         // "[" + 4 characters + "]"
constexpr int kSubsquareCommentStart = 9;      // "[" + 6 characters + "]"

// The time-stamped formats: the data type, DDHHMM, "/" and the position field.
constexpr int kStampSlash = 8;
constexpr int kTableSlash = 17;
constexpr int kStampPrefixLength = 7;

// A plain report is searched from this character of the line.
constexpr int kPlainSearchStart = 7;
// A raw weather-station record is exactly this long.
constexpr int kRawWeatherLength = 14;
// The grid-locator report kinds and the closing "]" after a 4- or 6-character locator.
constexpr int kSquareClose = 6;
constexpr int kSubsquareClose = 8;
constexpr int kGridKindLength = 8;

// The character at a 1-based position, as a text of one character (empty past the end).
std::string_view char_at(std::string_view text, int position) { return text::mid_view(text, position, 1); }

std::string_view data_type(const CurrentPacket& packet) { return char_at(packet.information, 1); }

// Callsign field, receive time and the blank before the report kind: columns 1-17.
std::string record_start(const core::Station& station) {
  const CurrentPacket& packet = station.reception.packet;
  return text::fit(packet.callsign_field, pos::kCallsignField.width) + text::fit(station.time.ddhhmm, 6) + " ";
}

int line_length(const CurrentPacket& packet) {
  return packet.line_length > 0 ? packet.line_length : static_cast<int>(packet.line.size());
}

// The report's comment: `prefix` and the information field from `start`; its length counts the
// part from `start` within the line.
void hold_comment(Reception& r, int start, std::string_view prefix) {
  const CurrentPacket& packet = r.packet;
  r.comment.assign(prefix);
  r.comment += text::mid_view(packet.information, start);
  r.comment_length = std::max(0, line_length(packet) - packet.separator - start + 1);
}

void build(core::Station& station, std::string_view record) {
  text::fit_into(station.reception.pending_position_record, record, pos::kWidth);
}

// build(record_start + first + second), written straight into the pending record: its characters
// are copied into the record at its full width, and what is left over stays blank.
void build_after_start(core::Station& station, std::string_view first, std::string_view second = {}) {
  const CurrentPacket& packet = station.reception.packet;
  std::string& record = station.reception.pending_position_record;
  record.assign(pos::kWidth, ' ');
  std::size_t at = 0;
  const auto put = [&](std::string_view part, std::size_t width) {
    const std::size_t n = std::min(part.size(), std::min(width, record.size() - at));
    std::copy_n(part.data(), n, record.data() + at);
    at += std::min(width, record.size() - at);
  };
  put(packet.callsign_field, pos::kCallsignField.width);
  put(station.time.ddhhmm, 6);
  put(" ", 1);
  // The parts follow one another without padding between them.
  put(first, first.size());
  put(second, second.size());
}

}  // namespace

void decode_plain_position(core::Station& station) {
  Reception& r = station.reception;
  const CurrentPacket& packet = r.packet;
  // The "!" is looked for in the information field only, so a header can never be taken for it.
  const int b = text::instr(packet.line, "!", std::max(kPlainSearchStart, packet.separator + 1));
  if (b == 0 || char_at(packet.line, b + 9) != "/" || char_at(packet.line, b + 5) != ".") return;

  build_after_start(station, "!******/", text::mid_view(packet.line, b + 1));
  // Text before the "!" (a greeting, a status) keeps the whole information field as the comment.
  const bool first = b == packet.separator + 1;
  hold_comment(r, first ? kPlainCommentStart : 1, "");
  common_store(station);
}

void decode_timed_position(core::Station& station) {
  Reception& r = station.reception;
  const CurrentPacket& packet = r.packet;
  const std::string& info = packet.information;
  if (!text::one_character_of(data_type(packet), "@z/#*-")) return;
  if (static_cast<int>(info.size()) == kRawWeatherLength) {
    decode_raw_weather(station);
    return;
  }
  // Both separators must be "/": a position on the alternate symbol table is not one of these.
  if (char_at(info, kStampSlash) != "/" || char_at(info, kTableSlash) != "/") return;

  build_after_start(station, info);
  const int start = char_at(info, kTimedCourseSlash) == "/" ? kTimedCourseCommentStart : kTimedCommentStart;
  // The prefix is the first 7 characters and "/": the information field holds at least 17 here.
  char prefix[kStampPrefixLength + 1];
  std::copy_n(info.begin(), kStampPrefixLength, prefix);
  prefix[kStampPrefixLength] = '/';
  hold_comment(r, start, std::string_view(prefix, sizeof prefix));
  common_store(station);
}

void decode_grid_position(core::Station& station) {
  Reception& r = station.reception;
  const CurrentPacket& packet = r.packet;
  const std::string& info = packet.information;
  if (!text::one_character_of(data_type(packet), "[@")) return;
  const bool subsquare = char_at(info, kSubsquareClose) == "]";
  if (!subsquare && char_at(info, kSquareClose) != "]") return;

  const map::GridReport grid = map::decode_grid_report(packet.line, packet.separator, packet.callsign_field);
  build(station, record_start(station) + text::fit(text::left(info, kGridKindLength), kGridKindLength) +
                     text::mid(grid.position_text, 2) + grid.symbol_and_comment);
  // When "]" stands at both places the locator is read as 6 characters, and so is the comment.
  hold_comment(r, subsquare ? kSubsquareCommentStart : kSquareCommentStart, "");
  common_store(station);
  // The report's text is the station's beacon text too.
  r.pending_position_record.clear();
}

void decode_raw_weather(core::Station& station) {
  Reception& r = station.reception;
  const CurrentPacket& packet = r.packet;
  const std::string& info = packet.information;
  const std::string type(data_type(packet));
  if (static_cast<int>(info.size()) != kRawWeatherLength || !text::one_character_of(type, "*#@z/-")) return;

  // Only a station already known as a weather station has the position this record lacks.
  const int index = core::find_in_p_list(station.lists, packet.callsign_field);
  if (index < 0) return;
  const std::string& stored = station.lists.p_list[static_cast<std::size_t>(index)];
  if (core::field_view(stored, pos::kSymbol) != "_") return;

  sensors::RainHistory no_rain;  // the resolution without rain fields never reads it
  const std::string weather = sensors::uii_decode(":" + info, sensors::kNoRainFields, no_rain, station.now());
  build(station, record_start(station) + type + text::field(stored, pos::kTimeStamp.column, pos::kSymbol.column - pos::kTimeStamp.column) +
                     weather);
  r.comment.clear();
  r.comment_length = 0;
  common_store(station);
}

void common_store(core::Station& station) {
  Reception& r = station.reception;
  core::StationLists& l = station.lists;
  if (text::is_blank(r.pending_position_record)) return;

  l.packet_label = "Pos:";
  // The key is the record's callsign field as it stands (nothing below changes the pending record
  // before the key has been used); a record too short for the field gets it blank-padded.
  std::string padded_key;
  std::string_view key = core::field_view(r.pending_position_record, pos::kCallsign);
  if (static_cast<int>(key.size()) < pos::kCallsign.width) key = padded_key = core::field(r.pending_position_record, pos::kCallsign);
  const int found = core::find_in_p_list(l, key);
  // The own record is the operator's: nothing heard on the air ever changes it.
  if (found == 0) {
    l.packet_label = "My:";
    r.pending_position_record.clear();
    return;
  }
  if (found < 0) {
    // A kill of an object nobody listed has nothing to remove.
    if (core::field_view(r.pending_position_record, pos::kReportKind) == "-") {
      l.packet_label = "Kll:";
      return;
    }
    core::add_to_p_list(station, key);
  }
  immediate_position_store(station);
  // The weather station "N" last showed keeps its weather line up to date.
  if (l.p_index >= 0 && l.p_index == station.ui.weather_station) sensors::wx_show_line(station, l.p_index);

  const int latest = l.latest_index;
  if (latest < 1 || latest > core::kLatestLast) return;
  std::string& beacon = l.latest[static_cast<std::size_t>(latest)];
  const std::string_view text = text::trim_right_view(beacon);
  // A station so far known only by name: its first report's comment becomes its beacon text.
  if (text::right_view(text, static_cast<int>(bcn::kNewText.size())) == bcn::kNewText) {
    r.packet.information = r.comment;
    r.pending_position_record.clear();
  }
  // The same comment as the stored beacon text: the station was heard again now.
  const int n = r.comment_length;
  if (text::right_view(text, n) == text::right_view(r.comment, n)) core::set_field(beacon, bcn::kReceiveTime, station.time.ddhhmm);
}

}  // namespace loxe::reception
