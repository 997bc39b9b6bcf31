#pragma once
// The whole station: the platform it runs on and the state of every subsystem. One Station is made
// at start and passed by reference to every operation; a test makes a fresh one on a fake platform.

#include <memory>

#include "core/loop_steps.hpp"
#include "core/runtime.hpp"
#include "core/settings.hpp"
#include "core/station_lists.hpp"
#include "files/error_state.hpp"
#include "map/map_view.hpp"
#include "map/plotting.hpp"
#include "platform/platform.hpp"
#include "reception/position_store.hpp"
#include "tnc/link.hpp"
#include "ui/ui_state.hpp"

namespace loxe::files {
class ErrorTrap;
}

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
  ui::UiState ui;
  map::MapView view;
  map::PlottedStation plotted;
  tnc::Link link;
  reception::Reception reception;
  LoopSteps loop_steps = default_loop_steps();

  // Shortcuts to the services most parts use.
  platform::Display& display() { return *platform.display; }
  platform::Clock& clock() { return *platform.clock; }
  double now() { return platform.clock->seconds_of_day(); }

 private:
  std::unique_ptr<files::ErrorTrap> trap_;
};

}  // namespace loxe::core
