// The packet intake after the line reader: classification, bookkeeping, the decoders, the store with
// its filter and the track memory, and the rows the screen shows, with the map not shown. Run over
// the bundled demonstration capture and over a 10,000-line capture made from it in which every line
// comes from one of many stations, so the lists fill and shift.
#include <benchmark/benchmark.h>

#include "bench_station.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "platform/key_script.hpp"
#include "platform/platform.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/sim/capture_reader.hpp"
#include "platform/virtual/virtual_clock.hpp"
#include "reception/intake.hpp"

namespace {

using namespace loxe;


// A scratch station directory, so that track histories and logs written on the way land somewhere.
struct ScratchDirectory {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "loxe-intake-bench";
  ScratchDirectory() {
    std::filesystem::create_directories(path / "HSTS");
    std::filesystem::create_directories(path / "LOGS");
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

struct IntakeBench {
  ScratchDirectory scratch;
  bench::BenchStation base{scratch.path.string()};
  std::unique_ptr<core::Station>& station = base.station;

  IntakeBench() {
    core::Station& s = *station;
    s.run.own_callsign = "N0CALL   ";
    s.time.ddhhmm = "231000";
    s.lists.latest[0] = text::fit("N0CALL    231000 LOXE on line", core::beacon_record::kWidth);
    s.lists.p_list[0] = text::fit("N0CALL    231000 @******/3930.00N/07630.00W/", core::position_record::kWidth);
    // A list screen, not the map: stored positions are not plotted.
    s.ui.current_screen = "OTHR";
  }
};

// The monitor lines of the demonstration capture, in order.
std::vector<std::string> demo_capture() {
  std::vector<std::string> lines;
  platform::sim::CaptureReader reader(std::make_unique<std::ifstream>(LOXE_SOURCE_DIR "/data/station/demo.cap"));
  while (const platform::sim::CaptureLine* line = reader.peek()) {
    lines.push_back(line->text);
    reader.pop();
  }
  return lines;
}

// 10,000 lines cycling through the demonstration capture; each pass gives every sender another
// SSID (1 to 15), so 15 times as many stations are heard as the capture holds.
std::vector<std::string> ten_thousand_lines(const std::vector<std::string>& demo) {
  std::vector<std::string> lines;
  if (demo.empty()) return lines;
  lines.reserve(10000);
  for (std::size_t i = 0; lines.size() < 10000; ++i) {
    const std::string& line = demo[i % demo.size()];
    const int ssid = static_cast<int>((i / demo.size()) % 15) + 1;
    const int gt = text::instr(line, ">");
    if (gt < 2) {
      lines.push_back(line);
      continue;
    }
    std::string call = text::left(line, gt - 1);
    if (const int dash = text::instr(call, "-"); dash > 0) call = text::left(call, dash - 1);
    lines.push_back(text::left(call, 6) + "-" + std::to_string(ssid) + text::mid(line, gt));
  }
  return lines;
}

void run_intake(benchmark::State& state, const std::vector<std::string>& lines) {
  if (lines.empty()) {
    state.SkipWithError("no capture lines (data/station/demo.cap missing?)");
    return;
  }
  IntakeBench bench;
  std::int64_t handled = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) reception::handle_monitor_line(*bench.station, line);
    handled += static_cast<std::int64_t>(lines.size());
  }
  benchmark::DoNotOptimize(bench.station->lists.p_count);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
  state.counters["capture_lines"] = static_cast<double>(lines.size());
}

void BM_intake_demo_capture(benchmark::State& state) {
  static const std::vector<std::string> lines = demo_capture();
  run_intake(state, lines);
}
BENCHMARK(BM_intake_demo_capture)->Unit(benchmark::kMillisecond);

void BM_intake_10000_lines(benchmark::State& state) {
  static const std::vector<std::string> lines = ten_thousand_lines(demo_capture());
  run_intake(state, lines);
}
BENCHMARK(BM_intake_10000_lines)->Unit(benchmark::kMillisecond);

}  // namespace
