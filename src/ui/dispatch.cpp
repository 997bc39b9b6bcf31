// Reading keys for the dispatcher: one look per pass, upper-casing, the last command key, the key
// value and the scan code. The command tables hand each key to the part that owns its work.
#include "ui/dispatch.hpp"

#include <cmath>

#include "core/basic_text.hpp"
#include "core/station.hpp"

namespace loxe::ui {

namespace {
constexpr double kReadoutDelaySeconds = 0.1;
}

bool dispatch_key(core::Station& station) {
  std::string key = station.platform.keyboard->read_key();
  if (std::fabs(station.now() - station.ui.last_key_time) > kReadoutDelaySeconds && station.ui.readout_pending) {
    // The cursor readout that keys came too fast for is written once they stop.
    station.ui.readout_pending = false;
  }
  if (key.empty()) return false;
  key = core::to_upper(key);
  station.ui.last_command_key = key;
  station.ui.key_value = key.size() == 1 ? core::val(key) : 0;
  station.ui.scan_code = key.size() == 2 ? key.substr(1) : std::string();
  station.ui.last_key_time = station.now();
  return true;
}

}  // namespace loxe::ui
