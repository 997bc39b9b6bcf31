#pragma once

#include <string>
// How the platform tells the station that an operation failed: every backend maps its failures onto
// the station's error numbers and reports them here, and the station's error trap answers whether the
// operation should be tried again or skipped. A fatal error is thrown by the trap itself.

namespace loxe::platform {

// The station's error numbers, as the error trap and the parts that test `error number` know them.
namespace error {
inline constexpr int kIllegalFunction = 5;   // a display mode the hardware refuses
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kBufferOverflow = 69;
inline constexpr int kPathNotFound = 76;
}  // namespace error

enum class TrapAction { retry, resume };

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual TrapAction report(int error_number) = 0;
  // What a failure that was given up on means for the operator, in words: the file or device it
  // concerned and the reason ("cannot write CFIG501.LOX: No space left on device").
  virtual void explain(const std::string& text) { (void)text; }
};

// Backends hold a reference to the platform's channel; the station plugs its trap in after start.
// Until then (and in tools that have no station) failures are simply skipped.
struct ErrorChannel {
  ErrorReporter* reporter = nullptr;
  TrapAction raise(int error_number) {
    return reporter != nullptr ? reporter->report(error_number) : TrapAction::resume;
  }
  void explain(const std::string& text) {
    if (reporter != nullptr) reporter->explain(text);
  }
};

// Retries are bounded: a port that keeps failing is skipped after a few attempts so the loop goes on.
inline constexpr int kMaxRetries = 3;

// Runs `attempt` (which answers 0 on success or an error number) until it succeeds, the trap says to
// skip it, or the retries are spent. Answers the last error number (0 on success).
template <class Attempt>
int with_trap(ErrorChannel& channel, Attempt&& attempt) {
  for (int tries = 0;; ++tries) {
    const int failure = attempt();
    if (failure == 0) return 0;
    if (channel.raise(failure) != TrapAction::retry || tries >= kMaxRetries) return failure;
  }
}

}  // namespace loxe::platform
