// Placeholder until the own reports are built.
#include "tnc/own_reports.hpp"

namespace loxe::tnc {

std::string enter_beacon_text(core::Station&) { return {}; }

}  // namespace loxe::tnc
