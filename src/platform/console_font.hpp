#pragma once
// The two text faces, compiled in at build time from the installed console fonts (tools/fontgen):
// code page 437 order, one byte per pixel row, bit 7 the leftmost pixel.

#include <array>
#include <cstdint>

namespace loxe::platform {

// The face of the 350-line mode (14 rows a cell) and of the 200-line modes (8 rows a cell).
extern const std::array<std::uint8_t, 256 * 14> kConsoleFont8x14;
extern const std::array<std::uint8_t, 256 * 8> kConsoleFont8x8;

}  // namespace loxe::platform
