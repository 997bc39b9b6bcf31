#pragma once
// Map lists and map files for the map tests, written into the station directory of the fixture.

#include <string>
#include <vector>

#include "core/station.hpp"
#include "map/map_list.hpp"
#include "support/station_fixture.hpp"

namespace loxe::testing {

// A map list: the default view on lines 1-3, the unused line 4, a comment, "* BEGIN *" and the
// entries, one per line.
inline std::string map_list_text(double latitude, double longitude, double range, const std::vector<std::string>& entries) {
  std::string text = std::to_string(latitude) + ", default latitude\r\n" + std::to_string(longitude) +
                     ", default longitude\r\n" + std::to_string(range) + ", default range\r\n0, not used\r\n" +
                     "A test map list\r\n* BEGIN *\r\n";
  for (const std::string& e : entries) text += e + "\r\n";
  return text;
}

// A map file: origin, scale, four unused numbers, a title line, then the body lines as given.
inline std::string map_file_text(double origin_latitude, double origin_longitude, double scale,
                                 const std::vector<std::string>& body) {
  std::string text = std::to_string(origin_latitude) + ", origin latitude\r\n" + std::to_string(origin_longitude) +
                     ", origin longitude\r\n" + std::to_string(scale) + ", scale\r\n1\r\n2\r\n3\r\n4\r\nTitle line\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text;
}

class MapTest : public StationTest {
 protected:
  void write_list(const std::string& text) { fake.dir.write("MAPLIST.lox", text); }
  void write_map(const std::string& name, const std::string& text) { fake.dir.write("MAPS/" + name, text); }
  // Reads the map list written before.
  void load_list() { map::load_map_list(station); }
  int at(int x, int y) const { return fake.display.pixel(x, y); }
  // Count of pixels of a colour on the page.
  int pixels_of(int colour) const {
    int n = 0;
    for (const auto value : fake.display.pixels()) n += value == colour;
    return n;
  }
  // Whether any pixel of a colour lies in the box (inclusive).
  bool colour_in_box(int colour, int x1, int y1, int x2, int y2) const {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (fake.display.pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
};

}  // namespace loxe::testing
