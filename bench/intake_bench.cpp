// The packet intake after the line reader: classification, bookkeeping, the decoders, the store with
// its filter and the track memory, and the rows the screen shows, with the map not shown. Run over
// the bundled demonstration capture and over a 10,000-line capture made from it in which every line
// comes from one of many stations, so the lists fill and shift.
#include <benchmark/benchmark.h>

#include "allocation_counter.hpp"
#include "bench_capture.hpp"
#include "bench_station.hpp"

#include <algorithm>
#include <cstdint>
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
  std::filesystem::path path = bench::scratch_path("loxe-intake-bench");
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

void run_intake(benchmark::State& state, const std::vector<std::string>& lines) {
  if (lines.empty()) {
    state.SkipWithError("no capture lines (data/station/demo.cap missing?)");
    return;
  }
  IntakeBench bench;
  std::int64_t handled = 0;
  const std::uint64_t allocations_before = bench::allocations_so_far();
  for (auto _ : state) {
    for (const std::string& line : lines) reception::handle_monitor_line(*bench.station, line);
    handled += static_cast<std::int64_t>(lines.size());
  }
  const std::uint64_t allocations = bench::allocations_so_far() - allocations_before;
  benchmark::DoNotOptimize(bench.station->lists.p_count);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
  state.counters["capture_lines"] = static_cast<double>(lines.size());
  state.counters["allocations_per_line"] = static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, handled));
}

void BM_intake_demo_capture(benchmark::State& state) {
  static const std::vector<std::string> lines = bench::demo_capture();
  run_intake(state, lines);
}
BENCHMARK(BM_intake_demo_capture)->Unit(benchmark::kMillisecond);

void BM_intake_10000_lines(benchmark::State& state) {
  static const std::vector<std::string> lines = bench::many_station_lines(bench::demo_capture(), 10000);
  run_intake(state, lines);
}
BENCHMARK(BM_intake_10000_lines)->Unit(benchmark::kMillisecond);

}  // namespace
