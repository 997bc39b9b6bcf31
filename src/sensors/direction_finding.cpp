// Placeholder until the direction-finding subsystem is built.
#include "sensors/direction_finding.hpp"

namespace loxe::sensors {

void df_read_unit(core::Station&) {}
void beam_heading_own(core::Station&) {}

}  // namespace loxe::sensors
