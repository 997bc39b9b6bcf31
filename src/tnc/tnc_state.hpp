#pragma once
// The serial channels of the station (channel 1 carries the TNC, channel 2 the sensor port) and what
// the TNC dialogue remembers between operations: the reader's buffer, the command waiting for the
// next command-mode visit, the band pacing factor, the terminal's echo state and the date-based
// report form chosen at initialisation.

#include <memory>
#include <string>

#include "platform/devices.hpp"

namespace loxe::tnc {

inline constexpr int kTncRecordSize = 2048;
inline constexpr int kSensorRecordSize = 1024;

struct Link {
  std::unique_ptr<platform::SerialPort> tnc;     // channel 1
  std::unique_ptr<platform::SerialPort> sensor;  // channel 2
  std::string last_line;                         // the last line read from the TNC
  std::string receive_buffer;                    // characters read but not yet handed out as a line
  std::string sensor_buffer;                     // the same for the sensor channel
  // One TNC command left by the own reports for the next command-mode exchange; cleared when sent.
  std::string pending_tnc_command;
  // 2 on HF, 1 on VHF: HF is slower, so waits that depend on the channel are stretched by it.
  int band_factor = 1;
  // Set after Backspace in the TNC terminal, so the TNC's "\" echo of the deleted character is not
  // shown; any other key clears it.
  bool backslash_suppression = false;
  // The new report forms are in use (decided from the PC date at every TNC initialisation).
  bool new_format = false;
};

// What the transmit schedule keeps between ticks besides the two due times of the run: the objects'
// soonest time for the countdown, the operator's transmit-now, the midnight check, the acknowledgement
// left to be repeated, and the last own position text sent, against which a change is found.
struct Schedule {
  double next_object_time = 0;  // the soonest due object, for the countdown
  bool objects_pending = false; // an object qualified in the last object pass
  bool forced = false;          // transmit-now: everything goes out once, due times stay
  double last_midnight_check = 0;
  // An acknowledgement the message handling leaves to be sent once more, and when it was left.
  std::string delayed_ack;
  double delayed_ack_time = 0;
  std::string last_position_text;
  bool position_changed = false;  // the last own position sent differed from the one before
  bool own_redraw = false;        // its time stamp was kept, so the own station is drawn again
};

}  // namespace loxe::tnc
