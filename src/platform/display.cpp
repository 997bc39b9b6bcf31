// The in-memory graphics page with its text rows and text shadow, the drawing primitives the map and
// the symbols are built from, and the PNG form of the page.
#include "platform/display.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/console_font.hpp"

namespace loxe::platform {

namespace {

// For each 8-bit glyph row, the 8 pixel bytes it lights (the leftmost pixel is bit 7), in memory order.
constexpr std::array<std::uint64_t, 256> make_glyph_row_masks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned x = 0; x < 8; ++x) {
      if (((bits >> (7 - x)) & 1U) != 0) mask |= std::uint64_t{0xFF} << (8 * x);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = make_glyph_row_masks();

// Display::text_row_of divides by 14 with a multiplication; it must agree on every row of the page.
constexpr bool text_row_multiplication_is_exact() {
  for (int y = 0; y < 350; ++y) {
    if (((y * 4682) >> 16) != y / 14) return false;
  }
  return true;
}
static_assert(text_row_multiplication_is_exact());

constexpr std::array<char, kTextColumns> kBlankRow = [] {
  std::array<char, kTextColumns> row{};
  row.fill(' ');
  return row;
}();

// Bits 0..n-1 of a word (n <= 64).
constexpr std::uint64_t bits_below(unsigned n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Bits first..last (0-based columns, first <= last < 80) of a text row's two words of cells; worked out
// without a loop, so that both words stay in registers.
constexpr std::array<std::uint64_t, 2> column_bits(unsigned first, unsigned last) {
  const unsigned end = last + 1;
  return {bits_below(std::min(end, 64U)) & ~bits_below(std::min(first, 64U)),
          bits_below(std::max(end, 64U) - 64) & ~bits_below(std::max(first, 64U) - 64)};
}
static_assert(column_bits(0, 79)[0] == ~std::uint64_t{0} && column_bits(0, 79)[1] == 0xFFFF);
static_assert(column_bits(63, 64)[0] == std::uint64_t{1} << 63 && column_bits(63, 64)[1] == 1 && column_bits(70, 70)[0] == 0);

}  // namespace

namespace {

int mode_index(DisplayMode mode) { return static_cast<int>(mode); }

__extension__ typedef __int128 Wide;  // exact products of two page-sized 32-bit differences

// The steps k in [0, n] of a line of n steps at which its point on one axis, start + sign x the
// offset rounded with halves away from the start, floor((2 k |d| + n) / 2n), lands in [low, high];
// empty when first > last. The offset never falls as k grows, so each end is one division.
void steps_inside(std::int64_t start, std::int64_t d, std::int64_t n, std::int64_t low, std::int64_t high,
                  std::int64_t& first, std::int64_t& last) {
  const std::int64_t magnitude = d < 0 ? -d : d;
  // In terms of the offset g: g_low <= g <= g_high.
  const std::int64_t g_low = d < 0 ? start - high : low - start;
  const std::int64_t g_high = d < 0 ? start - low : high - start;
  // g(k) >= g_low  <=>  2 k |d| >= n (2 g_low - 1).
  if (g_low <= 0) {
    first = 0;
  } else if (magnitude == 0) {
    first = n + 1;
  } else {
    const Wide need = Wide{n} * (2 * Wide{g_low} - 1);
    const Wide k = (need + 2 * magnitude - 1) / (2 * magnitude);
    first = k > n ? n + 1 : static_cast<std::int64_t>(k);
  }
  // g(k) <= g_high  <=>  2 k |d| < n (2 g_high + 1).
  if (g_high < 0) {
    last = -1;
  } else if (magnitude == 0) {
    last = n;
  } else {
    const Wide k = (Wide{n} * (2 * Wide{g_high} + 1) - 1) / (2 * magnitude);
    last = k > n ? n : static_cast<std::int64_t>(k);
  }
}

// Larger circles are walked afresh each time; smaller ones keep their outline for the next.
constexpr double kLargestKeptRadius = 64;

// llround for a number from 0 to kLargestRadius, without the library call: the fraction left by
// truncation is exact, so halves still go up.
std::int64_t rounded_offset(double v) {
  const auto whole = static_cast<std::int64_t>(v);
  return whole + (v - static_cast<double>(whole) >= 0.5);
}

// The outline of an ellipse about (cx, cy) in columns x_from..x_to and rows y_from..y_to: one pass
// over the columns (the top and bottom of the outline in each) and one over the rows (the left and
// right sides), so the outline has no gaps where it runs steep or flat.
template <typename Visit>
void walk_outline(int cx, int cy, double rx, double ry, int x_from, int x_to, int y_from, int y_to, Visit visit) {
  for (int x = x_from; x <= x_to; ++x) {
    const double i = static_cast<double>(x) - cx;
    if (std::fabs(i) > rx) continue;
    const double q = rx > 0 ? i / rx : 0;
    const std::int64_t dy = rounded_offset(ry * std::sqrt(std::max(0.0, 1 - q * q)));
    visit(std::int64_t{x}, std::int64_t{cy} - dy);
    visit(std::int64_t{x}, std::int64_t{cy} + dy);
  }
  for (int y = y_from; y <= y_to; ++y) {
    const double j = static_cast<double>(y) - cy;
    if (std::fabs(j) > ry) continue;
    const double q = ry > 0 ? j / ry : 0;
    const std::int64_t dx = rounded_offset(rx * std::sqrt(std::max(0.0, 1 - q * q)));
    visit(std::int64_t{cx} - dx, std::int64_t{y});
    visit(std::int64_t{cx} + dx, std::int64_t{y});
  }
}

// Digits and upper-case letters of a drawing string as the C locale knows them: ASCII only.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Larger circles (and NaN radii) are not drawn: no page pixel could be told from a straight line.
constexpr double kLargestRadius = 1e9;

int clamp_coordinate(std::int64_t value) {
  // Far enough off the page to clip like infinity, near enough that differences fit an int64.
  constexpr std::int64_t kLimit = 1'000'000'000;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Writes the packed 4-bit rows; kept apart so that libpng's error jump crosses no C++ objects.
bool encode_png(std::FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = kStandardPalette[static_cast<std::size_t>(i)];
    palette[i].red = static_cast<png_byte>(rgb >> 16);
    palette[i].green = static_cast<png_byte>(rgb >> 8);
    palette[i].blue = static_cast<png_byte>(rgb);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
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
  scrolls_owed_ = 0;
  forget_pending_cells();
  for (auto& row : shadow_) row.fill(' ');
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++generation_;
  return true;
}

void Display::clear() {
  if (!unseen_) std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(background_));
  scrolls_owed_ = 0;
  forget_pending_cells();
  for (auto& row : shadow_) row.fill(' ');
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++generation_;
}

void Display::set_text_colour(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
  // Under Tint the background colour is also what colour 0 looks like, so the page looks different.
  if (tint_) ++generation_;
}

void Display::set_tint(bool tint) {
  if (tint_ != tint) ++generation_;
  tint_ = tint;
}

void Display::print(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      new_line();
      ++at;
      continue;
    }
    // A row filled to column 80 wraps only when the next character comes, as a text screen does.
    if (cursor_column_ > kTextColumns) new_line();
    // The run of characters that fits on this row, up to a line feed, goes in as one.
    const std::size_t room = static_cast<std::size_t>(kTextColumns - cursor_column_ + 1);
    std::size_t run = std::min(room, text.size() - at);
    if (const std::size_t feed = text.substr(at, run).find('\n'); feed != std::string_view::npos) run = feed;
    put_run(cursor_row_, cursor_column_, text.substr(at, run));
    cursor_column_ += static_cast<int>(run);
    at += run;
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

void Display::put_run(int row, int column, std::string_view text) {
  const auto r = static_cast<std::size_t>(row - 1);
  const auto first = static_cast<std::size_t>(column - 1);
  std::memcpy(shadow_[r].data() + first, text.data(), text.size());
  ++generation_;
  if (unseen_) return;
  // The count of writes orders text against the lines laid over it; before it could wrap, every
  // pending cell is drawn, so nothing older is left to compare with.
  if (writes_ == std::numeric_limits<std::uint32_t>::max()) {
    draw_pending_cells();
    writes_ = 0;
  }
  const auto written = column_bits(static_cast<unsigned>(first), static_cast<unsigned>(first + text.size() - 1));
  std::array<std::uint64_t, 2>& pending = pending_cells_[r];
  RowWrites& cells = cells_[r];
  if ((pending[0] & ~written[0]) == 0 && (pending[1] & ~written[1]) == 0) {
    // The run covers every pending cell of the row (a packet's row written again): the lines laid
    // over them and their earlier writes are done with.
    overlays_[r].count = 0;
    cells.count = 0;
  } else if (cells.count == kWritesPerRow) {
    keep_pending_writes(r);
  }
  const auto write = static_cast<std::uint8_t>(cells.count++);
  cells.writes[write] = {stored_value(foreground_), stored_value(background_), ++writes_};
  std::memset(cells.of_cell.data() + first, write, text.size());
  pending[0] |= written[0];
  pending[1] |= written[1];
  pending_rows_ |= std::uint32_t{1} << r;
}

void Display::keep_pending_writes(std::size_t row) {
  RowWrites& cells = cells_[row];
  std::array<std::uint8_t, kWritesPerRow> moved_to;
  moved_to.fill(0xFF);
  std::array<CellState, kWritesPerRow> kept;
  std::size_t count = 0;
  for (std::size_t c = 0; c < kTextColumns; ++c) {
    if (!cell_pending(row, c)) continue;
    std::uint8_t& write = cells.of_cell[c];
    if (moved_to[write] == 0xFF) {
      kept[count] = cells.writes[write];
      moved_to[write] = static_cast<std::uint8_t>(count++);
    }
    write = moved_to[write];
  }
  std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(count), cells.writes.begin());
  cells.count = count;
}

const std::uint8_t* Display::glyph_of(char c) const {
  const int h = row_height();
  return (h == 14 ? kConsoleFont8x14.data() : kConsoleFont8x8.data()) +
         static_cast<std::size_t>(static_cast<unsigned char>(c)) * static_cast<std::size_t>(h);
}

void Display::draw_cell(std::size_t r, std::size_t col) const {
  const int h = row_height();
  const std::uint8_t* const glyph = glyph_of(shadow_[r][col]);
  const CellState& cell = cells_[r].writes[cells_[r].of_cell[col]];
  // Eight pixels at a time: each glyph row's bits select bytes of the two colours. A cell always
  // lies wholly on the page, so its rows are written straight into the buffer.
  const std::uint64_t on = 0x0101010101010101ULL * cell.on;
  const std::uint64_t off = 0x0101010101010101ULL * cell.off;
  std::uint8_t* const top = pixels_.data() + r * static_cast<std::size_t>(h) * kScreenWidth + col * 8;
  std::uint8_t* out = top;
  for (int y = 0; y < h; ++y, out += kScreenWidth) {
    const std::uint64_t mask = kGlyphRowMasks[glyph[y]];
    const std::uint64_t row_pixels = (on & mask) | (off & ~mask);
    std::memcpy(out, &row_pixels, sizeof row_pixels);
  }
  // The lines drawn across the cell since its text was written, in the order they were drawn.
  const RowOverlays& overlays = overlays_[r];
  for (std::size_t k = 0; k < overlays.count; ++k) {
    const Overlay& line = overlays.lines[k];
    if (line.drawn < cell.written || col < line.first || col > line.last) continue;
    if (line.x == kWholeCell) {
      std::memset(top + static_cast<std::size_t>(line.row) * kScreenWidth, line.value, 8);
      continue;
    }
    if (line.x == kFrame) {
      if ((line.edges & kTopEdge) != 0) std::memset(top + static_cast<std::size_t>(line.row) * kScreenWidth, line.value, 8);
      if ((line.edges & kBottomEdge) != 0) {
        std::memset(top + static_cast<std::size_t>(line.last_row) * kScreenWidth, line.value, 8);
      }
      // A cell at an end is crossed by the side there only when it is whole: one crossed in part
      // was drawn before the frame was laid over it.
      for (const auto& [end, x] : {std::pair{line.first, 0}, std::pair{line.last, 7}}) {
        if (col != end) continue;
        for (std::size_t y = line.row; y <= line.last_row; ++y) top[y * kScreenWidth + x] = line.value;
      }
      continue;
    }
    for (std::size_t y = line.row; y <= line.last_row; ++y) top[y * kScreenWidth + line.x] = line.value;
  }
}

void Display::draw_cells_in(int x1, int y1, int x2, int y2) const {
  catch_up_scrolls();
  const int left = std::max(0, std::min(x1, x2));
  const int right = std::min(kScreenWidth - 1, std::max(x1, x2));
  const int top = std::max(0, std::min(y1, y2));
  const int bottom = std::min(height_ - 1, std::max(y1, y2));
  if (left > right || top > bottom) return;
  const auto columns = column_bits(static_cast<unsigned>(left / 8), static_cast<unsigned>(right / 8));
  for (std::uint32_t rows = pending_rows_ & row_bits(text_row_of(top), text_row_of(bottom)); rows != 0; rows &= rows - 1) {
    const auto r = static_cast<std::size_t>(__builtin_ctz(rows));
    for (std::size_t word = 0; word < 2; ++word) {
      for (std::uint64_t bits = pending_cells_[r][word] & columns[word]; bits != 0; bits &= bits - 1) {
        draw_cell(r, word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
      }
      pending_cells_[r][word] &= ~columns[word];
    }
    if (pending_cells_[r][0] == 0 && pending_cells_[r][1] == 0) {
      pending_rows_ &= ~(std::uint32_t{1} << r);
      overlays_[r].count = 0;
      cells_[r].count = 0;
    }
  }
}

void Display::forget_pending_cells() {
  for (auto& row : pending_cells_) row = {0, 0};
  for (auto& row : overlays_) row.count = 0;
  for (auto& row : cells_) row.count = 0;
  pending_rows_ = 0;
}

void Display::scroll_text_up() {
  for (int r = 0; r + 1 < kTextRows; ++r) shadow_[static_cast<std::size_t>(r)] = shadow_[static_cast<std::size_t>(r + 1)];
  shadow_[kTextRows - 1].fill(' ');
  ++generation_;
  if (!unseen_) scroll_pixels_up();
}

void Display::scroll_pixels_up() {
  // A pending cell's pixels are all drawn when it is, so where its pixels lie until then is no
  // matter: its text, colours and the lines over it go up a row, and it is drawn there.
  for (std::size_t r = 0; r + 1 < kTextRows; ++r) {
    pending_cells_[r] = pending_cells_[r + 1];
    overlays_[r] = overlays_[r + 1];
    RowWrites& to = cells_[r];
    const RowWrites& from = cells_[r + 1];
    to.count = ((pending_rows_ >> (r + 1)) & 1U) != 0 ? from.count : 0;
    if (to.count == 0) continue;
    to.of_cell = from.of_cell;
    std::copy(from.writes.begin(), from.writes.begin() + static_cast<std::ptrdiff_t>(from.count), to.writes.begin());
  }
  pending_cells_[kTextRows - 1] = {0, 0};
  overlays_[kTextRows - 1].count = 0;
  cells_[kTextRows - 1].count = 0;
  pending_rows_ >>= 1;
  if (scrolls_owed_ == kTextRows) {
    std::copy(scroll_fills_.begin() + 1, scroll_fills_.end(), scroll_fills_.begin());
  } else {
    ++scrolls_owed_;
  }
  scroll_fills_[static_cast<std::size_t>(scrolls_owed_ - 1)] = static_cast<std::uint8_t>(background_);
  // The row brought in looks as blanks written in the background colour do, where the mode keeps
  // that colour as it is; written so, it is a row of cells still to be drawn, whose pixels need not
  // be filled now nor moved by later scrolls.
  const std::uint8_t* const blank = glyph_of(' ');
  if (stored_value(background_) == background_ && std::all_of(blank, blank + row_height(), [](std::uint8_t bits) { return bits == 0; })) {
    put_run(kTextRows, 1, std::string_view(kBlankRow.data(), kBlankRow.size()));
  }
}

void Display::move_pixels_up() const {
  // All the scrolls since the pixels were last needed, in one move: the rows that are left go up by
  // that many text rows, and each scroll's background fills the text row it brought in. A row whose
  // cells are all still to be drawn is drawn whole then, so its pixels are left as they are. Rows
  // are done from the top, so each is taken before it is written over.
  const auto row_bytes = static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(row_height());
  const auto owed = static_cast<std::size_t>(scrolls_owed_);
  std::uint8_t* const page = pixels_.data();
  constexpr std::array<std::uint64_t, 2> kWholeRow = column_bits(0, kTextColumns - 1);
  for (std::size_t r = 0; r < kTextRows; ++r) {
    if (pending_cells_[r] == kWholeRow) continue;
    std::uint8_t* const to = page + r * row_bytes;
    if (r + owed < kTextRows) {
      std::memcpy(to, page + (r + owed) * row_bytes, row_bytes);
    } else {
      std::memset(to, scroll_fills_[r + owed - kTextRows], row_bytes);
    }
  }
  scrolls_owed_ = 0;
}

void Display::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = stored_value(colour);
}

void Display::point(int x, int y, int colour) {
  draw_colour_ = colour & 15;
  pen_x_ = x;
  pen_y_ = y;
  ++generation_;
  if (unseen_) return;
  draw_pending_rows(y, y);
  plot(x, y, colour);
}

void Display::pen(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
  ++generation_;
  if (unseen_) return;
  draw_pending_rows(y, y);
  plot(x, y, background_);
}

void Display::set_draw_colour(int colour) { draw_colour_ = colour & 15; }

int Display::pixel(int x, int y) const {
  if (unseen_) return -1;
  draw_pending_cells_in(x, y, x, y);
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= height_) return -1;
  return pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

void Display::any_line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  // Step k of n puts the line at the exactly rounded point k/n of the way, so the part on the page
  // can be found on each axis before stepping and walked alone, with the dash pattern keeping its
  // phase.
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  pen_x_ = x2;
  pen_y_ = y2;
  ++generation_;
  if (unseen_) return;
  catch_up_scrolls();
  if (n == 0) {
    draw_pending_rows(y1, y1);
    if ((pattern & 0x8000U) != 0) plot(x1, y1, colour);
    return;
  }
  // Solid horizontal and vertical lines (every frame around a text row) are filled directly.
  if (pattern == 0xFFFF && (dx == 0 || dy == 0)) {
    const std::uint8_t value = stored_value(colour);
    if (dy == 0) {
      if (y1 < 0 || y1 >= height_) return;
      const int from = std::max(0, std::min(x1, x2));
      const int to = std::min(kScreenWidth - 1, std::max(x1, x2));
      if (from > to) return;
      line_over_text_row(from, to, y1, value);
    } else {
      if (x1 < 0 || x1 >= kScreenWidth) return;
      const int from = std::max(0, std::min(y1, y2));
      const int to = std::min(height_ - 1, std::max(y1, y2));
      line_down_text_column(x1, from, to, value);
    }
    return;
  }
  draw_pending_rows(y1, y2);
  const std::int64_t mx = std::llabs(dx);
  const std::int64_t my = std::llabs(dy);
  const std::uint8_t value = stored_value(colour);
  if (pattern == 0xFFFF && on_page(x1, y1) && on_page(x2, y2)) {
    solid_line_on_page(x1, y1, x2, y2, value);
    return;
  }
  // Otherwise only the steps on the page are walked.
  std::int64_t first = 0;
  std::int64_t last = n;
  if (!on_page(x1, y1) || !on_page(x2, y2)) {
    std::int64_t first_x, last_x, first_y, last_y;
    steps_inside(x1, dx, n, 0, kScreenWidth - 1, first_x, last_x);
    steps_inside(y1, dy, n, 0, height_ - 1, first_y, last_y);
    first = std::max(first_x, first_y);
    last = std::min(last_x, last_y);
    if (first > last) return;
  }
  // The points are found by carrying the remainders from step to step instead of dividing at each
  // one (an axis moves at most one pixel a step).
  // A point exactly halfway between two pixels takes the one nearer the start, as midpoint stepping
  // does; rounding it away would open one-pixel gaps where strokes of a picture meet.
  const std::int64_t twice_n = 2 * n;
  std::int64_t ox = 0, oy = 0, rest_x = n - 1, rest_y = n - 1;
  if (first > 0) {
    const Wide start_x = Wide{2} * first * mx + n - 1;
    const Wide start_y = Wide{2} * first * my + n - 1;
    ox = static_cast<std::int64_t>(start_x / twice_n);
    rest_x = static_cast<std::int64_t>(start_x % twice_n);
    oy = static_cast<std::int64_t>(start_y / twice_n);
    rest_y = static_cast<std::int64_t>(start_y % twice_n);
  }
  for (std::int64_t k = first; k <= last; ++k) {
    if (((pattern >> (15 - k % 16)) & 1U) != 0) {
      const auto px = static_cast<std::size_t>(dx < 0 ? x1 - ox : x1 + ox);
      const auto py = static_cast<std::size_t>(dy < 0 ? y1 - oy : y1 + oy);
      // The walked steps were chosen by their points rounded the other way at a halfway point, so
      // the first or last may fall just beside the page.
      if (px < static_cast<std::size_t>(kScreenWidth) && py < static_cast<std::size_t>(height_)) {
        pixels_[py * kScreenWidth + px] = value;
      }
    }
    rest_x += 2 * mx;
    if (rest_x >= twice_n) {
      rest_x -= twice_n;
      ++ox;
    }
    rest_y += 2 * my;
    if (rest_y >= twice_n) {
      rest_y -= twice_n;
      ++oy;
    }
  }
}

void Display::fill_pixel_row(int from, int to, int y, std::uint8_t value) {
  std::uint8_t* const out = pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth;
  std::fill(out + from, out + to + 1, value);
}

void Display::line_over_text_row(int from, int to, int y, std::uint8_t value) {
  if (pending_rows_ == 0) return fill_pixel_row(from, to, y, value);
  // Cells the line crosses only in part are drawn first; the pending cells it crosses whole have it
  // laid over their glyphs when they are drawn (their pixels are all drawn then, so the line's are
  // not written now), so the frame around a text row that is rewritten for every packet neither
  // forces the row to be drawn nor touches its pixels each time.
  if (from % 8 != 0) draw_cells_in(from, y, from, y);
  if (to % 8 != 7) draw_cells_in(to, y, to, y);
  const int h = row_height();
  const auto r = static_cast<std::size_t>(y / h);
  const int first = (from + 7) / 8;
  const int last = (to + 1) / 8 - 1;
  if (((pending_rows_ >> r) & 1U) == 0 || first > last) return fill_pixel_row(from, to, y, value);
  const auto glyph_row = static_cast<std::uint8_t>(y % h);
  if (!lay_over_pending(r, {writes_, glyph_row, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last), value,
                            kWholeCell, glyph_row})) {
    return fill_pixel_row(from, to, y, value);
  }
  // The pixels outside the pending cells: the ends in part cells, and whole cells not pending.
  if (from < first * 8) fill_pixel_row(from, first * 8 - 1, y, value);
  if ((last + 1) * 8 <= to) fill_pixel_row((last + 1) * 8, to, y, value);
  const auto columns = column_bits(static_cast<unsigned>(first), static_cast<unsigned>(last));
  for (std::size_t word = 0; word < 2; ++word) {
    for (std::uint64_t idle = columns[word] & ~pending_cells_[r][word]; idle != 0; idle &= idle - 1) {
      const int c = static_cast<int>(word * 64) + __builtin_ctzll(idle);
      fill_pixel_row(c * 8, c * 8 + 7, y, value);
    }
  }
}

void Display::line_down_text_column(int x, int from, int to, std::uint8_t value) {
  // As line_over_text_row for a vertical line: a pending cell it crosses has the line laid over its
  // glyph when it is drawn, so the sides of a frame neither force the cells under them to be drawn
  // nor write pixels that drawing them writes again.
  const int h = row_height();
  const auto column = static_cast<std::size_t>(x / 8);
  const auto x_in_cell = static_cast<std::uint8_t>(x % 8);
  const auto plot_rows = [&](int top, int bottom) {
    for (int y = top; y <= bottom; ++y) pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = value;
  };
  if (pending_rows_ == 0) return plot_rows(from, to);
  for (int r = text_row_of(from); r <= text_row_of(to); ++r) {
    const auto row = static_cast<std::size_t>(r);
    const int top = std::max(from, r * h);
    const int bottom = std::min(to, r * h + h - 1);
    if (!cell_pending(row, column)) {
      plot_rows(top, bottom);
      continue;
    }
    const auto first_row = static_cast<std::uint8_t>(top - r * h);
    const auto last_row = static_cast<std::uint8_t>(bottom - r * h);
    if (!lay_over_pending(row, {writes_, first_row, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(column), value,
                                x_in_cell, last_row})) {
      plot_rows(top, bottom);
    }
  }
}

bool Display::lay_over_pending(std::size_t row, const Overlay& line) {
  RowOverlays& overlays = overlays_[row];
  // An earlier line of the same kind within this one's cells and glyph rows is hidden by it wherever
  // it applies (this one applies to every cell it did, and comes later), so it is dropped.
  // A frame hides only an earlier frame of the same cells and rows (one inside it keeps its sides).
  std::size_t kept = 0;
  for (std::size_t k = 0; k < overlays.count; ++k) {
    const Overlay& earlier = overlays.lines[k];
    const bool hidden = line.x == kFrame
                            ? earlier.x == kFrame && earlier.first == line.first && earlier.last == line.last &&
                                  earlier.row == line.row && earlier.last_row == line.last_row && earlier.edges == line.edges
                            : earlier.x == line.x && earlier.first >= line.first && earlier.last <= line.last &&
                                  earlier.row >= line.row && earlier.last_row <= line.last_row;
    if (hidden) continue;
    overlays.lines[kept++] = earlier;
  }
  overlays.count = kept;
  if (overlays.count == kOverlaysPerRow) {
    // Too many lines over one row: the row is drawn now, and the line goes straight onto it.
    const int top = static_cast<int>(row) * row_height();
    draw_cells_in(0, top, kScreenWidth - 1, top);
    return false;
  }
  overlays.lines[overlays.count++] = line;
  return true;
}

void Display::frame_pixels(int left, int right, int from, int to, int top_row, int bottom_row, std::uint8_t edges,
                           std::uint8_t value) {
  catch_up_scrolls();
  if ((edges & kTopEdge) != 0) fill_pixel_row(from, to, top_row, value);
  if ((edges & kBottomEdge) != 0) fill_pixel_row(from, to, bottom_row, value);
  for (const int x : {left, right}) {
    if (x < from || x > to) continue;
    for (int y = top_row; y <= bottom_row; ++y) pixels_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = value;
  }
}

void Display::frame_over_text(int left, int top, int right, int bottom, std::uint8_t value) {
  // A frame around text rows that are rewritten for every packet: in each text row it crosses, the
  // pending cells have its part laid over them as one overlay, and only the pixels over cells drawn
  // already are written now. Its four lines are of one colour, so the order they go in is no matter.
  const int h = row_height();
  const auto first = static_cast<std::uint8_t>(left / 8);
  const auto last = static_cast<std::uint8_t>(right / 8);
  for (int r = text_row_of(top); r <= text_row_of(bottom); ++r) {
    const auto row = static_cast<std::size_t>(r);
    const int row_top = r * h;
    const int from = std::max(top, row_top);
    const int to = std::min(bottom, row_top + h - 1);
    const auto edges = static_cast<std::uint8_t>((from == top ? kTopEdge : 0) | (to == bottom ? kBottomEdge : 0));
    // Cells the frame crosses only in part are drawn first: an overlay covers whole cells.
    if (left % 8 != 0) draw_cells_in(left, from, left, to);
    if (right % 8 != 7) draw_cells_in(right, from, right, to);
    if (((pending_rows_ >> row) & 1U) == 0 ||
        !lay_over_pending(row, {writes_, static_cast<std::uint8_t>(from - row_top), first, last, value, kFrame,
                                static_cast<std::uint8_t>(to - row_top), edges})) {
      frame_pixels(left, right, left, right, from, to, edges, value);
      continue;
    }
    const auto columns = column_bits(first, last);
    for (std::size_t word = 0; word < 2; ++word) {
      for (std::uint64_t idle = columns[word] & ~pending_cells_[row][word]; idle != 0; idle &= idle - 1) {
        const int c = static_cast<int>(word * 64) + __builtin_ctzll(idle);
        frame_pixels(left, right, std::max(left, c * 8), std::min(right, c * 8 + 7), from, to, edges, value);
      }
    }
  }
}

void Display::rectangle(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  if (!unseen_ && on_page(left, top) && on_page(right, bottom) && pending_rows_between(top, bottom)) {
    // Laid over pending cells, a frame needs no pixels: the page follows the scrolls only when one of
    // its pixels is written.
    frame_over_text(left, top, right, bottom, stored_value(colour));
    pen_x_ = x2;
    pen_y_ = y2;
    ++generation_;
    return;
  }
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
  pen_x_ = x2;
  pen_y_ = y2;
}

void Display::filled_rectangle(int x1, int y1, int x2, int y2, int colour) {
  if (unseen_) {
    pen_x_ = x2;
    pen_y_ = y2;
    ++generation_;
    return;
  }
  draw_pending_rows(y1, y2);
  const int left = std::max(0, std::min(x1, x2));
  const int right = std::min(kScreenWidth - 1, std::max(x1, x2));
  const int top = std::max(0, std::min(y1, y2));
  const int bottom = std::min(height_ - 1, std::max(y1, y2));
  if (left <= right) {
    const std::uint8_t value = stored_value(colour);
    for (int y = top; y <= bottom; ++y) {
      std::uint8_t* const row = pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth;
      std::fill(row + left, row + right + 1, value);
    }
  }
  pen_x_ = x2;
  pen_y_ = y2;
  ++generation_;
}

void Display::radii(double radius, double aspect, double& rx, double& ry) const {
  const double r = std::fabs(radius);
  if (aspect < 0) {
    // Round on the screen: the 640 columns span a 4:3 picture of `height` rows.
    rx = r;
    ry = r * 4.0 / 3.0 * static_cast<double>(height_) / kScreenWidth;
  } else if (aspect <= 1) {
    rx = r;
    ry = r * aspect;
  } else {
    rx = r / aspect;
    ry = r;
  }
}

template <typename Visit>
void Display::walk_ellipse(int cx, int cy, double rx, double ry, Visit visit) const {
  // Only the columns and rows the outline can reach are visited, so the work stays bounded by the
  // page whatever the radius or centre.
  const int x_from = static_cast<int>(std::clamp(std::floor(cx - rx) - 1, 0.0, double{kScreenWidth}));
  const int x_to = static_cast<int>(std::clamp(std::ceil(cx + rx) + 1, -1.0, double{kScreenWidth - 1}));
  const int y_from = static_cast<int>(std::clamp(std::floor(cy - ry) - 1, 0.0, double(height_)));
  const int y_to = static_cast<int>(std::clamp(std::ceil(cy + ry) + 1, -1.0, double(height_ - 1)));
  walk_outline(cx, cy, rx, ry, x_from, x_to, y_from, y_to, visit);
}

const std::vector<std::pair<int, int>>& Display::outline_offsets(double rx, double ry) {
  for (const Outline& o : outlines_) {
    if (o.rx == rx && o.ry == ry) return o.offsets;
  }
  Outline& o = outlines_[next_outline_];
  next_outline_ = (next_outline_ + 1) % outlines_.size();
  o.rx = rx;
  o.ry = ry;
  o.offsets.clear();
  const int reach_x = static_cast<int>(std::ceil(rx)) + 1;
  const int reach_y = static_cast<int>(std::ceil(ry)) + 1;
  walk_outline(0, 0, rx, ry, -reach_x, reach_x, -reach_y, reach_y, [&o](std::int64_t x, std::int64_t y) {
    o.offsets.emplace_back(static_cast<int>(x), static_cast<int>(y));
  });
  return o.offsets;
}

void Display::draw_pending_rows_around(int cy, double ry) const {
  draw_pending_rows(clamp_coordinate(static_cast<std::int64_t>(std::floor(cy - ry)) - 1),
                    clamp_coordinate(static_cast<std::int64_t>(std::ceil(cy + ry)) + 1));
}

void Display::circle(int cx, int cy, double radius, int colour, double aspect) {
  pen_x_ = cx;
  pen_y_ = cy;
  double rx, ry;
  radii(radius, aspect, rx, ry);
  if (!(rx <= kLargestRadius && ry <= kLargestRadius) || unseen_) return;
  draw_pending_rows_around(cy, ry);
  std::uint8_t* const page = pixels_.data();
  const std::uint8_t value = stored_value(colour);
  const auto put = [&](std::int64_t x, std::int64_t y) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < height_) page[y * kScreenWidth + x] = value;
  };
  if (rx <= kLargestKeptRadius && ry <= kLargestKeptRadius) {
    // The rings and wheels of the station symbols come in a few sizes, drawn dozens of times a map.
    for (const auto& [ox, oy] : outline_offsets(rx, ry)) put(std::int64_t{cx} + ox, std::int64_t{cy} + oy);
  } else {
    walk_ellipse(cx, cy, rx, ry, put);
  }
  ++generation_;
}

void Display::arc(int cx, int cy, double radius, double start, double end, int colour, double aspect) {
  pen_x_ = cx;
  pen_y_ = cy;
  double rx, ry;
  radii(radius, aspect, rx, ry);
  if (!(rx <= kLargestRadius && ry <= kLargestRadius) || !std::isfinite(start) || !std::isfinite(end) || unseen_) return;
  draw_pending_rows_around(cy, ry);
  constexpr double kTurn = 2 * std::numbers::pi;
  constexpr double kSlack = 1e-9;
  // The sweep runs counter-clockwise from the start; an end below the start goes round through 0.
  double sweep = end - start;
  if (sweep < 0) sweep += kTurn * std::ceil(-sweep / kTurn);
  const double from = start - kTurn * std::floor(start / kTurn);
  walk_ellipse(cx, cy, rx, ry, [&](std::int64_t x, std::int64_t y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= height_) return;
    // The angle on the undistorted circle; screen rows grow downward, angles upward.
    const double angle = std::atan2(static_cast<double>(cy - y) * rx, static_cast<double>(x - cx) * ry);
    double past_start = angle - from;
    past_start -= kTurn * std::floor(past_start / kTurn);
    if (past_start <= sweep + kSlack || past_start >= kTurn - kSlack) plot(static_cast<int>(x), static_cast<int>(y), colour);
  });
  ++generation_;
}

void Display::flood_fill(int x, int y, int colour) {
  pen_x_ = x;
  pen_y_ = y;
  if (unseen_) return;
  draw_pending_cells();
  if (pixel(x, y) < 0) return;
  const std::uint8_t border = stored_value(colour);
  const auto at = [this](int px, int py) -> std::uint8_t& {
    return pixels_[static_cast<std::size_t>(py) * kScreenWidth + static_cast<std::size_t>(px)];
  };
  if (at(x, y) == border) return;
  // Span filling with an explicit stack: every pixel is painted once and a seed is pushed only per
  // run of unpainted pixels beside a painted span, so the stack stays within the page's size.
  struct Seed {
    int x, y;
  };
  std::vector<Seed> seeds{{x, y}};
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    if (at(s.x, s.y) == border) continue;
    int left = s.x;
    int right = s.x;
    while (left > 0 && at(left - 1, s.y) != border) --left;
    while (right < kScreenWidth - 1 && at(right + 1, s.y) != border) ++right;
    for (int px = left; px <= right; ++px) at(px, s.y) = border;
    for (const int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height_) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool open = at(px, ny) != border;
        if (open && !in_run) seeds.push_back({px, ny});
        in_run = open;
      }
    }
  }
  ++generation_;
}

void Display::draw(std::string_view text) {
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == ';')) ++at;
  };
  // An unsigned count; nullopt when no digit follows.
  const auto read_count = [&]() -> std::optional<std::int64_t> {
    skip_blanks();
    if (at >= text.size() || !is_digit(text[at])) return std::nullopt;
    std::int64_t value = 0;
    while (at < text.size() && is_digit(text[at])) {
      value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), 1'000'000'000);
      ++at;
    }
    return value;
  };
  bool blind = false;     // "b": move only
  bool come_back = false;  // "n": draw, but leave the pen where it was
  const auto move_to = [&](std::int64_t x, std::int64_t y) {
    const int from_x = pen_x_;
    const int from_y = pen_y_;
    const int to_x = clamp_coordinate(x);
    const int to_y = clamp_coordinate(y);
    if (!blind) line(from_x, from_y, to_x, to_y, draw_colour_);
    pen_x_ = come_back ? from_x : to_x;
    pen_y_ = come_back ? from_y : to_y;
    blind = false;
    come_back = false;
  };

  while (true) {
    skip_blanks();
    if (at >= text.size()) break;
    const char command = lower_case(text[at++]);
    int step_x = 0;
    int step_y = 0;
    switch (command) {
      case 'b':
        blind = true;
        continue;
      case 'n':
        come_back = true;
        continue;
      case 'c': {
        if (const auto colour = read_count()) draw_colour_ = static_cast<int>(*colour & 15);
        continue;
      }
      case 'm': {
        skip_blanks();
        const bool relative = at < text.size() && (text[at] == '+' || text[at] == '-');
        const auto signed_number = [&]() -> std::optional<std::int64_t> {
          skip_blanks();
          int sign = 1;
          if (at < text.size() && (text[at] == '+' || text[at] == '-')) sign = text[at++] == '-' ? -1 : 1;
          const auto value = read_count();
          if (!value) return std::nullopt;
          return sign * *value;
        };
        const auto x = signed_number();
        skip_blanks();
        if (!x || at >= text.size() || text[at] != ',') {
          blind = come_back = false;
          continue;
        }
        ++at;
        const auto y = signed_number();
        if (!y) {
          blind = come_back = false;
          continue;
        }
        if (relative) {
          move_to(pen_x_ + *x, pen_y_ + *y);
        } else {
          move_to(*x, *y);
        }
        continue;
      }
      case 'u': step_y = -1; break;
      case 'd': step_y = 1; break;
      case 'l': step_x = -1; break;
      case 'r': step_x = 1; break;
      case 'e': step_x = 1; step_y = -1; break;
      case 'f': step_x = 1; step_y = 1; break;
      case 'g': step_x = -1; step_y = 1; break;
      case 'h': step_x = -1; step_y = -1; break;
      default:
        blind = come_back = false;  // not a command: skipped
        continue;
    }
    const std::int64_t count = read_count().value_or(1);
    move_to(pen_x_ + step_x * count, pen_y_ + step_y * count);
  }
}

bool Display::write_png(const std::string& path) const {
  draw_pending_cells();
  const int h = height_;
  const std::size_t stride = kScreenWidth / 2;
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(h));
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    png_bytep row = packed.data() + static_cast<std::size_t>(y) * stride;
    rows[static_cast<std::size_t>(y)] = row;
    for (int x = 0; x < kScreenWidth; x += 2) {
      const int left = shown_colour(pixel(x, y));
      const int right = shown_colour(pixel(x + 1, y));
      row[x / 2] = static_cast<png_byte>(left << 4 | right);
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = encode_png(file, kScreenWidth, h, rows.data());
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

void Display::present_to_window() const {
  draw_pending_cells();
  presenter_->present(*this);
}

}  // namespace loxe::platform
