#pragma once
// The graphics page the station draws on: 640 pixels wide, 350 or 200 rows, 16 indexed colours, with
// 25 text rows of 80 columns over it. Text written into a cell draws its glyph in the current text and
// background colours and is remembered in a shadow, so the screen can be read back as text. The page
// lives in memory; a window backend shows it (see Presenter).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
  void locate(int row, int column);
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
  void point(int x, int y, int colour);
  int pixel(int x, int y) const;  // -1 off the page
  // A line; bit 15 of the pattern decides the first pixel, then bit 14 and so on, repeating.
  void line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = 0xFFFF);
  void rectangle(int x1, int y1, int x2, int y2, int colour);
  void filled_rectangle(int x1, int y1, int x2, int y2, int colour);
  int pen_x() const { return pen_x_; }
  int pen_y() const { return pen_y_; }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // The window (if any) is shown the page when the program waits.
  void set_presenter(Presenter* presenter) { presenter_ = presenter; }
  void present() const;
  // Bumped on every change, so a window redraws only when something changed.
  std::uint64_t generation() const { return generation_; }

 private:
  void put_glyph(int row, int column, char c);
  void scroll_text_up();
  void plot(int x, int y, int colour);

  ErrorChannel& errors_;
  std::array<bool, 3> refused_{};
  DisplayMode mode_ = DisplayMode::ega_640x350x16;
  int height_ = 350;
  std::vector<std::uint8_t> pixels_;
  std::array<std::array<char, kTextColumns>, kTextRows> shadow_{};
  int foreground_ = 15;
  int background_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int pen_x_ = 0;
  int pen_y_ = 0;
  Presenter* presenter_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace loxe::platform
