// The graphics page: circles and ellipses by their extreme points, arcs by the quarters they cover,
// flood fill against its border colour, drawing strings by the pen and the pixels they touch,
// clipping of far-off coordinates, text glyphs from the console fonts, Tint, the PNG form, and the
// UTF-8 form of the page's characters.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <set>
#include <tuple>
#include <vector>

#include "platform/console_font.hpp"
#include "platform/cp437.hpp"
#include "platform/display.hpp"
#include "support/fake_platform.hpp"

namespace loxe {
namespace {

using platform::Display;
using platform::DisplayMode;

constexpr double kPi = std::numbers::pi;

struct Page {
  platform::ErrorChannel errors;
  Display display{errors};
};

// Every pixel of the rectangle (inclusive) that has `colour`.
int count_colour(const Display& d, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += d.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

struct CircleCase {
  const char* what;
  DisplayMode mode;
  double radius;
  double aspect;  // < 0: none given
  int rx;         // expected extreme offsets
  int ry;
};

TEST(DisplayCircle, ExtremePointsFollowTheAspect) {
  const std::vector<CircleCase> cases = {
      {"looks round at 350 lines: 40 x 0.7292", DisplayMode::ega_640x350x16, 40, -1, 40, 29},
      {"looks round at 200 lines: 40 x 0.4167", DisplayMode::cga_640x200x16, 40, -1, 40, 17},
      {"aspect below 1 shrinks the vertical radius", DisplayMode::ega_640x350x16, 20, 0.5, 20, 10},
      {"aspect above 1 shrinks the horizontal radius", DisplayMode::ega_640x350x16, 20, 2, 10, 20},
      {"aspect 1 is a true circle", DisplayMode::cga_640x200x16, 12, 1, 12, 12},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    Display& d = page.display;
    ASSERT_TRUE(d.set_mode(c.mode));
    const int cx = 100, cy = 80;
    d.circle(cx, cy, c.radius, 4, c.aspect);
    EXPECT_EQ(d.pixel(cx + c.rx, cy), 4);
    EXPECT_EQ(d.pixel(cx - c.rx, cy), 4);
    EXPECT_EQ(d.pixel(cx, cy - c.ry), 4);
    EXPECT_EQ(d.pixel(cx, cy + c.ry), 4);
    EXPECT_EQ(d.pixel(cx + c.rx + 1, cy), 0);
    EXPECT_EQ(d.pixel(cx - c.rx - 1, cy), 0);
    EXPECT_EQ(d.pixel(cx, cy - c.ry - 1), 0);
    EXPECT_EQ(d.pixel(cx, cy + c.ry + 1), 0);
    EXPECT_EQ(d.pixel(cx, cy), 0);
    // Nothing outside the bounding box.
    EXPECT_EQ(count_colour(d, cx - c.rx, cy - c.ry, cx + c.rx, cy + c.ry, 4),
              count_colour(d, 0, 0, 639, d.height() - 1, 4));
    EXPECT_EQ(d.pen_x(), cx);
    EXPECT_EQ(d.pen_y(), cy);
  }
}

// Every circle is the outline found column by column and row by row: in each column the rows
// cy -+ ry sqrt(1 - (i/rx)^2) rounded to the nearest, halves up, and in each row the columns alike.
// Small and large radii, all aspects, in both heights and across the edges of the page.
TEST(DisplayCircle, OutlinesAreTheRoundedPointsOfEachColumnAndRow) {
  struct Centre {
    DisplayMode mode;
    int cx, cy;
  };
  const std::vector<Centre> centres = {{DisplayMode::ega_640x350x16, 300, 170},
                                       {DisplayMode::ega_640x350x16, 3, 345},
                                       {DisplayMode::cga_640x200x16, 630, 5}};
  std::vector<double> radii;
  for (double radius = 0.25; radius < 70; radius += radius < 5 ? 0.25 : 3.7) radii.insert(radii.end(), {radius, radius});
  for (const Centre& c : centres) {
    // One page for all, and every size twice in a row, so sizes drawn before come round again.
    Page page;
    Display& d = page.display;
    ASSERT_TRUE(d.set_mode(c.mode));
    for (const double radius : radii) {
      for (const double aspect : {-1.0, 0.3, 1.0, 2.5}) {
        d.clear();
        d.circle(c.cx, c.cy, radius, 5, aspect);
        const double ry_round = radius * 4.0 / 3.0 * d.height() / 640;
        const double rx = aspect < 0 || aspect <= 1 ? radius : radius / aspect;
        const double ry = aspect < 0 ? ry_round : aspect <= 1 ? radius * aspect : radius;
        std::set<std::pair<long, long>> expected;
        for (long x = c.cx - static_cast<long>(rx) - 2; x <= c.cx + static_cast<long>(rx) + 2; ++x) {
          const double i = static_cast<double>(x - c.cx);
          if (std::fabs(i) > rx) continue;
          const long dy = std::lround(ry * std::sqrt(std::max(0.0, 1 - (i / rx) * (i / rx))));
          expected.insert({x, c.cy - dy});
          expected.insert({x, c.cy + dy});
        }
        for (long y = c.cy - static_cast<long>(ry) - 2; y <= c.cy + static_cast<long>(ry) + 2; ++y) {
          const double j = static_cast<double>(y - c.cy);
          if (std::fabs(j) > ry) continue;
          const long dx = std::lround(rx * std::sqrt(std::max(0.0, 1 - (j / ry) * (j / ry))));
          expected.insert({c.cx - dx, y});
          expected.insert({c.cx + dx, y});
        }
        std::erase_if(expected, [&](const auto& p) { return p.first < 0 || p.first >= 640 || p.second < 0 || p.second >= d.height(); });
        ASSERT_FALSE(expected.empty());
        for (const auto& [x, y] : expected) ASSERT_EQ(d.pixel(static_cast<int>(x), static_cast<int>(y)), 5) << radius << " " << aspect;
        ASSERT_EQ(count_colour(d, 0, 0, 639, d.height() - 1, 5), static_cast<int>(expected.size())) << radius << " " << aspect;
      }
    }
  }
}

struct ArcCase {
  const char* what;
  double start, end;
  bool right, top, left, bottom;  // which extreme points the arc reaches
};

TEST(DisplayArc, RunsCounterClockwiseFromStartToEnd) {
  const std::vector<ArcCase> cases = {
      {"first quadrant", 0, kPi / 2, true, true, false, false},
      {"second quadrant", kPi / 2, kPi, false, true, true, false},
      {"start above end runs through 0: lower half", 3.1, 0, true, false, true, true},
      {"wrapping past 0 from 5.5 to 1", 5.5, 1, true, false, false, false},
      {"a whole turn", 0, 2 * kPi, true, true, true, true},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    Display& d = page.display;
    const int cx = 200, cy = 150, r = 30, ry = 22;  // 30 x 0.7292 rounds to 22
    d.arc(cx, cy, r, c.start, c.end, 10);
    EXPECT_EQ(d.pixel(cx + r, cy) == 10, c.right);
    EXPECT_EQ(d.pixel(cx, cy - ry) == 10, c.top);
    EXPECT_EQ(d.pixel(cx - r, cy) == 10, c.left);
    EXPECT_EQ(d.pixel(cx, cy + ry) == 10, c.bottom);
    EXPECT_EQ(d.pen_x(), cx);
    EXPECT_EQ(d.pen_y(), cy);
  }
}

TEST(DisplayArc, QuarterStaysInItsQuadrant) {
  Page page;
  Display& d = page.display;
  d.arc(300, 100, 40, 0, kPi / 2, 9);
  const int all = count_colour(d, 0, 0, 639, 349, 9);
  EXPECT_GT(all, 40);
  EXPECT_EQ(count_colour(d, 300, 100 - 29, 340, 100, 9), all);
}

TEST(DisplayFill, FillsAnEnclosedBoxCompletelyAndStopsAtItsColour) {
  Page page;
  Display& d = page.display;
  d.rectangle(10, 10, 30, 20, 4);
  d.line(12, 15, 25, 15, 2);  // another colour inside is painted over
  d.flood_fill(15, 12, 4);
  EXPECT_EQ(count_colour(d, 11, 11, 29, 19, 4), 19 * 9);
  EXPECT_EQ(d.pixel(9, 15), 0);
  EXPECT_EQ(d.pixel(31, 15), 0);
  EXPECT_EQ(d.pixel(20, 21), 0);
  EXPECT_EQ(d.pen_x(), 15);
  EXPECT_EQ(d.pen_y(), 12);
}

TEST(DisplayFill, DoesNotLeakThroughAClosedOutline) {
  // A circle's outline runs diagonally in places; the fill must not slip through those corners.
  Page page;
  Display& d = page.display;
  d.circle(320, 175, 60, 13);
  d.flood_fill(320, 175, 13);
  EXPECT_EQ(d.pixel(320, 175), 13);
  EXPECT_EQ(d.pixel(320 + 40, 175 - 20), 13);
  EXPECT_EQ(d.pixel(0, 0), 0);
  EXPECT_EQ(d.pixel(320 + 45, 175 - 40), 0);  // outside, near the steepest diagonal
  EXPECT_EQ(d.pixel(639, 349), 0);
}

TEST(DisplayFill, OtherColoursDoNotStopItAndBadStartsPaintNothing) {
  Page page;
  Display& d = page.display;
  d.rectangle(10, 10, 30, 20, 2);
  d.flood_fill(15, 15, 4);  // the border is not colour 4: the whole page fills, border and all
  EXPECT_EQ(count_colour(d, 0, 0, 639, 349, 4), 640 * 350);

  Page other;
  other.display.flood_fill(700, 10, 4);
  other.display.flood_fill(-1, 10, 4);
  EXPECT_EQ(count_colour(other.display, 0, 0, 639, 349, 4), 0);
  other.display.point(50, 50, 4);
  other.display.flood_fill(50, 50, 4);  // starting on the fill colour
  EXPECT_EQ(count_colour(other.display, 0, 0, 639, 349, 4), 1);
}

TEST(DisplayFill, EndsInTheTwoColourMode) {
  // There every colour but 0 is stored as 15, so the fill must look for what it really paints.
  Page page;
  Display& d = page.display;
  ASSERT_TRUE(d.set_mode(DisplayMode::cga_640x200x2));
  d.rectangle(10, 10, 30, 20, 4);
  d.flood_fill(15, 15, 4);
  EXPECT_EQ(count_colour(d, 10, 10, 30, 20, 15), 21 * 11);
  EXPECT_EQ(d.pixel(40, 40), 0);
}

TEST(DisplayDraw, GlyphZeroOutlineLeavesThePenAtItsStart) {
  Page page;
  Display& d = page.display;
  d.filled_rectangle(30, 30, 70, 70, 14);
  d.point(50, 50, 14);
  d.draw("c0bm-4,-3er5fd5gl5hu5");
  EXPECT_EQ(d.pen_x(), 46);
  EXPECT_EQ(d.pen_y(), 47);
  EXPECT_EQ(d.draw_colour(), 0);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {47, 46}, {52, 46}, {53, 47}, {53, 52}, {52, 53}, {47, 53}, {46, 52}, {46, 47}, {46, 50}, {50, 46}}) {
    EXPECT_EQ(d.pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(d.pixel(50, 50), 14);  // inside the outline
  EXPECT_EQ(d.pixel(48, 48), 14);  // on the blind move's path
  EXPECT_EQ(count_colour(d, 30, 30, 70, 70, 0), 24);
}

struct DrawCase {
  const char* what;
  const char* commands;
  int pen_x, pen_y;                       // from (100, 100)
  std::vector<std::pair<int, int>> drawn;  // pixels that must be set
  int pixels;                             // how many pixels are set in all
};

TEST(DisplayDraw, CommandsMoveThePenAndDrawWhatTheySay) {
  const std::vector<DrawCase> cases = {
      {"right by a count", "r3", 103, 100, {{100, 100}, {103, 100}}, 4},
      {"a missing count is 1", "u", 100, 99, {{100, 99}}, 2},
      {"diagonals: n pixels on each axis", "e2f", 103, 99, {{102, 98}, {103, 99}}, 4},
      {"g and h", "g2h", 97, 101, {{98, 102}, {97, 101}}, 4},
      {"d and l", "d2l3", 97, 102, {{100, 102}, {97, 102}}, 6},
      {"b moves without drawing", "bu", 100, 99, {}, 0},
      {"b works on m", "bm-4,+4", 96, 104, {}, 0},
      {"m with a sign is relative", "m+3,-4", 103, 96, {{103, 96}, {100, 100}}, 5},
      {"m without a sign is absolute", "m20,30", 20, 30, {{20, 30}}, 81},
      {"n draws and comes back", "nr5d2", 100, 102, {{105, 100}, {100, 102}}, 8},
      {"capitals and blanks are fine", "R 2 ; D1", 102, 101, {{102, 101}}, 4},
      {"an unknown command is skipped", "zr2", 102, 100, {{102, 100}}, 3},
      {"a broken m is skipped", "m+3r1", 101, 100, {{101, 100}}, 2},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    Display& d = page.display;
    d.set_draw_colour(12);
    d.pen(100, 100);
    d.draw(c.commands);
    EXPECT_EQ(d.pen_x(), c.pen_x);
    EXPECT_EQ(d.pen_y(), c.pen_y);
    for (const auto& [x, y] : c.drawn) EXPECT_EQ(d.pixel(x, y), 12) << x << "," << y;
    EXPECT_EQ(count_colour(d, 0, 0, 639, 349, 12), c.pixels);
  }
}

TEST(DisplayDraw, ColourCommandLastsBeyondTheString) {
  Page page;
  Display& d = page.display;
  d.pen(10, 10);
  d.draw("c9r2");
  d.draw("d2");
  EXPECT_EQ(d.pixel(11, 10), 9);
  EXPECT_EQ(d.pixel(12, 12), 9);
  EXPECT_EQ(d.draw_colour(), 9);
}

TEST(DisplayPrimitives, PenAndPointSetThePen) {
  Page page;
  Display& d = page.display;
  d.set_text_colour(15, 1);
  d.filled_rectangle(0, 0, 20, 20, 7);
  d.pen(5, 6);
  EXPECT_EQ(d.pixel(5, 6), 1);  // the background colour
  EXPECT_EQ(d.pen_x(), 5);
  EXPECT_EQ(d.pen_y(), 6);
  d.point(7, 8, 3);
  EXPECT_EQ(d.pixel(7, 8), 3);
  EXPECT_EQ(d.draw_colour(), 3);
  EXPECT_EQ(d.pen_x(), 7);
  d.rectangle(30, 40, 50, 60, 2);
  EXPECT_EQ(d.pen_x(), 50);
  EXPECT_EQ(d.pen_y(), 60);
}

TEST(DisplayClipping, FarOffCoordinatesDrawOnlyTheOnPagePart) {
  Page page;
  Display& d = page.display;
  d.line(-30000, -30000, 30000, 30000, 5);
  EXPECT_EQ(d.pixel(0, 0), 5);
  EXPECT_EQ(d.pixel(200, 200), 5);
  EXPECT_EQ(d.pixel(349, 349), 5);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 349, 5), 350);
  EXPECT_EQ(d.pen_x(), 30000);
  EXPECT_EQ(d.pen_y(), 30000);

  d.line(INT_MIN, 10, INT_MAX, 10, 6);
  EXPECT_EQ(count_colour(d, 0, 10, 639, 10, 6), 640);
  d.line(30000, 5, 40000, 300, 6);  // wholly off the page
  d.line(-5, 400, 700, 400, 6);
  EXPECT_EQ(count_colour(d, 0, 0, 639, 349, 6), 640);

  // A circle centred far away whose edge crosses the page.
  d.circle(30000, 175, 29700, 7, 1);
  EXPECT_EQ(d.pixel(300, 175), 7);
  EXPECT_EQ(d.pixel(299, 175), 0);
}

TEST(DisplayClipping, DashPatternKeepsItsPhaseWhereTheLineEnters) {
  Page page;
  Display& d = page.display;
  // Four on, four off. Sixteen steps lie left of the page, so column 0 starts a fresh "on" run.
  d.line(-16, 10, 100, 10, 3, 0xF0F0);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(d.pixel(x, 10) == 3, (x % 8) < 4) << x;
  d.line(-2, 20, 100, 20, 3, 0xF0F0);  // two steps off the page: column 0 is the third "on" pixel
  EXPECT_EQ(d.pixel(0, 20), 3);
  EXPECT_EQ(d.pixel(1, 20), 3);
  EXPECT_EQ(d.pixel(2, 20), 0);
}

// A line that crosses the edge of the page is drawn at the same points as the part of it on the
// page would be: each step k of n at the exactly rounded point k/n of the way, a point halfway
// between two pixels taking the one nearer the start.
TEST(DisplayClipping, LinesAcrossTheEdgeKeepTheirExactPoints) {
  struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
    std::uint16_t pattern;
  };
  const std::vector<LineCase> cases = {
      {"shallow, in from the left", -1234, 17, 400, 290, 0xFFFF},
      {"steep, in from the top", 300, -5000, 333, 200, 0xFFFF},
      {"out through the right", 600, 100, 2711, 173, 0xFFFF},
      {"out through the bottom, leftwards", 500, 300, 123, 4999, 0xFFFF},
      {"across a corner", -300, 400, 400, -300, 0xFFFF},
      {"across the whole page, dashed", -997, -353, 1601, 777, 0xF0F0},
      {"diagonal from far off", -5000, -5005, 600, 595, 0xFFFF},
      {"ending one step off", 10, 10, 640, 349, 0xCCCC},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    Display& d = page.display;
    d.line(c.x1, c.y1, c.x2, c.y2, 9, c.pattern);
    const std::int64_t dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const std::int64_t mx = std::llabs(dx), my = std::llabs(dy), n = std::max(mx, my);
    std::set<std::pair<int, int>> expected;
    for (std::int64_t k = 0; k <= n; ++k) {
      if (((c.pattern >> (15 - k % 16)) & 1U) == 0) continue;
      const std::int64_t ox = (2 * k * mx + n - 1) / (2 * n), oy = (2 * k * my + n - 1) / (2 * n);
      const auto x = static_cast<int>(dx < 0 ? c.x1 - ox : c.x1 + ox);
      const auto y = static_cast<int>(dy < 0 ? c.y1 - oy : c.y1 + oy);
      if (x >= 0 && x < 640 && y >= 0 && y < 350) expected.insert({x, y});
    }
    ASSERT_FALSE(expected.empty());
    for (const auto& [x, y] : expected) ASSERT_EQ(d.pixel(x, y), 9) << x << "," << y;
    EXPECT_EQ(count_colour(d, 0, 0, 639, 349, 9), static_cast<int>(expected.size()));
  }
}

// Lines of every kind at random, short and long, solid and dashed, on the page and across its edges.
// A line whose ends both lie on the page walks all its steps; one that reaches beyond the page walks
// the steps whose point, rounded with halves away from the start, lies on the page. Each step walked
// draws its point rounded with halves toward the start, where that is on the page.
TEST(DisplayClipping, RandomLinesDrawTheirStepsOnThePage) {
  std::mt19937 random(2024);
  const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int spans[] = {3, 20, 700, 2000, 12000};
  Page page;
  Display& d = page.display;
  std::vector<std::uint8_t> expected(640 * 350);
  for (int i = 0; i < 3000; ++i) {
    const int span = spans[i % 5];
    const int x1 = between(-span, 640 + span), y1 = between(-span, 350 + span);
    int x2 = between(-span, 640 + span), y2 = between(-span, 350 + span);
    if (i % 4 == 1) {
      x2 = x1 + between(-5, 5);
      y2 = y1 + between(-5, 5);
    }
    const auto pattern = static_cast<std::uint16_t>(i % 3 == 2 ? between(0, 0xFFFF) : 0xFFFF);
    d.clear();
    d.line(x1, y1, x2, y2, 9, pattern);

    std::fill(expected.begin(), expected.end(), 0);
    const std::int64_t dx = x2 - x1, dy = y2 - y1;
    const std::int64_t mx = std::llabs(dx), my = std::llabs(dy), n = std::max<std::int64_t>({mx, my, 1});
    const auto on_page = [](std::int64_t x, std::int64_t y) { return x >= 0 && x < 640 && y >= 0 && y < 350; };
    const bool ends_on_page = on_page(x1, y1) && on_page(x2, y2);
    const auto point = [&](std::int64_t k, std::int64_t toward) {
      const std::int64_t ox = (2 * k * mx + toward) / (2 * n), oy = (2 * k * my + toward) / (2 * n);
      return std::pair{dx < 0 ? x1 - ox : x1 + ox, dy < 0 ? y1 - oy : y1 + oy};
    };
    for (std::int64_t k = 0; k <= std::max(mx, my); ++k) {
      if (((pattern >> (15 - k % 16)) & 1U) == 0) continue;
      if (const auto [ax, ay] = point(k, n); !ends_on_page && !on_page(ax, ay)) continue;
      const auto [x, y] = point(k, n - 1);
      if (on_page(x, y)) expected[static_cast<std::size_t>(y * 640 + x)] = 9;
    }
    const std::vector<std::uint8_t>& drawn = d.pixels();
    const auto differing = std::mismatch(expected.begin(), expected.end(), drawn.begin()).first - expected.begin();
    ASSERT_EQ(differing, static_cast<std::ptrdiff_t>(expected.size()))
        << "line " << x1 << "," << y1 << " to " << x2 << "," << y2 << " pattern " << pattern;
  }
}

struct GlyphCase {
  const char* what;
  DisplayMode mode;
};

TEST(DisplayText, GlyphsComeFromTheConsoleFontInTheTextColours) {
  for (const GlyphCase& c : {GlyphCase{"8x14 face", DisplayMode::ega_640x350x16}, GlyphCase{"8x8 face", DisplayMode::cga_640x200x16}}) {
    SCOPED_TRACE(c.what);
    Page page;
    Display& d = page.display;
    ASSERT_TRUE(d.set_mode(c.mode));
    const int h = d.row_height();
    d.set_text_colour(14, 1);
    d.locate(3, 5);
    d.print(std::string("A") + '\xdb' + '\xdc' + '\xf8' + ' ');
    const int top = 2 * h;
    const auto cell_left = [](int column) { return (column - 1) * 8; };

    // 'A': only the two colours, placed bit 7 leftmost, with its cross-bar and a clear top row.
    const std::uint8_t* a = (h == 14 ? platform::kConsoleFont8x14.data() : platform::kConsoleFont8x8.data()) + 'A' * h;
    int widest_row = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int expected = ((a[y] >> (7 - x)) & 1) != 0 ? 14 : 1;
        EXPECT_EQ(d.pixel(cell_left(5) + x, top + y), expected) << x << "," << y;
      }
      widest_row = std::max(widest_row, count_colour(d, cell_left(5), top + y, cell_left(5) + 7, top + y, 14));
    }
    EXPECT_GE(widest_row, 6);
    EXPECT_GT(count_colour(d, cell_left(5), top, cell_left(5) + 7, top + h - 1, 14), 15);

    // 219 full block: the whole cell in the text colour.
    EXPECT_EQ(count_colour(d, cell_left(6), top, cell_left(6) + 7, top + h - 1, 14), 8 * h);
    // 220 lower half block: the upper half background, the lower half text colour.
    EXPECT_EQ(count_colour(d, cell_left(7), top, cell_left(7) + 7, top + h / 2 - 1, 1), 8 * (h / 2));
    EXPECT_EQ(count_colour(d, cell_left(7), top + h / 2, cell_left(7) + 7, top + h - 1, 14), 8 * (h / 2));
    // 248 degree sign: a small ring high in the cell, nothing in its lower half.
    EXPECT_GT(count_colour(d, cell_left(8), top, cell_left(8) + 7, top + h / 2 - 1, 14), 3);
    EXPECT_EQ(count_colour(d, cell_left(8), top + h / 2, cell_left(8) + 7, top + h - 1, 14), 0);
    // A blank is all background.
    EXPECT_EQ(count_colour(d, cell_left(9), top, cell_left(9) + 7, top + h - 1, 1), 8 * h);
    EXPECT_EQ(d.char_at(3, 6), '\xdb');
  }
}

// Text cells are drawn when their pixels are next needed. A page that is read after every step (so
// every cell is drawn at once) and one read only at the end must come out the same, whatever text,
// frames, lines, arcs, drawing strings, fills and scrolls are mixed, in both faces; and a page that
// stopped drawing must keep the same text, cursor, pen and drawing colour all the way.
TEST(DisplayText, DrawingCellsLaterGivesTheSamePageAsDrawingThemAtOnce) {
  for (const DisplayMode mode : {DisplayMode::ega_640x350x16, DisplayMode::cga_640x200x16, DisplayMode::cga_640x200x2}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << " seed " << seed);
      Page eager_page, lazy_page, unseen_page;
      Display& eager = eager_page.display;
      Display& lazy = lazy_page.display;
      // A page that stopped drawing keeps all that can be read without its pixels as the others do.
      Display& unseen = unseen_page.display;
      ASSERT_TRUE(eager.set_mode(mode));
      ASSERT_TRUE(lazy.set_mode(mode));
      unseen.stop_drawing();
      ASSERT_TRUE(unseen.set_mode(mode));
      std::mt19937 random(seed);
      const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
      const int h = eager.row_height();
      int text_row = 1;  // lines and frames go mostly where the last text went, over pending cells
      for (int step = 0; step < 120; ++step) {
        const int kind = any(0, 12);
        const int colour = any(0, 15);
        const int row = any(0, 2) == 0 ? any(1, 25) : text_row;
        const auto both = [&](auto op) {
          op(eager);
          (void)eager.pixels();  // draws every pending cell now
          op(lazy);
          op(unseen);
        };
        switch (any(0, 9) == 0 ? any(13, 17) : kind) {
          case 0: case 1: case 2: {
            std::string text;
            for (int n = any(1, 90); n > 0; --n) text += static_cast<char>(any(0, 255));
            const int fg = any(0, 15), bg = any(0, 15), column = any(1, 80);
            both([&](Display& d) { d.set_text_colour(fg, bg); d.locate(row, column); d.print(text); });
            text_row = row;
            break;
          }
          case 3: {
            if (any(0, 1) == 0) {  // the frame around a text row
              both([&](Display& d) { d.rectangle(0, (row - 1) * h, platform::kScreenWidth - 1, row * h - 1, colour); });
              break;
            }
            // Any other frame: over parts of cells, across rows, drawn from any corner, or off the page.
            const auto edge = [&] { return any(0, 1) == 0 ? 8 * any(0, 80) - any(0, 1) : any(-3, 642); };
            const int x1 = edge(), x2 = edge();
            const int y1 = (row - 1) * h + any(-h, h), y2 = y1 + any(-2 * h, 2 * h);
            both([&](Display& d) { d.rectangle(x1, y1, x2, y2, colour); });
            break;
          }
          case 4: {  // a horizontal line that may start or end inside a cell
            const int x1 = any(-20, 660), x2 = any(-20, 660);
            const int y = any(0, 3) == 0 ? any(-2, eager.height() + 1) : (row - 1) * h + any(0, h - 1);
            both([&](Display& d) { d.line(x1, y, x2, y, colour); });
            break;
          }
          case 5: {
            const int x = any(-2, 641), y1 = any(-10, 360), y2 = any(-10, 360);
            both([&](Display& d) { d.line(x, y1, x, y2, colour); });
            break;
          }
          case 6: {
            const int x1 = any(-100, 740), y1 = any(-100, 450), x2 = any(-100, 740), y2 = any(-100, 450);
            const auto pattern = static_cast<std::uint16_t>(any(0, 0xFFFF));
            both([&](Display& d) { d.line(x1, y1, x2, y2, colour, pattern); });
            break;
          }
          case 7: {
            const int x1 = any(-5, 645), y1 = any(-5, 355), x2 = any(-5, 645), y2 = any(-5, 355);
            both([&](Display& d) { d.filled_rectangle(x1, y1, x2, y2, colour); });
            break;
          }
          case 8: {
            const int x = any(0, 639), y = any(0, 349);
            both([&](Display& d) { d.point(x, y, colour); });
            break;
          }
          case 9: {
            const int x = any(0, 639), y = any(0, 349), r = any(1, 60);
            both([&](Display& d) { d.circle(x, y, r, colour); });
            break;
          }
          case 10: {
            const int x = any(0, 639), y = any(0, 349);
            both([&](Display& d) { d.flood_fill(x, y, colour); });
            break;
          }
          case 12:  // a burst of lines along whole cells of one row, nested and overlapping
            for (int n = any(1, 12); n > 0; --n) {
              const int x1 = 8 * any(0, 79), x2 = 8 * any(0, 79) + 7, y = (row - 1) * h + any(0, h - 1);
              const int shade = any(0, 15);
              both([&](Display& d) { d.line(x1, y, x2, y, shade); });
            }
            break;
          case 16:  // a burst of lines down one row: the sides of a frame, and partial ones
            for (int n = any(1, 12); n > 0; --n) {
              // Mostly the first and last pixel columns, so lines fall on each other in one cell.
              const int x = any(0, 3) == 0 ? any(0, 639) : (any(0, 1) == 0 ? any(0, 2) : 639 - any(0, 2));
              const int y1 = (row - 1) * h + any(-h, h - 1), y2 = (row - 1) * h + any(0, 2 * h - 1);
              const int shade = any(0, 15);
              both([&](Display& d) { d.line(x, y1, x, y2, shade); });
            }
            break;
          case 17:  // a burst of short texts into one row, more of them than a row has cells
            for (int n = any(60, 300); n > 0; --n) {
              const std::string text(static_cast<std::size_t>(any(1, 3)), static_cast<char>(any(0, 255)));
              const int fg = any(0, 15), bg = any(0, 15), column = any(1, 78);
              both([&](Display& d) { d.set_text_colour(fg, bg); d.locate(row, column); d.print(text); });
              if (any(0, 30) != 0) continue;
              const int right = 8 * any(1, 80) - 1;
              both([&](Display& d) { d.rectangle(0, (row - 1) * h, right, row * h - 1, fg); });
            }
            text_row = row;
            break;
          case 11:  // past the last row: the page scrolls up a text row, or many (beyond a page's worth)
            for (int n = any(0, 2) == 0 ? any(2, 30) : 1, framed = any(0, 1); n > 0; --n) {
              const int bg = any(0, 15);
              const std::string text(static_cast<std::size_t>(any(0, 1) == 0 ? 0 : any(1, 85)), static_cast<char>(any(0, 255)));
              both([&](Display& d) { d.set_text_colour(colour, bg); d.locate(25, 1); d.print(text); d.new_line(); });
              if (framed == 1 && any(0, 3) == 0) {
                both([&](Display& d) { d.rectangle(0, 24 * h - 1, 639, 25 * h - 1, bg); });
              }
            }
            break;
          case 13: {  // a drawing string from the pen, colour commands and relative moves included
            const std::string drawing = "c" + std::to_string(colour) + " r" + std::to_string(any(0, 30)) + " bm+" +
                                        std::to_string(any(0, 9)) + ",-" + std::to_string(any(0, 9)) + " nd" +
                                        std::to_string(any(0, 20)) + " m" + std::to_string(any(-50, 700)) + "," +
                                        std::to_string(any(-50, 400));
            both([&](Display& d) { d.draw(drawing); });
            break;
          }
          case 14: {
            const int x = any(-20, 660), y = any(-20, 370), r = any(1, 80);
            const double start = any(0, 6), end = any(0, 6), aspect = any(0, 1) == 0 ? -1 : 0.5;
            both([&](Display& d) { d.arc(x, y, r, start, end, colour, aspect); });
            break;
          }
          case 15: {
            const int x = any(-5, 645), y = any(-5, 355);
            both([&](Display& d) { d.pen(x, y); d.set_draw_colour(colour); d.clear(); });
            break;
          }
        }
        for (int r = 1; r <= platform::kTextRows; ++r) ASSERT_EQ(unseen.text_row(r), eager.text_row(r)) << step;
        // Now and then the pages are compared on the way, before later text can cover a fault.
        if (any(0, 7) == 0) {
          ASSERT_EQ(eager.pixels(), lazy.pixels()) << step;
        }
        ASSERT_EQ(std::make_tuple(unseen.cursor_row(), unseen.cursor_column(), unseen.pen_x(), unseen.pen_y(), unseen.draw_colour()),
                  std::make_tuple(eager.cursor_row(), eager.cursor_column(), eager.pen_x(), eager.pen_y(), eager.draw_colour()))
            << step;
      }
      ASSERT_EQ(eager.pixels(), lazy.pixels());
      EXPECT_TRUE(lazy.drawing());
      EXPECT_FALSE(unseen.drawing());
      EXPECT_EQ(unseen.pixel(lazy.pen_x(), lazy.pen_y()), -1);
    }
  }
}

// Lines down the same pixel column, and frames, over text still to be drawn: a later one hides only
// its own part of an earlier one (a shorter line or a smaller frame leaves the rest standing), and
// text written in between is not crossed.
TEST(DisplayText, LinesAndFramesOverPendingTextKeepWhatEachOneCovers) {
  enum Op { kLine, kFrame, kWrite };
  const std::vector<std::vector<std::array<int, 5>>> cases = {
      // After the text at row 2 (pixel rows 14..27): {kLine, x, y1, y2}, {kFrame, x1, y1, x2, y2}, or
      // {kWrite} for the text again.
      {{kLine, 0, 14, 27}, {kLine, 0, 14, 16}},
      {{kLine, 0, 14, 16}, {kLine, 0, 14, 27}},
      {{kLine, 0, 18, 20}, {kLine, 0, 15, 25}, {kLine, 0, 14, 19}},
      {{kLine, 639, 10, 30}, {kLine, 639, 20, 21}, {kWrite}, {kLine, 639, 25, 26}},
      {{kLine, 3, 14, 27}, {kLine, 4, 14, 27}, {kLine, 3, 20, 22}},
      {{kFrame, 0, 14, 639, 27}, {kFrame, 0, 14, 639, 20}},
      {{kFrame, 0, 14, 639, 20}, {kFrame, 0, 14, 639, 27}},
      {{kFrame, 0, 10, 639, 30}, {kFrame, 0, 14, 639, 27}, {kFrame, 639, 27, 0, 14}},
      {{kFrame, 8, 14, 631, 27}, {kFrame, 0, 14, 639, 27}, {kWrite}, {kFrame, 0, 16, 639, 25}},
      {{kFrame, 3, 14, 100, 27}, {kFrame, 0, 18, 128, 40}, {kWrite}, {kFrame, 8, 20, 15, 21}, {kLine, 8, 14, 27}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Page eager_page, lazy_page;
    for (Display* d : {&eager_page.display, &lazy_page.display}) {
      int colour = 1;
      const auto write = [&] {
        d->locate(2, 1);
        d->print(std::string(26, 'A') + std::string(26, 'X') + std::string(28, 'W'));
      };
      write();
      for (const auto& [op, a, b, e, f] : cases[c]) {
        if (op == kWrite) write();
        if (op == kLine) d->line(a, b, a, e, ++colour);
        if (op == kFrame) d->rectangle(a, b, e, f, ++colour);
        if (d == &eager_page.display) (void)d->pixels();
      }
    }
    EXPECT_EQ(eager_page.display.pixels(), lazy_page.display.pixels()) << "case " << c;
  }
}

// Scrolls with text still to be drawn on some rows, part of them, or none: the page after one read
// is the page of reading after each scroll, and the rows brought in are the background colour each
// scroll had, as it is (the two-colour mode too).
TEST(DisplayText, ScrollsLeftPendingGiveThePageOfScrollingAtOnce) {
  for (const DisplayMode mode : {DisplayMode::ega_640x350x16, DisplayMode::cga_640x200x16, DisplayMode::cga_640x200x2}) {
    for (const int scrolls : {1, 2, 24, 25, 26, 40}) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << ", " << scrolls << " scrolls");
      Page eager_page, lazy_page;
      for (Display* d : {&eager_page.display, &lazy_page.display}) {
        ASSERT_TRUE(d->set_mode(mode));
        for (int x = 0; x < 640; x += 7) d->line(x, 0, 639 - x, d->height() - 1, x % 16);
        d->set_text_colour(14, 1);
        d->locate(10, 1);
        d->print(std::string(40, 'T'));  // half a row
        d->locate(12, 1);
        d->print(std::string(80, 'U'));  // a whole row, crossed by a line in part
        d->line(100, 11 * d->row_height() + 3, 107, 11 * d->row_height() + 3, 9);
        for (int k = 0; k < scrolls; ++k) {
          d->set_text_colour(7, (k * 5 + 3) % 16);
          d->locate(25, 70);
          d->print(k % 3 == 0 ? std::string("scrolled") : std::string());
          d->new_line();
          if (d == &eager_page.display) (void)d->pixels();
        }
      }
      ASSERT_EQ(eager_page.display.pixels(), lazy_page.display.pixels());
      const Display& d = lazy_page.display;
      const int h = d.row_height();
      for (int k = std::max(0, scrolls - 25); k < scrolls; ++k) {
        const int row = 25 - (scrolls - 1 - k);  // where the row brought in by scroll k is now
        if (k + 1 < scrolls && (k + 1) % 3 == 0) continue;  // text went there
        EXPECT_EQ(count_colour(d, 0, (row - 1) * h, 639, row * h - 1, (k * 5 + 3) % 16), 640 * h) << "row " << row;
      }
    }
  }
}

struct PngImage {
  int width = 0, height = 0, colour_type = -1;
  std::vector<png_color> palette;
  std::vector<std::vector<std::uint8_t>> rows;  // one palette index per byte
};

bool read_png(const std::string& path, PngImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) image.palette.assign(colours, colours + count);
  png_set_packing(png);  // one byte per index
  png_read_update_info(png, info);
  image.rows.assign(static_cast<std::size_t>(image.height), std::vector<std::uint8_t>(png_get_rowbytes(png, info)));
  for (auto& row : image.rows) png_read_row(png, row.data(), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// The UTF-8 form of text shots and the traffic: a text is the glyphs of its characters in order,
// plain characters as they are, control codes and the upper half as the PC showed them.
TEST(Cp437Text, ATextIsTheGlyphsOfItsCharacters) {
  std::string every;
  std::string glyphs;
  for (int c = 0; c < 256; ++c) {
    every += static_cast<char>(c);
    glyphs += platform::cp437_to_utf8(static_cast<unsigned char>(c));
  }
  EXPECT_EQ(platform::cp437_to_utf8(every), glyphs);
  EXPECT_EQ(platform::cp437_to_utf8(std::string_view("\0A\x01z\x7f\x80~", 7)),
            " A\xe2\x98\xbaz\xe2\x8c\x82\xc3\x87~");
  EXPECT_EQ(platform::cp437_to_utf8("plain text"), "plain text");
  EXPECT_EQ(platform::cp437_to_utf8(""), "");
  std::string out = "kept ";
  platform::append_cp437_as_utf8("\xf8 and \xb3", out);
  EXPECT_EQ(out, "kept \xc2\xb0 and \xe2\x94\x82");
  // A long plain text is taken several characters at a time: a character that is not plain is
  // found wherever it stands among them, the borders of the plain range included.
  for (const unsigned char odd : {0, 31, 127, 128, 255}) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text(24, ' ');
      text[at] = static_cast<char>(odd);
      std::string expected = std::string(at, ' ') + platform::cp437_to_utf8(odd) + std::string(23 - at, ' ');
      EXPECT_EQ(platform::cp437_to_utf8(text), expected) << "character " << int{odd} << " at " << at;
      text[at] = '~';
      EXPECT_EQ(platform::cp437_to_utf8(text), text);
    }
  }
}

TEST(DisplayPng, WritesThePageInTheStandardPalette) {
  testing::TempDir dir;
  Page page;
  Display& d = page.display;
  d.point(0, 0, 4);
  d.point(639, 349, 14);
  d.filled_rectangle(100, 100, 101, 101, 6);
  const std::string path = (dir.path() / "page.png").string();
  ASSERT_TRUE(d.write_png(path));

  PngImage image;
  ASSERT_TRUE(read_png(path, image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
  EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(image.palette.size(), 16u);
  const std::vector<std::pair<int, std::uint32_t>> colours = {
      {0, 0x000000}, {1, 0x0000AA}, {6, 0xAA5500}, {7, 0xAAAAAA}, {8, 0x555555}, {14, 0xFFFF55}, {15, 0xFFFFFF}};
  for (const auto& [index, rgb] : colours) {
    const png_color& c = image.palette[static_cast<std::size_t>(index)];
    EXPECT_EQ(static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue), rgb) << index;
  }
  EXPECT_EQ(image.rows[0][0], 4);
  EXPECT_EQ(image.rows[0][1], 0);
  EXPECT_EQ(image.rows[349][639], 14);
  EXPECT_EQ(image.rows[101][100], 6);
  EXPECT_EQ(image.rows[101][101], 6);
  EXPECT_EQ(image.rows[101][102], 0);

  ASSERT_TRUE(d.set_mode(DisplayMode::cga_640x200x16));
  ASSERT_TRUE(d.write_png(path));
  ASSERT_TRUE(read_png(path, image));
  EXPECT_EQ(image.height, 200);

  EXPECT_FALSE(d.write_png((dir.path() / "no-such-directory" / "page.png").string()));
}

TEST(DisplayTint, ColourZeroShowsInTheBackgroundColour) {
  testing::TempDir dir;
  Page page;
  Display& d = page.display;
  d.point(10, 10, 4);
  d.set_text_colour(8, 15);
  const auto before = d.generation();
  d.set_tint(true);
  EXPECT_NE(d.generation(), before);  // a window must redraw
  EXPECT_EQ(d.shown_colour(0), 15);
  EXPECT_EQ(d.shown_colour(4), 4);
  EXPECT_EQ(d.pixel(0, 0), 0);  // the page itself is unchanged
  const std::string path = (dir.path() / "tint.png").string();
  ASSERT_TRUE(d.write_png(path));
  PngImage image;
  ASSERT_TRUE(read_png(path, image));
  EXPECT_EQ(image.rows[0][0], 15);
  EXPECT_EQ(image.rows[10][10], 4);

  d.set_tint(false);
  d.set_text_colour(15, 0);
  EXPECT_EQ(d.shown_colour(0), 0);
}

}  // namespace
}  // namespace loxe
