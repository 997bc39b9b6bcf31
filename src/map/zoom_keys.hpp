#pragma once
// The zoom and page keys: PgUp and PgDn (twice and half the range, a page up and down on the list
// screens), Ctrl-PgUp and Ctrl-PgDn (eight times and an eighth) and Home (the same range, drawn
// again). The key dispatcher and the track replay both take them from this one table.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// The entries a page key moves the start of a list screen by.
inline constexpr int kListPageStep = 16;

struct ZoomKey {
  char scan_code;
  double zoom_factor;  // the map range is multiplied by it
  int page_step;       // the list start moves by it
};

// The zoom key of an extended key's scan code (its first character), or nullptr when it is none.
const ZoomKey* find_zoom_key(std::string_view scan_code);
// The key on the map: the range multiplied by its factor, then the map drawn again around the
// cursor.
void zoom_map(core::Station& station, const ZoomKey& key);

}  // namespace loxe::map
