#pragma once
// Turning the position texts of a position record (DDMM.mm N/S, DDDMM.mm E/W) into degrees, north
// and west positive, the way the plotting and the map cursor need them.

#include <string_view>

namespace loxe::map {

struct Degrees {
  double latitude = 0;   // north positive
  double longitude = 0;  // west positive
};

// Latitude from columns 26-32 with its hemisphere letter in column 33 ("S" negative), longitude from
// columns 35-42 with its letter in column 43 ("E" negative). Degrees and minutes are read as leading
// numbers, so blanks in the minutes (an ambiguous position) end the number there. A short record
// reads as if blank-padded.
Degrees position_text_to_degrees(std::string_view record);

}  // namespace loxe::map
