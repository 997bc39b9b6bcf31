#pragma once
// Everything the station asks of the machine, grouped. Backends are chosen by the program (or by a
// test) and owned elsewhere; the station only sees these interfaces.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/display.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {

// Thrown to end the program at once with a status (the key script's exit, --run-for, the quit
// command). Only main catches it.
struct ExitRequest {
  int status = 0;
};

struct Platform {
  ErrorChannel errors;
  Clock* clock = nullptr;
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Speaker* speaker = nullptr;
  FileSystem* files = nullptr;
  SerialPorts* serial = nullptr;
  Shell* shell = nullptr;
  Waiter* waiter = nullptr;
  // The command-line text after the program name, as the operator typed it.
  std::string command_line;
  // When set, the program ends (status 0) once this much time has passed on its clock.
  std::optional<double> run_for_seconds;
  // When set, each monitored packet is also written here as one line (a headless run's traffic).
  std::function<void(std::string_view)> traffic_log;
  // When set, what the operator must be told in words (a file that cannot be written) also goes here:
  // a headless run's terminal.
  std::function<void(std::string_view)> notice;

  // Every wait of the program passes through here.
  void idle(double seconds);
};

}  // namespace loxe::platform
