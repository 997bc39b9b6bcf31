// Reading and saving the configuration file: one item per line, texts as they are, numbers in the
// print form, flags as -1 / 0, the own record first and the four saved views last.
#include "core/configuration.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"

namespace loxe::core {

namespace {

constexpr const char* kObjectIntervalWords = ", Maximum time period between packets";
constexpr double kReservedFlag = -1;  // item 25 is always written as on

// The saved views the configuration keeps; the others belong to the map list or to the run.
constexpr int kConfiguredViews[] = {3, 5, 7, 9};

// Sane bounds for what the file may hold. A file edited by hand (or damaged) must not hand the map
// a range or a position its projection cannot work with, nor the timers a value that means nothing
// on the seconds-of-day clock.
constexpr double kMinRange = 0.125;
constexpr double kMaxRange = 8192;
constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;
constexpr double kSecondsPerDay = 86400;
constexpr double kMaxUtcOffsetHours = 24;
// Whole-number settings are kept within the integer range of the file's era.
constexpr double kMinWhole = -32768;
constexpr double kMaxWhole = 32767;


// Control characters have no business in a line of settings: a NUL, an escape or a Ctrl-C would
// reach the screen, the serial options or the TNC. They become blanks.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = ' ';
  }
  return out;
}

double clamp_finite(double value, double low, double high, double otherwise) {
  if (!std::isfinite(value)) return otherwise;
  return std::clamp(value, low, high);
}

int whole(double value) { return static_cast<int>(std::lround(std::clamp(value, kMinWhole, kMaxWhole))); }

// Reads the items in order. After the first failure nothing more is read: the error trap has been
// told once (error 62 for a file that ends early), and every later item keeps its start-up value.
class ItemReader {
 public:
  explicit ItemReader(platform::InputFile& file) : file_(file) {}

  bool ok() const { return ok_; }

  // A whole line, as it stands.
  bool raw_line(std::string& into) { return take(into, true); }
  // An item up to the next comma or line end, as it stands (the reserved text is written back so).
  bool raw_item(std::string& into) { return take(into, false); }

  bool text(std::string& into) {
    std::string item;
    if (!raw_item(item)) return false;
    // Control characters become blanks, and leading blanks are no part of an item however they
    // came: so the text saved is the text a later start reads back.
    into = text::trim_left(printable(item));
    return true;
  }
  bool line(std::string& into) {
    std::string whole_line;
    if (!raw_line(whole_line)) return false;
    into = printable(whole_line);
    return true;
  }
  // A number reads the leading number of its item; a non-number reads 0. A non-finite value (which
  // the number reading does not give, but nothing downstream could use) keeps the old value.
  bool number(double& into) {
    std::string item;
    if (!raw_item(item)) return false;
    const double value = text::val(item);
    if (std::isfinite(value)) into = value;
    return true;
  }
  // -1 is on and 0 off; any other non-zero value counts as on.
  bool flag(bool& into) {
    double value = 0;
    if (!number(value)) return false;
    into = value != 0;
    return true;
  }
  bool skip() {
    std::string ignored;
    return raw_item(ignored);
  }

 private:
  bool take(std::string& into, bool whole_line) {
    if (!ok_) return false;
    std::string got;
    ok_ = whole_line ? file_.read_line(got) : file_.read_item(got);
    if (ok_) into = std::move(got);
    return ok_;
  }

  platform::InputFile& file_;
  bool ok_ = true;
};

void read_own_record(Station& station, const std::string& line) {
  // A blank line names no station: the own record stays as it was.
  if (text::trim_right(printable(line)).empty()) return;
  std::string record = text::fit(printable(line), position_record::kWidth);
  set_field(record, position_record::kReceiveTime, station.time.ddhhmm);
  station.lists.p_list[0] = record;
  station.run.own_callsign = text::trim_right(field(record, position_record::kCallsign));
}

// Items 2 to 27 in the order of the file. Each setting is changed only when its item was read.
void read_items(Station& station, ItemReader& in) {
  Settings& s = station.settings;
  map::MapView& view = station.view;

  in.text(s.tnc_port);                     // 2
  in.text(station.run.attachment_mode);    // 3
  in.flag(s.aea);                          // 4
  in.flag(s.tnc_port_in_use);              // 5
  in.text(s.tnc_baud);                     // 6
  in.flag(s.satnav);                       // 7
  in.number(view.centre_latitude);         // 8
  in.number(view.centre_longitude);        // 9
  in.number(view.range);                   // 10
  in.number(s.max_object_interval);        // 11
  in.skip();                               //     and the words after its comma
  in.line(s.unproto_path);                 // 12: the whole line, commas and all
  in.raw_item(s.reserved_text);            // 13: kept exactly as read
  in.flag(s.hf);                           // 14
  in.flag(s.gps);                          // 15
  in.text(s.sensor_port);                  // 16
  if (in.flag(s.nmea_on_tnc_port) && s.nmea_on_tnc_port) s.single_port = true;  // 17: single-port mode
  if (bool shared = s.hsp; in.flag(shared)) {  // 18: one flag for both names of the shared port
    s.hsp = shared;
    s.single_port = shared;
  }
  in.text(s.sensor_baud);                  // 19
  in.flag(s.weather);                      // 20
  if (double df = s.df; in.number(df)) {   // 21: 99 or -1 says which unit
    s.df = whole(df);
    if (s.df == 0 && df != 0) s.df = -1;   // a fraction still means a unit is there
  }
  if (double rain = s.rain_resolution; in.number(rain)) s.rain_resolution = whole(rain);  // 22
  in.number(s.sensor_refresh_seconds);     // 23
  in.number(s.gps_transmit_seconds);       // 24
  in.skip();                               // 25: not used
  in.number(s.utc_offset_hours);           // 26
  in.flag(s.quiet);                        // 27

  for (const int v : kConfiguredViews) {
    MapPoint& saved = view.saved_views[static_cast<std::size_t>(v)];
    in.number(saved.latitude);
    in.number(saved.longitude);
    in.number(saved.range);
  }
}

// What the settings were before the file was read: a value that cannot be used falls back to it.
struct StartUpValues {
  MapPoint centre;
  double max_object_interval;
  double sensor_refresh_seconds;
  double gps_transmit_seconds;
  double utc_offset_hours;
};

StartUpValues start_up_values(const Station& station) {
  const Settings& s = station.settings;
  return {{station.view.centre_latitude, station.view.centre_longitude, station.view.range},
          s.max_object_interval,
          s.sensor_refresh_seconds,
          s.gps_transmit_seconds,
          s.utc_offset_hours};
}

// Clamps what would otherwise be dangerous downstream; a value in its sane range is left as read.
void make_sane(Station& station, const StartUpValues& start) {
  Settings& s = station.settings;
  map::MapView& view = station.view;

  view.centre_latitude = clamp_finite(view.centre_latitude, -kMaxLatitude, kMaxLatitude, start.centre.latitude);
  view.centre_longitude = clamp_finite(view.centre_longitude, -kMaxLongitude, kMaxLongitude, start.centre.longitude);
  view.range = clamp_finite(view.range, kMinRange, kMaxRange, start.centre.range);

  for (const int v : kConfiguredViews) {
    MapPoint& saved = view.saved_views[static_cast<std::size_t>(v)];
    saved.latitude = clamp_finite(saved.latitude, -kMaxLatitude, kMaxLatitude, 0);
    saved.longitude = clamp_finite(saved.longitude, -kMaxLongitude, kMaxLongitude, 0);
    // A view with latitude 0 is empty and never recalled; its range stays as written ("0,0,0").
    if (saved.latitude != 0) saved.range = clamp_finite(saved.range, kMinRange, kMaxRange, view.range);
  }

  // Periods are compared with differences on the seconds-of-day clock: below 0 behaves as 0 and
  // beyond a day as never, so the clamp changes nothing but keeps the numbers ordinary.
  s.max_object_interval = clamp_finite(s.max_object_interval, 0, kSecondsPerDay, start.max_object_interval);
  s.sensor_refresh_seconds = clamp_finite(s.sensor_refresh_seconds, 0, kSecondsPerDay, start.sensor_refresh_seconds);
  s.gps_transmit_seconds = clamp_finite(s.gps_transmit_seconds, 0, kSecondsPerDay, start.gps_transmit_seconds);
  // The offset is added to clock hours; a day either way covers every zone there is.
  s.utc_offset_hours =
      clamp_finite(s.utc_offset_hours, -kMaxUtcOffsetHours, kMaxUtcOffsetHours, start.utc_offset_hours);
}

std::string flag_text(bool on) { return text::print_number(on ? -1 : 0); }

void write_items(Station& station, platform::OutputFile& out) {
  const Settings& s = station.settings;
  const map::MapView& view = station.view;

  out.write_line(printable(text::trim_right(station.lists.p_list[0])));                 // 1
  out.write_line(printable(s.tnc_port));                                          // 2
  out.write_line(printable(station.run.attachment_mode));                         // 3
  out.write_line(flag_text(s.aea));                                               // 4
  out.write_line(flag_text(s.tnc_port_in_use));                                   // 5
  out.write_line(printable(s.tnc_baud));                                          // 6
  out.write_line(flag_text(s.satnav));                                            // 7
  out.write_line(text::print_number(view.centre_latitude));                             // 8
  out.write_line(text::print_number(view.centre_longitude));                            // 9
  out.write_line(text::print_number(view.range));                                       // 10
  out.write_line(text::print_number(s.max_object_interval) + kObjectIntervalWords);     // 11
  out.write_line(printable(s.unproto_path));                                      // 12
  out.write_line(s.reserved_text);                                                // 13: as it was read
  out.write_line(flag_text(s.hf));                                                // 14
  out.write_line(flag_text(s.gps));                                               // 15
  out.write_line(printable(s.sensor_port));                                       // 16
  out.write_line(flag_text(s.nmea_on_tnc_port));                                  // 17
  out.write_line(flag_text(s.hsp));                                               // 18
  out.write_line(printable(s.sensor_baud));                                       // 19
  out.write_line(flag_text(s.weather));                                           // 20
  out.write_line(text::print_number(s.df));                                             // 21
  out.write_line(text::print_number(s.rain_resolution));                                // 22
  out.write_line(text::print_number(s.sensor_refresh_seconds));                         // 23
  out.write_line(text::print_number(s.gps_transmit_seconds));                           // 24
  out.write_line(text::print_number(kReservedFlag));                                    // 25
  out.write_line(text::print_number(s.utc_offset_hours));                               // 26
  out.write_line(flag_text(s.quiet));                                             // 27

  for (const int v : kConfiguredViews) {
    const MapPoint& saved = view.saved_views[static_cast<std::size_t>(v)];
    out.write_line(text::compact_number(saved.latitude) + "," + text::compact_number(saved.longitude) + "," +
                   text::compact_number(saved.range));
  }
}


}  // namespace

void read_configuration(Station& station) {
  station.errors.file_name_in_use = station.run.configuration_file;
  const auto file = station.platform.files->open_read(station.run.configuration_file);
  if (!file) return;  // the trap has recorded 53 and shown the name

  const StartUpValues start = start_up_values(station);
  ItemReader in(*file);
  std::string first;
  if (in.raw_line(first)) read_own_record(station, first);
  read_items(station, in);
  make_sane(station, start);
  // The cursor starts where the map is centred.
  station.view.cursor_latitude = station.view.centre_latitude;
  station.view.cursor_longitude = station.view.centre_longitude;
}

void write_configuration(Station& station, const std::string& name) {
  station.errors.file_name_in_use = name;
  station.errors.error_number = 0;
  if (auto out = station.platform.files->open_write(name)) {
    write_items(station, *out);
    // The writer replaces the old file only on close. After a failed write it is dropped unclosed,
    // so the previous configuration stays whole.
    if (station.errors.error_number == 0) out->close();
  }
}

}  // namespace loxe::core
