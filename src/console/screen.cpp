// Frames and placed text on the shared screen.
#include "console/screen.hpp"

#include <cmath>

#include "core/station.hpp"

namespace loxe::console {

void frame_pixel_rows(core::Station& station, int top_row_350, int bottom_row_350, int colour) {
  const double scale = station.run.vertical_scale;
  const int top = static_cast<int>(std::lround(top_row_350 * scale));
  const int bottom = static_cast<int>(std::lround(bottom_row_350 * scale));
  station.display().rectangle(0, top, platform::kScreenWidth - 1, bottom, colour);
}

void print_at(core::Station& station, int row, int column, std::string_view text) {
  station.display().locate(row, column);
  station.display().print(text);
}

}  // namespace loxe::console
