#pragma once
// The row of a freshly stored record: on its line of the list screen that shows it, else on row 24.

#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::console {

enum class RowKind { beacon, position };
// Shows a freshly stored record on its row of the LATEST or POSITS screen when that screen is shown,
// else on row 24 with the kind in front ("Bcn:" or "Pos:") in a green frame.
void list_row_update(core::Station& station, std::string_view record, RowKind kind, int first_shown);

}  // namespace loxe::console
