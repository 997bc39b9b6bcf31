#pragma once
// What the program asks of its own process.

namespace loxe::platform {

// A write to a pipe or socket whose reader has gone fails with an error instead of ending the
// process, so a closed packet log is noticed and dropped while the station runs on.
void ignore_broken_pipes();

}  // namespace loxe::platform
