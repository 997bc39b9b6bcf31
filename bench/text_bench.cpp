// The record and number helpers sit under every decoder and list screen; these keep an eye on them.
#include <benchmark/benchmark.h>

#include <string>

#include "text/basic_text.hpp"

namespace {

void BM_print_number(benchmark::State& state) {
  double value = 39.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loxe::text::print_number(value));
    value += 0.01;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_print_number);

void BM_val_of_record_column(benchmark::State& state) {
  const std::string record =
      "N3XYZ-9   231000 !******/3930.25N/07630.50W>090/045 Mobile on the beltway         ";
  for (auto _ : state) {
    benchmark::DoNotOptimize(loxe::text::val(loxe::text::field(record, 26, 7)));
    benchmark::DoNotOptimize(loxe::text::val(loxe::text::field(record, 35, 8)));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_val_of_record_column);

}  // namespace
