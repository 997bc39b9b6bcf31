// The zoom and page key table.
#include "map/zoom_keys.hpp"

#include "core/station.hpp"
#include "map/map_list.hpp"

namespace loxe::map {

namespace {

// Scan codes of the keys, as they arrive after upper-casing (Ctrl-PgDn's 76h becomes 56h).
constexpr char kPgUp = 0x49;
constexpr char kPgDn = 0x51;
constexpr char kCtrlPgUp = static_cast<char>(0x84);
constexpr char kCtrlPgDn = 0x56;
constexpr char kHome = 0x47;

constexpr ZoomKey kZoomKeys[] = {
    {kPgUp, 2, -kListPageStep}, {kPgDn, 0.5, kListPageStep}, {kCtrlPgUp, 8, 0}, {kCtrlPgDn, 0.125, 0}, {kHome, 1, 0},
};

}  // namespace

const ZoomKey* find_zoom_key(std::string_view scan_code) {
  if (scan_code.empty()) return nullptr;
  for (const ZoomKey& key : kZoomKeys) {
    if (scan_code[0] == key.scan_code) return &key;
  }
  return nullptr;
}

void zoom_map(core::Station& station, const ZoomKey& key) {
  station.view.range *= key.zoom_factor;
  recentre_and_draw(station);
}

}  // namespace loxe::map
