// The simulated TNC driven directly on the virtual clock: the station's command lists and what the
// TNC answers, converse packets and typed characters in the tx log, its own beacon, the capture
// replay at the character rate and at named moments, the receive buffer, and the "sim:" options.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/capture_reader.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "platform/virtual/virtual_clock.hpp"
#include "support/fake_platform.hpp"

namespace loxe {
namespace {

using platform::SimulatedTncOptions;
using platform::SimulatedTncPort;

// Collects what a port reports through its error channel, so a test can compare the whole sequence
// afterwards: an error number arrives through report, a worded explanation through explain.
// Nothing is merged or dropped, so a condition told twice shows as two elements, and the tests
// that expect one report rely on that. Answering resume is the same for every number, so no test
// here exercises another reaction.
class RecordingReporter final : public platform::ErrorReporter {
 public:
  platform::TrapAction report(int error_number) override {
    numbers.push_back(error_number);
    return platform::TrapAction::resume;
  }
  void explain(const std::string& text) override { explained.push_back(text); }
  std::vector<int> numbers;
  std::vector<std::string> explained;
};

// Splitting at line feeds with getline means a final line feed adds no empty last element, and an
// empty text gives an empty list. "a\nb\n" gives two lines. A CR before the line feed stays in the
// line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Moments in the tx log are compared as text, so this has to round as the log does, to one
// decimal: 0.16 gives "0.2", 0.32 gives "0.3" and 2.72 gives "2.7".
std::string moment(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// A simulated TNC on a fresh virtual clock, with its tx log in a temporary directory.
struct Bench {
  // Member order matters here. The waiter is built from the clock and the error channel from the
  // reporter, so each must follow what it refers to. The port comes last and is therefore
  // destroyed first, while the directory, clock and channel it was opened with still exist.
  testing::TempDir dir;
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  platform::VirtualWaiter waiter{clock};
  RecordingReporter reporter;
  platform::ErrorChannel errors{&reporter};
  std::unique_ptr<SimulatedTncPort> port;

  // The defaults give a silent TNC: an empty capture, 9600 baud, no loop, no restamping and no
  // answering stations. The capture passes through a file because the simulator is given a path
  // and not the text.
  explicit Bench(const std::string& capture = "", int baud = 9600, int record_size = 2048, bool restamp = false,
                 bool loop = false, std::vector<std::string> answering_calls = {}) {
    dir.write("c.cap", capture);
    SimulatedTncOptions options;
    options.restamp = restamp;
    options.loop = loop;
    options.answering_calls = std::move(answering_calls);
    options.capture_path = (dir.path() / "c.cap").string();
    options.tx_log_path = (dir.path() / "tx.log").string();
    options.baud = baud;
    std::string error;
    // The clock has run a while before the port opens: the simulator's moments start at the open.
    clock.advance(123.4);
    port = platform::open_simulated_tnc(options, clock, errors, record_size, error);
    // As a source of the waiter, the port can end a wait at its own next event, which is what
    // run_to and the wake test rely on. The check is needed because a fatal ASSERT cannot be used
    // in a constructor, so a failed open still reaches this line and is reported by the EXPECT
    // below.
    if (port) waiter.add_source(port.get());
    EXPECT_NE(port, nullptr) << error;
  }

  // Lets the clock run until `seconds` after the port opened, as the station's waits would.
  void run_to(double seconds) {
    while (port->seconds_open() < seconds - 1e-9) waiter.idle(seconds - port->seconds_open());
  }
  // Takes exactly what has arrived by now and leaves the buffer empty, so two calls with a run_to
  // between them split the output by time.
  std::string take() { return port->read(port->waiting()); }
  // The file is read afresh at each call while the port still has it open, so an entry must have
  // reached the file by the time the write that caused it returns.
  std::vector<std::string> tx_log() const { return lines_of(dir.read("tx.log")); }
  // The tx log entries without their moments.
  std::vector<std::string> tx_entries() const {
    std::vector<std::string> entries;
    // Cuts at the first blank, so "0.2 C conv" becomes "C conv" and blanks inside the entry stay.
    // A line without a blank is kept whole, because npos + 1 wraps to 0.
    for (const std::string& line : tx_log()) entries.push_back(line.substr(line.find(' ') + 1));
    return entries;
  }
};

TEST(SimulatedTnc, TaprInitialisationIsLoggedWithItsMomentsAndPrompted) {
  const std::vector<std::string> commands = {
      "SCR 0",   "LFadd off",  "AUTOLF off", "MCOM off", "MON ON",  "Echo off",
      "FLow off", "PACLen 128", "MSTamp off", "MRPT ON",  "HEA off", "DIGi on",
      "B E 0",   "UN LOXE via RELAY", "MYCALL N3XYZ", "MYA RELAY", "conv"};
  Bench bench;
  // A bare break, without a CR, comes before the first command. It is logged as ^C at 0.0 and
  // answered with the first "cmd:".
  bench.port->write("\x03");
  std::vector<std::string> expected_log = {"0.0 ^C"};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // The steps leave the TNC time to print each answer before the next command: at 9600 baud 0.16
    // s holds about 153 characters, and the longest echoed command with its prompt is below 20.
    // The last of the 17 commands, conv, goes out at 2.72 s and is logged as 2.7.
    const double at = 0.16 * static_cast<double>(i + 1);
    bench.run_to(at);
    bench.port->write(commands[i] + "\r");
    expected_log.push_back(moment(at) + " C " + commands[i]);
  }
  bench.run_to(10);
  EXPECT_EQ(bench.tx_log(), expected_log);

  // A fresh TNC echoes until "Echo off" (its own CR included); after that each prompt needs a new line.
  std::string expected_output = "cmd:";
  bool echo = true;
  for (const std::string& command : commands) {
    // The change to converse mode prints no prompt, and echo is off by then, so conv adds nothing
    // to the expected output.
    if (command == "conv") break;
    expected_output += echo ? command + "\r\ncmd:" : "\r\ncmd:";
    // The flag changes after the line has been added, since "Echo off" is itself still echoed. The
    // command after it, "FLow off", shows as a bare CR LF and the prompt.
    if (command == "Echo off") echo = false;
  }
  EXPECT_EQ(bench.take(), expected_output);

  const platform::SimulatedTncSettings& settings = bench.port->settings();
  EXPECT_FALSE(bench.port->command_mode());
  EXPECT_EQ(settings.mycall, "N3XYZ");
  EXPECT_EQ(settings.myalias, "RELAY");
  EXPECT_EQ(settings.unproto_destination, "LOXE");
  EXPECT_EQ(settings.unproto_path, std::vector<std::string>{"RELAY"});
  EXPECT_FALSE(settings.echo);
  EXPECT_EQ(settings.beacon_tens, 0);

  // A line sent in converse mode becomes a packet built from the settings above: call, destination
  // and path, then the text. A break in any of those commands would show in the header of this one
  // log entry.
  bench.run_to(62.4);
  bench.port->write("?LOXE?\r");
  bench.run_to(63);
  EXPECT_EQ(bench.tx_log().back(), "62.4 T N3XYZ>LOXE,RELAY:?LOXE?");
  EXPECT_EQ(bench.take(), "") << "converse mode with echo off prints nothing for a sent line";
}

struct CommandListCase {
  const char* what;
  std::vector<std::string> lines;
  bool ends_in_converse;
};

TEST(SimulatedTnc, EveryCommandListTheStationSendsIsAccepted) {
  const std::vector<CommandListCase> cases = {
      {"PK-232 first group", {"\x03", "\x03", "ALFP off", "ACRD 0", "ALFD off", "MON 1"}, false},
      {"HF band group of a KAM", {"~a", "MAX 1", "AX25 off", "TXD 50", "MYA echo", "conv"}, true},
      {"VHF band group of a KAM", {"|a", "MYA RELAY", "conv"}, true},
      {"TNC terminal entry after a connect", {"FLOW on", "BK off", "Echo ON", "K"}, true},
      {"TNC terminal exit", {"Echo OFF", "FLOW off", "MCON off", "D", "CONV"}, true},
      {"restore at quit", {"B E 120", "UN LOXE VIA RELAY", "AUTOLF ON", "ALFD ON"}, false},
      {"wide alias", {"MYA WIDE", "conv"}, true},
  };
  // Each list gets its own TNC, because the lists change echo, mode and call settings that would
  // otherwise carry over into the next case.
  for (const CommandListCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    bench.port->write("\x03");
    // A break acts by itself and takes no CR, while a command needs one to be carried out. The
    // lines go out without waiting for prompts, so the TNC also has to take a whole list that
    // arrives at one moment.
    for (const std::string& line : c.lines) bench.port->write(line == "\x03" ? line : line + "\r");
    bench.run_to(5);
    // A refused command is answered with ?EH. Echo is on in most lists, so the output also holds
    // the commands themselves, but none of them contains that text, and its absence means that no
    // line was refused.
    EXPECT_EQ(bench.take().find("?EH"), std::string::npos);
    EXPECT_EQ(bench.port->command_mode(), !c.ends_in_converse);
  }
}

struct AnswerCase {
  const char* what;
  std::vector<std::string> lines;  // command lines, each sent with its CR
  const char* output;              // what the TNC prints for them (ECHO is off)
  // Defaulted so that just the rows that leave command mode have to name it.
  bool converse = false;
};

TEST(SimulatedTnc, CommandsAnswerAsATncTwoDoes) {
  // Three forms of answer recur in the rows: a setting that is accepted prints CR LF and the
  // prompt, a question prints the name and value first, and a refusal prints ?EH first. The rows
  // that ask again after a refusal show that the old value stands: after "MYCALL N3XYZ-16" the
  // call is still NOCALL.
  const std::vector<AnswerCase> cases = {
      {"an unknown command", {"FOO bar"}, "?EH\r\ncmd:"},
      {"a command that is not allowed that short", {"HE off"}, "?EH\r\ncmd:"},
      {"an empty line prompts again", {""}, "\r\ncmd:"},
      {"UN on a fresh TNC", {"UN "}, "UNPROTO CQ\r\ncmd:"},
      {"UN after the station's setting", {"UN LOXE via RELAY", "UN "}, "\r\ncmd:UNPROTO LOXE VIA RELAY\r\ncmd:"},
      {"two digipeaters with commas", {"UNPROTO LOXE VIA WIDE,RELAY", "UN "},
       "\r\ncmd:UNPROTO LOXE VIA WIDE,RELAY\r\ncmd:"},
      {"lower case, V and blanks between digipeaters", {"unproto loxe v wide relay", "U"},
       "\r\ncmd:UNPROTO LOXE VIA WIDE,RELAY\r\ncmd:"},
      {"no path at all", {"UN LOXE", "UN"}, "\r\ncmd:UNPROTO LOXE\r\ncmd:"},
      {"a path without VIA", {"UN LOXE RELAY", "UN"}, "?EH\r\ncmd:UNPROTO CQ\r\ncmd:"},
      {"MYCALL in small letters with an SSID", {"mycall n3xyz-9", "MY"}, "\r\ncmd:MYCALL N3XYZ-9\r\ncmd:"},
      {"an SSID above 15", {"MYCALL N3XYZ-16", "MYCALL"}, "?EH\r\ncmd:MYCALL NOCALL\r\ncmd:"},
      {"a callsign of seven characters", {"MYCALL N3XYZAB"}, "?EH\r\ncmd:"},
      {"MYA is MYALIAS", {"MYA echo", "MYALIAS"}, "\r\ncmd:MYALIAS ECHO\r\ncmd:"},
      {"B E sets the beacon period", {"B E 120", "B"}, "\r\ncmd:BEACON EVERY 120\r\ncmd:"},
      {"a beacon period beyond 250", {"B E 251"}, "?EH\r\ncmd:"},
      {"a beacon without EVERY or AFTER", {"B X 5"}, "?EH\r\ncmd:"},
      {"a beacon without its number", {"B E"}, "?EH\r\ncmd:"},
      {"BT keeps its text as typed", {"BT Hello from Bel Air", "BTEXT"}, "\r\ncmd:BTEXT Hello from Bel Air\r\ncmd:"},
      {"a flag asked", {"Echo"}, "ECHO OFF\r\ncmd:"},
      {"MON 1, MON OFF, then asked", {"MON 1", "MON OFF", "M"}, "\r\ncmd:\r\ncmd:MONITOR OFF\r\ncmd:"},
      {"a flag given nonsense", {"MON maybe"}, "?EH\r\ncmd:"},
      {"a number set and asked", {"PACLen 64", "P"}, "\r\ncmd:PACLEN 64\r\ncmd:"},
      {"a number given a word", {"PACLen lots"}, "?EH\r\ncmd:"},
      {"a number below its range", {"MAX 0"}, "?EH\r\ncmd:"},
      {"conv", {"conv"}, "", true},
      {"CONV", {"CONV"}, "", true},
      {"K", {"K"}, "", true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    // The literal is split because a hex escape takes in every hex digit that follows it. Written
    // as one, "\x03Echo" would begin with the character 0x3E and not with a break. The same holds
    // before the B of BTEXT and "B E"; before the M of MYCALL no split is needed.
    bench.port->write("\x03" "Echo off\r");
    bench.run_to(1);
    // Fixes the starting point and empties the buffer, so the next take holds just the answers to
    // this case's lines. It is fatal because with a wrong start every later comparison would
    // mislead.
    ASSERT_EQ(bench.take(), "cmd:Echo off\r\ncmd:");
    for (const std::string& line : c.lines) bench.port->write(line + "\r");
    bench.run_to(2);
    EXPECT_EQ(bench.take(), c.output);
    // Checked besides the output, because conv, CONV and K print nothing: an ignored command would
    // give the same empty text.
    EXPECT_EQ(bench.port->command_mode(), !c.converse);
  }
}

struct ConverseCase {
  const char* what;
  // How the text is divided matters: "hi" with its CR in one write would log a packet alone, while
  // the same keys written singly also leave a K entry for the typing.
  std::vector<std::string> writes;  // one write each, after the TNC is set up and in converse mode
  std::vector<std::string> entries;  // the tx log entries they make, without their moments
};

TEST(SimulatedTnc, ConverseLinesAndTypedCharactersReachTheTxLog) {
  const std::string packet = "T N3XYZ>LOXE,WIDE,RELAY:";
  // Typed characters are gathered into one K entry, written when a CR or a break ends them and
  // ahead of the entry that this causes. Deletions are applied first, so a, x, backspace, b, y,
  // delete leave "K ab". With PACLEN at 30, the ten digits and the letters a to t fill a packet
  // that goes without a CR, and the six letters left go at the CR.
  const std::vector<ConverseCase> cases = {
      {"a whole line in one write", {"!3930.50N/07630.20W>Test\r"}, {packet + "!3930.50N/07630.20W>Test"}},
      {"two lines in one write, line feeds ignored", {"one\r\ntwo\r"}, {packet + "one", packet + "two"}},
      {"an empty line is still a packet", {"\r"}, {packet}},
      {"keys one at a time", {"h", "i", "\r"}, {"K hi", packet + "hi"}},
      {"backspace and delete take back a character", {"a", "x", "\b", "b", "y", "\x7f", "\r"}, {"K ab", packet + "ab"}},
      {"a break ends typed characters", {"a", "b", "\x03"}, {"K ab", "^C"}},
      {"typed command after a break", {"\x03", "M", "Y", "\r"}, {"^C", "K MY"}},
      {"a line of PACLEN characters goes at once", {"0123456789abcdefghijklmnopqrstUVWXYZ\r"},
       {packet + "0123456789abcdefghijklmnopqrst", packet + "UVWXYZ"}},
      {"binary bytes pass as they stand", {std::string("a\x01\xff\x1b", 4) + "\r"},
       {packet + std::string("a\x01\xff\x1b", 4)}},
  };
  for (const ConverseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    bench.port->write("\x03MYCALL N3XYZ\rUN LOXE VIA WIDE,RELAY\rPACLen 30\rEcho off\rconv\r");
    // Counted before the case writes anything, so the entries of the setup can be cut off below.
    // The clock has not moved yet, which is fine since commands are logged as they are written.
    const std::size_t setup_entries = bench.tx_log().size();
    for (const std::string& text : c.writes) bench.port->write(text);
    bench.run_to(1);
    std::vector<std::string> entries = bench.tx_entries();
    entries.erase(entries.begin(), entries.begin() + static_cast<long>(setup_entries));
    EXPECT_EQ(entries, c.entries);
  }
}

TEST(SimulatedTnc, EchoShowsTypingAndDeletionsByBkondel) {
  struct Case {
    const char* what;
    const char* bkondel;
    const char* output;
  };
  // With BKONDEL on, a deletion is backspace, blank, backspace, which wipes the character on a
  // screen. With it off the character stays and a backslash marks the deletion, so the terminal
  // text grows from "ab" to "ab\".
  const std::vector<Case> cases = {
      {"BKONDEL on rubs the character out", "BK ON", "ab\b \bc\r\n"},
      {"BKONDEL off shows a backslash", "BK OFF", "ab\\c\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    bench.port->write(std::string("\x03") + c.bkondel + "\rconv\r");
    bench.run_to(1);
    // Drops the prompts and the echo of the setup. Echo is left on here, as on a fresh TNC, since
    // the echo is what the test looks at.
    bench.take();
    // One write for each key, as a person types; the CR at the end comes back as CR LF.
    for (const char* key : {"a", "b", "\b", "c", "\r"}) bench.port->write(key);
    bench.run_to(2);
    EXPECT_EQ(bench.take(), c.output);
  }
}

TEST(SimulatedTnc, BeaconGoesOutOnItsPeriodWithTheUnprotoPath) {
  Bench bench;
  bench.run_to(1);
  // BEACON EVERY counts in tens of seconds, so "B E 3" given at 1 s means beacons at 31, 61 and 91
  // s.
  bench.port->write("\x03MYCALL N3XYZ\rUN LOXE via RELAY\rBT !3930.50N/07630.20W>LOXE\rB E 3\rconv\r");
  // Fatal, because the value is dereferenced a few lines below.
  ASSERT_TRUE(bench.port->next_event_in().has_value());
  // Nothing else is due (the capture is empty, the prompt is printed): the next event is the beacon.
  bench.run_to(1.5);
  EXPECT_NEAR(*bench.port->next_event_in(), 29.5, 1e-9);

  bench.run_to(100);
  // Switched off at 100 s, between the beacons at 91 and 121 s. The run on to 200 s would show
  // three more, at 121, 151 and 181 s, if the period were still running.
  bench.port->write("\x03" "B E 0\rconv\r");
  bench.run_to(200);
  std::vector<std::string> beacons;
  for (const std::string& line : bench.tx_log()) {
    // Looks at the entry's kind right after the moment. A search anywhere in the line would also
    // match the command entry "C B E 3".
    if (line.substr(line.find(' '), 3) == " B ") beacons.push_back(line);
  }
  const std::string text = " B N3XYZ>LOXE,RELAY:!3930.50N/07630.20W>LOXE";
  EXPECT_EQ(beacons, (std::vector<std::string>{"31.0" + text, "61.0" + text, "91.0" + text}));
  EXPECT_FALSE(bench.port->next_event_in().has_value());
}

TEST(SimulatedTnc, BeaconWithoutTextSendsNothing) {
  Bench bench;
  bench.port->write("\x03" "B E 1\rconv\r");
  // "B E 1" is a period of 10 s, so a minute gives several chances for a beacon to go out wrongly.
  bench.run_to(60);
  // The kind stands first in an entry, so the logged command "C B E 1" does not count as a beacon.
  for (const std::string& entry : bench.tx_entries()) EXPECT_NE(entry.substr(0, 2), "B ") << entry;
}

TEST(SimulatedTnc, MonitorLineArrivesOneCharacterAtATime) {
  // 58 characters and CR LF: 60 characters.
  const std::string line = "KC3ABC>LOXE,RELAY*:!3930.50N/07630.20W>090/045 Mobile 1234";
  ASSERT_EQ(line.size(), 58u);
  struct Case {
    int baud;
    double line_seconds;  // 60 characters at baud / 10 a second
  };
  // A character takes ten bit times, so 1200 baud carries 120 characters a second and the 60
  // characters take 0.5 s. 9600 baud gives 0.0625 s and 300 baud 2 s.
  for (const Case& c : std::vector<Case>{{1200, 0.5}, {9600, 0.0625}, {300, 2.0}}) {
    SCOPED_TRACE(c.baud);
    Bench bench(line + "\n", c.baud);
    EXPECT_NEAR(*bench.port->next_event_in(), c.line_seconds / 60, 1e-12);
    // Just short of one character time, nothing may have arrived: a character counts when it is
    // complete, not when it starts. The clock is moved directly and not through the waiter, so the
    // port has to work out from the time alone what has arrived.
    bench.clock.advance(c.line_seconds / 60 * 0.99);
    EXPECT_EQ(bench.port->waiting(), 0);
    // Brings the total to exactly half the line's time, hence 30 of the 60 characters.
    bench.clock.advance(c.line_seconds / 2 - c.line_seconds / 60 * 0.99);
    EXPECT_EQ(bench.port->waiting(), 30);
    EXPECT_EQ(bench.port->read(10), line.substr(0, 10));
    EXPECT_EQ(bench.port->waiting(), 20);
    bench.clock.advance(c.line_seconds / 2);
    // 20 were left unread and the second half brings 30 more.
    EXPECT_EQ(bench.port->waiting(), 50);
    // Read into a buffer, the characters go after what it holds.
    std::string buffer = "kept";
    bench.port->read_into(buffer, 5);
    EXPECT_EQ(buffer, "kept" + line.substr(10, 5));
    // A count of zero must leave the buffer as it is, even though 45 characters are waiting.
    bench.port->read_into(buffer, 0);
    EXPECT_EQ(buffer, "kept" + line.substr(10, 5));
    // Everything waiting in one call, after what the buffer holds; then nothing is left.
    std::string rest = "kept";
    // After 10 and 5 characters have been read, 43 of the line's 58 remain, and CR LF makes 45.
    // The return value counts what was added and not the length of the buffer.
    EXPECT_EQ(bench.port->read_waiting_into(rest), 45);
    EXPECT_EQ(rest, "kept" + line.substr(15) + "\r\n");
    EXPECT_EQ(bench.port->read_waiting_into(rest), 0);
    EXPECT_EQ(bench.port->read(0), "");
    EXPECT_FALSE(bench.port->next_event_in().has_value());
  }
}

TEST(SimulatedTnc, CaptureMomentsAndFollowingLines) {
  const std::string one = "W3DEF-1>BEACON,WIDE*:!3932.10N/07628.35W# Harford Co digi";
  const std::string two = "K3GHI>LOXE,WIDE,RELAY*:@231004/3926.88N/07636.12W_180/004 Towson WX";
  // The comment and the empty line must neither print nor take time. The second line has no moment
  // of its own, and the third waits for its 300 s although the port is idle long before.
  Bench bench("# heard this morning\n@10 " + one + "\n" + two + "\n\n@300 *** CONNECTED to W3XYZ\n", 1200);
  const double per_character = 10.0 / 1200;
  EXPECT_NEAR(*bench.port->next_event_in(), 10, 1e-9);
  bench.run_to(9.99);
  EXPECT_EQ(bench.port->waiting(), 0);
  // The two extra characters are the CR LF that the TNC adds. The first line has 57 characters, so
  // it ends 59/120 s after its moment, at about 10.49 s.
  const double one_done = 10 + static_cast<double>(one.size() + 2) * per_character;
  bench.run_to(one_done);
  EXPECT_EQ(bench.take(), one + "\r\n");
  // The next line was heard as the first one ended and follows it at once.
  EXPECT_NEAR(*bench.port->next_event_in(), per_character, 1e-9);
  bench.run_to(299);
  EXPECT_EQ(bench.take(), two + "\r\n");
  bench.run_to(300);
  // At its moment a line is heard but its first character is still under way, so nothing waits
  // yet. Its 24 characters with CR LF need 0.2 s and are complete by 301 s.
  EXPECT_EQ(bench.port->waiting(), 0);
  bench.run_to(301);
  EXPECT_EQ(bench.take(), "*** CONNECTED to W3XYZ\r\n");
  EXPECT_FALSE(bench.port->next_event_in().has_value());
}

TEST(SimulatedTnc, AnswersQueueBehindAMonitorLineAndLinesGlueToThePrompt) {
  const std::string line = "KC3ABC>LOXE,RELAY*:!3930.50N/07630.20W>090/045 Mobile 1234";  // 60 with CR LF
  Bench bench("@0 " + line + "\n@5 W3MNO>LOXE,RELAY*:=3929.75N/07631.40W- Home\n", 1200);
  bench.run_to(0.1);
  // The break falls into the middle of the line, which runs from 0 to 0.5 s. Its prompt has to
  // queue behind the line and may not be mixed into it.
  bench.port->write("\x03");
  bench.run_to(0.5);
  EXPECT_EQ(bench.port->waiting(), 60) << "the prompt waits for the line being printed";
  bench.run_to(4);
  EXPECT_EQ(bench.take(), line + "\r\ncmd:");
  bench.run_to(10);
  // No CR LF comes before the heard line, although the prompt was the last thing printed: the two
  // would stand on one line of a terminal.
  EXPECT_EQ(bench.take(), "W3MNO>LOXE,RELAY*:=3929.75N/07631.40W- Home\r\n");
}

// The station in converse mode with echo off, its call set, as after its initialisation.
void converse_as(Bench& bench, const std::string& mycall) {
  bench.port->write("\x03" "Echo off\rMYCALL " + mycall + "\rconv\r");
  // Callers count on the clock standing at 1 s when this returns, and on the buffer being empty.
  bench.run_to(1);
  bench.take();
}

TEST(SimulatedTnc, AnsweringStationsAcknowledgeTheirMessages) {
  struct Case {
    const char* what;
    std::vector<std::string> calls;
    std::string sent;
    std::string heard;  // "" nothing
  };
  // The answer turns the message around: the addressee becomes the sender, and the station's call
  // is padded with blanks to nine characters, as in "N0LXE    ". The text after "{" is copied
  // behind "ack", so "Hello{5" gives "ack5", and without a number "ack" stands alone. Texts that
  // are themselves an ack or a rej get no answer, which keeps two stations from answering each
  // other without end.
  const std::vector<Case> cases = {
      {"a listed call acknowledges the number", {"K3HCR"}, "K3HCR    :Hello{5", "K3HCR>LOXE:N0LXE    :ack5"},
      {"calls compare in capitals", {"K3HCR"}, "k3hcr    :Hello{7", "K3HCR>LOXE:N0LXE    :ack7"},
      {"any call with all", {"ALL"}, "W3MNO-9  :Hi there{2", "W3MNO-9>LOXE:N0LXE    :ack2"},
      {"a message without a number gets a bare ack", {"K3HCR"}, "K3HCR    :Hello", "K3HCR>LOXE:N0LXE    :ack"},
      {"a 9-character addressee", {"KC3ABC-10"}, "KC3ABC-10:x{1", "KC3ABC-10>LOXE:N0LXE    :ack1"},
      {"another call stays silent", {"K3HCR"}, "W3MNO    :Hello{5", ""},
      {"an acknowledgement is not answered", {"ALL"}, "K3HCR    :ack5", ""},
      {"a refusal is not answered", {"ALL"}, "K3HCR    :REJ5", ""},
      {"a position is no message", {"ALL"}, "!3930.50N/07630.20W>Test", ""},
      {"no answering calls", {}, "K3HCR    :Hello{5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench("", 9600, 2048, false, false, c.calls);
    converse_as(bench, "N0LXE");
    bench.port->write(c.sent + "\r");
    // The message went out at 1 s, so this stops half a second before the answer is due.
    bench.run_to(1 + platform::kAnswerDelaySeconds - 0.5);
    EXPECT_EQ(bench.take(), "") << "the answer takes its time";
    bench.run_to(10);
    EXPECT_EQ(bench.take(), c.heard.empty() ? "" : c.heard + "\r\n");
    // Also guards the silent cases: an answer that is merely late would still be pending here.
    EXPECT_FALSE(bench.port->next_event_in().has_value()) << "nothing else is pending";
  }
}

// The station reads lines, so a wait ends when a printed line's CR (or the end of what was printed)
// has arrived and not at the characters between; a moment something happens inside (a line heard,
// an answer, the TNC's own beacon, which prints nothing) also ends it, and never one late.
TEST(SimulatedTnc, WaitsWakeAtTheEndsOfPrintedLines) {
  // The quiet run checks exactly where waits end. The busy run adds events that can end a wait in
  // the middle of a line, so it checks less about the pieces and more about what was heard and
  // sent.
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "with answers and beacons" : "heard lines alone");
    Bench bench("@1 A1ABC>LOXE:one\nB2DEF>LOXE:two, a longer line\n@4 C3GHI>LOXE:three\n", 1200, 2048, false, true,
                {"ALL"});
    if (busy) {
      converse_as(bench, "N0LXE");
      bench.port->write("\x03" "BTEXT beacon\rBEACON EVERY 1\rconv\r");
      bench.run_to(2);
      // Drops the prompts and the part of the first pass already printed. The capture loops, so
      // its complete sequence still comes later.
      bench.take();
      bench.port->write("K3HCR    :Hello{5\r");
    }
    std::string heard;
    int wakes = 0;
    int quiet_wakes = 0;
    while (bench.port->seconds_open() < 60) {
      // Far longer than any gap between events, so the port's next event ends the wait and not
      // this limit. The looping capture keeps one pending, and so the clock moves on to 60 s.
      bench.waiter.idle(1000);
      const std::string piece = bench.take();
      if (piece.empty()) {
        ++quiet_wakes;  // a line heard at its moment, an answer or the beacon: nothing printed yet
        continue;
      }
      ++wakes;
      // Never past a line end; without the inner moments, always at one.
      ASSERT_EQ(piece.find('\r'), piece.back() == '\r' ? piece.size() - 1 : std::string::npos) << piece;
      ASSERT_EQ(piece.find('\n'), piece.back() == '\n' ? piece.size() - 1 : std::string::npos) << piece;
      // A line comes in two pieces, up to its CR and then the LF alone. The next line is taken up
      // when the one before has been printed, so that LF is the end of what is printed so far.
      // With answers and beacons a piece may also stop at another event, so this is checked in the
      // quiet run alone.
      if (!busy) {
        ASSERT_TRUE(piece.back() == '\r' || piece == "\n") << wakes << ": " << piece;
      }
      heard += piece;
    }
    EXPECT_NE(heard.find("A1ABC>LOXE:one\r\nB2DEF>LOXE:two, a longer line\r\nC3GHI>LOXE:three\r\nA1ABC>LOXE:one\r\n"),
              std::string::npos)
        << heard;
    EXPECT_GT(wakes, 20);
    if (!busy) {
      // Only the two lines with moments of their own are heard while nothing is being printed.
      std::size_t passes = 0;
      // Each pass prints A1ABC once, so counting it counts the passes. The search goes on one
      // character after each find, or it would find the same one for ever.
      for (std::size_t at = heard.find("A1ABC"); at != std::string::npos; at = heard.find("A1ABC", at + 1)) ++passes;
      EXPECT_LE(quiet_wakes, static_cast<int>(2 * passes + 2));
      continue;
    }
    EXPECT_NE(heard.find("K3HCR>LOXE:N0LXE    :ack5\r\n"), std::string::npos) << heard;
    const std::vector<std::string> log = bench.tx_entries();
    // Period 1 is 10 s and starts at about 1 s, so beacons fall at about 11, 21, 31, 41 and 51 s.
    // The destination is CQ because no UN was given.
    EXPECT_GE(std::count(log.begin(), log.end(), "B N0LXE>CQ:beacon"), 5) << ::testing::PrintToString(log);
  }
}

TEST(SimulatedTnc, AnswersInterleaveWithTheCaptureByTheirMoments) {
  // The capture lines lie on both sides of the answers: the messages go out at 1 s, the early line
  // is heard at 2.5 s and the late one at 20 s.
  Bench bench("@2.5 W3MNO>LOXE:>early\n@20 W3MNO>LOXE:>late\n", 9600, 2048, false, false, {"K3HCR"});
  converse_as(bench, "N0LXE");
  // Two messages in one write must be split at their CRs and give two answers, in the order in
  // which they were sent.
  bench.port->write("K3HCR    :one{1\rK3HCR    :two{2\r");
  bench.run_to(30);
  EXPECT_EQ(bench.take(),
            "W3MNO>LOXE:>early\r\nK3HCR>LOXE:N0LXE    :ack1\r\nK3HCR>LOXE:N0LXE    :ack2\r\nW3MNO>LOXE:>late\r\n");
  EXPECT_EQ(bench.tx_entries().back(), "T N0LXE>CQ:K3HCR    :two{2");
}

TEST(SimulatedTnc, MonitorOffDropsHeardLines) {
  Bench bench("@5 W3MNO>LOXE:=3929.75N/07631.40W- Home\n@30 KC3ABC>LOXE:>Back on\n");
  bench.port->write("\x03MON OFF\r");
  bench.run_to(20);
  EXPECT_EQ(bench.take(), "cmd:MON OFF\r\ncmd:");
  // Monitoring comes back at 20 s, between the two lines. The line of 5 s must be gone for good
  // and not held back: the output goes straight on to the one of 30 s, right behind the prompt.
  bench.port->write("MON ON\r");
  bench.run_to(40);
  EXPECT_EQ(bench.take(), "MON ON\r\ncmd:KC3ABC>LOXE:>Back on\r\n");
}

TEST(SimulatedTnc, CaptureLinesArePrintedAsTheyStand) {
  struct Case {
    const char* what;
    std::string capture;
    std::string output;
  };
  // The length is given because the text holds a zero byte, at which a plain C string would end: 4
  // header characters, 4 binary ones, CR, blank and z make 11.
  const std::string junk("A>B:\x00\x01\xfe\x03\r z", 11);
  // Lines longer than the longest a capture holds come out in pieces; a piece's own CR goes as a line
  // end's does. The file is read in chunks of that size too, so the pieces also cross chunk ends.
  const std::string longest(platform::sim::kMaxCaptureLine, 'x');
  const std::string most(platform::sim::kMaxCaptureLine - 1, 'y');
  // The header counts towards the longest length, so in the first row the first piece loses four x
  // to "A>B:" and they come out with the z as a line of their own. In the second row the first CR
  // completes a piece and is taken off as a line end; the second CR belongs to the next piece and
  // is printed.
  const std::vector<Case> cases = {
      {"a line longer than the longest is cut into pieces", "A>B:" + longest + "z\nA>B:w\n",
       "A>B:" + longest.substr(4) + "\r\n" + "xxxxz\r\nA>B:w\r\n"},
      {"a piece that ends in CR", most + "\r\rz\n" + most + "\n", most + "\r\n\rz\r\n" + most + "\r\n"},
      {"a line of exactly the longest length", longest + "\n" + "A>B:v\n", longest + "\r\nA>B:v\r\n"},
      {"CR LF line ends of the file are taken off", "A1ABC>LOXE:one\r\nA1ABC>LOXE:two\r\n",
       "A1ABC>LOXE:one\r\nA1ABC>LOXE:two\r\n"},
      {"comments and empty lines are skipped", "# a comment\n\nA>B:c\n#@5 x\n", "A>B:c\r\n"},
      {"a # inside a line is kept", "A>B:#weather\n", "A>B:#weather\r\n"},
      {"binary junk passes as it stands", junk + "\n", junk + "\r\n"},
      {"the last line needs no line end", "A>B:end", "A>B:end\r\n"},
      {"an @ without a number is text", "@home A>B:x\n", "@home A>B:x\r\n"},
      {"an @ with a fraction", "@0.5 A>B:x\n", "A>B:x\r\n"},
      {"a moment with nothing after it prints an empty line", "@1\n", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 115200 baud is 11520 characters a second, so 100 s can carry more than a million. The buffer
    // of 1048576 keeps overflow out of a test that reads just once.
    Bench bench(c.capture, 115200, 1 << 20);  // room and time for the long lines
    bench.run_to(100);
    EXPECT_EQ(bench.take(), c.output);
  }
}

TEST(SimulatedTnc, OverflowKeepsTheNewestCharactersAndReportsIt) {
  const std::string line(98, 'x');
  // 10 digits, 98 x and CR LF make 110 characters for a buffer of 64, so the oldest 46 are lost:
  // all digits and 36 x. What stays ends in CR LF.
  Bench bench("0123456789" + line + "\n", 9600, 64);
  bench.run_to(1);  // nobody reads meanwhile
  EXPECT_EQ(bench.port->waiting(), 64);
  // Many characters arrive after the buffer is full, yet they count as one overflow and give one
  // report.
  EXPECT_EQ(bench.reporter.numbers, std::vector<int>{platform::error::kBufferOverflow});
  const std::string printed = "0123456789" + line + "\r\n";
  EXPECT_EQ(bench.port->read(100), printed.substr(printed.size() - 64));
  EXPECT_EQ(bench.port->waiting(), 0);
  EXPECT_EQ(bench.reporter.numbers.size(), 1u) << "one overflow is reported once";
}

TEST(SimulatedTnc, OpensWithDtrAndRtsOn) {
  Bench bench;
  EXPECT_EQ(bench.port->modem_control(), 3);
  // Bits above the lowest two are dropped: of 0x101, bit 0 remains, which is read back as 1.
  bench.port->set_modem_control(0x101);
  EXPECT_EQ(bench.port->modem_control(), 1);
}

TEST(SimulatedTnc, SimPortTextIsParsed) {
  struct Case {
    const char* what;
    const char* text;
    // No value means that the text must be refused. The expected options are filled in by
    // position, and restamp and loop are neighbours of the same type, so a change in the order of
    // the struct's members could alter the meaning of rows without a compile error.
    std::optional<SimulatedTncOptions> options;
    // A part of the message, mostly the offending piece of the text, so the wording can change.
    // Accepted rows leave it empty, as it is not looked at for them.
    const char* error_mentions;
  };
  // Calls after ack= are separated by commas like the options themselves, so the list runs on
  // until a word that is an option: in "ack=K3HCR,restamp,loop" just K3HCR is a call. Hence a
  // comma at the very end is an empty call there, and elsewhere an empty option.
  const std::vector<Case> cases = {
      {"capture, tx log and speed", "demo.cap,tx=tx.log,baud=1200", SimulatedTncOptions{"demo.cap", "tx.log", 1200, {}}, ""},
      {"capture alone runs at 9600", "demo.cap", SimulatedTncOptions{"demo.cap", "", 9600, {}}, ""},
      {"served as KISS", "demo.cap,kiss,baud=2400",
       SimulatedTncOptions{"demo.cap", "", 2400, false, false, std::nullopt, {}, true}, ""},
      {"options in any order and case", "a b.cap,BAUD=4800,TX=out.log", SimulatedTncOptions{"a b.cap", "out.log", 4800, {}}, ""},
      {"a speed that is not a number", "demo.cap,baud=fast", std::nullopt, "fast"},
      {"a speed no port has", "demo.cap,baud=1234", std::nullopt, "1234"},
      {"a speed with junk after it", "demo.cap,baud=1200x", std::nullopt, "1200x"},
      {"no capture", ",tx=tx.log", std::nullopt, "capture"},
      {"an empty text", "", std::nullopt, "capture"},
      {"an empty tx file", "demo.cap,tx=", std::nullopt, "tx="},
      {"an unknown option", "demo.cap,speed=9600", std::nullopt, "speed=9600"},
      {"a trailing comma", "demo.cap,", std::nullopt, "option"},
      {"restamped and looped", "demo.cap,restamp,LOOP,tx=t.log",
       SimulatedTncOptions{"demo.cap", "t.log", 9600, true, true}, ""},
      {"loop takes no value", "demo.cap,loop=1", std::nullopt, "loop=1"},
      {"answering calls run to the next option", "demo.cap,ack=k3hcr,W3MNO-9,tx=t.log",
       SimulatedTncOptions{"demo.cap", "t.log", 9600, false, false, std::nullopt, {"K3HCR", "W3MNO-9"}}, ""},
      {"answering calls end at an option word", "demo.cap,ack=K3HCR,restamp,loop",
       SimulatedTncOptions{"demo.cap", "", 9600, true, true, std::nullopt, {"K3HCR"}}, ""},
      {"every call answers", "demo.cap,ack=all", SimulatedTncOptions{"demo.cap", "", 9600, false, false, std::nullopt, {"ALL"}}, ""},
      {"an empty answering call", "demo.cap,ack=", std::nullopt, "answering call"},
      {"an answering call of ten characters", "demo.cap,ack=KC3ABCD-10", std::nullopt, "KC3ABCD-10"},
      {"a comma too many after the calls", "demo.cap,ack=K3HCR,", std::nullopt, "answering call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto options = platform::parse_simulated_tnc_spec(c.text, error);
    // Fatal, because the comparisons below dereference both sides once one of them is known to
    // have a value.
    ASSERT_EQ(options.has_value(), c.options.has_value()) << error;
    if (options) {
      EXPECT_EQ(options->capture_path, c.options->capture_path);
      EXPECT_EQ(options->tx_log_path, c.options->tx_log_path);
      EXPECT_EQ(options->baud, c.options->baud);
      EXPECT_EQ(options->restamp, c.options->restamp);
      EXPECT_EQ(options->loop, c.options->loop);
      EXPECT_EQ(options->answering_calls, c.options->answering_calls);
      EXPECT_EQ(options->kiss, c.options->kiss);
    } else {
      EXPECT_NE(error.find(c.error_mentions), std::string::npos) << error;
    }
  }
}

TEST(CaptureRestamp, StampsOfReportsAndObjectsMoveOnByTheShift) {
  struct Case {
    const char* what;
    platform::LocalTime base;
    // May be negative: with -3600 the stamp 231500 becomes 231400.
    double shift_seconds;
    std::string line;
    std::string restamped;
  };
  const platform::LocalTime dec23{2026, 12, 23, 10, 0, 0};
  // A stamp holds day, hour and minute, so month and year have to come from the base. 231000 moved
  // by two days and 90 s is the 25th at 10:01:30 and is written 251001, the seconds cut off. With
  // a base of 1 March, day 28 is read as 28 February, and an hour after 23:50 is 1 March 00:50.
  // Lines whose stamp is impossible, or stands where no report begins, come back unchanged.
  const std::vector<Case> cases = {
      {"a position with a local stamp", dec23, 2 * 86400 + 90, "N3TWN>LOXE,RELAY*,WIDE:@231000/3924.09N/07636.11W-Towson",
       "N3TWN>LOXE,RELAY*,WIDE:@251001/3924.09N/07636.11W-Towson"},
      {"a zulu stamp moves alike", dec23, -3600, "KC3PKV>LOXE:z231500/3922.64N/07632.36W-Parkville",
       "KC3PKV>LOXE:z231400/3922.64N/07632.36W-Parkville"},
      {"an object", dec23, 86400, "N3EOC>LOXE:ACCIDENT *231021/3928.20N/07617.40W/ lane closed",
       "N3EOC>LOXE:ACCIDENT *241021/3928.20N/07617.40W/ lane closed"},
      {"a killed object", dec23, 600, "N3EOC>LOXE:ACCIDENT _231105/3928.20N/07617.40W/ cleared",
       "N3EOC>LOXE:ACCIDENT _231115/3928.20N/07617.40W/ cleared"},
      {"into the next month and year", {2026, 12, 31, 23, 50, 0}, 20 * 60, "A1B>LOXE:@312359/3924.09N/07636.11W-x",
       "A1B>LOXE:@010019/3924.09N/07636.11W-x"},
      {"a day after the base's month end is read in the month before", {2026, 3, 1, 0, 10, 0}, 3600,
       "A1B>LOXE:@282350/3924.09N/07636.11W-x", "A1B>LOXE:@010050/3924.09N/07636.11W-x"},
      {"a plain report has no stamp", dec23, 86400, "KB3WXA>BEACON:!3924.07N/07627.72W_ Perry Hall WX",
       "KB3WXA>BEACON:!3924.07N/07627.72W_ Perry Hall WX"},
      {"a stamp no clock shows is left", dec23, 86400, "A1B>LOXE:@329960/3924.09N/07636.11W-x",
       "A1B>LOXE:@329960/3924.09N/07636.11W-x"},
      {"a digipeater path with a colon-free header only", dec23, 86400, "A1B>LOXE@231000/x", "A1B>LOXE@231000/x"},
      {"a message is left", dec23, 86400, "A1B>LOXE::N0LXE    :@231000/ in text", "A1B>LOXE::N0LXE    :@231000/ in text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::sim::restamp_monitor_line(c.line, c.base, c.shift_seconds), c.restamped);
  }
}

TEST(CaptureRestamp, BaseCommentIsReadBeforeTheFirstLine) {
  struct Case {
    const char* what;
    std::string capture;
    std::optional<platform::LocalTime> base;
  };
  // The base counts while no traffic line has been passed; other comments may stand before it.
  // Seconds may be left out and are then 0. A date like 30 February gives no base at all and is
  // not carried over into March.
  const std::vector<Case> cases = {
      {"minutes", "# demo\n# base 2026-12-23 10:00\n@1 A>B:x\n", platform::LocalTime{2026, 12, 23, 10, 0, 0}},
      {"seconds and a CR", "# base 2025-02-28 23:59:30\r\nA>B:x\n", platform::LocalTime{2025, 2, 28, 23, 59, 30}},
      {"after the first line it does not count", "A>B:x\n# base 2026-12-23 10:00\n", std::nullopt},
      {"a date no calendar has", "# base 2026-02-30 10:00\n", std::nullopt},
      {"no base at all", "# demo\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.capture);
    const auto base = platform::sim::read_capture_base(in);
    ASSERT_EQ(base.has_value(), c.base.has_value());
    // Both sides are empty here, since the assertion above has made them agree.
    if (!base) continue;
    EXPECT_EQ(base->year, c.base->year);
    EXPECT_EQ(base->month, c.base->month);
    EXPECT_EQ(base->day, c.base->day);
    EXPECT_EQ(base->hour, c.base->hour);
    EXPECT_EQ(base->minute, c.base->minute);
    EXPECT_EQ(base->second, c.base->second);
  }
}

// Played three days after it was made, the capture's stamps are today's; looped, each pass goes on
// from where the last one ended, restamped anew.
TEST(SimulatedTnc, RestampedLoopPlaysAsTodaysTraffic) {
  // The base lies 3 days, 1 hour, 2 minutes and 3.4 s before the opening, and this is the shift:
  // 20 December 09:00 becomes 23 December 10:02, stamp 231002. The line's own @10 delays its
  // printing but does not enter into the stamp.
  const std::string capture =
      "# base 2026-12-20 09:00\n@10 A1B>LOXE:@200900/3924.09N/07636.11W-x\n@600 A1B>LOXE:>status\n";
  Bench bench(capture, 9600, 2048, true, true);  // opened at 2026-12-23 10:02:03.4
  bench.run_to(605);
  EXPECT_EQ(bench.take(), "A1B>LOXE:@231002/3924.09N/07636.11W-x\r\nA1B>LOXE:>status\r\n");
  // The second pass starts as the status line has been printed, about 600 s after the first.
  bench.run_to(1205);
  // The shift is worked out again for each pass. This one starts about ten minutes later, so the
  // same line now carries 231012.
  EXPECT_EQ(bench.take(), "A1B>LOXE:@231012/3924.09N/07636.11W-x\r\nA1B>LOXE:>status\r\n");
  ASSERT_TRUE(bench.port->next_event_in().has_value());
}

TEST(SimulatedTnc, WithoutLoopOrRestampTheCaptureEndsAsItStands) {
  // The capture has a base but restamping is off, so the old stamp 200900 must come out untouched.
  Bench bench("# base 2026-12-20 09:00\n@10 A1B>LOXE:@200900/3924.09N/07636.11W-x\n");
  bench.run_to(3600);
  EXPECT_EQ(bench.take(), "A1B>LOXE:@200900/3924.09N/07636.11W-x\r\n");
  EXPECT_FALSE(bench.port->next_event_in().has_value());
}

TEST(SimulatedTnc, LoopOfACaptureWithoutLinesEnds) {
  // A pass without lines takes no time, so looping it could start pass after pass at the same
  // moment and never return. The loop has to end instead, with no event left.
  Bench bench("# nothing\n", 9600, 2048, false, true);
  bench.run_to(100);
  EXPECT_EQ(bench.take(), "");
  EXPECT_FALSE(bench.port->next_event_in().has_value());
}

// A tx log on a full disk is named once, with the reason; the TNC goes on without it.
TEST(SimulatedTnc, TxLogThatCannotBeWrittenIsToldOnce) {
  testing::TempDir dir;
  dir.write("c.cap", "");
  platform::VirtualClock clock({2026, 12, 23, 10, 0, 0});
  RecordingReporter reporter;
  platform::ErrorChannel errors{&reporter};
  std::string error;
  // On Linux /dev/full can be opened for writing, but writes to it fail with "No space left on
  // device". So the port opens normally and the failure appears when an entry is written.
  const auto port = platform::open_simulated_tnc({(dir.path() / "c.cap").string(), "/dev/full", 9600}, clock, errors,
                                                 2048, error);
  ASSERT_NE(port, nullptr) << error;
  port->write("\x03");
  // A second entry for the log, so that a report made for each failed write would show up as two.
  port->write("MYCALL N0LXE\r");
  EXPECT_EQ(reporter.explained, std::vector<std::string>{"cannot write the tx log /dev/full: No space left on device"});
  EXPECT_TRUE(port->command_mode());
}

TEST(SimulatedTnc, FilesThatCannotBeUsedAreNamed) {
  testing::TempDir dir;
  dir.write("good.cap", "A>B:x\n");
  const std::string good = (dir.path() / "good.cap").string();
  const std::string fifo = (dir.path() / "fifo.cap").string();
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. The port must find out the file's kind without such a wait, or this test would
  // hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string capture;
    std::string tx_log;
    std::string named;
  };
  // The last row names one file as both capture and tx log. Writing the log would spoil the
  // capture, so the open must be refused before the file is touched.
  const std::vector<Case> cases = {
      {"a missing capture", (dir.path() / "nope.cap").string(), "", "nope.cap"},
      {"a directory as capture", dir.path().string(), "", dir.path().string()},
      {"a FIFO as capture", fifo, "", "not a regular file"},
      {"a tx log in a missing directory", good, (dir.path() / "no" / "tx.log").string(), "tx.log"},
      {"a tx log that is the capture", good, good, "good.cap"},
  };
  platform::VirtualClock clock({2026, 12, 23, 10, 0, 0});
  // No reporter is attached: the reason for a failed open is expected in the error text and not on
  // the channel.
  platform::ErrorChannel errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto port = platform::open_simulated_tnc({c.capture, c.tx_log, 9600, {}}, clock, errors, 2048, error);
    EXPECT_EQ(port, nullptr);
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  // Looks at the file's contents because a refusal that came after opening it for writing could
  // already have emptied or extended it.
  EXPECT_EQ(dir.read("good.cap"), "A>B:x\n") << "a refused tx log leaves the capture alone";
}

}  // namespace
}  // namespace loxe
