#pragma once
// Sending the TNC its parameters for its type and band.

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {
void tnc_initialise(core::Station& station);
}  // namespace loxe::tnc
