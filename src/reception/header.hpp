#pragma once
// The monitor-line header: where the source ends, where the information field begins, which
// destination the packet went to, and whether the station wants it at all.

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

// Longest monitor line the station looks at; a longer one is junk or a TNC gone astray.
inline constexpr int kLongestMonitorLine = 128;

// Classifies the header of the current packet's line: fills source end, source, separator,
// destination prefix and the information field, and sets the accept flag. A rejected packet gets
// its label ("No>:", "My:", "Hdr?", "To?:"). A DGPS packet is announced on row 1 and, with the DGPS
// option and a GPS attached, relayed to the GPS.
void header_classification(core::Station& station);

}  // namespace loxe::reception
