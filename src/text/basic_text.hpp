#pragma once
// The text and number conventions every part of the station shares: 1-based positions, searches that
// answer 0 when nothing is found, fixed-width records read and written by column, and numbers printed
// the way the station's files and screens have always shown them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loxe::text {

// Substring from 1-based position `start`, at most `length` characters; out-of-range parts are empty.
std::string mid(std::string_view text, int start, int length);
// Substring from 1-based position `start` to the end.
std::string mid(std::string_view text, int start);
// The first / last n characters; asking for more than the text holds gives the whole text.
std::string left(std::string_view text, int n);
std::string right(std::string_view text, int n);
// 1-based position of `what` in `text` at or after `start`, 0 when absent (or when `what` is empty
// and start lies beyond the text).
int instr(std::string_view text, std::string_view what, int start = 1);

// Cut or blank-pad to exactly `width` characters.
std::string fit(std::string_view text, int width);
// Remove trailing blanks (and only blanks).
std::string trim_right(std::string_view text);
// Remove leading blanks.
std::string trim_left(std::string_view text);
std::string to_upper(std::string_view text);
// The parts of a text between its separators, every one kept (an empty text is one empty part;
// "a,,b" is "a", "", "b").
std::vector<std::string> split(std::string_view text, char separator);
// Upper-case a-z only; every other byte is kept.
inline char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The same texts as mid, left, right and trim_right, as views into `text` (which must outlive
// them), for the places that only compare or copy them: a received line passes through many such.
// (Defined here: a packet's handling asks for dozens of them.)
inline std::string_view mid_view(std::string_view text, int start) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  return text.substr(from);
}
inline std::string_view mid_view(std::string_view text, int start, int length) {
  if (length <= 0) return {};
  return mid_view(text, start).substr(0, static_cast<std::size_t>(length));
}
inline std::string_view left_view(std::string_view text, int n) {
  if (n <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(n));
}
inline std::string_view right_view(std::string_view text, int n) {
  if (n <= 0) return {};
  const auto count = static_cast<std::size_t>(n);
  if (count >= text.size()) return text;
  return text.substr(text.size() - count);
}
std::string_view trim_right_view(std::string_view text);
// Whether the text is empty or nothing but blanks (trim_right of it is empty), read from the front:
// a record that holds anything mostly begins with it.
inline bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
// Whether the text is one character and that is one of `choices` (a plain loop: the choices are a
// handful of characters, too few for a library search to pay).
inline bool one_character_of(std::string_view text, std::string_view choices) {
  if (text.size() != 1) return false;
  for (const char c : choices) {
    if (c == text[0]) return true;
  }
  return false;
}
// Without the leading and the trailing blanks.
std::string_view trim_view(std::string_view text);
// `out` = fit(text, width), reusing the room `out` already has (`text` may lie inside `out`).
void fit_into(std::string& out, std::string_view text, int width);
// `out` += fit(text, width), without the copy (`text` must not lie inside `out`).
void append_fit(std::string& out, std::string_view text, int width);

// Fixed-width records: 1-based columns. Reading past the end gives blanks, so a short record reads
// as if it were blank-padded to its width.
std::string field(std::string_view record, int column, int width);
// Write `value` into columns column..column+width-1, cut or blank-padded; the record grows with blanks
// if it is shorter than the field's end.
void set_field(std::string& record, int column, int width, std::string_view value);
// Make a blank record of the given width.
std::string blank_record(int width);

// The leading number of a text: blanks skipped, optional sign, digits with one decimal point and an
// optional exponent; reading stops at the first character that is not part of the number. An empty or
// non-numeric text reads 0.
double val(std::string_view text);
// The same number, read at once when the text is nothing but digits with a point before its last
// `decimals` of them (no point for 0), as the fields of a stored record are ("3930.00", "076");
// any other text is read by val().
double val_fixed(std::string_view text, std::size_t decimals);

// Exact powers of ten for up to 15 digits: the digits as an integer below 2^53 over one of them is
// one correctly rounded division, the same value the full conversion gives.
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The digits of a text in that form as one integer: every character a digit but the one at `point`,
// which must be the point (a point past the end is none). False for any other text.
inline bool fixed_form_digits(std::string_view text, std::size_t point, std::uint64_t& digits) {
  digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == point) {
      if (text[i] != '.') return false;
      continue;
    }
    const auto digit = static_cast<unsigned char>(text[i] - '0');
    if (digit > 9) return false;
    digits = digits * 10 + digit;
  }
  return true;
}

// The same for a field whose width is known where it is read: a text of exactly `Width` characters
// in that form is read inline, with the checks laid out for that width; any other goes to
// val_fixed(). Fields read for every position heard (degrees, minutes, course) come this way.
template <std::size_t Width, std::size_t Decimals>
inline double val_fixed(std::string_view text) {
  static_assert(Width >= 1 && Width <= 15 && (Decimals == 0 || Decimals + 1 < Width));
  constexpr std::size_t kPoint = Decimals == 0 ? Width : Width - Decimals - 1;
  std::uint64_t digits;
  if (text.size() == Width && fixed_form_digits(text.substr(0, Width), kPoint, digits)) {
    return static_cast<double>(digits) / kPowersOfTen[Decimals];
  }
  return val_fixed(text, Decimals);
}

// The print form of a number: a leading blank (or "-"), at most 7 significant digits as a
// single-precision value prints ("39.5", ".5", "1.234568E+07"), and a trailing blank.
std::string print_number(double value);
// The same digits without the blanks ("-76.5", "600"): the comma-separated form.
std::string compact_number(double value);
// The number as a `print zone`: the print form padded with blanks to the next multiple of 14.
std::string print_zone(double value);

// Two-digit, zero-padded.
std::string two_digits(int value);
// DDHHMM: day of month, hour, minute, each two digits.
std::string ddhhmm(int day, int hour, int minute);

}  // namespace loxe::text
