// The in-memory graphics page with its text rows and text shadow.
#include "platform/display.hpp"

#include <algorithm>
#include <cstdlib>

namespace loxe::platform {

namespace {

int mode_index(DisplayMode mode) { return static_cast<int>(mode); }

// A stand-in face until the console font is read: an outlined cell whose inside carries the bits of
// the character code, so different characters look different and blanks stay blank.
bool placeholder_bit(unsigned char c, int x, int y, int height) {
  if (c == ' ' || c == 0 || c == 255) return false;
  if (x == 7 || y == 0 || y >= height - 2) return false;
  if (y == 1 || y == height - 3 || x == 0 || x == 6) return true;
  const int bit = (y + x) % 8;
  return ((c >> bit) & 1) != 0 && (x % 2 == 1);
}

}  // namespace

Display::Display(ErrorChannel& errors) : errors_(errors), pixels_(static_cast<std::size_t>(kScreenWidth) * 350, 0) {
  for (auto& row : shadow_) row.fill(' ');
}

void Display::refuse_mode(DisplayMode mode) { refused_[static_cast<std::size_t>(mode_index(mode))] = true; }

bool Display::set_mode(DisplayMode mode) {
  if (refused_[static_cast<std::size_t>(mode_index(mode))]) {
    errors_.raise(error::kIllegalFunction);
    return false;
  }
  mode_ = mode;
  height_ = mode == DisplayMode::ega_640x350x16 ? 350 : 200;
  pixels_.assign(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(height_), 0);
  for (auto& row : shadow_) row.fill(' ');
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++generation_;
  return true;
}

void Display::clear() {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(background_));
  for (auto& row : shadow_) row.fill(' ');
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++generation_;
}

void Display::set_text_colour(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
}

void Display::locate(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kTextRows);
  cursor_column_ = std::clamp(column, 1, kTextColumns);
}

void Display::print(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      new_line();
      continue;
    }
    // A row filled to column 80 wraps only when the next character comes, as a text screen does.
    if (cursor_column_ > kTextColumns) new_line();
    put_glyph(cursor_row_, cursor_column_, c);
    ++cursor_column_;
  }
}

void Display::new_line() {
  cursor_column_ = 1;
  if (cursor_row_ < kTextRows) {
    ++cursor_row_;
  } else {
    scroll_text_up();
  }
}

char Display::char_at(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return ' ';
  return shadow_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::string Display::text_row(int row) const {
  if (row < 1 || row > kTextRows) return std::string(kTextColumns, ' ');
  const auto& cells = shadow_[static_cast<std::size_t>(row - 1)];
  return std::string(cells.begin(), cells.end());
}

void Display::put_glyph(int row, int column, char c) {
  shadow_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = c;
  const int h = row_height();
  const int top = (row - 1) * h;
  const int left = (column - 1) * 8;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = placeholder_bit(static_cast<unsigned char>(c), x, y, h);
      plot(left + x, top + y, on ? foreground_ : background_);
    }
  }
  ++generation_;
}

void Display::scroll_text_up() {
  const int h = row_height();
  const auto row_bytes = static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(h);
  const auto used = static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(kTextRows * h);
  const auto limit = std::min(used, pixels_.size());
  std::move(pixels_.begin() + static_cast<std::ptrdiff_t>(row_bytes), pixels_.begin() + static_cast<std::ptrdiff_t>(limit),
            pixels_.begin());
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(limit - row_bytes), pixels_.begin() + static_cast<std::ptrdiff_t>(limit),
            static_cast<std::uint8_t>(background_));
  for (int r = 0; r + 1 < kTextRows; ++r) shadow_[static_cast<std::size_t>(r)] = shadow_[static_cast<std::size_t>(r + 1)];
  shadow_[kTextRows - 1].fill(' ');
  ++generation_;
}

void Display::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return;
  int value = colour & 15;
  if (mode_ == DisplayMode::cga_640x200x2 && value != 0) value = 15;
  pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(value);
}

void Display::point(int x, int y, int colour) {
  plot(x, y, colour);
  pen_x_ = x;
  pen_y_ = y;
  ++generation_;
}

int Display::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return -1;
  return pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

void Display::line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  // Bresenham; the dash pattern runs from bit 15 along the line.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  int bit = 15;
  // Lines far outside the page are still walked only over their own length, which stays bounded by
  // the coordinates the callers use (16-bit map coordinates at most).
  for (;;) {
    if ((pattern >> bit) & 1U) plot(x, y, colour);
    bit = bit == 0 ? 15 : bit - 1;
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  pen_x_ = x2;
  pen_y_ = y2;
  ++generation_;
}

void Display::rectangle(int x1, int y1, int x2, int y2, int colour) {
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
  pen_x_ = x2;
  pen_y_ = y2;
}

void Display::filled_rectangle(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(0, std::min(x1, x2));
  const int right = std::min(kScreenWidth - 1, std::max(x1, x2));
  const int top = std::max(0, std::min(y1, y2));
  const int bottom = std::min(height_ - 1, std::max(y1, y2));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) plot(x, y, colour);
  }
  pen_x_ = x2;
  pen_y_ = y2;
  ++generation_;
}

void Display::present() const {
  if (presenter_ != nullptr) presenter_->present(*this);
}

}  // namespace loxe::platform
