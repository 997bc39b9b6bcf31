#pragma once
// The work the loop preamble and the main loop hand out, one entry per step. A station starts with
// every entry empty, and the loop runs the real operation of each entry that is still empty; a test
// may put its own into one to see when and how often the loop reaches it.

#include <functional>
#include <string>

namespace loxe::core {

struct Station;

struct LoopSteps {
  // The preamble's reading of the configuration, and the questions asked when it cannot be read.
  std::function<void(Station&)> read_configuration;
  std::function<void(Station&)> first_run_setup;
  std::function<void(Station&)> periodic_tick;
  std::function<void(Station&)> deferred_position_store;
  std::function<void(Station&)> packet_intake;
  std::function<bool(Station&)> dispatch_key;
  std::function<void(Station&, const std::string&)> satnav_line;
  std::function<void(Station&)> plot_own_station;
  std::function<void(Station&)> gps_read_port;
  std::function<void(Station&)> wx_read_station;
  std::function<void(Station&)> df_read_unit;
  std::function<void(Station&)> immediate_position_store;
};

}  // namespace loxe::core
