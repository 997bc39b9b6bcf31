#pragma once
// The configuration file: the own station, ports, sensors, map view and options, read once at start
// and written when the operator saves the set-up, under "\CFIG501." and a 3-character extension.

#include <string>

namespace loxe::core {
struct Station;

// Reads the configuration file named by the start-up. Leaves `error number` non-zero when the file
// is missing (53) or ends early (62); whatever was not read keeps its start-up value.
void read_configuration(Station& station);

// Writes every setting, the own record and the saved views to the file `name`. The previous file
// stays as it was unless the new one is written completely; a failure leaves `error number` set.
void write_configuration(Station& station, const std::string& name);

}  // namespace loxe::core
