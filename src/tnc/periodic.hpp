#pragma once
// The five-second tick: clock fields, the hourly heard slot, and the transmit schedule.

namespace loxe::core {
struct Station;
}

namespace loxe::tnc {
// Refreshes DDHHMM, DDHHMM + blank and the time stamp field from the clock.
void update_time_fields(core::Station& station);
// The periodic work, in its order; sets the last periodic run to now first.
void periodic_tick(core::Station& station);
// The work of a new hour: the heard table moves on to the next slot.
void hourly_tick(core::Station& station);
}  // namespace loxe::tnc
