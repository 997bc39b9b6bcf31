#pragma once
// The graphics page the station draws on: 640 pixels wide, 350 or 200 rows, 16 indexed colours, with
// 25 text rows of 80 columns over it. Text written into a cell draws its glyph in the current text and
// background colours and is remembered in a shadow, so the screen can be read back as text. The page
// lives in memory; a window backend shows it (see Presenter).
//
// A cell's glyph is drawn when its pixels are next needed (read, shown, or drawn over) rather than
// when the text is written: the bottom rows are rewritten for every packet heard, and a burst of
// packets then costs one drawing of them. Scrolling the text moves the pixels up only then too. The
// result is the same as drawing at once.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.hpp"

namespace loxe::platform {

enum class DisplayMode {
  ega_640x350x16,  // the normal mode
  cga_640x200x16,  // first fallback
  cga_640x200x2,   // last fallback: two colours
};

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kScreenWidth = 640;

// The 16 standard colours as 0xRRGGBB: black, blue, green, cyan, red, magenta, brown, light grey,
// dark grey, light blue, light green, light cyan, light red, light magenta, yellow, white.
inline constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Something that shows the page to a person (a window). Told when the page may have changed.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void present(const class Display& display) = 0;
};

class Display {
 public:
  explicit Display(ErrorChannel& errors);

  // Modes the hardware refuses (the --display option, or a test of the start-up fallback).
  void refuse_mode(DisplayMode mode);
  // Enters the mode; a refused mode reports error 5 and leaves the display as it was.
  bool set_mode(DisplayMode mode);
  DisplayMode mode() const { return mode_; }
  int width() const { return kScreenWidth; }
  int height() const { return height_; }
  // 14 pixel rows per text row at 350 lines, 8 at 200.
  int row_height() const { return height_ == 350 ? 14 : 8; }
  // Colours the mode can show: 16, or 2 (every non-zero colour shows as 1... 15 alike).
  int colours() const { return mode_ == DisplayMode::cga_640x200x2 ? 2 : 16; }

  // Clears pixels and text to the background colour; the text cursor goes home (row 1, column 1).
  void clear();

  // --- text ---
  void set_text_colour(int foreground, int background);
  int text_foreground() const { return foreground_; }
  int text_background() const { return background_; }
  // 1-based row and column; out-of-range values are clamped to the screen.
  void locate(int row, int column) {
    cursor_row_ = std::clamp(row, 1, kTextRows);
    cursor_column_ = std::clamp(column, 1, kTextColumns);
  }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Writes the text at the cursor, cell by cell, advancing it; past column 80 the text goes on at
  // column 1 of the next row, and past row 25 the page scrolls up one text row.
  void print(std::string_view text);
  // Moves the cursor to column 1 of the next row (scrolling past row 25).
  void new_line();
  // The character last written to a cell (blank when none); 1-based.
  char char_at(int row, int column) const;
  // A whole text row as 80 characters (the shadow).
  std::string text_row(int row) const;

  // --- graphics (pixel coordinates, clipped at the edge; the pen stays at the last point) ---
  // One pixel; it also becomes the drawing colour.
  void point(int x, int y, int colour);
  int pixel(int x, int y) const;  // -1 off the page
  // A line; bit 15 of the pattern decides the first pixel, then bit 14 and so on, repeating. Only
  // the part on the page is walked, so far-off end points cost nothing.
  void line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = 0xFFFF) {
    // Most lines of a map are short, solid, wholly on the page and clear of text still to be drawn;
    // they are walked here, where the caller's loop can keep its values in registers.
    if (pattern == 0xFFFF && !unseen_ && scrolls_owed_ == 0 && on_page(x1, y1) && on_page(x2, y2) &&
        !pending_rows_between(y1, y2)) {
      pen_x_ = x2;
      pen_y_ = y2;
      ++generation_;
      solid_line_on_page(x1, y1, x2, y2, stored_value(colour));
      return;
    }
    any_line(x1, y1, x2, y2, colour, pattern);
  }
  void rectangle(int x1, int y1, int x2, int y2, int colour);
  void filled_rectangle(int x1, int y1, int x2, int y2, int colour);
  int pen_x() const { return pen_x_; }
  int pen_y() const { return pen_y_; }
  // Moves the pen by plotting that pixel in the background colour.
  void pen(int x, int y);
  // The colour drawing strings and fills use when none is named ("c n" in a drawing string sets it).
  void set_draw_colour(int colour);
  int draw_colour() const { return draw_colour_; }
  // Circle or ellipse centred at (cx, cy). With aspect < 0 the vertical radius is r x 4/3 x rows/640,
  // so it looks round; with 0 < aspect < 1 it is r x aspect; with aspect > 1 the vertical radius is r
  // and the horizontal one r / aspect. The pen is left at the centre.
  void circle(int cx, int cy, double radius, int colour, double aspect = -1);
  // Part of such a circle from angle `start` to `end` (radians, counter-clockwise on the screen,
  // 0 = right; a start above the end runs through 0). The pen is left at the centre.
  void arc(int cx, int cy, double radius, double start, double end, int colour, double aspect = -1);
  // Flood fill from (x, y) in `colour` up to pixels of that same colour; the pen is left at (x, y).
  // A start off the page, or on a pixel of that colour, paints nothing.
  void flood_fill(int x, int y, int colour);
  // Turtle drawing string from the pen: u d l r e f g h with counts (a missing count is 1), "m x,y"
  // relative when x carries a sign and absolute otherwise, the prefixes "b" (move without drawing)
  // and "n" (draw, then return to where it started), "c n" colour. Letters may be either case;
  // malformed commands are skipped. The pen ends at the last point.
  void draw(std::string_view drawing_string);
  // Colour 0 shown in the text background colour instead of black.
  void set_tint(bool tint);
  bool tint() const { return tint_; }
  // The colour a pixel value is shown in (only Tint makes it differ).
  int shown_colour(int value) const { return tint_ && value == 0 ? background_ : value; }
  // Writes the page as shown as a PNG in the standard 16-colour palette; false when it cannot be
  // written.
  bool write_png(const std::string& path) const;

  // Draws the glyphs of the text cells written since their pixels were last needed. The page is
  // the same whenever this happens; primitives drawn afterwards have no pending text to look for.
  void draw_pending_text() const { draw_pending_cells(); }

  const std::vector<std::uint8_t>& pixels() const {
    draw_pending_cells();
    return pixels_;
  }

  // Nobody will ever look at this page's pixels (a run without a window or shots): from now on only
  // what can be read back without them is kept (the text, the cursor, the pen and the colours), and
  // drawing costs no more than that. The pixels stay as they were; pixel() answers -1 everywhere.
  void stop_drawing() { unseen_ = true; }
  bool drawing() const { return !unseen_; }

  // The window (if any) is shown the page when the program waits.
  void set_presenter(Presenter* presenter) { presenter_ = presenter; }
  // Without a window nobody looks: the pending cells wait until their pixels are read.
  void present() const {
    if (presenter_ != nullptr) present_to_window();
  }
  // Bumped on every change, so a window redraws only when something changed.
  std::uint64_t generation() const { return generation_; }
  // The text cursor (a blinking underline where the next typed character goes) is shown by the
  // window while the program waits for a key or a typed line; it is no part of the page.
  void show_caret(bool shown) { caret_ = shown; }
  bool caret_shown() const { return caret_; }

 private:
  bool caret_ = false;
  void present_to_window() const;
  bool on_page(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) && static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }
  // Whether a text row that pixel rows y1..y2 (on the page) lie in has cells still to be drawn.
  bool pending_rows_between(int y1, int y2) const {
    return pending_rows_ != 0 && (pending_rows_ & row_bits(text_row_of(std::min(y1, y2)), text_row_of(std::max(y1, y2)))) != 0;
  }
  // Step k of n of the line is at the point k/n of the way, rounded with halves toward the start:
  // the longer axis moves one pixel every step, the other when its remainder carries.
  void solid_line_on_page(int x1, int y1, int x2, int y2, std::uint8_t value) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int mx = dx < 0 ? -dx : dx;
    const int my = dy < 0 ? -dy : dy;
    const bool x_major = mx >= my;
    const int n = x_major ? mx : my;
    const std::ptrdiff_t step_x = dx < 0 ? -1 : 1;
    const std::ptrdiff_t step_y = dy < 0 ? -kScreenWidth : kScreenWidth;
    const std::ptrdiff_t major = x_major ? step_x : step_y;
    const std::ptrdiff_t minor = x_major ? step_y : step_x;
    const int twice_minor = 2 * (x_major ? my : mx);
    const int twice_n = 2 * n;
    std::uint8_t* const page = pixels_.data();
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y1) * kScreenWidth + x1;
    int rest = n - 1;
    for (int k = 0; k <= n; ++k) {
      page[at] = value;
      at += major;
      rest += twice_minor;
      if (rest >= twice_n) {
        rest -= twice_n;
        at += minor;
      }
    }
  }
  void any_line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern);
  // Characters into consecutive cells of one row (the caller keeps them on the row).
  void put_run(int row, int column, std::string_view text);
  // Draws the glyphs of the cells written since their pixels were last needed: all of them, or those
  // a box of pixels touches. Each cell holds only its last character and colours, and cells do not
  // overlap, so the order they are drawn in does not matter.
  // Each of these first moves the pixels up for the scrolls they have not followed yet.
  void draw_pending_cells() const {
    catch_up_scrolls();
    if (pending_rows_ != 0) draw_cells_in(0, 0, kScreenWidth - 1, height_ - 1);
  }
  void draw_pending_cells_in(int x1, int y1, int x2, int y2) const {
    catch_up_scrolls();
    if (pending_rows_ != 0) draw_cells_in(x1, y1, x2, y2);
  }
  // Draws every pending cell of the text rows pixel rows y1..y2 lie in. Drawing a pending cell
  // early changes nothing (no primitive has touched its pixels since its text was written), and
  // drawing whole rows empties them at once: a map's lines pass label after label, and each row is
  // then checked with a few instructions instead of cell by cell for every line.
  void draw_pending_rows(int y1, int y2) const {
    catch_up_scrolls();
    if (pending_rows_ == 0) return;
    const int top = text_row_of(std::clamp(std::min(y1, y2), 0, height_ - 1));
    const int bottom = text_row_of(std::clamp(std::max(y1, y2), 0, height_ - 1));
    if ((pending_rows_ & row_bits(top, bottom)) != 0) draw_cells_in(0, y1, kScreenWidth - 1, y2);
  }
  // The pending rows an ellipse of vertical radius ry around row cy can reach.
  void draw_pending_rows_around(int cy, double ry) const;
  // Bits first..last (0-based text rows, first <= last < 25).
  static std::uint32_t row_bits(int first, int last) {
    return ((std::uint32_t{2} << last) - 1) & ~((std::uint32_t{1} << first) - 1);
  }
  // The text row (0-based) a pixel row of the page lies in; y / 14 by a multiplication that is
  // exact for every row of the 350-line page.
  int text_row_of(int y) const { return height_ == 350 ? (y * 4682) >> 16 : y >> 3; }
  void draw_cells_in(int x1, int y1, int x2, int y2) const;
  void draw_cell(std::size_t row, std::size_t column) const;
  // The glyph rows of a character in the font of the mode.
  const std::uint8_t* glyph_of(char c) const;
  void forget_pending_cells();
  // Solid lines along a pixel row and down a pixel column, with the text cells still to be drawn
  // under them.
  void line_over_text_row(int from, int to, int y, std::uint8_t value);
  void line_down_text_column(int x, int from, int to, std::uint8_t value);
  // The outline of a rectangle on the page, over pending text of the rows it crosses.
  void frame_over_text(int left, int top, int right, int bottom, std::uint8_t value);
  // The part of that outline in pixel columns from..to and pixel rows top_row..bottom_row of one text
  // row; `edges` says whether the top and the bottom are among them.
  void frame_pixels(int left, int right, int from, int to, int top_row, int bottom_row, std::uint8_t edges,
                    std::uint8_t value);
  void fill_pixel_row(int from, int to, int y, std::uint8_t value);
  bool cell_pending(std::size_t row, std::size_t column) const {
    return ((pending_cells_[row][column / 64] >> (column % 64)) & 1U) != 0;
  }
  void scroll_text_up();
  // The pending cells move up a row with their text; the pixels follow when they are next needed.
  void scroll_pixels_up();
  void catch_up_scrolls() const {
    if (scrolls_owed_ != 0) move_pixels_up();
  }
  void move_pixels_up() const;
  void plot(int x, int y, int colour);
  // The pixel value plot() stores for a colour (the two-colour mode folds every colour but 0 to 15).
  std::uint8_t stored_value(int colour) const {
    const int value = colour & 15;
    return static_cast<std::uint8_t>(mode_ == DisplayMode::cga_640x200x2 && value != 0 ? 15 : value);
  }
  // Both radii of a circle of radius r with the given aspect.
  void radii(double radius, double aspect, double& rx, double& ry) const;
  // Visits the outline pixels of an ellipse that can fall on the page, with their offsets from the
  // centre.
  template <typename Visit>
  void walk_ellipse(int cx, int cy, double rx, double ry, Visit visit) const;
  // The outline pixels of a small ellipse as offsets from its centre, worked out once for each of
  // the last few sizes asked for.
  const std::vector<std::pair<int, int>>& outline_offsets(double rx, double ry);

  ErrorChannel& errors_;
  std::array<bool, 3> refused_{};
  DisplayMode mode_ = DisplayMode::ega_640x350x16;
  int height_ = 350;
  // Mutable because reading the page first draws the text cells still pending.
  mutable std::vector<std::uint8_t> pixels_;
  std::array<std::array<char, kTextColumns>, kTextRows> shadow_{};
  // What each pending cell is to be drawn with: the colours its text was written in (as stored) and
  // when (a count of writes). A row keeps these once for each write of a run of cells, and its cells
  // keep which of them is theirs, so writing a row of a packet marks 80 bytes rather than 80 states.
  // Which cells of a row are pending is bit c-1 of two words; which rows have any, bit r-1 of
  // pending_rows_.
  struct CellState {
    std::uint8_t on = 0, off = 0;
    std::uint32_t written = 0;
  };
  // More writes than a row has cells: when they run out, those no pending cell refers to any more
  // are given back, which frees at least 48 of them.
  static constexpr std::size_t kWritesPerRow = 128;
  struct RowWrites {
    std::array<std::uint8_t, kTextColumns> of_cell{};
    std::array<CellState, kWritesPerRow> writes{};
    std::size_t count = 0;
  };
  // Keeps only the writes of a row that its pending cells refer to.
  void keep_pending_writes(std::size_t row);
  // A solid line drawn over pending cells of a row: drawn over the glyphs of the cells (of columns
  // first..last) whose text was written before it. A horizontal line (x = kWholeCell) covers glyph
  // row `row` of every such cell; a vertical one covers pixel x of the cell, glyph rows row..last_row.
  // The part of a rectangle's outline in the row (x = kFrame) is its sides, the left pixel of cell
  // `first` and the right one of cell `last` over glyph rows row..last_row, and its top (glyph row
  // `row`) and bottom (glyph row `last_row`) across every cell where `edges` says they are in the row.
  static constexpr std::uint8_t kWholeCell = 0xFF;
  static constexpr std::uint8_t kFrame = 0xFE;
  static constexpr std::uint8_t kTopEdge = 1, kBottomEdge = 2;
  struct Overlay {
    std::uint32_t drawn = 0;
    std::uint8_t row = 0, first = 0, last = 0, value = 0;
    std::uint8_t x = kWholeCell, last_row = 0, edges = 0;
  };
  static constexpr std::size_t kOverlaysPerRow = 8;
  struct RowOverlays {
    std::array<Overlay, kOverlaysPerRow> lines{};
    std::size_t count = 0;
  };
  // Lays the line over the pending cells of a text row; false when the row had no room left for it
  // and was drawn instead, so that the line's pixels are to be written now.
  bool lay_over_pending(std::size_t row, const Overlay& line);
  mutable std::array<RowWrites, kTextRows> cells_{};
  mutable std::array<RowOverlays, kTextRows> overlays_{};
  std::uint32_t writes_ = 0;
  mutable std::array<std::array<std::uint64_t, 2>, kTextRows> pending_cells_{};
  mutable std::uint32_t pending_rows_ = 0;
  // Scrolls the pixels have not followed yet (a page's worth at most: more leave nothing of it), and
  // the background each one brought in at the bottom, the oldest first.
  mutable int scrolls_owed_ = 0;
  mutable std::array<std::uint8_t, kTextRows> scroll_fills_{};
  int foreground_ = 15;
  int background_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int pen_x_ = 0;
  int pen_y_ = 0;
  int draw_colour_ = 15;
  bool tint_ = false;
  bool unseen_ = false;
  struct Outline {
    double rx = -1, ry = -1;
    std::vector<std::pair<int, int>> offsets;
  };
  std::array<Outline, 4> outlines_;
  std::size_t next_outline_ = 0;
  Presenter* presenter_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace loxe::platform
