// Symbol pictures: the digit and letter tokens, pictures probed at the points their primitives fix,
// the ambiguity circles of grid-square reports, the symbol-type menus and the symbol chart.
#include "map/symbols.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/station.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

// Probe offsets are counted from this point, the middle of the 350-line map. On the 200-line page
// row 175 lies near the foot, so tests that change the mode use row 100 instead.
constexpr int kX = 320;
constexpr int kY = 175;

class SymbolsTest : public testing::StationTest {
 protected:
  // Only for pictures drawn at (kX, kY) itself: tests that draw at another row or column read the
  // display directly. A positive dy is further down the page.
  int at(int dx, int dy) const { return fake.display.pixel(kX + dx, kY + dy); }
  // Pixels that are not background, anywhere on the page.
  std::vector<std::pair<int, int>> lit() const {
    // The page is scanned row by row, so the points come out from top to bottom and from left to
    // right. Parts painted in colour 0 count as background and are not listed.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < fake.display.height(); ++y) {
      for (int x = 0; x < fake.display.width(); ++x) {
        if (fake.display.pixel(x, y) != 0) out.emplace_back(x, y);
      }
    }
    return out;
  }
  void use_200_line_mode() {
    // A failed ASSERT leaves only this helper, not the test that called it. The mode and the two
    // values below belong together: the scale is 200 / 350 and the half height is the middle row
    // of the shorter page.
    ASSERT_TRUE(fake.display.set_mode(platform::DisplayMode::cga_640x200x16));
    station.run.vertical_scale = 0.5714286;
    station.run.map_half_height = 100;
  }
};

// --- tokens ---

struct Probe {
  int dx, dy;
  int colour;  // -2: the symbol colour
};
// Negative, so it cannot equal a colour number read from the page. The tests swap it for the
// colour they drew with, 10 for tokens and 12 for pictures, which lets the tables say "the symbol
// colour" without fixing which one.
constexpr int kSymbol = -2;

struct TokenCase {
  const char* name;
  char symbol;
  bool two_hundred_lines;
  std::vector<Probe> probes;
  // GoogleTest finds this by argument-dependent lookup and prints the name of a failing case
  // instead of the raw bytes of the struct. The other case types do the same.
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class TokenCases : public SymbolsTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenCases, BlackGlyphOnAFilledToken) {
  const TokenCase& c = GetParam();
  if (c.two_hundred_lines) use_200_line_mode();
  // The token is drawn on the middle row of the page in use, and the probes below count from that
  // same row.
  const int y = c.two_hundred_lines ? 100 : kY;
  map::draw_symbol(station, c.symbol, kX, y, 10);
  for (const Probe& p : c.probes) {
    const int expected = p.colour == kSymbol ? 10 : p.colour;
    EXPECT_EQ(fake.display.pixel(kX + p.dx, y + p.dy), expected) << "at offset " << p.dx << "," << p.dy;
  }
}

// Probes of 0 matter as much as lit ones. Along the middle row of "1", -3 and 5 lie in the filled
// square, -6 in the gap, -7 and 8 on the outline, and 9 is already outside. The function at the
// end turns each name into part of a test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, TokenCases,
    ::testing::Values(
        // Square tokens: the filled square, a background gap, the outline box.
        TokenCase{"digit_1_bar_struck_three_times", '1', false,
                  {{0, -4, 0}, {1, 0, 0}, {2, 3, 0}, {-1, 3, 0}, {-3, 0, kSymbol}, {5, 0, kSymbol},
                   {-6, 0, 0}, {-7, 0, kSymbol}, {8, 0, kSymbol}, {0, -7, kSymbol}, {0, 6, kSymbol}, {9, 0, 0}}},
        TokenCase{"digit_0_ring_with_coloured_hole", '0', false,
                  {{-4, 0, 0}, {-2, 0, 0}, {4, 0, 0}, {0, -4, 0}, {0, 3, 0}, {-1, -1, kSymbol}, {6, 0, kSymbol}}},
        TokenCase{"digit_7_top_bar", '7', false, {{-3, -4, 0}, {6, -4, 0}, {-4, 0, kSymbol}, {-5, -5, kSymbol}}},
        // Disc tokens: an ellipse of radius 8, 6 high on the 350-line page.
        TokenCase{"letter_I_on_disc", 'I', false,
                  {{0, 0, 0}, {-1, -4, 0}, {1, 4, 0}, {-5, 0, kSymbol}, {5, 0, kSymbol}, {-8, 0, kSymbol},
                   {8, 0, kSymbol}, {-9, 0, 0}, {0, -6, kSymbol}, {0, -7, 0}, {0, 6, kSymbol}, {0, 7, 0}}},
        TokenCase{"letter_H_two_uprights_and_bar", 'H', false, {{2, -4, 0}, {-4, 4, 0}, {0, 1, 0}, {0, -1, kSymbol}, {-1, -4, kSymbol}}},
        // On the 200-line page the aspect passes 1: 8 high and about 6 wide.
        TokenCase{"letter_disc_on_200_lines", 'J', true, {{0, -8, kSymbol}, {0, -9, 0}, {-6, 0, kSymbol}, {-8, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pictures ---

struct PictureCase {
  const char* name;
  char symbol;
  std::vector<Probe> probes;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class PictureCases : public SymbolsTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureCases, PixelsTheTableFixes) {
  const PictureCase& c = GetParam();
  station.view.range = 2;  // no ambiguity circles
  map::draw_symbol(station, c.symbol, kX, kY, 12);
  for (const Probe& p : c.probes) {
    // Any colour but kSymbol is taken as written, as with the yellow 14 around the sun. The symbol
    // itself is drawn in 12, so a 12 written out in a case expects the same colour as kSymbol
    // does.
    const int expected = p.colour == kSymbol ? 12 : p.colour;
    EXPECT_EQ(at(p.dx, p.dy), expected) << "at offset " << p.dx << "," << p.dy;
  }
}

// Each case pairs lit points with clear ones that show where a line or fill ends. The quake has
// rings at 16, 32 and 64 columns with 48 clear between them; the dot is lit out to 4 and clear at
// 5; the open circle is lit at its centre and at 8 but clear at 3, so it was not filled.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureCases,
    ::testing::Values(
        PictureCase{"bars", '!', {{-6, 0, kSymbol}, {-4, 0, 0}, {0, 5, kSymbol}, {4, 0, 0}, {7, -5, kSymbol}}},
        PictureCase{"cross", '+', {{0, -5, kSymbol}, {-7, 0, kSymbol}, {-5, -4, 0}, {7, 2, kSymbol}}},
        PictureCase{"bbs_filled_box", '[', {{-6, -6, kSymbol}, {3, 3, kSymbol}, {-4, 5, kSymbol}, {-7, 0, 0}}},
        PictureCase{"mailbox_open_box_with_cross", ']', {{-6, 2, kSymbol}, {3, 3, kSymbol}, {3, 0, 0}, {0, 4, 0}}},
        PictureCase{"dot_filled", '/', {{0, -1, kSymbol}, {2, 0, kSymbol}, {4, 0, kSymbol}, {5, 0, 0}}},
        PictureCase{"circle_not_filled", 'o', {{8, 0, kSymbol}, {-8, 0, kSymbol}, {0, 0, kSymbol}, {3, 0, 0}}},
        PictureCase{"weather_disc", '_', {{5, 0, kSymbol}, {0, -5, kSymbol}, {9, 0, 0}}},
        PictureCase{"sunny_in_yellow", '$', {{0, 0, kSymbol}, {20, 0, 14}, {0, -27, 14}, {-38, 0, 14}, {0, 27, 14}}},
        PictureCase{"home_roof_and_walls", '-', {{0, -8, kSymbol}, {-5, 4, kSymbol}, {5, 0, kSymbol}, {0, 2, 0}}},
        PictureCase{"df_triangle_filled", '\\', {{0, -5, kSymbol}, {0, 3, kSymbol}, {-7, 5, kSymbol}, {-6, -3, 0}}},
        PictureCase{"quake_rings", 'Q', {{64, 0, kSymbol}, {32, 0, kSymbol}, {16, 0, kSymbol}, {48, 0, 0}}},
        PictureCase{"fog_grid", '{', {{-25, -20, kSymbol}, {50, 10, kSymbol}, {0, 5, kSymbol}, {-24, -20, 0}, {2, 5, 0}}},
        PictureCase{"balloon_black_inner_ellipse", 'O', {{0, 2, kSymbol}, {-7, -10, kSymbol}, {0, -1, 0}, {0, -10, kSymbol}}},
        PictureCase{"camper_black_window", 'R', {{1, 0, 0}, {-5, -3, kSymbol}, {-14, 2, kSymbol}}},
        PictureCase{"thunderstorm_white_bolt", 'T', {{3, -5, 15}, {1, -3, 15}, {-30, 8, kSymbol}, {45, 15, kSymbol}}},
        PictureCase{"fire_layers", ':', {{-16, -2, 12}, {0, -6, 4}, {-9, -8, 6}, {9, -6, 6}}},
        PictureCase{"snow_three_stars", '*', {{0, 0, kSymbol}, {25, -6, kSymbol}, {-29, 0, kSymbol}, {10, 0, 0}}},
        PictureCase{"ambulance_red_cross", 'a', {{-5, -1, 12}, {-2, -4, 12}, {-3, 2, 12}, {-9, 1, kSymbol}}},
        // The pennants close on their pole, so each fill stays inside its triangle: the rest of the
        // picture's rectangle stays clear.
        PictureCase{"advisory_pennant_filled", '<', {{4, -14, 12}, {-7, -15, 12}, {7, 10, 0}, {-6, 10, 0}, {12, 0, 0}, {8, -8, 0}}},
        PictureCase{"gale_two_pennants_filled", 'g', {{4, -14, 12}, {5, -5, 12}, {10, -10, 0}, {-6, 10, 0}, {10, 5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills that find no closed outline are kept to their own picture; nothing else spills either.
TEST_F(SymbolsTest, EveryByteDrawsNearItsPoint) {
  // At this range no ambiguity circle is drawn. At range 8 the one for "?" would reach about 45 +
  // 64 = 109 columns to the right, beyond the limit checked below.
  station.view.range = 2;
  // The counter is an int because a char could never reach 256, and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    // Without this, pixels left by an earlier byte would be blamed on the present one.
    fake.display.clear();
    map::draw_symbol(station, static_cast<char>(code), kX, kY, 12);
    for (const auto& [x, y] : lit()) {
      // The limit includes 64 itself, since the outer ring of "Q" passes through the point 64
      // columns right of the centre.
      ASSERT_LE(std::abs(x - kX), 64) << "symbol " << code << " at " << x << "," << y;
      ASSERT_LE(std::abs(y - kY), 48) << "symbol " << code << " at " << x << "," << y;
    }
  }
}

TEST_F(SymbolsTest, CharactersWithoutAPictureDrawOnlyTheirPoint) {
  // The list includes "?" and character 220, which have ambiguity circles at longer ranges but are
  // a bare point at range 2.
  station.view.range = 2;
  std::string without_picture = "LNVXZ^cilmnqy|~ ?\x01\x7f\xdc\xff";
  // Added separately because a zero byte inside the literal would end the string there.
  without_picture.push_back('\0');
  for (const char c : without_picture) {
    fake.display.clear();
    map::draw_symbol(station, c, kX, kY, 13);
    const auto pixels = lit();
    // This must stop the test on failure, since pixels[0] is read next and the list could be
    // empty. The cast through unsigned char reports character 220 as 220, even where char is
    // signed.
    ASSERT_EQ(pixels.size(), 1u) << "symbol " << static_cast<int>(static_cast<unsigned char>(c));
    EXPECT_EQ(pixels[0], std::make_pair(kX, kY));
    EXPECT_EQ(at(0, 0), 13);
  }
}

TEST_F(SymbolsTest, SymbolFarOffTheMapDrawsNothing) {
  // These values do not fit an int, and converting them to one is undefined in C++. NaN also fails
  // every ordered comparison, so a check that only asks "too small or too large" lets it through.
  for (const double x : {-1e12, 1e12, std::numeric_limits<double>::quiet_NaN()}) {
    map::draw_symbol(station, 'Q', x, kY, 12);
    map::draw_symbol(station, '<', kX, x, 12);
  }
  EXPECT_TRUE(lit().empty());
}

// --- ambiguity circles ---

struct AmbiguityCase {
  const char* name;
  // Unsigned so that 220 can stand in a braced list, where it would be a narrowing error for a
  // signed char. The test casts it back for the call.
  unsigned char symbol;
  double range;
  bool tinted;
  int centre_dx, centre_dy;  // rounded centre of the circle
  int radius;
  int colour;  // 0: no circle
  friend void PrintTo(const AmbiguityCase& c, std::ostream* os) { *os << c.name; }
};

class AmbiguityCases : public SymbolsTest, public ::testing::WithParamInterface<AmbiguityCase> {};

TEST_P(AmbiguityCases, CircleByRange) {
  const AmbiguityCase& c = GetParam();
  // These colours make the screen count as tinted: the same circle that is 15 otherwise is then
  // expected in 4.
  if (c.tinted) fake.display.set_text_colour(8, 15);
  station.view.range = c.range;
  // From here the widest circle, radius 96 around +38, runs from column 92 to 284, so both edges
  // and the pixel beyond stay on the page.
  constexpr int kAtX = 150;
  map::draw_symbol(station, static_cast<char>(c.symbol), kAtX, kY, 12);
  // The rightmost and leftmost points of the circle.
  EXPECT_EQ(fake.display.pixel(kAtX + c.centre_dx + c.radius, kY + c.centre_dy), c.colour);
  EXPECT_EQ(fake.display.pixel(kAtX + c.centre_dx - c.radius, kY + c.centre_dy), c.colour);
  // One column further out must be clear, which pins the radius to the pixel.
  EXPECT_EQ(fake.display.pixel(kAtX + c.centre_dx + c.radius + 1, kY + c.centre_dy), 0);
  // Three clear probes alone would not rule out a circle of another size or place, so the whole
  // page is searched for anything besides the symbol's point.
  if (c.colour == 0) {
    EXPECT_EQ(lit().size(), 1u) << "only the point";
  }
}

// At range 16 the "?" circle has radius 512 / 16 = 32 and its centre at +22.4 and -1.6, rounded to
// 22 and -2. The cases without a circle keep the geometry of the next range that has one.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AmbiguityCases,
    ::testing::Values(
        // "?": radius 512 / R centred 0.7 R right and 0.05 R up: at range 8, 64 around (+44.8, -3.2).
        AmbiguityCase{"six_character_square_at_range_8", '?', 8, false, 45, -3, 64, 15},
        AmbiguityCase{"six_character_square_at_range_4_none", '?', 4, false, 45, -3, 64, 0},
        AmbiguityCase{"six_character_square_at_range_16", '?', 16, false, 22, -2, 32, 15},
        // Character 220: radius 1.5 x 8192 / R centred (+0.6a, -0.2a): at 128, 96 around (+38.4, -12.8).
        AmbiguityCase{"four_character_square_at_range_128", 220, 128, false, 38, -13, 96, 15},
        AmbiguityCase{"four_character_square_at_range_64_none", 220, 64, false, 38, -13, 96, 0},
        AmbiguityCase{"red_on_the_tinted_screen", '?', 8, true, 45, -3, 64, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- choose_symbol ---

struct ChooseCase {
  const char* name;
  // One key for each menu level, so this list is as long as the list of menus.
  std::vector<std::string> keys;
  std::string result;
  std::vector<std::string> menus;  // the first word of each menu shown
  friend void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }
};

class ChooseCases : public SymbolsTest, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseCases, KeysThroughTheMenuLevels) {
  const ChooseCase& c = GetParam();
  std::vector<std::string> shown;
  fake.keyboard.set_shot_writer([&](const std::string&) {
    const std::string r = row(25);
    // The row starts with a blank, so the word runs from index 1 to the next blank: in " SYMBOLS:
    // Bldngs" that blank is at 9, and 9 - 1 = 8 characters give "SYMBOLS:".
    shown.push_back(r.substr(1, r.find(' ', 1) - 1));
  });
  for (const std::string& key : c.keys) {
    // The shot goes in before its key, so the row is noted while the menu that the key answers is
    // still showing.
    fake.keyboard.push_shot("menu");
    fake.keyboard.push_key(key);
  }
  EXPECT_EQ(map::choose_symbol(station), c.result);
  EXPECT_EQ(shown, c.menus);
}

// Enter gives an empty result only at the first level; deeper down it counts as a key not offered,
// which gives "/". Letters are accepted in either case. "L" is a result at the first level but
// opens a further menu under mobiles, where "c" gives "C" and "k" is refused.
INSTANTIATE_TEST_SUITE_P(
    Menus, ChooseCases,
    ::testing::Values(
        ChooseCase{"enter_at_first_level", {"\r"}, "", {"SYMBOLS:"}},
        ChooseCase{"key_not_offered", {"z"}, "/", {"SYMBOLS:"}},
        ChooseCase{"df_at_once", {"d"}, "\\", {"SYMBOLS:"}},
        ChooseCase{"emergency_at_once", {"E"}, "!", {"SYMBOLS:"}},
        ChooseCase{"fire_at_once", {"f"}, ":", {"SYMBOLS:"}},
        ChooseCase{"latest", {"L"}, "L", {"SYMBOLS:"}},
        ChooseCase{"building_hospital", {"b", "h"}, "h", {"SYMBOLS:", "BUILDINGS:"}},
        ChooseCase{"object_digit", {"O", "7"}, "7", {"SYMBOLS:", "OBJECT"}},
        ChooseCase{"object_kross", {"O", "k"}, "+", {"SYMBOLS:", "OBJECT"}},
        ChooseCase{"vehicle_enter_is_not_offered", {"V", "\r"}, "/", {"SYMBOLS:", "VEHICLES:"}},
        ChooseCase{"vehicle_rv", {"v", "r"}, "R", {"SYMBOLS:", "VEHICLES:"}},
        ChooseCase{"mobile_air", {"M", "a"}, "'", {"SYMBOLS:", "MOBILES:"}},
        ChooseCase{"mobile_letter_c", {"M", "L", "c"}, "C", {"SYMBOLS:", "MOBILES:", "SELECT"}},
        ChooseCase{"mobile_letter_beyond_j", {"M", "L", "k"}, "/", {"SYMBOLS:", "MOBILES:", "SELECT"}},
        ChooseCase{"weather_rain", {"W", "r"}, "\"", {"SYMBOLS:", "WEATHER:"}},
        ChooseCase{"weather_sunny", {"W", "$"}, "$", {"SYMBOLS:", "WEATHER:"}},
        ChooseCase{"storm_tornado", {"W", "S", "n"}, "t", {"SYMBOLS:", "WEATHER:", "STORMS:"}},
        ChooseCase{"packet_tcpip", {"p", "t"}, "}", {"SYMBOLS:", "PACKET"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SymbolsTest, MenuTextsAreShownWhole) {
  std::vector<std::string> shown;
  fake.keyboard.set_shot_writer([&](const std::string&) { shown.push_back(row(25)); });
  for (const char* key : {"W", "S", "A"}) {
    fake.keyboard.push_shot("menu");
    fake.keyboard.push_key(key);
  }
  EXPECT_EQ(map::choose_symbol(station), "<");
  // Guards the indexing below. The weather menu in shown[1] is noted but its text is not compared.
  ASSERT_EQ(shown.size(), 3u);
  const std::string first = " SYMBOLS:  Bldngs, DF, Fire, Latest, Mobiles, Objects, Packet, Vehicles, WX ?";
  const std::string storms = " STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm ?";
  // Only the length of the expected text is compared, so whatever follows it on the row is left
  // open.
  EXPECT_EQ(shown[0].substr(0, first.size()), first);
  EXPECT_EQ(shown[2].substr(0, storms.size()), storms);
}

// --- the chart ---

TEST_F(SymbolsTest, ChartPlacesEachCodeInItsColumn) {
  map::show_symbol_chart(station);
  EXPECT_EQ(text_at(1, 1, 14), "LOXE SYMBOLS: ");
  // The blank is only its point, at (130, 36); ")" is an upper half ring around (30, 63).
  EXPECT_EQ(fake.display.pixel(130, 36), 14);
  // A clear neighbour shows that the blank drew its point and nothing wider.
  EXPECT_EQ(fake.display.pixel(131, 36), 0);
  EXPECT_EQ(fake.display.pixel(30, 63), 14);
  EXPECT_EQ(fake.display.pixel(38, 63), 14);
  EXPECT_EQ(fake.display.pixel(30, 57), 14);
  // The ring's top is 6 rows above the centre, at 57; the matching row below, 69, must be clear
  // because only the upper half is drawn.
  EXPECT_EQ(fake.display.pixel(30, 69), 0);
}

TEST_F(SymbolsTest, ChartOn200Lines) {
  // The mode and scale have to be set before the chart is drawn, as they decide the rows its
  // symbols land on.
  use_200_line_mode();
  map::show_symbol_chart(station);
  // 36 and 63 rows times the vertical scale.
  EXPECT_EQ(fake.display.pixel(130, 21), 14);
  // 63 x 0.5714286 is 36, and 36 x 0.5714286 is 20.57, which rounds to the 21 above. Columns are
  // not scaled, so 30, 38 and 130 stay as on the taller page.
  EXPECT_EQ(fake.display.pixel(30, 36), 14);
  EXPECT_EQ(fake.display.pixel(38, 36), 14);
}

}  // namespace
}  // namespace loxe
