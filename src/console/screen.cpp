// Frames and placed text on the shared screen.
#include "console/screen.hpp"

#include <string>

#include "core/station.hpp"

namespace loxe::console {

namespace {

constexpr int kRowHeight350 = 14;  // pixel rows of a text row in the 350-line layout
constexpr int kTextColumns = 80;

// std::lround for a pixel row, without the library call (a frame is drawn for every packet heard):
// the fraction truncation leaves is exact, so halves still go away from zero.
int rounded_row(double row) {
  const auto whole = static_cast<int>(row);
  const double fraction = row - whole;
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

}  // namespace

void frame_pixel_rows(core::Station& station, int top_row_350, int bottom_row_350, int colour) {
  const double scale = station.run.vertical_scale;
  station.display().rectangle(0, rounded_row(top_row_350 * scale), platform::kScreenWidth - 1,
                              rounded_row(bottom_row_350 * scale), colour);
}

void frame_pixel_rows_to(core::Station& station, double top_row_350, double bottom_row_350, int right, int colour) {
  const double scale = station.run.vertical_scale;
  station.display().rectangle(0, rounded_row(top_row_350 * scale), right, rounded_row(bottom_row_350 * scale), colour);
}

void frame_text_row(core::Station& station, int row, int colour) {
  frame_pixel_rows(station, (row - 1) * kRowHeight350, row * kRowHeight350 - 1, colour);
}

void blank_row(core::Station& station, int row) { print_at(station, row, 1, std::string(kTextColumns, ' ')); }

void print_at(core::Station& station, int row, int column, std::string_view text) {
  station.display().locate(row, column);
  station.display().print(text);
}

}  // namespace loxe::console
