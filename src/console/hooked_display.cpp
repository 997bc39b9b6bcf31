// The hooked display: the current station's callsign, position record and beacon text on rows 22-24,
// framed in the ring colour, and the hooked banner on row 25.
#include "console/hooked_display.hpp"

#include <cstddef>
#include <string>

#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "text/basic_text.hpp"

namespace loxe::console {

namespace {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;

constexpr double kRowHeight350 = 14;
constexpr int kBannerColour = 14;       // yellow: status and information
constexpr int kHookedLabelRight = 128;  // the frame round "Hooked " / "Cursr@ " and the callsign
constexpr int kPosTextColumns = 63;     // columns 18-80 of the position record
constexpr int kBcnTextColumns = 75;     // columns 18-92 of the beacon record

}  // namespace

void show_hooked(core::Station& station, int ring_colour) {
  const ui::UiState& ui = station.ui;
  const int index = ui.current_station;
  const std::string record = index >= 0 && index <= core::kPListLast
                                 ? text::fit(station.lists.p_list[static_cast<std::size_t>(index)], pos::kWidth)
                                 : text::blank_record(pos::kWidth);
  print_at(station, 22, 1, (ui.hooked ? "Hooked " : "Cursr@ ") + text::left(record, 9));
  frame_pixel_rows_to(station, 21 * kRowHeight350, 22 * kRowHeight350 - 1, kHookedLabelRight, ring_colour);
  print_at(station, 23, 1, "Pos:" + text::mid(record, pos::kReportKind.column, kPosTextColumns));
  if (core::find_in_latest(station.lists, text::left(record, 9)) >= 0) {
    const std::string& beacon = station.lists.latest[static_cast<std::size_t>(station.lists.latest_index)];
    print_at(station, 24, 1, "Bcn:" + text::mid(beacon, bcn::kText.column, kBcnTextColumns));
  } else {
    // A station without a beacon entry leaves no other station's text standing under its own.
    blank_row(station, 24);
  }
  frame_pixel_rows(station, static_cast<int>(22 * kRowHeight350), static_cast<int>(24 * kRowHeight350 - 1),
                   ring_colour);
  if (ui.hooked) {
    print_at(station, 25, 1, "***|  Move cursor then INS to re-position  |  D to delete  |  U to UNHOOK  |***");
    frame_text_row(station, 25, kBannerColour);
  }
}

void show_hooked(core::Station& station) { show_hooked(station, station.ui.ring_colour); }

}  // namespace loxe::console
