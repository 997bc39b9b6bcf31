#pragma once
// The program's command line: the configuration switch "/XXX" and the options that choose the
// station directory, the ports, the window, the clock, the key script and the run time.

#include <optional>
#include <string>
#include <vector>

namespace loxe::app {

enum class DisplayLimit { ega, cga, mono };

struct Options {
  std::string station_text;  // what the station sees as its command-line text ("/GPS", or "")
  std::string directory = ".";
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool headless = false;
  std::optional<std::string> virtual_clock;  // "YYYY-MM-DD HH:MM:SS"
  std::optional<std::string> keys;           // key script file
  std::optional<double> run_for_seconds;
  std::optional<std::string> tones;          // write every tone the speaker plays to this file
  DisplayLimit display = DisplayLimit::ega;
  std::optional<std::string> init_station;  // make a new station directory and end
  bool home_station = false;                 // run in the account's own station directory
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parse_command_line(const std::vector<std::string>& arguments);
std::string usage_text();
std::string version_text();

// Reads "YYYY-MM-DD HH:MM:SS" into its parts; false when it is not a real date and time.
bool parse_local_time(const std::string& text, int& year, int& month, int& day, int& hour, int& minute,
                      int& second);

}  // namespace loxe::app
