#pragma once
// Running the program: the backends the command line asks for, the station on them, and the exit
// status of the run.

#include <iosfwd>

#include "app/command_line.hpp"
#include "platform/display.hpp"
#include "platform/key_script.hpp"
#include "platform/posix/station_files.hpp"

namespace loxe::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFatal = 3;

// Parses the arguments, reads the key script, runs the station; answers the exit status.
int run_program(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The operator's screenshot (F12): SCREEN01.PNG, SCREEN02.PNG ... in the station directory, the first
// name not yet taken. The file's name (or why none was written) is shown on row 25 after the picture
// is taken, and answered.
std::string save_operator_screenshot(platform::Display& display, platform::StationFiles& files, std::ostream& err);

// Writes the text screenshot NAME.txt: the 25 rows as shown, UTF-8, each padded to 80 columns.
bool write_text_shot(const platform::Display& display, const std::string& name);

}  // namespace loxe::app
