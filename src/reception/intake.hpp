#pragma once
// Reading the monitored packets from the TNC and dispatching them by data type.

namespace loxe::core {
struct Station;
}

namespace loxe::reception {
// Reads whole lines from the TNC channel until no character waits, and handles each.
void packet_intake(core::Station& station);
}  // namespace loxe::reception
