// Text and number helpers shared by every part of the station.
#include "text/basic_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace loxe::text {

std::string mid(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  if (length <= 0) return {};
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(length)));
}

std::string mid(std::string_view text, int start) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  return std::string(text.substr(from));
}

std::string left(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string right(std::string_view text, int n) {
  if (n <= 0) return {};
  const auto count = static_cast<std::size_t>(n);
  if (count >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

int instr(std::string_view text, std::string_view what, int start) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (from > text.size()) return 0;
  if (what.empty()) return from < text.size() ? start : 0;
  // Most searches are for one character (">", ":", ","): a plain character search.
  const auto at = what.size() == 1 ? text.find(what[0], from) : text.find(what, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string fit(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string_view trim_view(std::string_view text) {
  const std::string_view kept = trim_right_view(text);
  return kept.substr(std::min(kept.find_first_not_of(' '), kept.size()));
}

std::string trim_right(std::string_view text) { return std::string(trim_right_view(text)); }

std::string trim_left(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string_view trim_right_view(std::string_view text) {
  // Records end in long runs of padding: those are skipped eight blanks at a time.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t end = text.size();
  while (end >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    if (word != kBlanks) break;
    end -= 8;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

void fit_into(std::string& out, std::string_view text, int width) {
  if (width <= 0) {
    out.clear();
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  const std::string_view kept = text.substr(0, w);
  const std::less_equal<const char*> not_after;
  const bool inside = not_after(out.data(), kept.data()) && not_after(kept.data(), out.data() + out.size());
  if (inside) {
    // assign copes with a source inside `out`; resize then cuts or pads.
    out.assign(kept);
    out.resize(w, ' ');
    return;
  }
  // Most records are fitted over one of their own width: the characters go in place.
  out.resize(w);
  if (!kept.empty()) std::memcpy(out.data(), kept.data(), kept.size());
  if (kept.size() < w) std::memset(out.data() + kept.size(), ' ', w - kept.size());
}

void append_fit(std::string& out, std::string_view text, int width) {
  if (width <= 0) return;
  const auto w = static_cast<std::size_t>(width);
  const std::string_view kept = text.substr(0, w);
  out += kept;
  out.append(w - kept.size(), ' ');
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(separator, from);
    parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string field(std::string_view record, int column, int width) {
  if (width <= 0) return {};
  std::string out;
  out.reserve(static_cast<std::size_t>(width));
  // As mid: a column before the first reads from the first.
  const auto from = static_cast<std::size_t>(std::max(column, 1) - 1);
  if (from < record.size()) out.assign(record.substr(from, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

void set_field(std::string& record, int column, int width, std::string_view value) {
  if (column < 1 || width <= 0) return;
  const auto from = static_cast<std::size_t>(column - 1);
  const auto size = static_cast<std::size_t>(width);
  if (record.size() < from + size) record.resize(from + size, ' ');
  // In place: the value's characters (replace copes with a value inside the record), then blanks.
  const std::size_t n = std::min(value.size(), size);
  record.replace(from, n, value.data(), n);
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(from + n), record.begin() + static_cast<std::ptrdiff_t>(from + size), ' ');
}

std::string blank_record(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), ' '); }

namespace {

// The letters that start an exponent ("1E5", "2.5D-3").
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The general reading (an exponent, or more digits than a double holds exactly), by the C library.
[[gnu::noinline]] double val_by_library(std::string_view text, std::size_t i) {
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  bool point = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
    ++i;
  }
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it ("1E5", "2.5D-3"); "12E" reads 12.
  if (i < text.size() && is_exponent_letter(text[i])) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    const std::size_t first_digit = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - first_digit < 4) exponent += text[j++];
    if (j > first_digit) number += exponent;
  }
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

constexpr std::size_t kMostExactDigits = 15;

}  // namespace

double val(std::string_view text) {
  // Up to 15 digits without an exponent (every number of a record) are read here; anything else
  // goes to the library.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  const auto number_at = static_cast<std::size_t>(p - text.data());
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t digits = 0;
  // Takes a run of digits onto `digits`, answering how many there were.
  const auto take_digits = [&p, end, &digits] {
    const char* const from = p;
    for (; p != end && is_digit(*p); ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    return p - from;
  };
  std::ptrdiff_t count = take_digits();
  std::ptrdiff_t decimals = 0;
  if (p != end && *p == '.') {
    ++p;
    decimals = take_digits();
    count += decimals;
  }
  if (count == 0) return 0.0;
  if (count > static_cast<std::ptrdiff_t>(kMostExactDigits) || (p != end && is_exponent_letter(*p))) {
    return val_by_library(text, number_at);
  }
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  return negative ? -magnitude : magnitude;
}

double val_fixed(std::string_view text, std::size_t decimals) {
  const std::size_t size = text.size();
  if (size <= decimals || size - (decimals != 0 ? 1 : 0) > kMostExactDigits) return val(text);
  // Where the point must stand; a text without one has it past its end.
  const std::size_t point = decimals == 0 ? size : size - decimals - 1;
  std::uint64_t digits;
  if (!fixed_form_digits(text, point, digits)) return val(text);
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

std::string compact_number(double value) {
  if (!std::isfinite(value)) return "0";
  const float single = static_cast<float>(value);
  if (single == 0.0f) return "0";
  // A value beyond the single-precision range keeps its own magnitude rather than printing "inf".
  const double shown = std::isfinite(single) ? static_cast<double>(single) : value;
  char buffer[48];
  // Seven significant digits, as a single-precision value prints.
  std::snprintf(buffer, sizeof buffer, "%.6e", shown);
  // buffer: [-]d.dddddde[+-]XX
  std::string text(buffer);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const auto e_at = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e_at - 2);
  const int exponent = std::atoi(text.c_str() + e_at + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (exponent >= 7 || exponent < -2) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp_text;
  } else if (exponent < 0) {
    out = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
      out = digits + std::string(whole - digits.size(), '0');
    } else {
      out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return negative ? "-" + out : out;
}

std::string print_number(double value) {
  std::string digits = compact_number(value);
  if (digits.empty() || digits[0] != '-') digits.insert(0, " ");
  return digits + " ";
}

std::string print_zone(double value) {
  std::string text = print_number(value);
  const std::size_t zone = 14;
  const std::size_t padded = ((text.size() + zone - 1) / zone) * zone;
  text.resize(padded, ' ');
  return text;
}

std::string two_digits(int value) {
  // The clock fields ask for this several times a line; the common case needs no formatting.
  if (value >= 0 && value < 100) return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string ddhhmm(int day, int hour, int minute) { return two_digits(day) + two_digits(hour) + two_digits(minute); }

}  // namespace loxe::text
