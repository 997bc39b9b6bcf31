// The KISS deframer on streams as a modem sends them, in reads of any size: escapes anywhere in a
// frame, frames of other commands and ports, and the junk a broken link produces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kiss/kiss_frames.hpp"

namespace loxe {
namespace {

using namespace std::string_literals;
using platform::kiss::KissDeframer;

struct Taken {
  std::vector<std::string> frames;  // each as "port:bytes"
  int bad = 0;
};

// The deframer is the caller's, so a frame begun in one call can be finished in the next. `piece`
// must be above zero or the loop would not advance; the last read may be shorter. The frame is
// copied into a string to outlast the callback.
Taken deframe(const std::string& stream, std::size_t piece, KissDeframer& deframer) {
  Taken taken;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    deframer.push(
        std::string_view(stream).substr(at, piece),
        [&taken](int port, std::string_view frame) { taken.frames.push_back(std::to_string(port) + ":" + std::string(frame)); },
        [&taken] { ++taken.bad; });
  }
  return taken;
}

TEST(KissDeframer, StreamsGiveTheirFramesInReadsOfAnySize) {
  struct Case {
    std::string what;
    std::string stream;
    std::vector<std::string> frames;
    int bad;
  };
  // The s suffix keeps the NUL type bytes, at which a plain C string would end. Literals are split
  // where a hex escape would otherwise swallow the next letter. The type byte holds the port in
  // its high nibble and the command in its low one: 0x30 is data on port 3, while 0x06 is another
  // command and is ignored.
  const std::vector<Case> cases = {
      {"one data frame"s, "\xC0\x00hello\xC0"s, {"0:hello"s}, 0},
      {"escapes in the middle"s, "\xC0\x00" "a\xDB\xDC" "b\xDB\xDD" "c\xC0"s, {"0:a\xC0" "b\xDB" "c"s}, 0},
      {"escapes at both ends"s, "\xC0\x00\xDB\xDCmid\xDB\xDD\xC0"s, {"0:\xC0mid\xDB"s}, 0},
      {"the port nibble"s, "\xC0\x30x\xC0\xC0\xF0y\xC0"s, {"3:x"s, "15:y"s}, 0},
      {"two FENDs in a row are no frame"s, "\xC0\xC0\xC0\x00x\xC0\xC0"s, {"0:x"s}, 0},
      {"frames share their FEND"s, "\xC0\x00" "a\xC0\x00" "b\xC0"s, {"0:a"s, "0:b"s}, 0},
      {"other commands are ignored"s, "\xC0\x01\x20\xC0\xC0\x06xyz\xC0\xC0\xFF\xC0\xC0\x00ok\xC0"s, {"0:ok"s}, 0},
      {"bytes before the first FEND are a frame cut off"s, "tail of a frame\xC0\x00ok\xC0"s, {"0:ok"s}, 0},
      {"an invalid escape drops its frame only"s, "\xC0\x00" "a\xDBxb\xC0\x00ok\xC0"s, {"0:ok"s}, 1},
      {"FESC at the end of a frame"s, "\xC0\x00" "a\xDB\xC0\x00ok\xC0"s, {"0:ok"s}, 1},
      {"a frame not yet ended is kept for later"s, "\xC0\x00partial"s, {}, 0},
      {"a frame holding only its type byte"s, "\xC0\x00\xC0"s, {"0:"s}, 0},
  };
  for (const Case& c : cases) {
    // Reads of one byte separate each escape from the byte it applies to; reads of 1000 take a
    // whole stream at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
      SCOPED_TRACE(c.what + ", reads of " + std::to_string(piece));
      KissDeframer deframer;
      const Taken taken = deframe(c.stream, piece, deframer);
      EXPECT_EQ(taken.frames, c.frames);
      EXPECT_EQ(taken.bad, c.bad);
    }
  }
}

TEST(KissDeframer, AFrameOfSixtyFourKilobytesIsDroppedWholeAndTheNextTaken) {
  // The oversized frame arrives over many reads but must count as bad only once, and the FEND that
  // ends it also opens the next frame.
  const std::string stream = "\xC0\x00"s + std::string(64 * 1024, 'x') + "\xC0\x00ok\xC0"s;
  KissDeframer deframer;
  const Taken taken = deframe(stream, 4096, deframer);
  EXPECT_EQ(taken.frames, std::vector<std::string>{"0:ok"});
  EXPECT_EQ(taken.bad, 1);
  // The longest frame that is taken.
  const std::string longest(platform::kiss::kMaxKissFrame, 'y');
  // The same deframer is used again, so this also shows that it works normally after a drop. The
  // limit is inclusive and does not count the type byte.
  EXPECT_EQ(deframe("\xC0\x00"s + longest + "\xC0"s, 4096, deframer).frames, std::vector<std::string>{"0:"s + longest});
}

TEST(KissDeframer, ResetForgetsTheFrameInProgress) {
  KissDeframer deframer;
  deframe("\xC0\x00half a fr"s, 100, deframer);
  deframer.reset();
  // After the reset "ame" is just bytes before the first FEND and is discarded. Without it,
  // "0:half a frame" would come out as well.
  EXPECT_EQ(deframe("ame\xC0\x00ok\xC0"s, 100, deframer).frames, std::vector<std::string>{"0:ok"s});
}

TEST(KissFrames, WrittenFramesAreEscapedAndReadBackAsTheyWere) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
  std::string out;
  // Port 2 goes into the high nibble, which makes the type byte 0x20.
  platform::kiss::append_kiss_frame("a\xC0" "b\xDB"s, 2, out);
  EXPECT_EQ(out, "\xC0\x20" "a\xDB\xDC" "b\xDB\xDD\xC0"s);
  // append_kiss_frame() adds to what `out` holds, so the first frame must go before the round
  // trip.
  out.clear();
  platform::kiss::append_kiss_frame(all_bytes, 0, out);
  KissDeframer deframer;
  EXPECT_EQ(deframe(out, 7, deframer).frames, std::vector<std::string>{"0:" + all_bytes});
}

}  // namespace
}  // namespace loxe
