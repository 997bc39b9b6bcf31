#pragma once
// The own reports: the beacon text the station sends.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {

// Key "B": shows the beacon text, asks for a new one and makes it due at once. Answers what the
// operator typed ("" when the text stays as it was).
std::string enter_beacon_text(core::Station& station);

}  // namespace loxe::tnc
