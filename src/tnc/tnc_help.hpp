#pragma once
// The two help screens about the TNC set-up: AEA command equivalents and unproto digipeater paths.

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// HELPS key A: how AEA TNCs are set up and which of their commands stand for the TAPR-2 ones.
void show_aea_help(core::Station& station);
// Key U (before the path dialogue) and HELPS key D: advice on unproto paths for the band in use.
// The screen becomes "VIA".
void show_digi_help(core::Station& station);

}  // namespace loxe::tnc
