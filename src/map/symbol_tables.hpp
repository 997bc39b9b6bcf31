#pragma once
// The symbol pictures as data: the glyph table of the digit and letter tokens, the primitives of every
// symbol picture with the parts several pictures share, and the menus that pick a symbol type. The
// drawing itself is in map/symbols.cpp; nothing here changes after the program starts.

#include <array>
#include <span>
#include <string_view>

namespace loxe::map {

// --- glyph table: black digits and letters struck on the coloured tokens ---
inline constexpr int kGlyphCount = 21;  // entries 0-9 digits, 10 empty, 11-20 letters A-J
inline constexpr int kFirstLetterGlyph = 11;
// The drawing string of a glyph entry; "" for entry 10 and for entries outside the table.
std::string_view glyph_drawing_string(int entry);

// --- symbol pictures ---
// Colours a primitive may name besides 0-15.
inline constexpr int kSymbolColour = -1;   // the colour the symbol is drawn in
inline constexpr int kDrawingColour = -2;  // the current drawing colour (a fill that names none)
// Aspect of a circle that looks round on the screen in use.
inline constexpr double kRoundAspect = -1;

enum class SymbolOp {
  line,        // (a,b)-(c,d)
  box,         // outline (a,b)-(c,d)
  filled_box,  // solid (a,b)-(c,d)
  circle,      // centre (a,b), radius, aspect
  arc,         // centre (a,b), radius, from start to end (radians)
  fill,        // flood fill from (a,b)
  draw,        // drawing string from the pen
  points,      // a point at every (a..c, b..d) in steps of `step`, a outer, b inner
  part,        // a shared part, shifted right by a pixels
};

enum class SymbolPart { cloud, rain, star, lower_sun, car, long_car, diamond };

// One primitive, in pixel offsets from the symbol point (y down, not scaled by the vertical scale).
struct SymbolPrimitive {
  SymbolOp op = SymbolOp::line;
  int a = 0, b = 0, c = 0, d = 0;
  double radius = 0;
  double start = 0, end = 0;
  double aspect = kRoundAspect;
  int colour = kSymbolColour;
  std::string_view drawing;
  SymbolPart part = SymbolPart::cloud;
  int step = 1;
};

// The primitives of the picture of a symbol character in drawing order; empty for characters that draw
// only their point (and for the digit and letter tokens, which are drawn from the glyph table).
std::span<const SymbolPrimitive> symbol_picture(unsigned char symbol);
// The primitives of a shared part, at offset 0.
std::span<const SymbolPrimitive> symbol_part(SymbolPart part);

// --- the symbol-type menus ---
// One level of the menus: the prompt, the keys it takes and, at the same places, the symbols they give.
struct SymbolMenu {
  std::string_view prompt;
  std::string_view keys;
  std::string_view symbols;
};

enum class SymbolMenuLevel { first, buildings, objects, vehicles, mobiles, letters, weather, storms, packet };
const SymbolMenu& symbol_menu(SymbolMenuLevel level);

}  // namespace loxe::map
