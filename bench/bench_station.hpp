#pragma once
// A station for the benchmarks: the in-memory display, a virtual clock, a keyboard that never types,
// a silent speaker and a station directory; no ports.

#include <filesystem>
#include <memory>
#include <string>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "platform/headless/headless_devices.hpp"
#include "platform/key_script.hpp"
#include "platform/platform.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::bench {

// Where a benchmark writes its files: in memory where the machine has it (/dev/shm), so that a
// figure is of the program's work and not of the disk's flushes of the track histories it writes.
inline std::filesystem::path scratch_path(const std::string& name) {
  std::error_code ignored;
  const std::filesystem::path shm = "/dev/shm";
  return (std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::temp_directory_path()) / name;
}

struct BenchStation {
  explicit BenchStation(const std::string& station_directory = ".") : files(station_directory, platform.errors) {
    platform.clock = &clock;
    platform.waiter = &waiter;
    platform.display = &display;
    platform.keyboard = &keyboard;
    platform.speaker = &speaker;
    platform.files = &files;
    station = std::make_unique<core::Station>(platform);
    files::install_error_trap(*station);
  }

  platform::Platform platform;  // first: the backends hold references to its error channel
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  platform::VirtualWaiter waiter{clock};
  platform::Display display{platform.errors};
  platform::ScriptedKeyboard keyboard{clock};
  platform::SilentSpeaker speaker;
  platform::StationFiles files;
  std::unique_ptr<core::Station> station;
};

}  // namespace loxe::bench
