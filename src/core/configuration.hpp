#pragma once
// The configuration file: the own station, ports, sensors, map view and options, read once at start
// and written when the operator saves the set-up, under "\CFIG501." and a 3-character extension.

namespace loxe::core {
struct Station;

// Reads the configuration file named by the start-up. Leaves `error number` non-zero when the file
// is missing (53) or ends early (62); whatever was not read keeps its start-up value.
void read_configuration(Station& station);

// Asks for the file name extension, then writes every setting, the own record and the saved views.
// The previous file stays as it was unless the new one is written completely.
void save_configuration(Station& station);

// The dialogue of the save that may change the configuration file's extension. Answers false (and
// leaves the file name as it was) when the answer cannot be part of a file name.
bool choose_alternate_extension(Station& station);

}  // namespace loxe::core
