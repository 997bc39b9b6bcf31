// The periodic tick runs every five seconds whatever happens; with a full P-list of own objects and
// a full message queue, none of them due, it is the time line and the walk over the lists.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_station.hpp"
#include "core/station.hpp"
#include "platform/headless/headless_devices.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"

namespace {

using namespace loxe;

void BM_periodic_tick_nothing_due(benchmark::State& state) {
  bench::BenchStation b;
  core::Station& s = *b.station;
  s.settings.tnc_port_in_use = true;
  s.link.tnc = std::make_unique<platform::DetachedPort>();
  const double later = s.now() + 3600;
  s.run.position_due = later;
  s.run.beacon_due = later;
  core::StationLists& lists = s.lists;
  for (int i = 1; i <= core::kPListAddLimit; ++i) {
    lists.p_list[static_cast<std::size_t>(i)] =
        text::fit(text::fit("OBJ" + std::to_string(i), 10) + "231000 +231000/3931.00N/07631.00W-object", 80);
    lists.object_send_time[static_cast<std::size_t>(i)] = later;
    lists.object_send_interval[static_cast<std::size_t>(i)] = 750;
  }
  lists.p_count = core::kPListAddLimit;
  for (int i = 1; i <= core::kOutgoingMessageLast; ++i) {
    lists.outgoing_messages[static_cast<std::size_t>(i)] = text::fit("W" + std::to_string(i) + "ABC", 9) + ":Hello{1";
    lists.message_next_send[static_cast<std::size_t>(i)] = later;
  }
  lists.outgoing_count = core::kOutgoingMessageLast;
  for (auto _ : state) tnc::periodic_tick(s);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_periodic_tick_nothing_due);

}  // namespace
