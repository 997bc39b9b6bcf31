// Position texts from degrees (minutes cut, not rounded, in their five characters) and the places
// received grid-square reports stand for.
#include "map/grid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loxe::map {
namespace {

TEST(DegreesToPositionText, MinutesKeepTheirColumns) {
  struct Case {
    const char* name;
    double latitude;
    double longitude;
    const char* latitude_field;
    const char* longitude_field;
  };
  // Longitude counts positive to the west, so -0.25 comes out as 15 minutes E. The minutes part is
  // padded with blanks, not zeros: 39.125 is 39 degrees 7.5 minutes and gives "07.5 ", while
  // exactly zero minutes are written out as "00.00".
  const std::vector<Case> cases = {
      {"whole minutes", 39.5, 76.5, "3930   N", "07630   W"},
      {"one decimal", 39.125, 76.5, "3907.5 N", "07630   W"},
      {"hundredths of a minute", 39 + 0.05 / 60, 76 + 0.5 / 60, "3900.05N", "07600.5 W"},
      {"no minutes", 39, 76, "3900.00N", "07600.00W"},
      {"digits beyond the field are cut", 39 + 35.256 / 60, 76 + 35.256 / 60, "3935.25N", "07635.25W"},
      {"south and east", -33.5, -0.25, "3330   S", "00015   E"},
  };
  for (const Case& c : cases) {
    const PositionFields f = degrees_to_position_text(c.latitude, c.longitude);
    EXPECT_EQ(f.latitude, c.latitude_field) << c.name;
    EXPECT_EQ(f.longitude, c.longitude_field) << c.name;
  }
}

// A four-character locator gives whole minutes: the latitude 39 + 28/96 is 39 degrees 17.5 minutes
// and is written 3917, and the longitude 77.46875 is 28.125 minutes and is written 07728. A
// six-character one keeps a tenth, and its place stays inside the subsquare: sm spans 39 degrees
// 30 to 32.5 minutes north and 76 degrees 25 to 30 minutes west.
TEST(DecodeGridReport, PlacesTheSquareOrSubsquareSpreadByTheCallsign) {
  struct Case {
    const char* name;
    const char* text;
    const char* callsign;
    const char* position;
    std::string symbol_and_comment;
    double limit;
  };
  // The callsign W3A (codes 87, 51, 65, a blank ninth) puts FM19 at 39 + 28/96 N, 78 - 0.5 - 1/32 W.
  const std::vector<Case> cases = {
      {"4-character locator", "W3ABC>LOXE:[FM19]Portable", "W3ABC", "/3917   N/07728   W",
       std::string("\xDC") + "Grid SQ rept (not shown below 128 mi)", 128},
      {"another sender lands elsewhere in the square", "N3WXB>LOXE:[FM19]Portable", "N3WXB", "/3911   N/07646   W",
       std::string("\xDC") + "Grid SQ rept (not shown below 128 mi)", 128},
      {"6-character locator", "W3ABC>LOXE:[FM19sm]Hiking", "W3ABC", "/3931.3 N/07629.4 W",
       "?Grid SQ rept (not shown below 8 mi)", 8},
      {"letters in either case", "W3ABC>LOXE:[fm19SM]Hiking", "W3ABC", "/3931.3 N/07629.4 W",
       "?Grid SQ rept (not shown below 8 mi)", 8},
  };
  for (const Case& c : cases) {
    // The 11 is the zero-based index of the opening bracket. It fits every row only because each
    // text starts with a five-character callsign followed by ">LOXE:", so a row with a longer
    // callsign needs its own index.
    const GridReport g = decode_grid_report(c.text, 11, c.callsign);
    EXPECT_EQ(g.position_text, c.position) << c.name;
    EXPECT_EQ(g.symbol_and_comment, c.symbol_and_comment) << c.name;
    EXPECT_EQ(g.display_limit, c.limit) << c.name;
  }
}

}  // namespace
}  // namespace loxe::map
