#pragma once
// The questions that set up a new station when no configuration can be read.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {
void first_run_setup(core::Station& station);
}  // namespace loxe::ui
