#pragma once
// Direction finding: bearings from a DF unit or typed by the operator.

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// OPERATIONS "B": the beam-heading dialogue on the own record, which is then stored at once.
void beam_heading_own(core::Station& station);

}  // namespace loxe::sensors
