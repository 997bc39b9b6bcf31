// Drawing symbol pictures from the tables of map/symbol_tables, the symbol-type menus and the chart.
#include "map/symbols.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/station.hpp"
#include "map/projection.hpp"
#include "map/symbol_tables.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::map {

namespace {

constexpr double kPixelLimit = 32767;

// Colours of the ambiguity circles: white on the normal screen, red on the tinted (white) one.
constexpr int kAmbiguityColourNormal = 15;
constexpr int kAmbiguityColourTinted = 4;
constexpr int kNormalTextColour = 15;

// Letter tokens are ellipses of this radius, squeezed to look round once the vertical scale applies.
constexpr double kLetterRadius = 8;
constexpr double kLetterAspect = 0.75;

// The chart's colour.
constexpr int kChartColour = 14;

// The rectangle a picture has drawn into so far. A fill never leaves it: a closed outline fills just
// as it would anyway, and an outline that does not quite close colours its own corner instead of the
// whole map.
struct Extent {
  int left, top, right, bottom;

  void add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  void add_around(int x, int y, double radius) {
    const int r = to_pixel(std::ceil(std::fabs(radius)));
    add(x - r, y - r);
    add(x + r, y + r);
  }
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A drawing string, one command at a time, so that every corner it reaches counts in the extent.
// A command is its letter with the numbers after it; the "b" and "n" prefixes stay with the letter
// they modify.
void draw_tracked(platform::Display& display, std::string_view text, Extent& extent) {
  const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto is_prefix = [](char c) { return c == 'b' || c == 'B' || c == 'n' || c == 'N'; };
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = begin;
    while (end < text.size() && is_prefix(text[end])) ++end;
    if (end < text.size()) ++end;  // the command letter (or a stray character)
    while (end < text.size() && !is_letter(text[end])) ++end;
    display.draw(text.substr(begin, end - begin));
    extent.add(display.pen_x(), display.pen_y());
    begin = end;
  }
}

// Flood fill in `colour` up to pixels of that colour, kept within `extent`; the pen is left at the
// start point and the drawing colour is kept.
void confined_fill(platform::Display& display, int x, int y, int colour, const Extent& extent) {
  const int drawing_colour = display.draw_colour();
  // The value the page stores for the colour: the two-colour mode keeps every colour but 0 as 15.
  const int border = display.colours() == 2 && (colour & 15) != 0 ? 15 : colour & 15;
  const int left = std::max(extent.left, 0);
  const int right = std::min(extent.right, display.width() - 1);
  const int top = std::max(extent.top, 0);
  const int bottom = std::min(extent.bottom, display.height() - 1);
  const auto open = [&](int px, int py) { return display.pixel(px, py) != border; };
  if (extent.contains(x, y) && display.pixel(x, y) >= 0 && open(x, y)) {
    struct Seed {
      int x, y;
    };
    std::vector<Seed> seeds{{x, y}};
    while (!seeds.empty()) {
      const Seed s = seeds.back();
      seeds.pop_back();
      if (!open(s.x, s.y)) continue;
      int from = s.x;
      int to = s.x;
      while (from > left && open(from - 1, s.y)) --from;
      while (to < right && open(to + 1, s.y)) ++to;
      for (int px = from; px <= to; ++px) display.point(px, s.y, colour);
      for (const int ny : {s.y - 1, s.y + 1}) {
        if (ny < top || ny > bottom) continue;
        bool in_run = false;
        for (int px = from; px <= to; ++px) {
          const bool here = open(px, ny);
          if (here && !in_run) seeds.push_back({px, ny});
          in_run = here;
        }
      }
    }
  }
  // Leave the pen on the start point without changing it.
  display.point(x, y, std::max(display.pixel(x, y), 0));
  display.set_draw_colour(drawing_colour);
}

// Whether a picture fills anywhere: only a fill reads the extent drawn so far.
bool has_fill(std::span<const SymbolPrimitive> primitives) {
  return std::any_of(primitives.begin(), primitives.end(), [](const SymbolPrimitive& p) {
    return p.op == SymbolOp::fill || (p.op == SymbolOp::part && has_fill(symbol_part(p.part)));
  });
}

// The primitives of a picture, drawn around (x, y); `shift` moves a shared part to the right. The
// extent is kept only for a picture that fills (none otherwise): a drawing string then goes to the
// display whole, as its commands one by one would draw it.
void draw_primitives(platform::Display& display, std::span<const SymbolPrimitive> primitives, int x, int y,
                     int colour, int shift, Extent* extent) {
  for (const SymbolPrimitive& p : primitives) {
    const int named = p.colour == kSymbolColour ? colour : p.colour == kDrawingColour ? display.draw_colour() : p.colour;
    const int ax = x + p.a + shift;
    const int ay = y + p.b;
    const int cx = x + p.c + shift;
    const int cy = y + p.d;
    switch (p.op) {
      case SymbolOp::line:
        display.line(ax, ay, cx, cy, named);
        break;
      case SymbolOp::box:
        display.rectangle(ax, ay, cx, cy, named);
        break;
      case SymbolOp::filled_box:
        display.filled_rectangle(ax, ay, cx, cy, named);
        break;
      case SymbolOp::circle:
        display.circle(ax, ay, p.radius, named, p.aspect);
        if (extent != nullptr) extent->add_around(ax, ay, p.radius);
        continue;
      case SymbolOp::arc:
        display.arc(ax, ay, p.radius, p.start, p.end, named, p.aspect);
        if (extent != nullptr) extent->add_around(ax, ay, p.radius);
        continue;
      case SymbolOp::fill:
        confined_fill(display, ax, ay, named, *extent);
        continue;
      case SymbolOp::draw:
        if (extent != nullptr) {
          draw_tracked(display, p.drawing, *extent);
        } else {
          display.draw(p.drawing);
        }
        continue;
      case SymbolOp::points:
        for (int a = p.a; a <= p.c; a += p.step) {
          for (int b = p.b; b <= p.d; b += p.step) display.point(x + a + shift, y + b, named);
        }
        break;
      case SymbolOp::part:
        draw_primitives(display, symbol_part(p.part), x, y, colour, shift + p.a, extent);
        continue;
    }
    // Straight primitives reach no further than their two corners.
    if (extent != nullptr) {
      extent->add(ax, ay);
      extent->add(cx, cy);
    }
  }
}

// The glyph entry of a token character, or -1 when the character is not drawn as a token.
int glyph_entry(unsigned char symbol) {
  if (symbol >= 'A' && symbol <= 'J') return symbol - 'A' + kFirstLetterGlyph;
  if (symbol >= '0' && symbol <= '9') return symbol - '0';
  return -1;
}

// The uncertain area of a grid-square report: a 4-character square beyond range 64, a 6-character
// one beyond range 4, sized to the square at the map range in use.
void draw_ambiguity_circle(core::Station& station, unsigned char symbol, int x, int y) {
  platform::Display& display = station.display();
  const double range = station.view.range;
  const int colour = display.text_foreground() == kNormalTextColour ? kAmbiguityColourNormal : kAmbiguityColourTinted;
  if (symbol == kGridSquare4Symbol && range > 64) {
    const double a = 8192 / range;
    display.circle(to_pixel(x + 0.6 * a), to_pixel(y - 0.2 * a), 1.5 * a, colour);
  } else if (symbol == static_cast<unsigned char>(kGridSquare6Symbol) && range > 4) {
    const double a = 512 / range;
    display.circle(to_pixel(x + 0.7 * a), to_pixel(y - 0.05 * a), a, colour);
  }
}

// The symbol at the same place in the menu's symbol string as the key in its key string; "/" for a
// key the menu does not offer.
std::string menu_symbol(const SymbolMenu& menu, const std::string& key) {
  if (key.size() != 1) return "/";
  const auto at = menu.keys.find(key[0]);
  if (at == std::string_view::npos) return "/";
  return std::string(1, menu.symbols[at]);
}

std::string ask_menu(core::Station& station, SymbolMenuLevel level, std::string* key_out = nullptr) {
  const SymbolMenu& menu = symbol_menu(level);
  const std::string key = console::menu_prompt(station, menu.prompt);
  if (key_out != nullptr) *key_out = key;
  return menu_symbol(menu, key);
}

}  // namespace

int to_pixel(double coordinate) {
  if (std::isnan(coordinate)) return static_cast<int>(-kPixelLimit);
  return rounded_near_page(std::clamp(coordinate, -kPixelLimit, kPixelLimit));
}

void draw_symbol(core::Station& station, char symbol, double x_at, double y_at, int colour) {
  if (std::isnan(x_at) || std::isnan(y_at)) return;
  platform::Display& display = station.display();
  // On a page whose pixels nobody will ever see, a symbol leaves nothing behind: it is all pixels
  // (a station's label is text, written by the caller), and its pen moves feed only later drawing.
  if (!display.drawing()) return;
  const auto s = static_cast<unsigned char>(symbol);
  const int x = to_pixel(x_at);
  const int y = to_pixel(y_at);
  const int g = glyph_entry(s);

  if (g >= kFirstLetterGlyph) {
    display.circle(x, y, kLetterRadius, colour, kLetterAspect / station.run.vertical_scale);
  } else if (g >= 0) {
    display.filled_rectangle(x - 5, y - 5, x + 6, y + 4, colour);
    display.rectangle(x - 7, y - 7, x + 8, y + 6, colour);
  }
  if (g >= 0) {
    Extent token{x, y, x, y};
    token.add_around(x, y, kLetterRadius);
    confined_fill(display, x, y - 1, colour, token);
    // The glyph is struck three times, a pixel apart, so the thin strokes read as bold.
    for (const int pen_x : {x + 2, x + 1, x}) {
      display.pen(pen_x, y);
      display.draw(glyph_drawing_string(g));
    }
    return;
  }

  display.point(x, y, colour);
  const std::span<const SymbolPrimitive> picture = symbol_picture(s);
  Extent extent{x, y, x, y};
  draw_primitives(display, picture, x, y, colour, 0, has_fill(picture) ? &extent : nullptr);
  draw_ambiguity_circle(station, s, x, y);
}

std::string choose_symbol(core::Station& station) {
  std::string key;
  const std::string first = ask_menu(station, SymbolMenuLevel::first, &key);
  if (key.empty()) return "";
  if (key == "B") return ask_menu(station, SymbolMenuLevel::buildings);
  if (key == "O") return ask_menu(station, SymbolMenuLevel::objects);
  if (key == "V") return ask_menu(station, SymbolMenuLevel::vehicles);
  if (key == "P") return ask_menu(station, SymbolMenuLevel::packet);
  if (key == "M") {
    const std::string mobile = ask_menu(station, SymbolMenuLevel::mobiles, &key);
    return key == "L" ? ask_menu(station, SymbolMenuLevel::letters) : mobile;
  }
  if (key == "W") {
    const std::string weather = ask_menu(station, SymbolMenuLevel::weather, &key);
    return key == "S" ? ask_menu(station, SymbolMenuLevel::storms) : weather;
  }
  return first;
}

void show_symbol_chart(core::Station& station) {
  station.display().clear();
  console::print_at(station, 1, 1, "LOXE SYMBOLS: ");
  const double scale = station.run.vertical_scale;
  for (int n = 32; n <= 126; ++n) {
    const int x = ((50 * n - 1500) % 550) + 30;
    const double y = 30 * scale + scale * (3 * n - 90);
    draw_symbol(station, static_cast<char>(n), x, y, kChartColour);
  }
}

}  // namespace loxe::map
