#pragma once
// A monitor line handed to the position decoders the way the packet intake hands it: the header
// split into the packet's working fields, the station's LATEST entry found or added, an object
// rewritten under its own name, the decoders run in the intake's order, and what they leave unused
// kept as beacon text. The tests of the decoders and the store use it to hear whole lines.

#include <string>
#include <string_view>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "reception/position_decode.hpp"

namespace loxe::testing {

enum class Heard { rejected, message, nmea, position, text };

inline bool accepted_destination(std::string_view prefix) {
  for (std::string_view wanted : {"BE", "MA", "ID", "CQ", "DF", "SK", "QS", "GP", "LO"}) {
    if (prefix == wanted) return true;
  }
  return false;
}

inline Heard hear(core::Station& station, std::string line) {
  using text::fit;
  using text::instr;
  using text::left;
  using text::mid;
  reception::CurrentPacket& packet = station.reception.packet;
  core::StationLists& lists = station.lists;

  if (left(line, 4) == "cmd:" || left(line, 4) == "pms:") line = mid(line, 5);
  const int length = static_cast<int>(line.size());
  if (length > 128) return Heard::rejected;
  const int greater = instr(line, ">", 4);
  const int source_end = greater - 1;
  if (source_end < 3 || source_end > 9) return Heard::rejected;
  std::string source = left(line, source_end);
  if (text::right(source, 1) == "*") source = left(source, source_end - 1);
  if (text::trim_right(source) == station.run.own_callsign) return Heard::rejected;
  int separator = instr(line, ":", 7);
  if (separator > length - 3) return Heard::rejected;
  const std::string information = mid(line, separator + 1);
  const bool raw_weather = information.size() == 14 && (information[0] == '*' || information[0] == '#');
  if (!accepted_destination(mid(line, greater + 1, 2)) && !raw_weather) return Heard::rejected;

  packet = reception::CurrentPacket{};
  packet.source = source;
  packet.source_end = source_end;
  packet.callsign = fit(source, 9);
  packet.callsign_field = packet.callsign + " ";
  packet.marker = mid(line, separator + 10, 1);
  if (packet.marker == "_") {
    text::set_field(line, separator + 10, 1, "-");
    packet.marker = "-";
  }
  const bool unlisted = core::find_in_latest(lists, packet.callsign_field) < 0;
  if (!(unlisted && packet.marker == "-")) {
    if (unlisted) core::add_to_latest(station, packet.callsign_field);
    lists.paths[static_cast<std::size_t>(lists.latest_index)] = fit(left(line, separator), 50);
  }
  if (packet.marker == ":") return Heard::message;
  const bool object = packet.marker == "*" || packet.marker == "-";
  if (object) {
    const std::string name = mid(line, separator + 1, 9) + " ";
    const std::string header = mid(line, source_end + 1, separator - source_end);
    line = name + header + mid(line, separator + 10) + std::string(80, ' ');
    separator = static_cast<int>(name.size() + header.size());
    text::set_field(line, separator + 59, 5, "<" + text::right(source, 3) + ">");
    packet.callsign_field = fit(name, 10);
    packet.callsign = left(packet.callsign_field, 9);
  }
  packet.line = line;
  // The padding of a rewritten object is not part of the line's text.
  packet.line_length = static_cast<int>(object ? text::trim_right(line).size() : line.size());
  packet.separator = separator;
  packet.information = mid(line, separator + 1, packet.line_length - separator);
  packet.data_type = mid(packet.information, 1, 1);
  if (packet.data_type == "$") return Heard::nmea;

  reception::Reception& r = station.reception;
  r.pending_position_record.clear();
  const std::string& type = packet.data_type;
  if (type == "[" || type == "@") reception::decode_grid_position(station);
  if (type == "@" || type == "z") reception::decode_timed_position(station);
  if (type == "*" || type == "-" || type == "/" || type == "#") reception::decode_timed_position(station);
  const int b = instr(packet.line, "!", 7);
  if (b > 0 && mid(packet.line, b + 9, 1) == "/" && mid(packet.line, b + 5, 1) == ".") {
    reception::decode_plain_position(station);
  }
  if (!text::trim_right(r.pending_position_record).empty()) return Heard::position;

  if (lists.latest_index >= 1) {
    lists.latest[static_cast<std::size_t>(lists.latest_index)] =
        fit(packet.callsign_field + station.time.ddhhmm + " " + packet.information, core::beacon_record::kWidth);
  }
  return Heard::text;
}

}  // namespace loxe::testing
