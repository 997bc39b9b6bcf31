// The test platform.
#include "support/fake_platform.hpp"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace loxe::testing {

namespace {
// Builds the scripted platform tests run on and manages its temporary station directory. The
// process id keeps test programs running side by side apart, and this counter separates
// directories within one process.
std::atomic<int> temp_counter{0};
}

TempDir::TempDir() {
  path_ = std::filesystem::temp_directory_path() /
          ("loxe-test-" + std::to_string(::getpid()) + "-" + std::to_string(temp_counter++));
  // A process id can come round again, so leftovers under the same name are cleared first.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form does not throw on a file system error, which matters inside a destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

FakePlatform::FakePlatform(platform::LocalTime start)
    : clock(start),
      waiter(clock),
      display(platform.errors),
      keyboard(clock),
      files(dir.path().string(), platform.errors),
      serial(clock, platform.errors, &waiter) {
  // These pointers lead into this same object, so a copied or moved FakePlatform would still point
  // at the old one.
  platform.clock = &clock;
  platform.display = &display;
  platform.keyboard = &keyboard;
  platform.speaker = &speaker;
  platform.files = &files;
  platform.serial = &serial;
  platform.shell = &shell;
  platform.waiter = &waiter;
}

std::string screen_row(const platform::Display& display, int row) { return display.text_row(row); }

}  // namespace loxe::testing
