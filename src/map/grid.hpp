#pragma once
// Maidenhead locators and the position texts made from degrees: the latitude and longitude fields
// of a position report, and the place a received grid-square report stands for. The grid-square
// readouts, overlays and the own grid-square report build on these.

#include <string>
#include <string_view>

namespace loxe::map {

// The latitude field (8 characters: DD, minutes in 5, "N" or "S") and the longitude field (9
// characters: DDD, minutes in 5, "W" or "E") of a position; west longitudes are positive.
struct PositionFields {
  std::string latitude;
  std::string longitude;
};

// Degrees to the two fields. Minutes are written with the digits of their print form, cut rather
// than rounded: 30 gives "30   ", 7.5 gives "07.5 ", 0.05 gives "00.05".
PositionFields degrees_to_position_text(double latitude, double longitude);

// What a grid-square report places on the map.
struct GridReport {
  std::string position_text;       // "/" + latitude field + "/" + longitude field, 19 characters
  std::string symbol_and_comment;  // the symbol (220 or "?") followed by the report's note
  double display_limit = 0;        // below this map range the callsign is not shown (128 or 8)
};

// The report whose "[" and locator are characters p+1 to p+8 of `text`, from the sender `callsign`.
// A 6-character locator ("]" at p+8) is placed inside its subsquare, a 4-character one ("]" at p+6)
// inside its square; the sender's callsign spreads stations of the same square over it, and the
// digits below the precision of the locator are blanked.
GridReport decode_grid_report(std::string_view text, int p, std::string_view callsign);

}  // namespace loxe::map
