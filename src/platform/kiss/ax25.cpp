// AX.25 address fields and UI frames.
#include "platform/kiss/ax25.hpp"

#include <algorithm>
#include <vector>

namespace loxe::platform::kiss {

namespace {

// Converts between AX.25 frame bytes, their address and information parts, and the one-line text
// of a monitor. Decoding reads addresses until one carries the last-address bit, then the control
// byte and the PID, and leaves the information as a view into the caller's bytes, which must
// outlive the frame. Encoding runs the other way: a monitor line is split into addresses, each
// checked by the same parser, and written out as a UI frame. In a frame the destination comes
// before the source, in the text after it.
constexpr std::size_t kAddressBytes = 7;
constexpr unsigned char kLastAddressBit = 0x01;
constexpr unsigned char kFlagBit = 0x80;
constexpr unsigned char kReservedBits = 0x60;  // sent as ones

bool is_call_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One address of seven bytes; false when its characters are not a callsign padded with blanks.
bool decode_address(const unsigned char* bytes, Ax25Address& address) {
  int length = 0;
  bool padding = false;
  for (int i = 0; i < 6; ++i) {
    const unsigned char b = bytes[i];
    if ((b & 0x01) != 0) return false;  // the extension bit belongs to the SSID byte alone
    // Characters travel shifted left by one: 0x82 is 'A' (0x41).
    const char c = static_cast<char>(b >> 1);
    if (c == ' ') {
      padding = true;
      continue;
    }
    // Blanks may only fill the end, so "AB C" is refused.
    if (padding || !is_call_character(c)) return false;
    address.call[static_cast<std::size_t>(length++)] = c;
  }
  if (length == 0) return false;
  address.length = length;
  // The SSID byte holds the flag in its top bit, the SSID in bits 1 to 4 and the last-address mark
  // in bit 0: 0xE4 is SSID 2 with the flag set and more addresses to follow.
  address.ssid = (bytes[6] >> 1) & 0x0F;
  address.flag = (bytes[6] & kFlagBit) != 0;
  return true;
}

void append_address_text(const Ax25Address& address, std::string& out) {
  out.append(address.callsign());
  if (address.ssid == 0) return;
  out.push_back('-');
  // SSIDs stop at 15, so a tens digit can only be 1: 12 comes out as "-12".
  if (address.ssid >= 10) out.push_back('1');
  out.push_back(static_cast<char>('0' + address.ssid % 10));
}

void append_address(const Ax25Address& address, bool flag, bool last, std::string& out) {
  for (int i = 0; i < 6; ++i) {
    const char c = i < address.length ? address.call[static_cast<std::size_t>(i)] : ' ';
    out.push_back(static_cast<char>(static_cast<unsigned char>(c) << 1));
  }
  out.push_back(static_cast<char>(kReservedBits | ((address.ssid & 0x0F) << 1) | (flag ? kFlagBit : 0) |
                                  (last ? kLastAddressBit : 0)));
}

}  // namespace

Ax25Result decode_ax25(std::string_view bytes, Ax25Frame& frame) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t offset = 0;
  frame.address_count = 0;
  for (int i = 0; i < kMaxAddresses; ++i) {
    // Checked before each address, as decode_address reads seven bytes without knowing how many
    // are left.
    if (offset + kAddressBytes > size) return Ax25Result::malformed;
    if (!decode_address(data + offset, frame.addresses[static_cast<std::size_t>(i)])) return Ax25Result::malformed;
    const bool last = (data[offset + 6] & kLastAddressBit) != 0;
    offset += kAddressBytes;
    if (last) {
      frame.address_count = i + 1;
      break;
    }
  }
  if (frame.address_count < 2) return Ax25Result::malformed;  // none within ten, or no source
  if (offset >= size) return Ax25Result::malformed;           // no control field
  frame.control = data[offset++];
  frame.pid = 0;
  frame.info = {};
  if (frame.control != kControlUi) return Ax25Result::not_ui;
  if (offset >= size) return Ax25Result::malformed;  // a UI frame always has its PID
  frame.pid = data[offset++];
  if (frame.pid != kPidNoLayer3) return Ax25Result::not_ui;
  frame.info = bytes.substr(offset);
  return Ax25Result::ui;
}

void append_monitor_line(const Ax25Frame& frame, bool with_path, std::string& out) {
  append_address_text(frame.addresses[1], out);
  out.push_back('>');
  append_address_text(frame.addresses[0], out);
  if (with_path) {
    int last_repeated = -1;
    for (int i = 2; i < frame.address_count; ++i) {
      if (frame.addresses[static_cast<std::size_t>(i)].flag) last_repeated = i;
    }
    for (int i = 2; i < frame.address_count; ++i) {
      out.push_back(',');
      append_address_text(frame.addresses[static_cast<std::size_t>(i)], out);
      if (i == last_repeated) out.push_back('*');
    }
  }
  out.push_back(':');
  std::size_t end = 0;
  while (end < frame.info.size() && frame.info[end] != '\r' && frame.info[end] != '\n') ++end;
  out.append(frame.info.data(), end);
}

std::optional<Ax25Address> parse_ax25_address(std::string_view text) {
  Ax25Address address;
  const std::size_t dash = text.find('-');
  const std::string_view call = text.substr(0, dash);
  if (call.empty() || call.size() > 6) return std::nullopt;
  for (const char raw : call) {
    const char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
    if (!is_call_character(c)) return std::nullopt;
    address.call[static_cast<std::size_t>(address.length++)] = c;
  }
  if (dash == std::string_view::npos) return address;
  const std::string_view digits = text.substr(dash + 1);
  // Two digits at most keep the sum below 100, so it cannot overflow; "-05" passes as 5 and "-16"
  // fails below.
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int ssid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    ssid = ssid * 10 + (c - '0');
  }
  if (ssid > 15) return std::nullopt;
  address.ssid = ssid;
  return address;
}

void append_ax25_ui(const Ax25Address& source, const Ax25Address& destination,
                    std::span<const Ax25Address> digipeaters, std::string_view info, std::string& out) {
  // Digipeaters beyond eight are left out without notice, so the frame stays within the ten
  // addresses that decode_ax25 reads.
  const std::size_t digis = std::min<std::size_t>(digipeaters.size(), kMaxAddresses - 2);
  out.reserve(out.size() + (digis + 2) * kAddressBytes + 2 + info.size());
  // The set bit on the destination and the clear one on the source mark a command frame.
  append_address(destination, true, false, out);
  // With no digipeaters the source closes the address field; otherwise the last digipeater does. A
  // decoder finds the end by this bit alone.
  append_address(source, false, digis == 0, out);
  for (std::size_t i = 0; i < digis; ++i) append_address(digipeaters[i], digipeaters[i].flag, i + 1 == digis, out);
  out.push_back(static_cast<char>(kControlUi));
  out.push_back(static_cast<char>(kPidNoLayer3));
  out.append(info);
}

std::optional<std::string> ax25_from_monitor_line(std::string_view line) {
  if (line.substr(0, 4) == "cmd:") line.remove_prefix(4);
  // The first colon ends the header, so the information may hold colons of its own.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view header = line.substr(0, colon);
  const std::size_t arrow = header.find('>');
  if (arrow == std::string_view::npos) return std::nullopt;
  const auto source = parse_ax25_address(header.substr(0, arrow));
  if (!source) return std::nullopt;

  std::vector<std::string_view> parts;
  std::string_view rest = header.substr(arrow + 1);
  while (true) {
    const std::size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // The source was taken off already, so nine parts remain at most: the destination and eight
  // digipeaters.
  if (parts.size() > static_cast<std::size_t>(kMaxAddresses - 1)) return std::nullopt;
  const auto destination = parse_ax25_address(parts[0]);
  if (!destination) return std::nullopt;
  std::vector<Ax25Address> digipeaters;
  std::size_t repeated_up_to = 0;  // digipeaters before this index have repeated the frame
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view text = parts[i];
    if (!text.empty() && text.back() == '*') {
      text.remove_suffix(1);
      // parts[0] is the destination, so parts[i] becomes digipeaters[i - 1]: the star in
      // "DEST,DIGI1,DIGI2*" gives 2, and indexes 0 and 1 are flagged below. A later star overrides
      // an earlier one.
      repeated_up_to = i;
    }
    const auto digipeater = parse_ax25_address(text);
    if (!digipeater) return std::nullopt;
    digipeaters.push_back(*digipeater);
  }
  for (std::size_t i = 0; i < repeated_up_to; ++i) digipeaters[i].flag = true;
  std::string frame;
  append_ax25_ui(*source, *destination, digipeaters, line.substr(colon + 1), frame);
  return frame;
}

std::optional<int> next_digipeater(const Ax25Frame& frame) {
  // Addresses 0 and 1 are passed over since their flag is the C bit and says nothing about
  // repeating.
  for (int i = 2; i < frame.address_count; ++i) {
    if (!frame.addresses[static_cast<std::size_t>(i)].flag) return i;
  }
  return std::nullopt;
}

}  // namespace loxe::platform::kiss
