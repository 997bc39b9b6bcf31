// The KISS link's receive side: a stream of recorded frames (the demonstration capture as a modem
// sends it) deframed and decoded into the monitor lines a TNC-2 prints, against a baseline that
// only copies the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kiss/ax25.hpp"
#include "platform/kiss/kiss_frames.hpp"
#include "platform/sim/capture_reader.hpp"

namespace {

using namespace loxe::platform;

struct Recording {
  std::string stream;
  long frames = 0;
};

// The packets of the demonstration capture as one KISS byte stream.
const Recording& recording() {
  static const Recording made = [] {
    Recording r;
    sim::CaptureReader reader(std::make_unique<std::ifstream>(LOXE_SOURCE_DIR "/data/station/demo.cap"));
    while (const sim::CaptureLine* line = reader.peek()) {
      if (const auto frame = kiss::ax25_from_monitor_line(line->text)) {
        kiss::append_kiss_frame(*frame, 0, r.stream);
        ++r.frames;
      }
      reader.pop();
    }
    return r;
  }();
  return made;
}

void BM_KissDecodeToMonitorLines(benchmark::State& state) {
  const Recording& r = recording();
  kiss::KissDeframer deframer;
  kiss::Ax25Frame frame;
  std::string line;
  line.reserve(512);
  std::size_t characters = 0;
  for (auto _ : state) {
    deframer.push(
        r.stream,
        [&](int, std::string_view bytes) {
          if (kiss::decode_ax25(bytes, frame) != kiss::Ax25Result::ui) return;
          line.clear();
          kiss::append_monitor_line(frame, true, line);
          characters += line.size();
        },
        [] {});
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * r.frames);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(r.stream.size()));
}
BENCHMARK(BM_KissDecodeToMonitorLines);

// The baseline: the same bytes copied once, as the serial buffer takes them.
void BM_KissBaselineCopyBytes(benchmark::State& state) {
  const Recording& r = recording();
  std::string copy(r.stream.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), r.stream.data(), r.stream.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * r.frames);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(r.stream.size()));
}
BENCHMARK(BM_KissBaselineCopyBytes);

}  // namespace
