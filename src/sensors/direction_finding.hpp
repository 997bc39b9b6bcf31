#pragma once
// Direction finding: bearings from a DF unit on the sensor port or typed by the operator, reported
// in the own position record with the DF symbol, the bearing and hits, range and quality.

#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// The unit types: the ALTDF design (one character per bearing) and the Doppler Systems unit
// (comma-separated degrees).
inline constexpr int kAltdfUnit = -1;
inline constexpr int kDopplerUnit = 99;

// The bearings of one read: sums of the sines and cosines of their angles, and how many.
struct BearingSums {
  double sines = 0;
  double cosines = 0;
  int count = 0;
};

// OPERATIONS "B": the beam-heading dialogue on the own record, which is then stored at once.
void beam_heading_own(core::Station& station);
// The beam-heading dialogue on a record: asks for the heading (relative to the course when it ends
// in "R") and its quality, and writes the DF fields into the record.
void beam_heading_record(core::Station& station, std::string& record);
// Reads the DF unit on the sensor port and writes the averaged bearing into the own record (the
// main loop then stores it).
void df_read_unit(core::Station& station);
// The bearing and the N R Q text ("BBB/H0Q") of the bearings read, with `hits` as N; "none" when
// there were none.
std::string df_average(core::Station& station, const BearingSums& sums, int hits);

}  // namespace loxe::sensors
