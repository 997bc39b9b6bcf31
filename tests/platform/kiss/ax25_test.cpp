// AX.25 frames and the monitor lines a TNC-2 prints for them, both ways: SSIDs, digipeater paths
// with their repeated bits, frames that are not UI frames, broken address fields, and the rule that
// picks the digipeater to repeat a frame next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kiss/ax25.hpp"
#include "platform/tnc2/tnc_commands.hpp"
#include "platform/kiss/ax25_bytes.hpp"

namespace loxe {
namespace {

using platform::kiss::Ax25Frame;
using platform::kiss::Ax25Result;
using testing::Addr;
using testing::frame_bytes;

// The line stays empty unless the result is ui.
struct Decoded {
  Ax25Result result;
  std::string line;
};

Decoded decode(const std::string& bytes, bool with_path = true) {
  Ax25Frame frame;
  Decoded d{platform::kiss::decode_ax25(bytes, frame), ""};
  if (d.result == Ax25Result::ui) platform::kiss::append_monitor_line(frame, with_path, d.line);
  return d;
}

// The SSID equals the index, and the first `repeated` entries have their H bit set: digis_of(3, 2)
// gives DIGI1 and DIGI2-1 as repeated and DIGI3-2 as not.
std::vector<Addr> digis_of(int count, int repeated) {
  std::vector<Addr> digis;
  for (int i = 0; i < count; ++i) digis.push_back({"DIGI" + std::to_string(i + 1), i, i < repeated});
  return digis;
}

// Writes the text that belongs to digis_of() with the same arguments. Only the last repeated
// digipeater gets the star, so path_text(3, 2) is ",DIGI1,DIGI2-1*,DIGI3-2". With `repeated` at 0
// no index matches and there is no star.
std::string path_text(int count, int repeated) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += ",DIGI" + std::to_string(i + 1) + (i == 0 ? "" : "-" + std::to_string(i));
    if (i + 1 == repeated) text += "*";
  }
  return text;
}

TEST(Ax25, UiFramesBecomeTheMonitorLineATncTwoPrints) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;
  };
  std::vector<Case> cases = {
      {"no digipeaters", frame_bytes({"N3TWN"}, {"LOXE"}, {}, "@231000/3924.09N/07636.11W-Towson"),
       "N3TWN>LOXE:@231000/3924.09N/07636.11W-Towson"},
      {"the star after the last repeated one",
       frame_bytes({"N3TWN"}, {"LOXE"}, {{"RELAY", 0, true}, {"WIDE"}}, "x"), "N3TWN>LOXE,RELAY*,WIDE:x"},
      {"a hole in the repeated bits: the star follows the last set one",
       frame_bytes({"A1"}, {"B2"}, {{"D1"}, {"D2", 0, true}, {"D3"}}, "x"), "A1>B2,D1,D2*,D3:x"},
      {"SSIDs on every address, the C bit ignored",
       frame_bytes({"KC3ABC", 9}, {"BEACON", 15, true}, {{"W3XYZ", 1, true}}, ">"), "KC3ABC-9>BEACON-15,W3XYZ-1*:>"},
      {"an empty information field", frame_bytes({"W3MNO"}, {"LOXE"}, {{"RELAY", 0, true}}, ""),
       "W3MNO>LOXE,RELAY*:"},
      {"8-bit bytes pass as they came", frame_bytes({"N0LXE"}, {"LOXE"}, {}, "\xB0\xFF\x01 deg"),
       "N0LXE>LOXE:\xB0\xFF\x01 deg"},
      {"a CR ends the line", frame_bytes({"N0LXE"}, {"LOXE"}, {}, "first\rsecond"), "N0LXE>LOXE:first"},
      {"a LF ends the line too", frame_bytes({"N0LXE"}, {"LOXE"}, {}, "first\nsecond"), "N0LXE>LOXE:first"},
  };
  for (int ssid = 0; ssid <= 15; ++ssid) {
    cases.push_back({"SSID", frame_bytes({"K3RLY", ssid}, {"ID"}, {}, "x"),
                     "K3RLY" + (ssid == 0 ? std::string() : "-" + std::to_string(ssid)) + ">ID:x"});
  }
  // Eight digipeaters are the longest path; with destination and source they make the ten
  // addresses a frame may hold. Each length is tried with no digipeater repeated and with all of
  // them repeated.
  for (int count = 0; count <= 8; ++count) {
    for (const int repeated : {0, count}) {
      cases.push_back({"digipeaters", frame_bytes({"N0LXE"}, {"LOXE"}, digis_of(count, repeated), "x"),
                       "N0LXE>LOXE" + path_text(count, repeated) + ":x"});
    }
  }
  for (const Case& c : cases) {
    // The parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.what + (" " + c.line));
    const Decoded d = decode(c.bytes);
    EXPECT_EQ(d.result, Ax25Result::ui);
    EXPECT_EQ(d.line, c.line);
  }
}

TEST(Ax25, WithoutThePathTheLineHasOnlySourceAndDestination) {
  EXPECT_EQ(decode(frame_bytes({"N3TWN"}, {"LOXE"}, {{"RELAY", 0, true}}, "x"), false).line, "N3TWN>LOXE:x");
}

TEST(Ax25, OtherFramesAndBrokenOnesAreTold) {
  std::string nul_call = frame_bytes({"N3TWN"}, {"LOXE"}, {}, "x");
  // The destination takes bytes 0 to 6, so bytes 7 to 12 are the six callsign characters of the
  // source.
  for (int i = 7; i < 13; ++i) nul_call[static_cast<std::size_t>(i)] = '\0';
  std::string no_last_bit = frame_bytes({"A1"}, {"B2"}, digis_of(8, 0), "x");
  // Byte 9 * 7 + 6 = 69 is the SSID byte of the tenth address. Clearing its low bit removes the
  // end mark, so the address field seems to run on into the control byte.
  no_last_bit[9 * 7 + 6] = static_cast<char>(no_last_bit[9 * 7 + 6] & ~1);
  std::string eleven = frame_bytes({"A1"}, {"B2"}, digis_of(8, 0), "");
  eleven[9 * 7 + 6] = static_cast<char>(eleven[9 * 7 + 6] & ~1);
  // The first 70 bytes are the ten addresses, none of them marked as last. The eleventh is well
  // formed and carries the mark, so only the limit on the number of addresses can refuse this
  // frame.
  eleven = eleven.substr(0, 70) + testing::address_bytes({"D9"}, true) + "\x03\xF0x";
  std::string shifted_bit = frame_bytes({"N3TWN"}, {"LOXE"}, {}, "x");
  // Byte 8 is the second character of the source. Callsign characters are shifted left by one, so
  // their low bit must be clear; a set bit would end the address field in the middle of a call.
  shifted_bit[8] = static_cast<char>(shifted_bit[8] | 1);
  // This valid frame is 17 bytes: 14 of addresses, then control, PID and one of information.
  // Cutting it at 10 ends inside the source, at 14 before the control byte and at 15 before the
  // PID.
  const std::string ui = frame_bytes({"N3TWN"}, {"LOXE"}, {}, "x");
  struct Case {
    const char* what;
    std::string bytes;
    Ax25Result result;
  };
  // A frame counts as UI only with control 0x03 and PID 0xF0. Other values in an intact frame give
  // not_ui, while damage to the addresses or a missing field gives malformed.
  const std::vector<Case> cases = {
      {"an I frame", frame_bytes({"N3TWN"}, {"LOXE"}, {}, "x", 0x00), Ax25Result::not_ui},
      {"a UI frame with the poll bit", frame_bytes({"N3TWN"}, {"LOXE"}, {}, "x", 0x13), Ax25Result::not_ui},
      {"a NET/ROM broadcast", frame_bytes({"N3DIG", 1}, {"NODES"}, {}, "\xFFNODE", 0x03, 0xCF), Ax25Result::not_ui},
      {"a SABM without information", frame_bytes({"N3TWN"}, {"LOXE"}, {}, "", 0x3F, -1), Ax25Result::not_ui},
      {"nothing at all", "", Ax25Result::malformed},
      {"a short address", ui.substr(0, 10), Ax25Result::malformed},
      {"only a destination", testing::address_bytes({"LOXE"}, true) + "\x03\xF0x", Ax25Result::malformed},
      {"no control field", ui.substr(0, 14), Ax25Result::malformed},
      {"a UI frame without its PID", ui.substr(0, 15), Ax25Result::malformed},
      {"no last-address bit within ten addresses", no_last_bit, Ax25Result::malformed},
      {"an eleventh address", eleven, Ax25Result::malformed},
      {"a NUL callsign", nul_call, Ax25Result::malformed},
      {"small letters", frame_bytes({"n3twn"}, {"LOXE"}, {}, "x"), Ax25Result::malformed},
      {"a blank inside a callsign", frame_bytes({"N3 TW"}, {"LOXE"}, {}, "x"), Ax25Result::malformed},
      {"an all-blank callsign", frame_bytes({""}, {"LOXE"}, {}, "x"), Ax25Result::malformed},
      {"punctuation", frame_bytes({"N3-TW"}, {"LOXE"}, {}, "x"), Ax25Result::malformed},
      {"the low bit set in a callsign character", shifted_bit, Ax25Result::malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes).result, c.result);
  }
}

TEST(Ax25, MonitorLinesBecomeTheFramesTheyStandFor) {
  struct Case {
    const char* line;
    std::string bytes;
  };
  // The expected destinations have the C bit set, which decoding ignores. A star stands for the
  // digipeaters before it as well, so "D1,D2*" sets both H bits. Small letters become capitals, a
  // "cmd:" prompt in front is skipped, and a later colon belongs to the information.
  const std::vector<Case> cases = {
      {"N3TWN>LOXE:hi", frame_bytes({"N3TWN"}, {"LOXE", 0, true}, {}, "hi")},
      {"N3TWN>LOXE,RELAY*,WIDE:x", frame_bytes({"N3TWN"}, {"LOXE", 0, true}, {{"RELAY", 0, true}, {"WIDE"}}, "x")},
      {"A1>B2,D1,D2*,D3:x", frame_bytes({"A1"}, {"B2", 0, true}, {{"D1", 0, true}, {"D2", 0, true}, {"D3"}}, "x")},
      {"kc3abc-9>beacon-15:x", frame_bytes({"KC3ABC", 9}, {"BEACON", 15, true}, {}, "x")},
      {"cmd:W3ABD>BEACON:Aberdeen", frame_bytes({"W3ABD"}, {"BEACON", 0, true}, {}, "Aberdeen")},
      {"W3MNO>LOXE:a:b", frame_bytes({"W3MNO"}, {"LOXE", 0, true}, {}, "a:b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto frame = platform::kiss::ax25_from_monitor_line(c.line);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, c.bytes);
  }
  // Among the refused lines are a path of nine digipeaters, an SSID of 16, empty addresses, a star
  // inside a call and a header without its colon.
  for (const char* not_a_packet : {"W3MNO>LOXE,RELAY*", "Link state is: DISCONNECTED", "KC3ABCDEF12>LOXE:x",
                                   "N3TWN>LOXE,A,B,C,D,E,F,G,H,I:x", "N3TWN>LOXE-16:x", "N3TWN>:x", ">LOXE:x",
                                   "N3TWN>LOXE,,RELAY:x", "N3TWN>LOXE,RE*LAY:x"}) {
    SCOPED_TRACE(not_a_packet);
    EXPECT_FALSE(platform::kiss::ax25_from_monitor_line(not_a_packet).has_value());
  }
}

TEST(Ax25, TheNextDigipeaterIsTheFirstThatHasNotRepeated) {
  struct Case {
    const char* what;
    std::vector<Addr> digis;
    int next;  // -1: none
  };
  // The result is an index into all the frame's addresses, with the destination at 0 and the
  // source at 1, so the first digipeater is 2.
  const std::vector<Case> cases = {
      {"no path", {}, -1},
      {"none repeated yet", {{"RELAY"}, {"WIDE"}}, 2},
      {"the first has repeated", {{"RELAY", 0, true}, {"WIDE"}}, 3},
      {"all have repeated", {{"RELAY", 0, true}, {"WIDE", 0, true}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ax25Frame frame;
    // The frame is used further only if decoding succeeded, hence the ASSERT.
    ASSERT_EQ(platform::kiss::decode_ax25(frame_bytes({"A1"}, {"B2"}, c.digis, "x"), frame), Ax25Result::ui);
    EXPECT_EQ(platform::kiss::next_digipeater(frame).value_or(-1), c.next);
  }
}

}  // namespace
}  // namespace loxe
