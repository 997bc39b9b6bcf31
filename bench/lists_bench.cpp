// The station lists are searched for every packet heard; a full list is the worst case.
#include <benchmark/benchmark.h>

#include <string>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "bench_station.hpp"

namespace {

using namespace loxe;

using bench::BenchStation;

// Times lookups and additions on station lists already given 100 distinct callsigns. Keys are nine
// characters wide plus a space; number 99999 gives N99999ABC, which fills the nine exactly.
std::string callsign(int n) { return text::fit("N" + std::to_string(n) + "ABC", 9) + " "; }

void BM_find_in_full_p_list(benchmark::State& state) {
  BenchStation b;
  for (int i = 0; i < 100; ++i) core::add_to_p_list(*b.station, callsign(i));
  // Only 0 to 99 were added, so this search finds no match, while the one for 99 looks for the
  // last callsign added.
  const std::string absent = callsign(99999);
  const std::string last = callsign(99);
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::find_in_p_list(b.station->lists, absent));
    benchmark::DoNotOptimize(core::find_in_p_list(b.station->lists, last));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_find_in_full_p_list);

void BM_add_with_overflow_shift(benchmark::State& state) {
  BenchStation b;
  for (int i = 0; i < 100; ++i) {
    core::add_to_p_list(*b.station, callsign(i));
    core::add_to_latest(*b.station, callsign(i));
  }
  // Continues after the 99 of the set-up, so each timed pass brings a new callsign instead of
  // repeating one already added.
  int n = 100;
  for (auto _ : state) {
    core::add_to_p_list(*b.station, callsign(n));
    core::add_to_latest(*b.station, callsign(n));
    ++n;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_add_with_overflow_shift);

}  // namespace
