// The whole program at work: build/loxe's run, headless on the virtual clock, with the simulated TNC
// replaying a 100,000-line capture of many stations at 9600 baud, from start-up until the last line
// has been heard. Its baseline, timed in the same run, is a getline split of the same bytes: the
// least any replay of the file could cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "app/program.hpp"
#include "bench_capture.hpp"
#include "bench_station.hpp"

namespace {

using namespace loxe;
namespace fs = std::filesystem;

constexpr std::size_t kCaptureLines = 100000;
constexpr int kBaud = 9600;
// The first line is heard once start-up and the TNC's initialisation are over.
constexpr double kFirstLineSeconds = 10;
// Time for the last line to be read, and for a beacon exchange that may be under way.
constexpr double kTailSeconds = 30;

struct ReplayFiles {
  fs::path root = bench::scratch_path("loxe-replay-bench");
  fs::path capture = root / "replay.cap";
  std::string bytes;
  std::string last_line;
  double duration_seconds = 0;

  ReplayFiles() {
    fs::remove_all(root);
    fs::create_directories(root);
    std::ostringstream text;
    text << "# 100,000 lines of many stations for the replay benchmark\n";
    double characters = 0;
    bool first = true;
    for (const std::string& line : bench::many_station_lines(bench::demo_capture(), kCaptureLines)) {
      if (first) text << "@" << kFirstLineSeconds << " ";
      first = false;
      text << line << "\n";
      last_line = line;
      characters += static_cast<double>(line.size() + 2);  // printed with CR LF
    }
    bytes = text.str();
    std::ofstream(capture, std::ios::binary) << bytes;
    duration_seconds = kFirstLineSeconds + characters * 10.0 / kBaud + kTailSeconds;
  }
  ~ReplayFiles() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // A fresh copy of the bundled station for one run, with the directories --init-station makes, so
  // that track histories and beacon logs are written as they fall due.
  fs::path fresh_station() const {
    const fs::path station = root / "station";
    fs::remove_all(station);
    fs::copy(fs::path(LOXE_SOURCE_DIR) / "data" / "station", station, fs::copy_options::recursive);
    for (const char* sub : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(station / sub);
    return station;
  }
};

std::size_t getline_split(const std::string& bytes) {
  std::istringstream in(bytes);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) count += line.empty() ? 0 : 1;
  return count;
}

// The last line of a file.
std::string last_line(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  return last;
}

void BM_replay_100000_lines(benchmark::State& state) {
  const ReplayFiles files;
  std::ostringstream seconds;
  seconds << files.duration_seconds;
  double program_seconds = 0;
  double baseline_seconds = 0;
  std::uint64_t allocations = 0;
  std::string last_heard;
  for (auto _ : state) {
    const fs::path station = files.fresh_station();
    const fs::path traffic = files.root / "traffic.txt";
    const std::vector<std::string> arguments = {"--headless", "--virtual-clock", "2026-12-23 10:00:00", "--dir", station.string(),
                                                "--com1", "sim:" + files.capture.string(), "--run-for", seconds.str()};
    int status = 0;
    {
      std::ofstream out(traffic, std::ios::binary);
      std::ostringstream err;
      const std::uint64_t allocations_before = bench::allocations_so_far();
      const auto start = std::chrono::steady_clock::now();
      status = app::run_program(arguments, out, err);
      const auto end = std::chrono::steady_clock::now();
      allocations += bench::allocations_so_far() - allocations_before;
      const double run = std::chrono::duration<double>(end - start).count();
      program_seconds += run;
      state.SetIterationTime(run);
      if (status != app::kExitOk) {
        state.SkipWithError(("the program ended with status " + std::to_string(status) + ": " + err.str()).c_str());
        return;
      }
    }
    last_heard = last_line(traffic);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(getline_split(files.bytes));
    baseline_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The traffic shows the start of every packet (not all are shown): the last one must be there.
  if (last_heard.find(files.last_line.substr(0, 40)) == std::string::npos) {
    state.SkipWithError(("the replay did not reach the capture's last line; the last heard was: " + last_heard).c_str());
    return;
  }
  const double lines = static_cast<double>(kCaptureLines) * static_cast<double>(state.iterations());
  state.counters["lines_per_second"] = lines / program_seconds;
  state.counters["baseline_lines_per_second"] = lines / baseline_seconds;
  state.counters["ratio_to_baseline"] = program_seconds / baseline_seconds;
  state.counters["allocations_per_line"] = static_cast<double>(allocations) / lines;
}
BENCHMARK(BM_replay_100000_lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
