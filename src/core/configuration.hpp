#pragma once
// The configuration file: the own station, ports, sensors, map view and options, read once at start.

namespace loxe::core {
struct Station;
// Reads the configuration file named by the start-up; leaves `error number` non-zero when the file is
// missing or ends early.
void read_configuration(Station& station);
}  // namespace loxe::core
