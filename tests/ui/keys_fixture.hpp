#pragma once
// A station with a map on the screen and stations placed by degrees, for the tests of the command
// keys and the menus.

#include <string>
#include <string_view>

#include "core/record_layout.hpp"
#include "core/station_lists.hpp"
#include "map/grid.hpp"
#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "platform/key_script.hpp"
#include "ui/dispatch.hpp"

namespace loxe::testing {

class KeysTest : public MapTest {
 protected:
  static constexpr double kCentreLatitude = 40;
  static constexpr double kCentreLongitude = 75;
  static constexpr double kOwnLatitude = 40.5;
  static constexpr double kOwnLongitude = 75.5;

  void SetUp() override {
    write_list(map_list_text(kCentreLatitude, kCentreLongitude, 64, {"AREA.MAP, 40, 75, 4000"}));
    write_map("AREA.MAP", map_file_text(40, 75, 100, {"0, 0, 15", "-50, 0", "50, 0"}));
    load_list();
    station.run.own_callsign = "N0CALL   ";
    station.lists.p_list[0] = record("N0CALL", kOwnLatitude, kOwnLongitude);
    station.view.home_view = {41, 77, 128};
    map::select_map_and_draw(station);
  }

  // A position record for a callsign at a place in degrees (west positive).
  static std::string record(std::string_view callsign, double latitude, double longitude) {
    namespace pr = core::position_record;
    std::string r = text::blank_record(pr::kWidth);
    core::set_field(r, pr::kCallsign, callsign);
    core::set_field(r, pr::kReceiveTime, "231000");
    core::set_field(r, pr::kReportKind, "!");
    core::set_field(r, pr::kTimeStamp, "231000");
    core::set_field(r, pr::kStampSeparator, "/");
    const map::PositionFields fields = map::degrees_to_position_text(latitude, longitude);
    core::set_field(r, pr::kLatitude, fields.latitude);
    core::set_field(r, pr::kSymbolTable, "/");
    core::set_field(r, pr::kLongitude, fields.longitude);
    core::set_field(r, pr::kSymbol, "-");
    return r;
  }

  // Appends a station to the P-list; answers its index.
  int add(std::string_view callsign, double latitude, double longitude) {
    core::StationLists& lists = station.lists;
    ++lists.p_count;
    lists.p_list[static_cast<std::size_t>(lists.p_count)] = record(callsign, latitude, longitude);
    return lists.p_count;
  }

  // A key by its script name ("PgUp", "F9", "Alt-S", "q").
  static std::string key(std::string_view name) { return *platform::key_from_name(name); }

  // One key through the dispatcher, as the main loop hands it over.
  void press(std::string_view name) {
    fake.keyboard.push_key(key(name));
    ASSERT_TRUE(ui::dispatch_key(station)) << name;
  }

  // Moves the cursor to a place without a key.
  void cursor_to(double latitude, double longitude) {
    station.view.cursor_latitude = latitude;
    station.view.cursor_longitude = longitude;
  }

  double degrees_per_pixel() const { return 1 / station.view.projection.pixels_per_degree; }

  // A scripted TNC on COM1; answers what the station sends it.
  void attach_tnc() {
    station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
    station.settings.tnc_port_in_use = true;
  }
  const std::string& tnc_written() { return fake.serial.port("COM1:").written(); }
};

}  // namespace loxe::testing
