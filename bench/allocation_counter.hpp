#pragma once
// Heap allocations made by the benchmark binary so far: every operator new of the program under
// measurement passes through the counting replacement in allocation_counter.cpp.

#include <cstdint>

namespace loxe::bench {

std::uint64_t allocations_so_far();

}  // namespace loxe::bench
