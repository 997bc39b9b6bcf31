#pragma once
// KISS framing: frames between FEND bytes, FEND and FESC inside a frame escaped as FESC TFEND and
// FESC TFESC, and a first byte that holds the port (high nibble) and the command (low nibble, 0 for
// a data frame). The deframer takes the byte stream in pieces of any size and never holds more
// than one frame of bounded length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace loxe::platform::kiss {

inline constexpr unsigned char kFend = 0xC0;
inline constexpr unsigned char kFesc = 0xDB;
inline constexpr unsigned char kTfend = 0xDC;
inline constexpr unsigned char kTfesc = 0xDD;

// Longer than any AX.25 frame a TNC sends (ten addresses, control, PID and a long information
// field); a longer one is junk and is dropped whole.
inline constexpr std::size_t kMaxKissFrame = 2048;

// Appends one data frame for `port` (0..15): FEND, type byte, the escaped frame, FEND.
void append_kiss_frame(std::string_view frame, int port, std::string& out);

class KissDeframer {
 public:
  explicit KissDeframer(std::size_t max_frame = kMaxKissFrame) : max_frame_(max_frame) { frame_.reserve(256); }

  // Feeds bytes. `on_data(port, frame)` gets every complete data frame (the frame view lives until
  // the call returns); `on_bad()` every frame that had an invalid escape, ended inside an escape or
  // was too long. Frames of other commands are ignored, and so are the bytes before the first FEND
  // (the middle of a frame the link came in on).
  template <class OnData, class OnBad>
  void push(std::string_view bytes, OnData&& on_data, OnBad&& on_bad) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
      // Inside a frame the plain bytes between two special ones are taken as one run.
      if (synced_ && !bad_ && !escape_) {
        const char* run_end = at;
        while (run_end < end && !is_special(*run_end)) ++run_end;
        if (run_end != at) {
          take_run(at, static_cast<std::size_t>(run_end - at));
          at = run_end;
          if (at == end) break;
        }
      }
      const auto b = static_cast<unsigned char>(*at++);
      if (b == kFend) {
        if (synced_) finish(on_data, on_bad);
        synced_ = true;
        continue;
      }
      if (!synced_ || bad_) continue;
      unsigned char c = b;
      if (escape_) {
        escape_ = false;
        if (b == kTfend) {
          c = kFend;
        } else if (b == kTfesc) {
          c = kFesc;
        } else {
          bad_ = true;
          continue;
        }
      } else if (b == kFesc) {
        escape_ = true;
        continue;
      }
      take_run(reinterpret_cast<const char*>(&c), 1);
    }
  }

  // Forgets a frame in progress and waits for the next FEND (a link that was made again).
  void reset() {
    frame_.clear();
    escape_ = bad_ = synced_ = false;
  }

 private:
  static bool is_special(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == kFend || b == kFesc;
  }

  // The type byte comes on top of the longest frame.
  void take_run(const char* data, std::size_t size) {
    if (frame_.size() + size > max_frame_ + 1) {
      bad_ = true;
      return;
    }
    frame_.append(data, size);
  }

  template <class OnData, class OnBad>
  void finish(OnData& on_data, OnBad& on_bad) {
    if (bad_ || escape_) {
      on_bad();
    } else if (!frame_.empty()) {
      const auto type = static_cast<unsigned char>(frame_[0]);
      if ((type & 0x0F) == 0) on_data(static_cast<int>(type >> 4), std::string_view(frame_).substr(1));
    }
    frame_.clear();
    escape_ = bad_ = false;
  }

  std::size_t max_frame_;
  std::string frame_;  // the type byte and the frame so far, unescaped
  bool synced_ = false;
  bool escape_ = false;
  bool bad_ = false;
};

}  // namespace loxe::platform::kiss
