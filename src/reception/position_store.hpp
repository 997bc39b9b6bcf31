#pragma once
// The one road by which every decoded, typed or sensor position reaches the P-list.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

struct Reception {
  std::string pending_position_record;
  std::string deferred_position_record;
};

// Stores the pending position record at the current P-list index now.
void immediate_position_store(core::Station& station);
// Stores the deferred position record left by a GPS fix.
void deferred_position_store(core::Station& station);

}  // namespace loxe::reception
