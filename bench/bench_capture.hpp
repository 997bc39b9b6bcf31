#pragma once
// Monitor lines for the benchmarks: the bundled demonstration capture, and longer captures made
// from it in which every line comes from one of many stations, so the lists fill and shift.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/capture_reader.hpp"
#include "text/basic_text.hpp"

namespace loxe::bench {

// The monitor lines of the demonstration capture, in order.
inline std::vector<std::string> demo_capture() {
  std::vector<std::string> lines;
  platform::sim::CaptureReader reader(std::make_unique<std::ifstream>(LOXE_SOURCE_DIR "/data/station/demo.cap"));
  while (const platform::sim::CaptureLine* line = reader.peek()) {
    lines.push_back(line->text);
    reader.pop();
  }
  return lines;
}

// `count` lines cycling through the demonstration capture; each pass gives every sender another
// SSID (1 to 15), so 15 times as many stations are heard as the capture holds.
inline std::vector<std::string> many_station_lines(const std::vector<std::string>& demo, std::size_t count) {
  std::vector<std::string> lines;
  if (demo.empty()) return lines;
  lines.reserve(count);
  for (std::size_t i = 0; lines.size() < count; ++i) {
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

}  // namespace loxe::bench
