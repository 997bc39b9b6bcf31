#pragma once
// AX.25 frames as a TNC-2 sees them: the address field (destination, source, up to eight
// digipeaters, each six shifted characters and an SSID byte), UI frames decoded into the monitor
// line a TNC-2 prints ("SRC>DEST,DIGI1,DIGI2*:info") and built from one, and the digipeater rule.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace loxe::platform::kiss {

inline constexpr int kMaxAddresses = 10;  // destination, source and eight digipeaters
inline constexpr unsigned char kControlUi = 0x03;
inline constexpr unsigned char kPidNoLayer3 = 0xF0;

struct Ax25Address {
  std::array<char, 6> call{};  // upper-case letters and digits, `length` of them
  int length = 0;
  int ssid = 0;                // 0..15
  bool flag = false;           // a digipeater's has-been-repeated bit (the C bit on the others)

  std::string_view callsign() const { return {call.data(), static_cast<std::size_t>(length)}; }
  bool operator==(const Ax25Address& other) const {
    return callsign() == other.callsign() && ssid == other.ssid;
  }
};

struct Ax25Frame {
  std::array<Ax25Address, kMaxAddresses> addresses;  // [0] destination, [1] source, then digipeaters
  int address_count = 0;
  unsigned char control = 0;
  unsigned char pid = 0;
  std::string_view info;  // into the decoded bytes

  int digipeater_count() const { return address_count - 2; }
};

enum class Ax25Result {
  ui,         // a UI frame without a layer-3 protocol: a monitor line
  not_ui,     // a good frame of another kind (connected mode, NET/ROM ...)
  malformed,  // short addresses, no last-address bit within ten, bad callsign characters
};

// Decodes `bytes` (the frame without its checksum). The frame's address field is valid for
// not_ui too.
Ax25Result decode_ax25(std::string_view bytes, Ax25Frame& frame);

// Appends the monitor line of a decoded frame: SSIDs as "-n" (none for 0), "*" after the last
// digipeater whose has-been-repeated bit is set (no digipeaters when `with_path` is false), and
// the information field as it came up to its first CR or LF, so that one frame is one line.
void append_monitor_line(const Ax25Frame& frame, bool with_path, std::string& out);

// "CALL" or "CALL-n": 1..6 letters or digits (taken in capitals) and an SSID of 0..15.
std::optional<Ax25Address> parse_ax25_address(std::string_view text);

// Appends a UI frame (PID F0, a command frame) to `out`. `digipeaters` holds at most eight.
void append_ax25_ui(const Ax25Address& source, const Ax25Address& destination,
                    std::span<const Ax25Address> digipeaters, std::string_view info, std::string& out);

// The UI frame a monitor line stands for, "SRC>DEST,DIGI1,DIGI2*:info" (the "*" marks the digipeaters
// up to it as repeated; a "cmd:" left in front by a text-mode TNC is skipped); nothing when the line
// holds no such header.
std::optional<std::string> ax25_from_monitor_line(std::string_view line);

// The index of the digipeater that should repeat this frame next: the first one whose repeated bit
// is clear. Nothing when all have repeated it or there are none.
std::optional<int> next_digipeater(const Ax25Frame& frame);

// Where in the frame's bytes the SSID byte of address `index` lies.
inline constexpr std::size_t ssid_byte_offset(int index) { return static_cast<std::size_t>(index) * 7 + 6; }

}  // namespace loxe::platform::kiss
