// A backup of full lists is written at every quit and read at every load; both run while the
// operator waits and packets pile up in the serial buffers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench_station.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "files/backup.hpp"
#include "text/basic_text.hpp"

namespace {

using namespace loxe;

// Times making the backup text and reading it back, each on a station whose lists are first filled
// up to their limits. The counts are set before the entries because the loops run up to them;
// entries start at 1, leaving slot 0 of the callsign lists as the station made it.
void fill_lists(core::Station& station) {
  core::StationLists& l = station.lists;
  l.p_count = core::kPListAddLimit;
  l.latest_count = core::kLatestAddLimit;
  l.all_count = core::kAllLast - 1;
  l.heard_slot = core::kHeardLastCurrentSlot;
  for (int i = 1; i <= l.p_count; ++i) {
    l.p_list[static_cast<std::size_t>(i)] = text::fit("N" + std::to_string(i) + "ABC     231000 !******/3930.00N/07630.00W-comment", 80);
  }
  for (int i = 1; i <= l.latest_count; ++i) {
    l.latest[static_cast<std::size_t>(i)] = text::fit("N" + std::to_string(i) + "ABC     231000 " + std::string(90, 'b'), 120);
  }
  // Copies latest[1], so the loop above must have run first.
  for (int i = 1; i <= l.all_count; ++i) l.all[static_cast<std::size_t>(i)] = l.latest[1];
  for (int s = 1; s <= l.heard_slot; ++s) {
    // Unlike the lists above, the columns here start at 0.
    for (int i = 0; i <= l.latest_count; ++i) l.heard[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] = 42;
  }
}

void BM_backup_text_of_full_lists(benchmark::State& state) {
  bench::BenchStation b;
  fill_lists(*b.station);
  for (auto _ : state) benchmark::DoNotOptimize(files::backup_text(*b.station));
}
BENCHMARK(BM_backup_text_of_full_lists);

void BM_read_backup_of_full_lists(benchmark::State& state) {
  // The process id keeps two runs at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("loxe-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "BAKS");
  bench::BenchStation b(dir.string());
  fill_lists(*b.station);
  const files::BackupText text = files::backup_text(*b.station);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the first timed read.
  std::ofstream(dir / "BAKS" / "FULL.BK", std::ios::binary) << text.lists << text.messages;
  for (auto _ : state) {
    // Each pass opens the file anew to read from its start, so the time includes the opening.
    std::unique_ptr<platform::InputFile> file = b.platform.files->open_read("BAKS\\FULL.BK");
    files::read_backup(*b.station, *file, false);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_read_backup_of_full_lists);

}  // namespace
