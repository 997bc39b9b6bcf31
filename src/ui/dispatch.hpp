#pragma once
// The key dispatcher: one look at the keyboard per pass of the main loop.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {
// Reads the waiting key, if any, and runs its command. Answers true when a key was read.
bool dispatch_key(core::Station& station);
}  // namespace loxe::ui
