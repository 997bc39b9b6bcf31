// Position texts from degrees and the placing of received Maidenhead grid-square reports.
#include "map/grid.hpp"

#include <cmath>
#include <string>

#include "text/basic_text.hpp"

namespace loxe::map {

namespace {

constexpr double kMinutesPerDegree = 60;
constexpr int kMinutesWidth = 5;
constexpr int kLatitudeWidth = 8;
constexpr int kLongitudeWidth = 9;
constexpr int kCallsignWidth = 9;
// Whole numbers below this print with all their digits (seven significant ones are printed).
constexpr double kWholeDigitsBelow = 1e7;

// The symbol of a 4-character report: a half block, drawn as a large ambiguity square.
constexpr char kSquareSymbol = '\xDC';
constexpr double kSquareLimit = 128;
constexpr double kSubsquareLimit = 8;

// The minutes in 5 characters: their print form `t`, cut, with as many leading zeros as keep the
// two minute digits in their place.
std::string minutes_text(double m, const std::string& t) {
  std::string text = text::fit(text::left(t, kMinutesWidth), kMinutesWidth);
  if (m < 10) text = "0" + text::left(text, 4);
  if (m < 1) text = "00" + text::fit(text::left(t, 3), 3);
  if (m < 0.1) {
    const int hundredths = static_cast<int>(std::floor(m * 100 + 1e-6)) % 10;
    text = "00.0" + std::to_string(hundredths < 0 ? 0 : hundredths);
  }
  return text;
}

// One field: whole degrees (zero-padded to `degree_digits`), minutes, and the hemisphere letter;
// a negative value is written by its size with the other letter.
std::string position_field(double value, int degree_digits, char positive, char negative, int width) {
  const double whole = std::floor(value);
  double minutes = 0;
  double degrees = 0;
  char hemisphere = positive;
  if (whole >= 0) {
    minutes = (value - whole) * kMinutesPerDegree;
    degrees = whole;
  } else {
    minutes = kMinutesPerDegree * (whole + 1 - value);
    degrees = std::fabs(whole + 1);
    hemisphere = negative;
  }
  // Minutes that print as 60 (a whole southern or eastern degree, or a value a hair below a whole
  // degree) belong to the next degree: -39 reads 39 00 S, not 38 60 S.
  std::string minutes_print = text::compact_number(minutes);
  if (text::val(minutes_print) >= kMinutesPerDegree) {
    minutes = 0;
    degrees += 1;
    minutes_print = text::compact_number(minutes);
  }
  // Whole degrees of up to seven digits print as those digits.
  std::string degree_text = degrees >= 0 && degrees < kWholeDigitsBelow ? std::to_string(static_cast<long>(degrees))
                                                                        : text::compact_number(degrees);
  while (static_cast<int>(degree_text.size()) < degree_digits) degree_text.insert(0, "0");
  // A value no locator can give (far outside the globe) still keeps the record's columns.
  return text::fit(degree_text + minutes_text(minutes, minutes_print), width - 1) + hemisphere;
}

// Letters of a locator in the case the placing arithmetic counts from: field letters in capitals,
// subsquare letters in small letters. Any other character is taken as it stands.
int code_of(std::string_view text, int position, bool small_letter) {
  const std::string c = text::mid(text, position, 1);
  if (c.empty()) return ' ';
  int code = static_cast<unsigned char>(c[0]);
  if (small_letter && code >= 'A' && code <= 'Z') code += 'a' - 'A';
  if (!small_letter && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return code;
}

}  // namespace

PositionFields degrees_to_position_text(double latitude, double longitude) {
  return {position_field(latitude, 2, 'N', 'S', kLatitudeWidth), position_field(longitude, 3, 'W', 'E', kLongitudeWidth)};
}

GridReport decode_grid_report(std::string_view text, int p, std::string_view callsign) {
  // c(k) is character p + k: "[" at c(1), the locator from c(2).
  auto c = [&](int k, bool small_letter) { return code_of(text, p + k, small_letter); };
  auto is_close = [&](int k) { return text::mid(text, p + k, 1) == "]"; };

  const std::string call = text::fit(callsign, kCallsignWidth);
  auto s = [&](int k) { return static_cast<int>(static_cast<unsigned char>(call[static_cast<std::size_t>(k - 1)])); };

  // The south-west corner of the 2 by 1 degree square; west longitudes are positive, so field "A"
  // is longitude 180 and latitude -90.
  double longitude = 1480 - 20.0 * c(2, false) - (2.0 * c(4, false) - 96);
  double latitude = 10.0 * c(3, false) - 740 + (c(5, false) - 48);

  GridReport report;
  if (is_close(8)) {
    longitude = longitude - (5.0 * c(6, true) - 485) / 60 - 0.02 - (s(9) + s(3) - 110) / 1200.0;
    latitude = latitude + (c(7, true) - 97) * 2.5 / 60 + 0.01 + (s(1) + s(2) - 110) / 2400.0;
    report.symbol_and_comment = "?Grid SQ rept (not shown below 8 mi)";
    report.display_limit = kSubsquareLimit;
  } else {
    longitude = longitude - 0.5 - (s(9) + s(3) - 96) / 32.0;
    latitude = latitude + (s(1) + s(2) - 110) / 96.0;
    report.symbol_and_comment = std::string(1, kSquareSymbol) + "Grid SQ rept (not shown below 128 mi)";
    report.display_limit = kSquareLimit;
  }

  const PositionFields fields = degrees_to_position_text(latitude, longitude);
  report.position_text = "/" + fields.latitude + "/" + fields.longitude;
  // Digits finer than the locator would claim a precision it does not have.
  if (report.display_limit != kSquareLimit) {
    text::set_field(report.position_text, 8, 1, " ");
    text::set_field(report.position_text, 18, 1, " ");
  } else {
    text::set_field(report.position_text, 6, 3, "   ");
    text::set_field(report.position_text, 16, 3, "   ");
  }
  return report;
}

}  // namespace loxe::map
