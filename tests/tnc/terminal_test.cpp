// The pass-through terminals: what reaches the TNC on entry and exit, Alt-X, the idle limit, the
// backspace echo, a flooding TNC, the sensor terminal and the resumed screen.
#include "tnc/terminal.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tnc/tnc_fixture.hpp"

namespace loxe {
namespace {

using testing::kCtrlC;

// The length must be given: built from the bare literal, the string would stop at its zero byte
// and be empty. Extended keys come as a zero byte followed by a second byte.
const std::string kAltX = std::string("\0\x2d", 2);
const std::string kEsc = "\x1b";
// The three settings that each session sends before it passes on a single key.
const std::string kEntry = std::string(kCtrlC) + "\rFLOW on\rBK off\rEcho ON\r";
// The Ctrl-C is joined on as a separate string because the E of Echo is a hex digit and would be
// read as part of the \x03 escape.
const std::string kExit = std::string(kCtrlC) + "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r";

// Sessions run to their end inside one call, so keys, waits and TNC deliveries are all queued
// beforehand. Each queue ends with a key that leaves the terminal, or relies on the idle limit to
// do so. What was sent is then compared with the entry list, the passed keys and the exit list.
class TerminalTest : public testing::TncTest {
 protected:
  void expect_resumed_screen() {
    EXPECT_EQ(text_at(1, 1, 30), "LOXE HAS RESUMED PROCESSING...");
    EXPECT_EQ(text_at(23, 1, 26), "Enter next LOXE command...");
  }
};

struct SessionCase {
  const char* name;
  const char* heading;
  std::vector<std::string> keys;
  std::string written;
  bool maybe_connected;
  friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalSession : public TerminalTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(TerminalSession, EntryKeysAndExit) {
  // Starting from the opposite value shows that the session really sets the flag; one that left it
  // alone would fail.
  station.ui.maybe_connected = !GetParam().maybe_connected;  // cleared or set anew by the session
  for (const std::string& key : GetParam().keys) fake.keyboard.push_key(key);
  tnc::tnc_terminal(station, GetParam().heading);
  EXPECT_EQ(written(), GetParam().written);
  EXPECT_EQ(station.ui.maybe_connected, GetParam().maybe_connected);
  expect_resumed_screen();
}

// Alt-X leaves without the exit list and marks the station as perhaps still connected, whereas
// Escape and a closed window restore the TNC. The "x" behind two of the endings must not be sent.
// A CONNECTED heading adds "K" after the entry list, and other extended keys go out with both
// their bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalSession,
    ::testing::Values(
        SessionCase{"escape_restores_the_tnc", "", {"m", "h", "\r", kEsc}, kEntry + "mh\r" + kExit, false},
        SessionCase{"alt_x_sends_nothing_more", "", {"d", kAltX, "x"}, kEntry + "d", true},
        SessionCase{"window_close_leaves_like_escape", "", {"m", std::string(platform::kWindowClose), "x"}, kEntry + "m" + kExit, false},
        SessionCase{"incoming_connection_goes_to_converse", "*** CONNECTED to N3ABC", {kEsc}, kEntry + "K\r" + kExit,
                    false},
        SessionCase{"other_extended_keys_pass_through", "", {std::string("\0\x48", 2), kEsc},
                    kEntry + std::string("\0\x48", 2) + kExit, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct IdleCase {
  const char* name;
  bool hf;
  double key_at;  // a key typed at this moment restarts the limit; 0 = no key
  double ends_at;
  friend void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalIdleLimit : public TerminalTest, public ::testing::WithParamInterface<IdleCase> {};

// Only the operator's keys count as activity. If received text restarted the limit, a busy channel
// would keep an abandoned terminal open for good.
TEST_P(TerminalIdleLimit, EndsWithoutKeysEvenWhileTrafficArrives) {
  station.settings.hf = GetParam().hf;
  // A packet arrives every ten seconds up to 795 s, well past the longest limit of 360.
  for (int t = 5; t < 800; t += 10) tnc().deliver_at(t, "N3ABC>LOXE,RELAY*:>busy channel\r\n");
  if (GetParam().key_at > 0) {
    fake.keyboard.push_wait(GetParam().key_at);
    fake.keyboard.push_key("x");
  }
  tnc::tnc_terminal(station, "");
  // Entry pauses (0.07 s) and exit pauses (0.08 s) come on top of the limit.
  EXPECT_NEAR(elapsed(), GetParam().ends_at + 0.15, 0.1);
  // Just the end is compared, since the case with a key has an "x" between the two lists.
  EXPECT_EQ(written().substr(written().size() - kExit.size()), kExit);
  expect_resumed_screen();
}

// The key at 100 s starts the 240 s afresh, so that session ends at 340.
INSTANTIATE_TEST_SUITE_P(Cases, TerminalIdleLimit,
                         ::testing::Values(IdleCase{"vhf_240_seconds", false, 0, 240},
                                           IdleCase{"hf_360_seconds", true, 0, 360},
                                           IdleCase{"a_key_restarts_the_limit", false, 100, 340}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalTest, FloodingTncNeitherLocksOutEscapeNorCrashes) {
  std::string noise;
  // 37 is odd, so any 256 steps in a row run through all byte values, control characters and zero
  // included.
  for (int i = 0; i < 600; ++i) noise += static_cast<char>((i * 37) & 0xFF);
  // 600 characters every 0.02 s, for 40 s. The Escape at 10 s falls in the middle, so there is
  // still input to read when it must be noticed.
  for (int i = 0; i < 2000; ++i) tnc().deliver_at(i * 0.02, noise);
  fake.keyboard.push_wait(10);
  fake.keyboard.push_key(kEsc);
  tnc::tnc_terminal(station, "");
  EXPECT_NEAR(elapsed(), 10.15, 0.1);
  // None of the noise may find its way back to the TNC.
  EXPECT_EQ(written(), kEntry + kExit);
  expect_resumed_screen();
}

struct EchoCase {
  const char* name;
  std::vector<std::string> keys;                           // typed one second apart
  std::vector<std::pair<double, std::string>> echoes;      // what the TNC sends back, and when
  std::vector<std::string> row_starts;                     // how rows 1, 2... begin while it runs
  friend void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalEcho : public TerminalTest, public ::testing::WithParamInterface<EchoCase> {};

// The TNC answers a backspace with a backslash. The terminal has to swallow that one echo, but not
// a backslash the operator typed.
TEST_P(TerminalEcho, BackspaceMarksTheCellAndHidesTheTncsBackslash) {
  std::vector<std::string> shown;
  // The rows are copied during the session because the resumed screen replaces them on exit.
  fake.keyboard.set_shot_writer([&](const std::string&) {
    for (int r = 1; r <= 3; ++r) shown.push_back(row(r));
  });
  fake.keyboard.push_wait(0.1);
  for (const std::string& key : GetParam().keys) {
    fake.keyboard.push_key(key);
    // With keys about 0.1, 1.1 and 2.1 s into the session, the echoes at 0.5, 1.5 and 2.5 each
    // land behind the key they belong to.
    fake.keyboard.push_wait(1);
  }
  fake.keyboard.push_wait(1);
  fake.keyboard.push_shot("terminal");
  fake.keyboard.push_key(kEsc);
  for (const auto& [at, text] : GetParam().echoes) tnc().deliver_at(at, text);
  tnc::tnc_terminal(station, "");
  // Three rows mean exactly one shot was taken; the test stops here otherwise, as the loop below
  // indexes into them.
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t r = 0; r < GetParam().row_starts.size(); ++r) {
    EXPECT_EQ(shown[r].substr(0, GetParam().row_starts[r].size()), GetParam().row_starts[r]) << "row " << r + 1;
  }
}

// After "x" and a backspace the cell holds the character 16 hex, and a following "y" takes that
// same cell. In the last case "ab" stands directly below "cmd:", so a carriage return with its
// line feed makes one new line, not two.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalEcho,
    ::testing::Values(EchoCase{"rubout_echo_hidden", {"x", "\b"}, {{0.5, "x"}, {1.5, "\\"}}, {"\x16 "}},
                      EchoCase{"next_key_overwrites_the_mark", {"x", "\b", "y"}, {{0.5, "x"}, {1.5, "\\"}, {2.5, "y"}},
                               {"y "}},
                      EchoCase{"typed_backslash_echo_shown", {"\\"}, {{0.5, "\\"}}, {"\\ "}},
                      EchoCase{"tnc_line_ends_start_new_lines", {}, {{0.5, "cmd:\r\nab\rc\n"}, {0.6, "\nd"}},
                               {"cmd: ", "ab ", "c "}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the sensor terminal ---

class SensorTerminalTest : public TerminalTest {
 protected:
  platform::ScriptedSerialPort& sensor() { return fake.serial.port("COM2:"); }
  // Opens the port without configuring a sensor, so a test can have the one without the other.
  void open_sensor_port() {
    station.link.sensor = fake.platform.serial->open("COM2:4800,N,8,1,CS0,DS0,CD0", 1024);
  }
};

TEST_F(SensorTerminalTest, AnswerOtherThanGwdOpensTheTncTerminal) {
  station.settings.gps = true;
  open_sensor_port();
  fake.keyboard.push_key("t");
  fake.keyboard.push_key(kEsc);
  tnc::sensor_terminal(station);
  EXPECT_EQ(written(), kEntry + kExit);
  EXPECT_EQ(sensor().written(), "");
}

// The port is open but no sensor setting is on, and it is the setting that decides. The queued
// keys must not reach either port.
TEST_F(SensorTerminalTest, NoSensorConfiguredReturnsAtOnce) {
  open_sensor_port();
  fake.keyboard.push_key("g");
  fake.keyboard.push_key("a");
  tnc::sensor_terminal(station);
  EXPECT_EQ(sensor().written(), "");
  EXPECT_EQ(written(), "");
}

// A typed carriage return goes to the sensor as carriage return and line feed. The reply appears
// on row 24, above the typed line, which stays readable on row 25.
TEST_F(SensorTerminalTest, TypedLinesGoOutAndReplyShowsBetweenLines) {
  station.settings.gps = true;
  open_sensor_port();
  std::string typed_row, reply_row;
  fake.keyboard.set_shot_writer([&](const std::string&) {
    typed_row = row(25);
    reply_row = row(24);
  });
  fake.keyboard.push_key("g");
  fake.keyboard.push_text("$PGRMO\r");
  fake.keyboard.push_wait(1);
  fake.keyboard.push_shot("after the reply");
  fake.keyboard.push_key(kEsc);
  // Due during the one-second wait, so that the reply is on the screen when the shot is taken.
  sensor().deliver_at(0.5, "$PGRMO,OK\r\n");
  tnc::sensor_terminal(station);
  EXPECT_EQ(sensor().written(), "$PGRMO\r\n");
  EXPECT_EQ(typed_row.substr(0, 7), "$PGRMO ");
  EXPECT_EQ(reply_row.substr(0, 10), "$PGRMO,OK ");
  // Here the prompt stands on row 1, unlike after the TNC terminal, so expect_resumed_screen()
  // would not fit.
  EXPECT_EQ(text_at(1, 1, 26), "Enter next LOXE command...");
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace loxe
