// The list row update: a stored record shown where the operator is looking.
#include "console/list_row.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "console/screen.hpp"
#include "core/station.hpp"
#include "text/basic_text.hpp"

namespace loxe::console {

namespace {

// Both texts are literals, so the views stay valid after the return.
std::string_view row_kind_text(RowKind kind) { return kind == RowKind::beacon ? "Bcn" : "Pos"; }

}  // namespace

void list_row_update(core::Station& station, std::string_view record, RowKind kind, int first_shown) {
  const core::StationLists& l = station.lists;
  const std::string& screen = station.ui.current_screen;
  // Stays 0 when the matching list is not on screen. Index 0 is treated the same way and goes to
  // row 24.
  int entry = 0;
  if (kind == RowKind::beacon && screen == "LSL") entry = l.latest_index;
  if (kind == RowKind::position && screen == "POSITS") entry = l.p_index;

  if (entry > 0) {
    // The first entry shown stands on row 6: with first_shown 15, entry 20 lands on row 11.
    int row = entry - first_shown + 6;
    if (row > 23 || row < 1) row = 24;
    // Messages fill the rows from the bottom up. With 2 received and 1 outgoing the limit is 21,
    // so row 20 is still printed while they are shown.
    const bool above_messages = row < 24 - l.received_count - l.outgoing_count;
    if (above_messages || !station.ui.message_lines_on_screen) print_at(station, row, 1, text::left_view(record, 80));
    return;
  }
  // Suppresses only the row 24 line; a list row has already been handled above.
  if (l.duplicate_beacon) return;
  // "Pos:" or "Bcn:" and the record's first 75 characters, put together without a heap copy.
  std::array<char, 80> line;
  const std::string_view kind_text = row_kind_text(kind);
  const std::string_view shown = text::left_view(record, 75);
  std::copy(kind_text.begin(), kind_text.end(), line.begin());
  line[kind_text.size()] = ':';
  std::copy(shown.begin(), shown.end(), line.begin() + static_cast<std::ptrdiff_t>(kind_text.size() + 1));
  print_at(station, 24, 1, std::string_view(line.data(), kind_text.size() + 1 + shown.size()));
  frame_pixel_rows(station, 23 * 14, 24 * 14 - 1, 10);
}

}  // namespace loxe::console
