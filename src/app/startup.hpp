#pragma once
// Start-up, the loop preamble and the main loop: the spine of the station. Every piece of work is
// reached from one pass of the main loop and returns to it when done.

#include <string>

#include "core/loop_steps.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::app {

using core::Station;

inline constexpr const char* kSuspendedBanner =
    " ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***";
inline constexpr const char* kMapDefaultedLine1 =
    "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.lox file **";
inline constexpr const char* kMapDefaultedLine2 =
    "** Non-US stations should use text editor to center this map on your country **";
inline constexpr const char* kPortOptions = ",N,8,1,CS0,DS0,CD0";

// The configuration extension chosen by the command-line text: the (up to) 3 characters after its
// first "/", else "LOX".
std::string configuration_extension(const std::string& command_line);

// The real operations of every loop step.
core::LoopSteps default_loop_steps();

// Sizes the lists, chooses the display mode, arms the error trap, loads the map list and reads the
// command line.
void start_up(Station& station);
// Reads the configuration, draws the first map, opens the ports and shows the status line.
void loop_preamble(Station& station);
// One pass of the main loop. Answers true when it handled a key (the loop then goes on at once).
bool main_loop_pass(Station& station);
// start_up, loop_preamble, then the main loop for ever (it ends by an exception: the quit command,
// the key script's exit, the run time given on the command line, or the fatal stop).
[[noreturn]] void run_station(Station& station);

}  // namespace loxe::app
