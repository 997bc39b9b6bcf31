#pragma once
// Symbol pictures on the map: drawing the picture of a symbol character at a screen point in a colour
// (tokens with digits and letters, vector pictures, the ambiguity circles of grid-square reports), the
// menus that pick a symbol type, and the chart of every symbol.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// The character the grid-square report of 4 characters carries as its symbol.
inline constexpr unsigned char kGridSquare4Symbol = 220;
// And the one of 6 characters.
inline constexpr char kGridSquare6Symbol = '?';

// A screen coordinate from a computed one: rounded to the nearest pixel and held within 16-bit range,
// so a station far off the map (or a value that is not a number at all) still converts safely and
// stays off the screen.
int to_pixel(double coordinate);

// The picture of `symbol` centred at (x, y) in `colour`: a black digit struck on a filled square for
// "0"-"9", a black letter on a filled disc for "A"-"J", the vector picture of the symbol table for the
// others (only the point for a character without one), then the ambiguity circle of a grid-square
// report when the map range calls for it. Any byte may be passed.
void draw_symbol(core::Station& station, char symbol, double x, double y, int colour);

// The symbol-type menus: the chosen symbol character, "L" for the latest stations, "" when Enter or
// no key is pressed at the first level, "/" for a key that is not offered (or Enter further down).
std::string choose_symbol(core::Station& station);

// Clears the screen and shows every symbol of the codes 32 to 126 in eleven columns.
void show_symbol_chart(core::Station& station);

}  // namespace loxe::map
