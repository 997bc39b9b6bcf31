// Writing KISS frames.
#include "platform/kiss/kiss_frames.hpp"

namespace loxe::platform::kiss {

// Wraps a frame for a KISS link: a C0 inside it leaves as DB DC and a DB as DB DD, so the frame's
// own bytes cannot pass for a delimiter. The port keeps its low four bits; port 2 gives type byte
// 0x20.
void append_kiss_frame(std::string_view frame, int port, std::string& out) {
  out.reserve(out.size() + frame.size() + 8);
  out.push_back(static_cast<char>(kFend));
  out.push_back(static_cast<char>((port & 0x0F) << 4));
  for (const char raw : frame) {
    const auto b = static_cast<unsigned char>(raw);
    if (b == kFend) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfend));
    } else if (b == kFesc) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfesc));
    } else {
      out.push_back(raw);
    }
  }
  out.push_back(static_cast<char>(kFend));
}

}  // namespace loxe::platform::kiss
