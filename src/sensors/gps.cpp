// The NMEA decoder and the GPS readers: the field scanner, GGA, GLL, RMC and VTG sentences into
// position records (a GGA or GLL fix waits up to 3 s for the course and speed of a VTG), the own
// receiver on the sensor port or on the TNC port, NMEA sentences inside received packets, GGA
// bodies sent without their header, the GPS time setting of the station clock, and SATNAV lines.
#include "sensors/gps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "reception/position_store.hpp"
#include "sensors/sensor_port.hpp"
#include "tnc/periodic.hpp"
#include "tnc/serial_link.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::sensors {

namespace {

namespace pos = core::position_record;

constexpr int kPrefixWidth = 10;
constexpr int kLatitudeWidth = 7;   // DDMM.mm
constexpr int kLongitudeWidth = 8;  // DDDMM.mm
constexpr int kSpeedCourseWidth = 3;
// The field scanner works on the first 99 characters of a sentence.
constexpr int kLastScannedPosition = 99;
// From the E/W letter of a GGA to the start of its HDOP field.
constexpr int kToHdop = 7;
constexpr double kFixPauseSeconds = 0.2;
constexpr double kReadLimitSeconds = 3;
constexpr double kToggleBackSeconds = 2;
constexpr int kStaleAbove = 500;
constexpr int kStaleDiscard = 250;
constexpr int kSentenceThreshold = 40;

// Row 1 notices: the GPS read at column 60, the others at column 17.
constexpr int kReadNoticeColumn = 60;
constexpr int kNoticeColumn = 17;

struct Scanner {
  std::string_view sentence;
  int pointer;  // 1-based position where the next field scan starts
  core::Station& station;

  // Moves the pointer just past the next comma. The flag is set when there is no further comma, when
  // the field reached is empty, or when the pointer has run out of the scanned part of the sentence.
  void next(bool& error) {
    if (pointer >= 1 && pointer <= kLastScannedPosition) {
      const std::size_t comma = sentence.find(',', static_cast<std::size_t>(pointer - 1));
      if (comma == std::string_view::npos) {
        error = true;
        return;
      }
      pointer = static_cast<int>(comma) + 2;
      if (comma + 1 < sentence.size() && sentence[comma + 1] == ',') error = true;
      return;
    }
    error = true;
    station.display().print(" Can't find comma ");
    pointer = 1;
  }

  // At most `width` characters of the field the pointer stands on, up to its comma or the "*" of
  // the checksum. Records take it with append_fit: a field shorter than that (fewer decimals than
  // usual, or the sentence's end) is blank-padded, so the record keeps its columns.
  std::string_view take(int width) const {
    const std::string_view text = text::mid_view(sentence, pointer, width);
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == ',' || text[k] == '*') return text.substr(0, k);
    }
    return text;
  }
};

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The GPS time sets the station's clock: the hour stays, minutes and seconds come from the GPS, so
// a clock kept on local time stays on local time. Only the program's own clock moves; the
// operator is told so, since the computer's clock is left as it was.
void lock_clock_to_gps(core::Station& station, const std::string& hhmmss) {
  const std::string minutes = text::mid(hhmmss, 3, 2);
  const std::string seconds = text::mid(hhmmss, 5, 2);
  if (!all_digits(minutes) || !all_digits(seconds) || minutes.size() != 2 || seconds.size() != 2) return;
  const int mm = std::stoi(minutes);
  const int ss = std::stoi(seconds);
  if (mm > 59 || ss > 59) return;
  station.settings.gps_time_wait = false;
  platform::LocalTime t = station.clock().now();
  t.minute = mm;
  t.second = ss;
  station.clock().set_time(t);
  console::print_at(station, 1, kNoticeColumn, " * PC now locked to GPS time *");
  console::print_at(station, 25, 1,
               text::fit("LOXE clock now " + station.clock().time_text() +
                             " from GPS time (the computer's own clock is not changed)",
                         platform::kTextColumns - 1));
  station.platform.speaker->bell();
}

// The time-stamp field from the time field after the pointer into `stamp`: "z" + day + HHMM of UTC.
void time_field(core::Station& station, Scanner& scan, std::string& stamp) {
  bool error = false;
  scan.next(error);
  if (error) {
    stamp = "*******";
    return;
  }
  std::string hhmmss;
  text::append_fit(hhmmss, scan.take(6), 6);
  int day = station.clock().now().day;
  const double offset = station.settings.utc_offset_hours;
  // West of Greenwich the UTC date runs ahead of the local one in the evening.
  if (offset != 0 && text::val(text::left_view(hhmmss, 2)) + offset < 0) {
    ++day;
    if (day == 32) day = 1;
  }
  if (station.settings.gps_time_wait) lock_clock_to_gps(station, hhmmss);
  stamp.assign(1, 'z');
  stamp += text::two_digits(day);
  stamp.append(hhmmss, 0, 4);
}

// "/" + latitude + N/S + "/" + longitude + E/W. Answers false (and says so on row 1) when a field is
// missing or empty.
bool latitude_longitude_field(core::Station& station, Scanner& scan, std::string& result) {
  bool error = false;
  result.assign(1, '/');
  scan.next(error);
  text::append_fit(result, scan.take(kLatitudeWidth), kLatitudeWidth);
  scan.next(error);
  text::append_fit(result, scan.take(1), 1);
  result += '/';
  scan.next(error);
  text::append_fit(result, scan.take(kLongitudeWidth), kLongitudeWidth);
  scan.next(error);
  text::append_fit(result, scan.take(1), 1);
  if (!error) return true;
  console::print_at(station, 1, kNoticeColumn, " BAD NMEA L/L: " + text::fit(result, 19));
  frame_row_one(station, 132, 402, 12);
  return false;
}

// The symbol from the SSID of the record prefix, or the one a station announces in its text as
// "{s}"; the own station keeps its own symbol. The altitude is kept only for things that fly or climb.
char choose_symbol(core::Station& station, std::string_view prefix, int index) {
  const std::size_t dash = prefix.find('-');
  const std::string_view ssid = dash != std::string_view::npos ? prefix.substr(dash + 1, 2) : text::left_view(prefix, 2);
  struct SsidSymbol {
    std::string_view ssid;
    char symbol;
  };
  static constexpr SsidSymbol kSymbols[] = {{"4 ", 'b'}, {"5 ", 'Y'}, {"6 ", 'o'}, {"7 ", '\''},
                                            {"8 ", 's'}, {"9 ", '>'}, {"10", 'S'}, {"11", 'O'}};
  char symbol = '/';
  // Two characters compared as such: a library comparison costs more than the comparing here.
  if (ssid.size() == 2) {
    for (const SsidSymbol& s : kSymbols) {
      if (ssid[0] == s.ssid[0] && ssid[1] == s.ssid[1]) symbol = s.symbol;
    }
  }
  const int latest = station.lists.latest_index;
  if (latest > 0 && latest <= core::kLatestLast) {
    const std::string& text = station.lists.latest[static_cast<std::size_t>(latest)];
    // "{" in column 18, the symbol in 19, "}" in 20.
    if (text.size() >= 20 && text[17] == '{' && text[19] == '}') symbol = text[18];
  }
  if (symbol != 'o' && symbol != 'B' && symbol != '\'') station.sensors.gps.altitude.clear();
  if (index == 0) {
    const std::string& own = station.lists.p_list[0];
    const auto at = static_cast<std::size_t>(pos::kSymbol.column - 1);
    symbol = at < own.size() ? own[at] : ' ';
  }
  return symbol;
}

// The record of the fix for the station of the record prefix (added when it is not listed). A
// deferred fix waits for a VTG; otherwise it goes to the pending record, and the current P-list
// index is left at the station either way.
void build_record(core::Station& station, const std::string& prefix, bool deferred, bool with_altitude) {
  GpsState& g = station.sensors.gps;
  core::StationLists& lists = station.lists;
  int index = core::find_in_p_list(lists, prefix);
  if (index < 0) {
    core::add_to_p_list(station, prefix);
    index = lists.p_index;
  }
  if (index < 0 || index > core::kPListLast) return;
  lists.p_index = index;
  g.symbol.assign(1, choose_symbol(station, prefix, index));
  reception::Reception& r = station.reception;
  // fit(fit(prefix, 10) + DDHHMM + " " + fit(time stamp, 7) + position + fit(symbol, 1) +
  // fit(course/speed, 7) + altitude + comment, 80), written in place.
  std::string& record = deferred ? r.deferred_position_record : r.pending_position_record;
  record.clear();
  text::append_fit(record, prefix, kPrefixWidth);
  record += station.time.ddhhmm;
  record += ' ';
  text::append_fit(record, g.time_stamp, 7);
  record += g.latitude_longitude;
  text::append_fit(record, g.symbol, 1);
  text::append_fit(record, g.course_speed, 7);
  if (with_altitude) record += g.altitude;
  record += g.fix_comment;
  record.resize(pos::kWidth, ' ');
  if (deferred) {
    r.deferred_index = index;
    station.run.pending_store_time = station.now();
  }
}

// A fix waiting for its VTG is stored before the next one is made.
void store_waiting_fix(core::Station& station) {
  if (station.run.pending_store_time != 0) reception::deferred_position_store(station);
}

// Fix parts of a GGA; answers false when it has no usable position.
bool gga_sentence(core::Station& station, Scanner& scan) {
  GpsState& g = station.sensors.gps;
  store_waiting_fix(station);
  g.course_speed = "GGA/NUL";
  if (station.settings.info_gga) {
    console::print_at(station, 24, 1, text::fit(" GGA DATA:  " + text::mid(scan.sentence, scan.pointer + 1), 80));
    console::frame_text_row(station, 24, 15);
  }
  time_field(station, scan, g.time_stamp);
  if (!latitude_longitude_field(station, scan, g.latitude_longitude)) return false;
  g.fix_comment = text::mid_view(scan.sentence, scan.pointer + 2, 1) == "1" ? "/GGA FIX" : "/Last gps fix";

  scan.pointer += kToHdop;
  if (scan.pointer <= static_cast<int>(scan.sentence.size())) {
    bool error = false;
    scan.next(error);
    const int altitude_at = scan.pointer;
    scan.next(error);
    const std::string_view altitude = text::mid_view(scan.sentence, altitude_at, scan.pointer - altitude_at - 1);
    if (!error && !altitude.empty()) {
      g.altitude.assign(1, '\'');
      g.altitude += altitude;
      g.altitude += " Altitude";
    }
  } else {
    g.fix_comment = "/PACCOMM 3.1 GGA ";
  }
  return true;
}

// Fix parts of a GLL; answers false when it has no usable position.
bool gll_sentence(core::Station& station, Scanner& scan, int offset) {
  GpsState& g = station.sensors.gps;
  store_waiting_fix(station);
  g.fix_comment = "/Last NMEA fix";
  g.time_stamp = station.time.time_stamp;
  g.course_speed = "GLL/NUL";
  if (!latitude_longitude_field(station, scan, g.latitude_longitude)) return false;
  // A LORAN-C receiver speaks NMEA with its own talker.
  if (text::mid_view(scan.sentence, offset + 2, 2) == "LC") {
    g.fix_comment = "/Last LORAN fix";
    station.lists.packet_label = "LOR:";
  }
  return true;
}

// CCC/SSS: course and speed, each blank-padded to three characters.
void course_speed_text(std::string& out, std::string_view course, std::string_view speed) {
  out.clear();
  text::append_fit(out, course, kSpeedCourseWidth);
  out += '/';
  text::append_fit(out, speed, kSpeedCourseWidth);
}

// Fix parts of an RMC; answers false when the sentence has no usable position.
bool rmc_sentence(core::Station& station, Scanner& scan) {
  GpsState& g = station.sensors.gps;
  time_field(station, scan, g.time_stamp);
  bool status_error = false;
  scan.next(status_error);
  if (status_error) return false;
  if (!latitude_longitude_field(station, scan, g.latitude_longitude)) return false;
  bool error = false;
  scan.next(error);
  const std::string_view speed = scan.take(kSpeedCourseWidth);
  scan.next(error);
  const std::string_view course = scan.take(kSpeedCourseWidth);
  if (error) {
    g.course_speed = "NUL/NUL";
  } else {
    course_speed_text(g.course_speed, course, speed);
  }
  g.fix_comment = "/RMC Fix";
  return true;
}

// In single-port mode the shared port goes back to the TNC once the GPS has said its piece.
void single_port_return(core::Station& station) {
  if (!station.settings.single_port) return;
  const double now = station.now();
  if (std::fabs(now - station.run.gps_side_switch_time) <= kToggleBackSeconds && !station.sensors.gps.rmc_seen) return;
  if (station.link.tnc != nullptr) station.link.tnc->set_modem_control(station.link.tnc->modem_control() | 3);
  station.run.gps_rest_time = now;
  // Back from the GPS, what it left half-sent is thrown away. Where the GPS's sentences come mixed
  // with the TNC's lines (SPM, no switch), what waits is the TNC's packets and is kept.
  if (station.settings.hsp) tnc::tnc_flush(station);
}

std::string own_prefix(core::Station& station) { return text::fit(station.lists.p_list[0], kPrefixWidth); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A sentence that carries a checksum ("*" and two hex digits after its fields) must match it: a
// line garbled on the way (noise on the serial line, a receiver cut off mid-sentence) would
// otherwise put a wrong position on the air. One without a checksum is taken as it is, as older
// receivers and the GGA bodies sent in packets have none.
bool checksum_agrees(const std::string& sentence, int offset) {
  const std::size_t start = static_cast<std::size_t>(std::max(offset, 0)) + 1;  // after the "$"
  if (start >= sentence.size()) return true;
  const std::size_t star = sentence.find('*', start);
  // A "*" without two hex digits after it is no checksum; the fields decide.
  if (star == std::string::npos || star + 2 >= sentence.size()) return true;
  const int high = hex_value(sentence[star + 1]);
  const int low = hex_value(sentence[star + 2]);
  if (high < 0 || low < 0) return true;
  // The characters are folded eight at a time, then the eight bytes of the folded word into one.
  std::uint64_t folded = 0;
  std::size_t k = start;
  for (; k + 8 <= star; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, sentence.data() + k, sizeof word);
    folded ^= word;
  }
  folded ^= folded >> 32;
  folded ^= folded >> 16;
  folded ^= folded >> 8;
  int sum = static_cast<int>(folded & 0xFF);
  for (; k < star; ++k) sum ^= static_cast<unsigned char>(sentence[k]);
  return sum == high * 16 + low;
}

}  // namespace

void nmea_sentence(core::Station& station, const std::string& sentence, int offset, const std::string& record_prefix) {
  GpsState& g = station.sensors.gps;
  Scanner scan{sentence, offset + 7, station};
  const std::string_view type = text::mid_view(sentence, offset + 4, 3);
  if (!checksum_agrees(sentence, offset)) return;

  if (type == "GGA" || type == "GLL") {
    const bool fix = type == "GGA" ? gga_sentence(station, scan) : gll_sentence(station, scan, offset);
    if (fix) {
      build_record(station, record_prefix, true, true);
      tnc::pause_seconds(station, kFixPauseSeconds);
      g.fix_seen = true;
    }
  } else if (type == "RMC") {
    if (rmc_sentence(station, scan)) {
      build_record(station, record_prefix, false, false);
      reception::immediate_position_store(station);
      g.rmc_seen = true;
      g.fix_seen = true;
    }
  } else if (type == "VTG") {
    vtg_sentence(station, sentence, offset, record_prefix);
    if (g.fix_seen) g.rmc_seen = true;
  }

  if (g.fix_seen) {
    // A new user no longer places the station with the cursor: the GPS does. The notice that asked
    // for it gives way to the status line.
    if (station.ui.set_position_mode) {
      station.ui.set_position_mode = false;
      console::show_status_line(station);
    }
    station.run.gps_rest_time = station.now();
  }
  single_port_return(station);
}

void vtg_sentence(core::Station& station, const std::string& sentence, int offset, const std::string& record_prefix) {
  if (!checksum_agrees(sentence, offset)) return;
  const int index = core::find_in_p_list(station.lists, record_prefix);
  if (index < 0) return;
  // Only a fix still waiting takes a course and speed: the sentence is not read otherwise.
  if (!reception::fix_awaits_course_speed(station, index)) return;

  Scanner scan{sentence, offset + 7, station};
  bool error = false;
  scan.next(error);
  const std::string_view course = scan.take(kSpeedCourseWidth);
  for (int k = 0; k < 4; ++k) scan.next(error);
  const std::string_view speed = scan.take(kSpeedCourseWidth);
  // A VTG without its course or speed (a receiver standing still leaves the course empty) adds
  // nothing; the fix it follows is stored as it was.
  std::string course_speed;
  if (error) {
    course_speed = core::field(station.reception.deferred_position_record, pos::kCourseSpeed);
  } else {
    course_speed_text(course_speed, course, speed);
  }
  // Nothing above changed the lists: the station is still at the index just found.
  reception::merge_course_speed_at(station, index, course_speed);
}

void gps_read_port(core::Station& station) {
  GpsState& g = station.sensors.gps;
  console::print_at(station, 1, kReadNoticeColumn, " Getting NMEA fix... ");
  frame_row_one(station, 404, 639, 10);
  thin_sensor_backlog(station, kStaleAbove, kStaleDiscard);
  g.rmc_seen = false;
  g.fix_seen = false;
  const double start = station.now();
  while (std::fabs(station.now() - start) <= kReadLimitSeconds && !g.rmc_seen &&
         sensor_waiting(station) >= kSentenceThreshold) {
    const std::optional<std::string> line = sensor_read_line(station);
    if (!line) break;
    // The line feed of the previous line end stands before the "$"; a receiver that ends its lines
    // with a carriage return alone (or the very first line) gets one, so the "$" is where the
    // decoder looks for it.
    const auto start_of_text = line->find_first_not_of('\n');
    const std::string sentence = start_of_text == std::string::npos ? std::string() : line->substr(start_of_text);
    nmea_sentence(station, "\n" + sentence, 1, own_prefix(station));
  }
  tnc::periodic_tick(station);
}

void gps_line_from_tnc_port(core::Station& station, const std::string& line) {
  GpsState& g = station.sensors.gps;
  g.rmc_seen = false;
  g.fix_seen = false;
  nmea_sentence(station, line, 0, own_prefix(station));
  tnc::periodic_tick(station);
}

void nmea_in_packet(core::Station& station) {
  reception::CurrentPacket& p = station.reception.packet;
  GpsState& g = station.sensors.gps;
  g.rmc_seen = false;
  g.fix_seen = false;
  nmea_sentence(station, p.line, p.separator, text::fit(p.callsign_field, kPrefixWidth));
}

void bare_gga_repair(core::Station& station) {
  reception::CurrentPacket& p = station.reception.packet;
  const std::string& line = p.line;
  const int o = p.separator;
  // Positions below count from the separator.
  const auto at = [&](int position, int length) { return text::mid_view(line, o + position, length); };
  const auto comma_from = [&](int position) {
    const int found = text::instr(line, ",", o + position);
    return found == 0 ? 0 : found - o;
  };
  if (at(7, 1) != "," && at(7, 1) != ".") return;
  const int c1 = comma_from(7);
  const int extra = c1 > 6 && c1 < 11 ? c1 - 7 : 0;
  const int c2 = comma_from(12);
  if (c2 == 0 || c2 > 17 + extra || (at(c2, 3) != ",N," && at(c2, 3) != ",S,")) return;
  const int c3 = comma_from(c2 + 8);
  if (c3 == 0 || c3 > 30 + extra || (at(c3, 3) != ",W," && at(c3, 3) != ",E,")) return;

  p.line = text::left(line, o) + "$GPGGA," + text::mid(line, o + 1);
  p.line_length = static_cast<int>(std::min<std::size_t>(p.line.size(), 1U << 30));
  p.information = text::mid(p.line, o + 1);
  p.data_type = "$";
}

void satnav_line(core::Station& station, const std::string& raw) {
  GpsState& g = station.sensors.gps;
  const auto first = raw.find_first_not_of('\n');
  const std::string line = first == std::string::npos ? std::string() : raw.substr(first);
  std::string course = "000";
  std::string speed = "000";
  const std::string keyword = text::mid(line, 5, 3);
  std::string hundreds = text::mid(line, 11, 1);
  if (hundreds == " " || hundreds.empty()) hundreds = "0";
  if (keyword == "LAT") g.satnav_latitude = "/" + text::fit(text::mid(line, 12, 2), 2) + text::fit(text::mid(line, 15, 5), 5) + "N";
  if (keyword == "LON") {
    g.satnav_longitude = "/" + hundreds + text::fit(text::mid(line, 12, 2), 2) + text::fit(text::mid(line, 15, 5), 5) + "W";
  }
  if (text::mid(line, 3, 5) != "SPEED") return;
  speed = text::mid(line, 8, 5);
  if (text::mid(line, 16, 3) == "HDG") course = text::fit(text::mid(line, 20, 3), 3);
  // A speed of 10 or more keeps its first three characters, a slower one its last three.
  speed = text::val(speed) > 9.9 ? text::fit(text::left(speed, 3), 3) : text::fit(text::right(speed, 3), 3);
  std::string& own = station.lists.p_list[0];
  std::string record = text::fit(own, kPrefixWidth) + station.time.ddhhmm + " " + station.time.time_stamp +
                       g.satnav_latitude + g.satnav_longitude;
  record = text::fit(text::fit(record, 43) + "/" + course + "/" + speed + "/SATNAV Fix", pos::kWidth);
  own = record;
  console::print_at(station, 25, 1, text::left("SATNAV POSIT: " + text::trim_right(record), platform::kTextColumns));
}

}  // namespace loxe::sensors
