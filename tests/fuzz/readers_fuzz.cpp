// Fuzzing the readers that take text from files and the command line, chosen by the first byte:
//   0  the configuration file: read, saved, read and saved again; the two saves must agree
//   1  a key script: parsed; what it accepts must be sane
//   2  capture lines: parsed and restamped; a restamp changes digits only, never the length
//   3  the command line, one argument a line, and every line as a port text
//   4  DOS name patterns ("pattern\nname"): the matcher must agree with trying every split, and a
//      station file name must never resolve outside the station directory
//   5  CAPGRID.dat: loaded, every chart of it read
//   6  RESTORE.TNC: replayed to a TNC at quit
//   7  the simulated TNC's command layer: the input typed at it in pieces, its answers read
// Nothing may crash or reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/port_router.hpp"
#include "core/configuration.hpp"
#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "map/grid_squares.hpp"
#include "platform/key_script.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"
#include "tnc/tnc_init.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/sim/capture_reader.hpp"
#include "support/fake_platform.hpp"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return lines;
}

void configuration_round_trip(loxe::testing::FakePlatform& fake, std::string_view text) {
  fake.dir.write("CFIG501.LOX", std::string(text));
  std::string saves[2];
  for (int pass = 0; pass < 2; ++pass) {
    loxe::core::Station station(fake.platform);
    loxe::files::install_error_trap(station);
    station.run.configuration_file = pass == 0 ? "\\CFIG501.LOX" : "\\CFIG501.ONE";
    loxe::core::read_configuration(station);
    const std::string name = pass == 0 ? "\\CFIG501.ONE" : "\\CFIG501.TWO";
    loxe::core::write_configuration(station, name);
    saves[pass] = fake.dir.read(pass == 0 ? "CFIG501.ONE" : "CFIG501.TWO");
  }
  check(saves[0] == saves[1]);
}

void key_script(std::string_view text) {
  const loxe::platform::ScriptParse parse = loxe::platform::parse_key_script(text);
  if (!parse.error.empty()) return;
  for (const loxe::platform::ScriptCommand& c : parse.commands) {
    check(c.seconds >= 0 && c.seconds < 1e9);
    if (c.kind == loxe::platform::ScriptCommand::Kind::key) check(!c.text.empty());
  }
}

void capture_lines(std::string_view text) {
  const loxe::platform::LocalTime base{2026, 12, 31, 23, 50, 0};
  for (const std::string& raw : lines_of(text)) {
    const auto line = loxe::platform::sim::parse_capture_line(raw);
    if (!line) continue;
    for (const double shift : {0.0, 59.0, -86400.0 * 40, 3600.0 * 24 * 400}) {
      const std::string moved = loxe::platform::sim::restamp_monitor_line(line->text, base, shift);
      check(moved.size() == line->text.size());
      for (std::size_t i = 0; i < moved.size(); ++i) {
        if (moved[i] != line->text[i]) check(moved[i] >= '0' && moved[i] <= '9');
      }
    }
  }
}

void command_line(std::string_view text) {
  const std::vector<std::string> arguments = lines_of(text);
  loxe::app::parse_command_line(arguments);
  for (const std::string& a : arguments) loxe::app::port_spec_error(a);
}

// One field of a pattern the slow way: every split a "*" could make is tried.
bool by_every_split(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (by_every_split(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return pattern.find_first_not_of("?*") == std::string_view::npos;
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (pattern.front() != '?' && fold(pattern.front()) != fold(name.front())) return false;
  return by_every_split(pattern.substr(1), name.substr(1));
}

void dos_names(loxe::testing::FakePlatform& fake, std::string_view text) {
  const std::size_t cut = text.find('\n');
  const std::string_view pattern = text.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  // Without dots both sides are one field, which the slow way can judge (kept short: it is slow).
  if (pattern.find('.') == std::string_view::npos && name.find('.') == std::string_view::npos && pattern.size() <= 12 &&
      name.size() <= 16) {
    check(loxe::platform::dos_pattern_matches(pattern, name) == by_every_split(pattern, name));
  } else {
    loxe::platform::dos_pattern_matches(pattern, name);
  }
  int error_number = 0;
  const auto path = fake.files.resolve(text, false, error_number);
  if (path) check(path->rfind(fake.dir.path().string() + "/", 0) == 0);
}

// The TNC the station talks to at quit: it takes every line and has nothing to say itself.
class SilentTnc final : public loxe::platform::SerialPort {
 public:
  int waiting() override { return 0; }
  std::string read(int) override { return {}; }
  void write(std::string_view) override {}
  int modem_control() override { return 3; }
  void set_modem_control(int) override {}
};

void cap_grid(loxe::testing::FakePlatform& fake, std::string_view text) {
  fake.dir.write("CAPGRID.dat", std::string(text));
  loxe::core::Station station(fake.platform);
  loxe::files::install_error_trap(station);
  loxe::map::load_cap_grid(station);
  for (const std::string& record : station.view.cap_grid) {
    check(record.size() <= loxe::map::kCapGridRecordWidth);
    loxe::map::cap_chart(record);
  }
}

void restore_file(loxe::testing::FakePlatform& fake, std::string_view text) {
  fake.dir.write("RESTORE.TNC", std::string(text));
  loxe::core::Station station(fake.platform);
  loxe::files::install_error_trap(station);
  station.settings.tnc_port_in_use = true;
  station.link.tnc = std::make_unique<SilentTnc>();
  const auto file = loxe::tnc::open_restore_file(station);
  loxe::tnc::tnc_restore_at_quit(station, file.get());
}

void simulated_tnc(loxe::testing::FakePlatform& fake, std::string_view text) {
  fake.dir.write("c.cap", "@1 N3ABC>LOXE:!3930.00N/07630.00W-\n@2 K3DEF>BEACON:hello\n");
  loxe::platform::VirtualClock clock({2026, 12, 23, 10, 0, 0});
  loxe::platform::ErrorChannel errors;
  loxe::platform::SimulatedTncOptions options;
  options.capture_path = (fake.dir.path() / "c.cap").string();
  std::string error;
  const auto port = loxe::platform::open_simulated_tnc(options, clock, errors, 2048, error);
  check(port != nullptr);
  for (std::size_t at = 0; at < text.size(); at += 7) {
    port->write(text.substr(at, 7));
    clock.advance(0.5);
    check(port->waiting() <= 2048);
    port->read(port->waiting());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static loxe::testing::FakePlatform fake;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 8) {
    case 0: configuration_round_trip(fake, text); break;
    case 1: key_script(text); break;
    case 2: capture_lines(text); break;
    case 3: command_line(text); break;
    case 4: dos_names(fake, text); break;
    case 5: cap_grid(fake, text); break;
    case 6: restore_file(fake, text); break;
    default: simulated_tnc(fake, text); break;
  }
  return 0;
}
