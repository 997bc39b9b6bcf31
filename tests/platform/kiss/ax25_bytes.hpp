/*
 * Builds the bytes that tests feed to the decoder or expect from the encoder. A frame starts with
 * its address fields, destination first, then source and digipeaters, and only the final one
 * carries the end mark; control, PID and information follow. The finished frame can then be
 * wrapped for KISS, which escapes the delimiter and escape bytes inside it.
 */
#pragma once
// AX.25 and KISS bytes written out by hand for the tests, independently of the program's encoder.

#include <string>
#include <vector>

namespace loxe::testing {

struct Addr {
  std::string call;
  int ssid = 0;
  bool flag = false;  // H bit for digipeaters, C bit otherwise
};

inline std::string address_bytes(const Addr& a, bool last) {
  std::string out;
  std::string call = a.call;
  // Short calls are padded with blanks to six characters, and longer ones are cut.
  call.resize(6, ' ');
  for (const char c : call) out.push_back(static_cast<char>(static_cast<unsigned char>(c) << 1));
  // SSID 9 with the flag set, not last, gives 0x60 | 0x12 | 0x80 = 0xF2.
  out.push_back(static_cast<char>(0x60 | (a.ssid << 1) | (a.flag ? 0x80 : 0) | (last ? 1 : 0)));
  return out;
}

inline std::string frame_bytes(const Addr& source, const Addr& destination, const std::vector<Addr>& digis,
                               const std::string& info, int control = 0x03, int pid = 0xF0) {
  std::string out = address_bytes(destination, false) + address_bytes(source, digis.empty());
  for (std::size_t i = 0; i < digis.size(); ++i) out += address_bytes(digis[i], i + 1 == digis.size());
  out.push_back(static_cast<char>(control));
  // A negative pid leaves the byte out, as frames without a PID need.
  if (pid >= 0) out.push_back(static_cast<char>(pid));
  return out + info;
}

inline std::string kiss_bytes(const std::string& frame, int type = 0x00) {
  std::string out = "\xC0";
  out.push_back(static_cast<char>(type));
  for (const char c : frame) {
    if (c == '\xC0') {
      out += "\xDB\xDC";
    } else if (c == '\xDB') {
      out += "\xDB\xDD";
    } else {
      out.push_back(c);
    }
  }
  return out + "\xC0";
}

}  // namespace loxe::testing
