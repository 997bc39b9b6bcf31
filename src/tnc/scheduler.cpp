// Placeholders until the transmit scheduler is built.
#include "tnc/scheduler.hpp"

namespace loxe::tnc {

void transmit_dispatch(core::Station&, bool) {}
void send_ping(core::Station&) {}
void show_time_line(core::Station&) {}
// The scheduler fills these in; the packet intake already calls them where they belong.
void reschedule_for_query(core::Station&, int) {}
void morse_announce(core::Station&, const std::string&) {}

}  // namespace loxe::tnc
