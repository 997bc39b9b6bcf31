#pragma once
// A fresh, fully scripted platform for every test: virtual clock, scripted keyboard, scripted serial
// peers, the in-memory display with its text shadow, a recording speaker and a temporary station
// directory that is removed afterwards.

#include <filesystem>
#include <string>

#include "platform/display.hpp"
#include "platform/fake/recording_speaker.hpp"
#include "platform/fake/scripted_serial.hpp"
#include "platform/key_script.hpp"
#include "platform/platform.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::testing {

// A directory under the system's temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the directory (creating its directories).
  void write(const std::string& relative, const std::string& content) const;
  std::string read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

class FakeShell final : public platform::Shell {
 public:
  bool run_interactive() override {
    ++runs;
    return !refuses;
  }
  std::string failure() const override { return "no terminal here"; }
  int runs = 0;
  bool refuses = false;  // as a station without terminal or terminal emulator
};

struct FakePlatform {
  explicit FakePlatform(platform::LocalTime start = {2026, 12, 23, 10, 0, 0});

  platform::Platform platform;  // first: the backends hold references to its error channel
  platform::VirtualClock clock;
  platform::VirtualWaiter waiter;
  platform::Display display;
  platform::ScriptedKeyboard keyboard;
  platform::RecordingSpeaker speaker;
  TempDir dir;
  platform::StationFiles files;
  platform::ScriptedSerialPorts serial;
  FakeShell shell;
};

// The 25 text rows as the shadow holds them, one string each (index 0 is row 1).
std::string screen_row(const platform::Display& display, int row);

}  // namespace loxe::testing
