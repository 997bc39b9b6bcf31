// Position texts of a position record to degrees.
#include "map/position_text.hpp"

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"

namespace loxe::map {

namespace {

constexpr double kMinutesPerDegree = 60;
constexpr int kMinutesWidth = 5;  // "MM.mm"
constexpr std::size_t kMinuteDecimals = 2;

// A position text is whole degrees (`degree_digits` wide) followed by MM.mm minutes and the
// hemisphere letter; `negative_letter` is the hemisphere that counts negative.
template <int DegreeDigits>
double text_to_degrees(std::string_view record, core::Column text, char negative_letter) {
  // Read in place: the blanks a short record would be padded with end any number just as its end does.
  const double degrees = text::val_fixed<DegreeDigits, 0>(text::mid_view(record, text.column, DegreeDigits));
  const double minutes =
      text::val_fixed<kMinutesWidth, kMinuteDecimals>(text::mid_view(record, text.column + DegreeDigits, kMinutesWidth));
  const double value = degrees + minutes / kMinutesPerDegree;
  const std::string_view last = text::mid_view(record, text.last(), 1);
  const char hemisphere = text::upper_char(last.empty() ? ' ' : last[0]);
  return hemisphere == negative_letter ? -value : value;
}

}  // namespace

Degrees position_text_to_degrees(std::string_view record) {
  namespace layout = core::position_record;
  return {text_to_degrees<2>(record, layout::kLatitude, 'S'), text_to_degrees<3>(record, layout::kLongitude, 'E')};
}

}  // namespace loxe::map
