// A map redraw is what the operator waits for after every zoom, pan and Features change: the whole
// map screen (picture, labels, scale bar, status texts, then every station) into the framebuffer,
// from a slot already in memory. The bundled North America map, a detailed map of 50,000 points
// and a map of 1500 points, each with and without 80 stations heard.
#include <benchmark/benchmark.h>

#include "bench_station.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "map/map_list.hpp"
#include "map/map_state.hpp"
#include "platform/fake/recording_speaker.hpp"
#include "platform/key_script.hpp"
#include "platform/platform.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace {

using namespace loxe;

constexpr double kDegreesPerRadian = 57.296;

struct MapBench : bench::BenchStation {
  MapBench() : BenchStation(LOXE_SOURCE_DIR "/data/station") {}

  // The slot holds the map, and the view is centred on the default area at `range`.
  void use(const map::MapSlot& slot, const std::string& name, double range) {
    map::MapView& view = station->view;
    view.slots[0] = slot;
    view.slots[0].held_map = text::fit(name, map::kMapNameWidth);
    view.map_list[1] = {view.slots[0].held_map, 39.5, 76.5, 10000};
    view.map_count = 1;
    view.current_map = 1;
    view.map_file_opened = true;
    view.centre_latitude = 39.5;
    view.centre_longitude = 76.5;
    view.range = range;
    view.projection.centre_cosine = std::cos(view.centre_latitude / kDegreesPerRadian);
  }

  // 80 stations moving around the default area, the own station first.
  void hear_stations(int count) {
    core::StationLists& lists = station->lists;
    for (int i = 0; i <= count; ++i) {
      const int minutes_north = 30 + (i * 37) % 60;
      const int minutes_west = 30 + (i * 53) % 60;
      const std::string latitude = "39" + text::two_digits(minutes_north % 60) + ".25N";
      const std::string longitude = "076" + text::two_digits(minutes_west % 60) + ".50W";
      const std::string call = text::fit("N3X" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i) + "-9", 10);
      const std::string course = text::right("00" + std::to_string((i * 45) % 360), 3);
      lists.p_list[static_cast<std::size_t>(i)] =
          text::fit(call + "231000 !******/" + latitude + "/" + longitude + ">" + course + "/045 comment", 80);
    }
    lists.p_count = count;
  }
};

map::MapSlot read_bundled(MapBench& b, const std::string& name) {
  map::MapSlot slot;
  auto file = b.files.open_read("MAPS\\" + name);
  if (file) map::read_map_file(*file, 1, slot);
  return slot;
}

// Polylines of 50 points: rings of different sizes spread over the view, as coasts and roads are.
map::MapSlot synthetic_map(int points) {
  map::MapSlot slot;
  slot.origin_latitude = 39.5;
  slot.origin_longitude = 76.5;
  slot.scale = 1000;
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % 2000) - 1000;
  };
  int code = 3;
  while (slot.point_count() < points) {
    slot.records.push_back({0, static_cast<std::int16_t>(code)});
    code = code == 15 ? 3 : code + 1;
    const int cx = next();
    const int cy = next();
    const double radius = 20 + (next() + 1000) / 20.0;
    for (int k = 0; k < 49 && slot.point_count() < points; ++k) {
      const double a = k * 6.2831853 / 48;
      const auto x = static_cast<std::int16_t>(cx + std::lround(radius * std::cos(a)));
      slot.records.push_back({x == 0 ? std::int16_t{1} : x, static_cast<std::int16_t>(cy + std::lround(radius * std::sin(a)))});
    }
  }
  for (int i = 0; i < 60; ++i) slot.labels.push_back({"Town" + std::to_string(i), 39 + i / 60.0, 76 + (i % 7) / 7.0, 64});
  return slot;
}

void run_redraws(benchmark::State& state, MapBench& b) {
  for (auto _ : state) {
    map::show_map(*b.station);
    benchmark::DoNotOptimize(b.display.pixels().data());
  }
  state.counters["points"] = b.station->view.slots[0].point_count();
  state.counters["stations"] = b.station->lists.p_count;
}

void BM_redraw_usa_map(benchmark::State& state) {
  MapBench b;
  b.use(read_bundled(b, "USA.MAP"), "USA.MAP", 2048);
  b.hear_stations(static_cast<int>(state.range(0)));
  run_redraws(state, b);
}
BENCHMARK(BM_redraw_usa_map)->Arg(0)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_redraw_detailed_map(benchmark::State& state) {
  MapBench b;
  b.use(read_bundled(b, "BALTIMOR.MAP"), "BALTIMOR.MAP", 16);
  b.hear_stations(static_cast<int>(state.range(0)));
  run_redraws(state, b);
}
BENCHMARK(BM_redraw_detailed_map)->Arg(0)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_redraw_synthetic_map(benchmark::State& state) {
  MapBench b;
  b.use(synthetic_map(static_cast<int>(state.range(0))), "SYNTH.MAP", 64);
  b.hear_stations(static_cast<int>(state.range(1)));
  run_redraws(state, b);
}
BENCHMARK(BM_redraw_synthetic_map)->Args({1500, 0})->Args({1500, 80})->Args({50000, 0})->Args({50000, 80})->Unit(benchmark::kMicrosecond);

}  // namespace
