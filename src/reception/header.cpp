// Header classification of a monitor line: SOURCE>DESTINATION,DIGI...:information. Everything is
// read at fixed places with the safe text helpers, so no line, however broken, can reach past its end.
#include "reception/header.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "console/screen.hpp"

namespace loxe::reception {

namespace {

// The ">" after the source is looked for from this character: a source has at least 3 characters.
constexpr int kSourceSearchStart = 4;
constexpr int kShortestSource = 3;
constexpr int kLongestSource = 9;
// The ":" that ends the header is looked for from here, so a ":" inside a short source never counts.
constexpr int kSeparatorSearchStart = 7;
// The information field must have at least this many characters.
constexpr int kShortestInformation = 3;
// In an AEA header the next ">" cannot come sooner than this many characters after the last one.
constexpr int kAeaCallDistance = 4;

// Destinations whose packets are always taken, by their first two characters; so is the station's
// own destination.
constexpr std::array<std::string_view, 8> kAcceptedPrefixes = {"BE", "MA", "ID", "CQ", "DF", "SK", "QS", "GP"};
constexpr std::string_view kOwnDestination = "LOXE";
static_assert(std::all_of(kAcceptedPrefixes.begin(), kAcceptedPrefixes.end(), [](std::string_view p) { return p.size() == 2; }));

// A raw weather-station record: exactly this long, beginning "*" or "#".
constexpr int kRawWeatherLength = 14;

// A DGPS correction carries its "." here; anything else on that destination is not one.
constexpr int kDgpsDotPosition = 20;

bool accepted_prefix(std::string_view prefix) {
  // Every choice is two characters, so they are compared as two characters.
  if (prefix.size() != 2) return false;
  const auto same = [&](std::string_view p) { return prefix[0] == p[0] && prefix[1] == p[1]; };
  if (same(kOwnDestination)) return true;
  for (const std::string_view p : kAcceptedPrefixes) {
    if (same(p)) return true;
  }
  return false;
}

void reject(core::Station& station, const char* label) {
  station.reception.packet.accept = 0;
  station.lists.packet_label = label;
}

// A DGPS correction heard on the channel: announced on row 1, and handed to the own GPS receiver as
// it came when the operator has asked for that.
void dgps_packet(core::Station& station) {
  CurrentPacket& p = station.reception.packet;
  console::print_at(station, 1, 60, " DGPS ACTIVE ON FREQ");
  platform::Display& display = station.display();
  display.rectangle(404, 0, platform::kScreenWidth - 1, display.row_height(), 11);
  if (station.settings.gps && station.settings.dgps && station.link.sensor) station.link.sensor->write(p.information);
  if (text::mid(p.information, kDgpsDotPosition, 1) == ".") p.accept = -1;
}

}  // namespace

void header_classification(core::Station& station) {
  CurrentPacket& p = station.reception.packet;
  const std::string& line = p.line;
  p.accept = 0;
  p.separator = 0;
  p.source.clear();
  p.destination_prefix.clear();
  p.information.clear();

  p.source_end = text::instr(line, ">", kSourceSearchStart) - 1;
  if (p.source_end < kShortestSource || p.source_end > kLongestSource) return reject(station, "No>:");

  p.source.assign(text::left_view(line, p.source_end));
  if (text::mid_view(line, p.source_end, 1) == "*") p.source.assign(text::left_view(line, p.source_end - 1));
  // A source of nothing but blanks names no station.
  const std::string_view source = text::trim_view(p.source);
  if (source.empty()) return reject(station, "No>:");
  if (source == text::trim_view(station.run.own_callsign)) return reject(station, "My:");

  // A line without any ":" has separator 0 and passes: its whole text is the information field.
  p.separator = text::instr(line, ":", kSeparatorSearchStart);
  if (!(p.separator <= p.line_length - kShortestInformation)) return reject(station, "Hdr?");

  if (station.settings.aea) {
    // AEA TNCs print every call of the path with ">" between; the destination follows the last one.
    for (;;) {
      const int next = text::instr(line, ">", p.source_end + 1 + kAeaCallDistance);
      if (next == 0 || next >= p.separator) break;
      p.source_end = next - 1;
    }
  }

  p.destination_prefix.assign(text::mid_view(line, p.source_end + 2, 2));
  p.information.assign(text::mid_view(line, p.separator + 1));

  if (text::mid_view(line, p.source_end + 2, 4) == "DGPS") dgps_packet(station);
  if (accepted_prefix(p.destination_prefix) || station.settings.other_packets) p.accept = -1;
  const std::string_view first = text::left_view(p.information, 1);
  if (static_cast<int>(p.information.size()) == kRawWeatherLength && (first == "*" || first == "#")) p.accept = -1;
  if (p.accept == 0) station.lists.packet_label = "To?:";
}

}  // namespace loxe::reception
