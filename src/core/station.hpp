#pragma once
// The whole station: the platform it runs on and the state of every subsystem. One Station is made
// at start and passed by reference to every operation; a test makes a fresh one on a fake platform.

#include <memory>

#include "core/loop_steps.hpp"
#include "core/runtime.hpp"
#include "core/settings.hpp"
#include "core/station_lists.hpp"
#include "files/files_state.hpp"
#include "map/map_state.hpp"
#include "platform/platform.hpp"
#include "reception/reception_state.hpp"
#include "sensors/sensors_state.hpp"
#include "tnc/tnc_state.hpp"
#include "ui/ui_state.hpp"

namespace loxe::core {

struct Station {
  explicit Station(platform::Platform& platform);
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  platform::Platform& platform;
  Runtime run;
  Settings settings;
  TimeFields time;
  StationLists lists;
  files::ErrorState errors;
  files::FilesState files;
  ui::UiState ui;
  map::MapView view;
  map::PlottedStation plotted;
  tnc::Link link;
  tnc::Schedule schedule;
  reception::Reception reception;
  sensors::SensorsState sensors;
  LoopSteps loop_steps;

  // Shortcuts to the services most parts use.
  platform::Display& display() { return *platform.display; }
  platform::Clock& clock() { return *platform.clock; }
  double now() { return platform.clock->seconds_of_day(); }

  // The error trap plugged into the platform's error channel; whoever makes the station installs it
  // (files::install_error_trap), and the station unplugs it when it goes.
  std::unique_ptr<platform::ErrorReporter> error_trap;
};

}  // namespace loxe::core
