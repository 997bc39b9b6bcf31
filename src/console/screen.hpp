#pragma once
// Screen geometry shared by every part: frames around text rows and text written at a row and column,
// in pixel rows of the 350-line layout scaled by the vertical scale of the mode in use.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::console {

// A rectangle in `colour` from pixel column 0 to 639 between two pixel rows given for the 350-line
// layout (for example 23 x 14 and 24 x 14 - 1 for text row 24); both rows are scaled by the vertical
// scale of the display in use.
void frame_pixel_rows(core::Station& station, int top_row_350, int bottom_row_350, int colour);
// The same frame from pixel column 0 to `right`, the rows given as fractions of the 350-line layout.
void frame_pixel_rows_to(core::Station& station, double top_row_350, double bottom_row_350, int right, int colour);
// The frame around one whole text row (1-based).
void frame_text_row(core::Station& station, int row, int colour);
// Blanks a whole text row (1-based).
void blank_row(core::Station& station, int row);
// Text at a 1-based row and column in the current colours; the cursor stays after it.
void print_at(core::Station& station, int row, int column, std::string_view text);

}  // namespace loxe::console
