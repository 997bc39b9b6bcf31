#pragma once
// What the error trap records (the last error number, the file being worked on, which trap is armed,
// the working values its diagnostic shows), and what the backups and logs remember between commands.

#include <string>

namespace loxe::files {

enum class ArmedTrap { display_1, display_2, general };

struct ErrorState {
  int error_number = 0;
  std::string file_name_in_use = "COMM";
  ArmedTrap armed = ArmedTrap::general;
  // Working values shown by the fatal diagnostic.
  double working_value = 0;   // a
  int loop_index = 0;         // I
  int header_source_end = 0;  // J
  int separator_position = 0; // K
  double plot_x = 0, plot_y = 0, plot_x1 = 0, plot_y1 = 0;
};

struct FilesState {
  // "FREQ..." or "HF..." with its extension, once a frequency file has been loaded; "" before. The
  // default name of the next save.
  std::string frequency_name;
  // Set by the backup save right before each log write, so that one write happens whatever the loG
  // option says; the write clears it.
  bool force_log_write = false;
};

}  // namespace loxe::files
