// A map redraw is what the operator waits for after every zoom, pan and Features change: the whole
// map screen (picture, labels, scale bar, status texts, then every station) into the framebuffer,
// from a slot already in memory. The bundled North America map, a detailed map of 50,000 points
// and a map of 1500 points, each with and without 80 stations heard.
#include <benchmark/benchmark.h>

#include "bench_station.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The segments of the slot as the redraw projects them, rounded to pixels, pen-up records left out.
struct Segment {
  int x1, y1, x2, y2;
  std::uint8_t colour;
};

std::vector<Segment> projected_segments(const core::Station& station) {
  const map::MapView& view = station.view;
  const map::MapSlot& slot = view.slots[static_cast<std::size_t>(view.current_slot)];
  const map::Projection& p = view.projection;
  std::vector<Segment> segments;
  const auto& r = slot.records;
  const auto px = [&](std::size_t n) { return static_cast<int>(std::lround(r[n].x * p.map_x_factor + p.origin_x)); };
  const auto py = [&](std::size_t n) { return static_cast<int>(std::lround(r[n].y * p.map_y_factor + p.origin_y)); };
  std::uint8_t colour = 15;
  for (std::size_t n = 0; n + 1 < r.size(); ++n) {
    if (r[n + 1].x == 0) {
      colour = static_cast<std::uint8_t>(r[n + 1].y & 15);
      ++n;
      continue;
    }
    segments.push_back({px(n), py(n), px(n + 1), py(n + 1), colour});
  }
  return segments;
}

// What any redraw must do at the least: clear the page and walk every segment that is not wholly
// beside it with a plain Bresenham, each pixel checked against the page.
void baseline_redraw(std::vector<std::uint8_t>& page, const std::vector<Segment>& segments) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 350;
  std::memset(page.data(), 0, page.size());
  for (const Segment& s : segments) {
    if ((s.x1 < 0 && s.x2 < 0) || (s.y1 < 0 && s.y2 < 0) || (s.x1 >= kWidth && s.x2 >= kWidth) ||
        (s.y1 >= kHeight && s.y2 >= kHeight)) {
      continue;
    }
    int x = s.x1, y = s.y1;
    const int dx = std::abs(s.x2 - s.x1), dy = -std::abs(s.y2 - s.y1);
    const int sx = s.x1 < s.x2 ? 1 : -1, sy = s.y1 < s.y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) page[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = s.colour;
      if (x == s.x2 && y == s.y2) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x += sx;
      }
      if (twice <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
}

void BM_redraw_usa_map(benchmark::State& state) {
  MapBench b;
  b.use(read_bundled(b, "USA.MAP"), "USA.MAP", 2048);
  b.hear_stations(static_cast<int>(state.range(0)));
  map::show_map(*b.station);  // sets the projection the segments are taken with
  const std::vector<Segment> segments = projected_segments(*b.station);
  std::vector<std::uint8_t> page(640 * 350);
  double program_seconds = 0;
  double baseline_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    map::show_map(*b.station);
    benchmark::DoNotOptimize(b.display.pixels().data());
    const auto middle = std::chrono::steady_clock::now();
    baseline_redraw(page, segments);
    benchmark::DoNotOptimize(page.data());
    const auto end = std::chrono::steady_clock::now();
    const double program = std::chrono::duration<double>(middle - start).count();
    program_seconds += program;
    baseline_seconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(program);
  }
  state.counters["points"] = b.station->view.slots[0].point_count();
  state.counters["stations"] = b.station->lists.p_count;
  state.counters["segments"] = static_cast<double>(segments.size());
  state.counters["baseline_us"] = baseline_seconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio_to_baseline"] = program_seconds / baseline_seconds;
}
BENCHMARK(BM_redraw_usa_map)->Arg(0)->Arg(80)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
