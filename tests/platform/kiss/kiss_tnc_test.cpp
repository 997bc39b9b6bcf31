// The KISS link as the station sees it, on a scripted modem and the virtual clock: the TNC-2
// command layer's answers, converse lines and the beacon as UI frames, frames heard as monitor
// lines, the digipeating rule, dropped frames with their counts and log lines, the receive buffer,
// and a modem that goes away and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/scripted_serial.hpp"
#include "platform/kiss/ax25_bytes.hpp"
#include "support/recording_errors.hpp"
#include "platform/kiss/kiss_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe {
namespace {

using namespace std::string_literals;
using platform::kiss::KissTncPort;
using testing::Addr;
using testing::frame_bytes;
using testing::kiss_bytes;

using testing::RecordingReporter;

// A scripted modem that can be unplugged.
class UnpluggableModem final : public platform::SerialPort {
 public:
  explicit UnpluggableModem(platform::ScriptedSerialPort& inner) : inner_(inner) {}
  int waiting() override { return up ? inner_.waiting() : 0; }
  std::string read(int count) override { return up ? inner_.read(count) : std::string(); }
  void write(std::string_view text) override {
    if (up) inner_.write(text);
  }
  int modem_control() override { return inner_.modem_control(); }
  void set_modem_control(int value) override { inner_.set_modem_control(value); }
  bool connected() override { return up; }
  bool connect_failed() override { return refused; }
  bool up = true;
  bool refused = false;  // a try to connect has failed since it was last up

 private:
  platform::ScriptedSerialPort& inner_;
};

// A KISS link on a scripted modem; the station's side is `link`, the modem's is `modem`.
struct Bench {
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  RecordingReporter reporter;
  platform::ErrorChannel errors{&reporter};
  platform::ScriptedSerialPort modem{clock, errors, 64 * 1024};
  UnpluggableModem* plug = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<KissTncPort> link;

  explicit Bench(int record_size = 2048, bool up_at_start = true) {
    auto modem_port = std::make_unique<UnpluggableModem>(modem);
    plug = modem_port.get();
    plug->up = up_at_start;
    link = std::make_unique<KissTncPort>(std::move(modem_port), clock, errors, record_size, "COM1: kiss:/dev/pts/9",
                                         [this](std::string_view line) { log.emplace_back(line); });
  }

  // What the station reads after writing `text`.
  std::string send(const std::string& text) {
    link->write(text);
    return link->read(link->waiting());
  }
  // The TAPR-2 list the station sends at start-up, for MYCALL N0LXE and the path RELAY.
  void initialise() {
    send("\x03" "Echo off\rMRPT ON\rDIGi on\rB E 0\rUN LOXE via RELAY\rMYCALL N0LXE\rMYA RELAY\rconv\r");
    modem.clear_written();
  }
  std::string hear(const std::string& kiss) {
    modem.deliver(kiss);
    return link->read(link->waiting());
  }
};

TEST(KissLink, CommandLayerAnswersAsTheSimulatedTncDoes) {
  Bench bench;
  struct Case {
    const char* sent;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"\x03", "cmd:"},
      {"Echo off\r", "Echo off\r\ncmd:"},  // the echo is still on while the command is typed
      {"MYCALL N0LXE\r", "\r\ncmd:"},  // without the echo the prompt starts its own line
      {"MYCALL\r", "MYCALL N0LXE\r\ncmd:"},
      {"UN LOXE via RELAY,WIDE\r", "\r\ncmd:"},
      {"UN \r", "UNPROTO LOXE VIA RELAY,WIDE\r\ncmd:"},
      {"MYCALL TOOLONGCALL\r", "?EH\r\ncmd:"},
      {"FROBNICATE\r", "?EH\r\ncmd:"},
      {"conv\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(bench.send(c.sent), c.answer);
  }
  EXPECT_FALSE(bench.link->command_mode());
  EXPECT_EQ(bench.link->settings().mycall, "N0LXE");
  EXPECT_TRUE(bench.modem.written().empty());  // commands never reach the air
}

TEST(KissLink, ConverseLinesLeaveAsUiFramesToTheUnprotoDestinationViaItsPath) {
  Bench bench;
  bench.initialise();
  bench.send("!3930.00N/07630.00W-hello\r");
  bench.send("\x03" "UN LOXE VIA RELAY,WIDE\rMYCALL N0LXE-9\rconv\r");
  bench.modem.clear_written();
  bench.send("typed in two");
  bench.send(" writes\r");
  EXPECT_EQ(bench.modem.written(),
            kiss_bytes(frame_bytes({"N0LXE", 9}, {"LOXE", 0, true}, {{"RELAY"}, {"WIDE"}}, "typed in two writes")));
  bench.modem.clear_written();
  bench.send("\x03UN BEACON\rconv\r\xC0 and \xDB\r"s);
  EXPECT_EQ(bench.modem.written(), kiss_bytes(frame_bytes({"N0LXE", 9}, {"BEACON", 0, true}, {}, "\xC0 and \xDB"s)));
}

TEST(KissLink, FramesHeardBecomeMonitorLinesInEitherMode) {
  Bench bench;
  bench.initialise();
  const std::string frame = kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {{"RELAY", 0, true}, {"WIDE"}}, "@231000/x"));
  EXPECT_EQ(bench.hear(frame), "N3TWN>LOXE,RELAY*,WIDE:@231000/x\r\n");
  // Split across reads, the line comes when its frame is complete.
  EXPECT_EQ(bench.hear(frame.substr(0, 9)), "");
  EXPECT_EQ(bench.hear(frame.substr(9)), "N3TWN>LOXE,RELAY*,WIDE:@231000/x\r\n");
  // In command mode it is glued to the prompt, as a TNC-2 prints it.
  EXPECT_EQ(bench.send("\x03"), "cmd:");
  EXPECT_EQ(bench.hear(frame), "N3TWN>LOXE,RELAY*,WIDE:@231000/x\r\n");
  EXPECT_EQ(bench.send("MRPT OFF\r"), "cmd:");
  EXPECT_EQ(bench.hear(frame), "N3TWN>LOXE:@231000/x\r\n");
  EXPECT_EQ(bench.send("MON OFF\r"), "cmd:");
  EXPECT_EQ(bench.hear(frame), "");
  EXPECT_EQ(bench.link->counts().frames_heard, 5);
}

TEST(KissLink, DigipeatsWhenItsCallOrAliasIsTheNextUnrepeatedDigipeater) {
  struct Case {
    const char* what;
    std::vector<Addr> path;
    int repeated;  // the index in `path` marked as repeated in the frame sent again; -1: not sent
    const char* commands = "";
  };
  const std::vector<Case> cases = {
      {"its alias next", {{"RELAY"}, {"WIDE"}}, 0},
      {"its call next", {{"W3XYZ", 1, true}, {"N0LXE"}}, 1},
      {"its call with another SSID", {{"N0LXE", 1}}, -1},
      {"its alias already repeated", {{"RELAY", 0, true}, {"WIDE"}}, -1},
      {"its alias after one not yet repeated", {{"WIDE"}, {"RELAY"}}, -1},
      {"no path at all", {}, -1},
      {"with DIGI off", {{"RELAY"}}, -1, "\x03" "DIGI OFF\rconv\r"},
      {"with another alias", {{"RELAY"}}, -1, "\x03" "MYA WIDE\rconv\r"},
      {"with the alias given as WIDE", {{"WIDE"}}, 0, "\x03" "MYA WIDE\rconv\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    bench.initialise();
    bench.send(c.commands);
    bench.modem.clear_written();
    bench.hear(kiss_bytes(frame_bytes({"W3MNO"}, {"LOXE", 0, true}, c.path, "digipeat me")));
    if (c.repeated < 0) {
      EXPECT_EQ(bench.modem.written(), "");
      continue;
    }
    std::vector<Addr> repeated = c.path;
    repeated[static_cast<std::size_t>(c.repeated)].flag = true;
    EXPECT_EQ(bench.modem.written(), kiss_bytes(frame_bytes({"W3MNO"}, {"LOXE", 0, true}, repeated, "digipeat me")));
    EXPECT_EQ(bench.link->counts().digipeated, 1);
  }
}

TEST(KissLink, AFrameHeardOnAnotherPortIsShownAndRepeatedOnThatPort) {
  Bench bench;
  bench.initialise();
  const std::string frame = frame_bytes({"W3MNO"}, {"LOXE", 0, true}, {{"RELAY"}}, "port 3");
  EXPECT_EQ(bench.hear(kiss_bytes(frame, 0x30)), "W3MNO>LOXE,RELAY:port 3\r\n");
  EXPECT_EQ(bench.modem.written(),
            kiss_bytes(frame_bytes({"W3MNO"}, {"LOXE", 0, true}, {{"RELAY", 0, true}}, "port 3"), 0x30));
}

TEST(KissLink, NonUiFramesAreRepeatedTooButNotShown) {
  Bench bench;
  bench.initialise();
  EXPECT_EQ(bench.hear(kiss_bytes(frame_bytes({"W3MNO"}, {"N3TWN"}, {{"RELAY"}}, "", 0x3F, -1))), "");
  EXPECT_EQ(bench.modem.written(), kiss_bytes(frame_bytes({"W3MNO"}, {"N3TWN"}, {{"RELAY", 0, true}}, "", 0x3F, -1)));
}

TEST(KissLink, BeaconGoesOutEveryPeriodAsAUiFrame) {
  Bench bench;
  bench.initialise();
  bench.send("\x03" "BT Bel Air\rB E 3\rconv\r");  // every 30 s from now
  const std::string beacon = kiss_bytes(frame_bytes({"N0LXE"}, {"LOXE", 0, true}, {{"RELAY"}}, "Bel Air"));
  bench.modem.clear_written();
  bench.clock.advance(29.9);
  EXPECT_EQ(bench.link->waiting(), 0);
  EXPECT_EQ(bench.modem.written(), "");
  EXPECT_NEAR(bench.link->next_event_in().value_or(-1), 0.1, 1e-6);
  bench.clock.advance(0.1);
  bench.link->waiting();
  EXPECT_EQ(bench.modem.written(), beacon);
  bench.clock.advance(30);
  bench.link->waiting();
  EXPECT_EQ(bench.modem.written(), beacon + beacon);
  // A link that was not called for several periods sends one beacon, not a burst.
  bench.clock.advance(95);
  bench.link->waiting();
  bench.link->waiting();
  EXPECT_EQ(bench.modem.written(), beacon + beacon + beacon);
  bench.send("\x03" "B E 0\rconv\r");
  EXPECT_FALSE(bench.link->next_event_in().has_value());
}

TEST(KissLink, DroppedFramesAreCountedLoggedAndBrokenOnesShownAsALinkError) {
  Bench bench;
  bench.initialise();
  const std::string good = kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, "ok"));
  const std::string not_ui = kiss_bytes(frame_bytes({"N3DIG"}, {"NODES"}, {}, "\xFF", 0x03, 0xCF));
  const std::string broken = kiss_bytes("\x9C\x9E\x86\x82");  // half an address
  EXPECT_EQ(bench.hear(not_ui + good), "N3TWN>LOXE:ok\r\n");
  EXPECT_EQ(bench.reporter.count(platform::error::kDeviceIo), 0);  // other traffic is no fault
  ASSERT_EQ(bench.log.size(), 1u);
  EXPECT_EQ(bench.log[0], "COM1: kiss:/dev/pts/9: 1 KISS frames dropped (1 not UI, 0 malformed) of 2");
  EXPECT_EQ(bench.hear(broken + "\xC0\x00\xDBx\xC0"s + good), "N3TWN>LOXE:ok\r\n");
  EXPECT_EQ(bench.reporter.count(platform::error::kDeviceIo), 1);
  EXPECT_EQ(bench.link->counts().malformed, 2);
  EXPECT_EQ(bench.log.size(), 1u);  // at most one line a minute
  bench.clock.advance(60);
  bench.link->waiting();
  ASSERT_EQ(bench.log.size(), 2u);
  EXPECT_EQ(bench.log[1], "COM1: kiss:/dev/pts/9: 3 KISS frames dropped (1 not UI, 2 malformed) of 5");
  bench.clock.advance(60);
  bench.link->waiting();
  EXPECT_EQ(bench.log.size(), 2u);  // nothing new, nothing written
}

TEST(KissLink, TheDropCountIsShownWithTheLinkErrorsWhenItChangesAtMostEveryFewSeconds) {
  Bench bench;
  bench.initialise();
  const std::string not_ui = kiss_bytes(frame_bytes({"N3DIG"}, {"NODES"}, {}, "\xFF", 0x03, 0xCF));
  const std::string broken = kiss_bytes("\x9C\x9E\x86\x82");
  bench.hear(not_ui);
  EXPECT_EQ(bench.reporter.explained, std::vector<std::string>{"KISS: 1 frame dropped (1 not UI, 0 malformed)"});
  bench.hear(not_ui);
  bench.clock.advance(4.9);
  bench.link->waiting();
  EXPECT_EQ(bench.reporter.explained.size(), 1u);
  bench.clock.advance(0.1);
  bench.link->waiting();
  bench.link->waiting();
  ASSERT_EQ(bench.reporter.explained.size(), 2u);
  EXPECT_EQ(bench.reporter.explained[1], "KISS: 2 frames dropped (2 not UI, 0 malformed)");
  bench.clock.advance(10);
  bench.link->waiting();
  EXPECT_EQ(bench.reporter.explained.size(), 2u);  // nothing new, nothing shown
  bench.hear(broken);
  ASSERT_EQ(bench.reporter.explained.size(), 3u);
  EXPECT_EQ(bench.reporter.explained[2], "KISS: 3 frames dropped (2 not UI, 1 malformed)");
  // Frames shown are no news.
  bench.clock.advance(10);
  bench.hear(kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, "ok")));
  EXPECT_EQ(bench.reporter.explained.size(), 3u);
}

// The numbers of the lines "N3TWN>LOXE:n" in `text`, which must hold whole lines only.
std::vector<int> numbered_lines(const std::string& text) {
  std::vector<int> numbers;
  const std::string head = "N3TWN>LOXE:";
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    EXPECT_NE(end, std::string::npos) << "unended line: " << line;
    EXPECT_EQ(line.rfind(head, 0), 0u) << "cut line: " << line;
    if (end == std::string::npos || line.rfind(head, 0) != 0) return numbers;
    numbers.push_back(std::stoi(line.substr(head.size())));
    from = end + 2;
  }
  return numbers;
}

std::string numbered_frames(int first, int last) {
  std::string frames;
  for (int i = first; i <= last; ++i) frames += kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, std::to_string(i)));
  return frames;
}

TEST(KissLink, AFloodDropsTheOldestWholeLinesAndIsReported) {
  Bench bench(100);
  bench.initialise();
  bench.modem.deliver(numbered_frames(0, 19));  // 20 lines of 14 or 15 characters
  const std::string kept = bench.link->read(bench.link->waiting());
  EXPECT_EQ(bench.reporter.count(platform::error::kBufferOverflow), 1);
  EXPECT_LE(kept.size(), 100u);
  EXPECT_EQ(numbered_lines(kept), (std::vector<int>{14, 15, 16, 17, 18, 19}));

  // The rest of a line the station has begun to read is never dropped: it would be cut.
  bench.modem.deliver(numbered_frames(20, 20));
  std::string taken = bench.link->read(4);
  bench.modem.deliver(numbered_frames(21, 40));
  taken += bench.link->read(bench.link->waiting());
  EXPECT_EQ(bench.reporter.count(platform::error::kBufferOverflow), 2);
  EXPECT_EQ(numbered_lines(taken), (std::vector<int>{20, 36, 37, 38, 39, 40}));

  // A line longer than the whole buffer goes whole too, and the lines after it are kept.
  bench.modem.deliver(kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, std::string(120, 'x'))) +
                      numbered_frames(41, 41));
  EXPECT_EQ(numbered_lines(bench.link->read(bench.link->waiting())), std::vector<int>{41});
  EXPECT_EQ(bench.reporter.count(platform::error::kBufferOverflow), 3);
}

TEST(KissLink, AModemThatGoesAwayIsToldAndAFrameItCutOffIsNotFinishedLater) {
  Bench bench;
  bench.initialise();
  const std::string frame = kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, "after"));
  bench.modem.deliver(frame.substr(0, 10));
  bench.link->waiting();
  bench.plug->up = false;
  bench.link->waiting();
  bench.plug->up = true;
  EXPECT_EQ(bench.hear(frame.substr(10) + frame), "N3TWN>LOXE:after\r\n");
  EXPECT_EQ(bench.log, (std::vector<std::string>{"COM1: kiss:/dev/pts/9: KISS modem connection lost",
                                                 "COM1: kiss:/dev/pts/9: KISS modem connected"}));
  EXPECT_EQ(bench.link->counts().malformed, 0);
}

TEST(KissLink, AModemAbsentAtStartIsToldOnceAsALostOneIsAndTakenWhenItAnswers) {
  Bench bench(2048, false);
  EXPECT_EQ(bench.link->waiting(), 0);
  EXPECT_TRUE(bench.log.empty());  // the first try is still under way
  EXPECT_TRUE(bench.reporter.numbers.empty());
  bench.plug->refused = true;
  for (int call = 0; call < 3; ++call) EXPECT_EQ(bench.link->waiting(), 0);
  EXPECT_EQ(bench.log, std::vector<std::string>{"COM1: kiss:/dev/pts/9: KISS modem not reachable, trying again"});
  EXPECT_EQ(bench.reporter.numbers, std::vector<int>{platform::error::kDeviceIo});
  bench.plug->up = true;
  bench.plug->refused = false;
  EXPECT_EQ(bench.hear(kiss_bytes(frame_bytes({"N3TWN"}, {"LOXE"}, {}, "at last"))), "N3TWN>LOXE:at last\r\n");
  ASSERT_EQ(bench.log.size(), 2u);
  EXPECT_EQ(bench.log[1], "COM1: kiss:/dev/pts/9: KISS modem connected");
  // Lost later, it is told as a lost modem, not as an absent one.
  bench.plug->up = false;
  bench.plug->refused = true;
  bench.link->waiting();
  ASSERT_EQ(bench.log.size(), 3u);
  EXPECT_EQ(bench.log[2], "COM1: kiss:/dev/pts/9: KISS modem connection lost");
  EXPECT_EQ(bench.reporter.numbers.size(), 1u);  // a lost channel reports its error itself
}

TEST(KissLink, SpecsOfTheKissDevicePortAreRead) {
  struct Case {
    const char* spec;
    bool ok;
    const char* device;
    int baud;
  };
  const std::vector<Case> cases = {
      {"/dev/pts/3", true, "/dev/pts/3", 0},
      {"/dev/ttyUSB0,baud=19200", true, "/dev/ttyUSB0", 19200},
      {"/dev/ttyUSB0,BAUD=1200", true, "/dev/ttyUSB0", 1200},
      {"", false, "", 0},
      {"/dev/ttyUSB0,baud=fast", false, "", 0},
      {"/dev/ttyUSB0,speed=9600", false, "", 0},
      {"/dev/ttyUSB0,baud=", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string device;
    int baud = -1;
    std::string error;
    EXPECT_EQ(platform::kiss::parse_kiss_device_spec(c.spec, device, baud, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(device, c.device);
      EXPECT_EQ(baud, c.baud);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace loxe
