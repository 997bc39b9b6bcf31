#pragma once
// Direction finding: bearings from a DF unit or typed by the operator.

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// Reads the DF unit's bearing into the own record.
void df_read_unit(core::Station& station);

// OPERATIONS "B": the beam-heading dialogue on the own record, which is then stored at once.
void beam_heading_own(core::Station& station);

}  // namespace loxe::sensors
