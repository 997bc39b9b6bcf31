// Inputs that once were, or could have been, trouble for the map readers and the drawing of what
// they read: each is taken as the map list and as the map file at once, as the fuzz target in
// tests/fuzz does, and must end in a drawn map screen within the view's limits.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "files/error_trap.hpp"
#include "map/map_draw.hpp"
#include "map/map_files.hpp"
#include "map/map_list.hpp"
#include "map/projection.hpp"

namespace loxe {
namespace {

using namespace std::string_literals;

// The name becomes the test's name once its other characters are replaced, so two names must not
// turn into the same word. The text goes unchanged into both the list and the map file.
struct RegressionCase {
  const char* name;
  std::string text;
};

// Four header lines and the begin mark, then entries J0 to J299 with coordinates of 1e308 and
// ranges counting up by 7, from 0 to 2093. The fields are parted by blanks, not commas.
std::string many_junk_entries() {
  std::string text = "1\n2\n3\n4\n* BEGIN *\n";
  for (int i = 0; i < 300; ++i) text += "J" + std::to_string(i) + " 1e308 -1e308 " + std::to_string(i * 7) + "\n";
  return text;
}

// The control character text needs its s suffix: built from a plain literal, the string would stop
// at the NUL. The end-of-file text is split after \x1a because B is a hex digit and would be read
// as part of the escape.
const std::vector<RegressionCase> kCases = {
    {"huge header numbers", "1e308\n-1e308\n1e308\n1e308\n1e308\n1e308\n1e308\nx\n1, 1\n2, 2\n"},
    {"negative and zero ranges and scales", "-90\n-180\n-5\n0\n* BEGIN *\nA, 0, 0, -1\n0, 0, 3\n5, 5\n"},
    {"a tiny scale at the smallest range", "39.5\n76.5\n1e-300\n0\n0\n0\n0\n\n0, 0, 15\n32767, 32767\n-32768, -32768\n"},
    {"a huge scale", "39.5\n76.5\n1e300\n0\n0\n0\n0\n\n0, 0, 15\n32767, 32767\n-32768, -32768\n"},
    {"coordinates past 16 bits everywhere", "0\n0\n100\n0\n0\n0\n0\n\n99999, 99999\n0, 0, 1e30\n-99999, 5\n5, -99999\n"},
    {"labels with junk and huge ranges", "0\n0\n100\n0\n0\n0\n0\n\n0, -1, 0\n$\n$h\n$hZ, 0, 0, 1e308\n\"open quote, 1, 2, 3\n,,,\n"},
    {"control characters, NUL, lone CR", "39\r76\r\r64\x00\x01\n* BEGIN *\r\n\x1b[2J, 1, 2, 3\r"s},
    {"text after the end-of-file mark is not read", "39\n76\n64\n0\n* BEGIN *\nA, 39, 76, 100\n\x1a" "B, 1, 2, 3\n"},
    {"no line end at all", "12345678901234567890"},
    {"only commas", ",,,,,,,,,,,,,,,,,,,,"},
    {"entries past 140 with unreadable numbers", many_junk_entries()},
};

class MapReaderRegression : public testing::MapTest, public ::testing::WithParamInterface<RegressionCase> {};

TEST_P(MapReaderRegression, EndsInADrawnMapScreen) {
  // Both passes share one station, so the second starts from the view the first left behind. The
  // 350-line pass must come first, as nothing switches the mode back.
  for (const bool lines_200 : {false, true}) {
    if (lines_200) {
      fake.display.set_mode(platform::DisplayMode::cga_640x200x16);
      // 200 / 350 = 0.5714286, and half of the 200 lines is 100.
      station.run.vertical_scale = 0.5714286;
      station.run.map_half_height = 100;
    }
    write_list(GetParam().text);
    write_map("F.MAP", GetParam().text);
    map::load_map_list(station);
    EXPECT_LE(station.view.map_count, map::kMapListLast);
    map::choose_current_map(station);
    map::update_projection(station);
    station.view.borders_mode = true;
    map::draw_map_borders(station);
    // The list text may have given the current entry another name or none, so it is pointed at the
    // map file written above.
    station.view.map_list[static_cast<std::size_t>(station.view.current_map)].name = text::fit("F.MAP", 12);
    map::show_map(station);
    EXPECT_GE(station.view.range, 0.125);
    EXPECT_LE(station.view.range, 8192);
    EXPECT_EQ(row(1).substr(53, 16), " ReDrawing F.MAP") << (lines_200 ? "200 lines" : "350 lines");
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MapReaderRegression, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // Test names may hold letters, digits and underscores, so "a huge scale" becomes a_huge_scale.
  // The cast matters because isalnum is undefined for negative values.
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace
}  // namespace loxe
