// Messages: received messages with their answers, duplicates and the full memory; acknowledgements of
// the queued messages; composing into the queue and its full cases; the retry schedule with one
// message per addressee in flight; the message lines and the keys that trim them; the mail log.
#include "reception/messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "text/basic_text.hpp"
#include "core/station_lists.hpp"
#include "reception/intake.hpp"
#include "support/station_fixture.hpp"
#include "tnc/periodic.hpp"
#include "console/screen.hpp"

namespace loxe {
namespace {

// Drives the message code by feeding monitor lines to the receive path, typing into a key script
// and moving a fake clock, then compares the station's lists, the bytes written to the TNC port
// and the text rows on the display. The helpers work on entries from index 1, in line with the
// counts, so entry n is the n-th message. Reading the port also empties it, so a test that wants
// just the output of its next step first drains what came before. Messages enter the queue either
// written straight into the tables, with their schedule, or through the compose dialogue. The
// clock moves when a test advances it, which lets due times be compared exactly.
auto at(int index) { return static_cast<std::size_t>(index); }

// Five characters, shorter than the nine-character addressee field, so the lines heard below pad
// it with four blanks before the colon.
const std::string kOwn = "N0LXE";

class MessagesTest : public testing::StationTest {
 protected:
  void SetUp() override {
    station.run.own_callsign = kOwn;
    station.lists.p_list[0] = text::fit("N0LXE     231000 @******/3930.00N/07630.00W-", 80);
    station.lists.latest[0] = text::fit("N0LXE     231000 LOXE 5.03 on line.", 120);
    station.settings.tnc_port_in_use = true;
    // Opened through the fake platform so that the station's writes end up in the scripted port
    // that sent() looks up by the same "COM1:" prefix.
    station.link.tnc = fake.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
    // A screen that is neither the message page nor the mail page, so a later change of its name
    // shows that the code under test switched screens.
    station.ui.current_screen = "MAP";
  }

  // Takes the complete line as monitored, path included, so the parsing of sender and addressee is
  // tested along with the storing.
  void hear(std::string line) { reception::handle_monitor_line(station, std::move(line)); }
  // What the station sent to the TNC since the last call, one line per carriage return.
  std::vector<std::string> sent() {
    platform::ScriptedSerialPort& port = fake.serial.port("COM1:");
    std::vector<std::string> lines;
    std::string text = port.written();
    // Cleared before the split, so a second call returns just newer output. Anything after the
    // last carriage return is dropped with it.
    port.clear_written();
    std::size_t from = 0;
    // Splits at each carriage return and leaves it out: "a\rb\r" finds one at 1 and one at 3 and
    // gives "a" and "b".
    for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
      lines.push_back(text.substr(from, cr - from));
      from = cr + 1;
    }
    return lines;
  }
  // Counts over the whole test, since the list of tones is not cleared between steps.
  int tones_of(double hz) const {
    int n = 0;
    for (const auto& t : fake.speaker.tones) n += t.frequency_hz == hz ? 1 : 0;
    return n;
  }
  // Queues a message as composing does, due at once.
  void queue(const std::string& addressee, const std::string& text, int number) {
    core::StationLists& l = station.lists;
    ++l.outgoing_count;
    // Builds the stored form: nine columns of addressee, a colon, the text, a brace and the
    // number, as in "K3HCR    :one{1". The acknowledgement mark relies on the colon being in
    // column 10.
    l.outgoing_messages[at(l.outgoing_count)] = text::fit(addressee, 9) + ":" + text + "{" + std::to_string(number);
    // One second in the past makes the message due at the next pass. Tests that want silence set
    // this time ahead after queueing.
    l.message_next_send[at(l.outgoing_count)] = station.now() - 1;
    // The interval before the first send; the first scheduled send raises it to 14.
    l.message_retry_interval[at(l.outgoing_count)] = 8;
  }
  // Overwrites entries 1 to count and sets the count. Entries above it and the duplicate counts
  // keep what they held.
  void receive(int count) {
    for (int i = 1; i <= count; ++i) {
      station.lists.received_messages[at(i)] = text::fit("W3MNO", 9) + ":old message " + std::to_string(i);
    }
    station.lists.received_count = count;
  }
  const std::string& outgoing(int i) const { return station.lists.outgoing_messages[at(i)]; }
  // Composes through the key script: the addressee answer, then the text answer.
  void compose(const std::string& addressee, const std::string& text) {
    // The order matters: both answers are read from one key script, and the addressee is asked for
    // first.
    fake.keyboard.push_text(addressee + "\r");
    fake.keyboard.push_text(text + "\r");
    // Neither X nor T, the keys that change what a sending pass does, so a key left by an earlier
    // step cannot affect this one.
    station.ui.last_command_key = "S";
    reception::compose_message(station);
  }
  // The colour of the left edge of a frame around text row `row` (its top pixel row).
  int frame_colour(int row) const { return fake.display.pixel(0, (row - 1) * 14); }
};

// --- received messages ---

struct ReceivedCase {
  const char* name;
  std::string own;
  std::string line;
  std::string stored;  // the received entry, "" when nothing is stored
  std::string reply;   // what goes to the TNC, "" nothing
};

class Received : public MessagesTest, public ::testing::WithParamInterface<ReceivedCase> {};

TEST_P(Received, IsStoredAndAnsweredAsItsAddresseeAndNumberSay) {
  const ReceivedCase& c = GetParam();
  station.run.own_callsign = c.own;
  hear(c.line);
  // The label is expected in every case, also when the message is for another station and nothing
  // is stored or answered.
  EXPECT_EQ(station.lists.packet_label, "Msg:");
  if (c.stored.empty()) {
    EXPECT_EQ(station.lists.received_count, 0);
  } else {
    ASSERT_EQ(station.lists.received_count, 1);
    EXPECT_EQ(station.lists.received_messages[1], c.stored);
    // Counts repeats, not copies, so the first hearing leaves it at zero.
    EXPECT_EQ(station.lists.duplicate_counts[1], 0);
  }
  EXPECT_EQ(sent(), c.reply.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.reply});
}

const std::string kLong(100, 'x');

// The stored text is limited to 67 characters including the colon, so 66 letters of the long text
// remain; its number is cut off, yet the answer still carries it. The addressee is compared as a
// whole field, so the own call followed by "-15" is no match. The byte case gives explicit
// lengths: 11 for the header, 10 for the addressee and colon and 6 for the text make 27. Whatever
// follows the brace is echoed in the answer, digit or not, and a message without it gets a bare
// "ack".
INSTANTIATE_TEST_SUITE_P(
    Cases, Received,
    ::testing::Values(
        ReceivedCase{"numbered", kOwn, "K3HCR>LOXE,W3XYZ-1*:N0LXE    :Welcome to the net{5",
                     "K3HCR    :Welcome to the net{5", "K3HCR    :ack5"},
        ReceivedCase{"without_number", kOwn, "K3HCR>LOXE:N0LXE    :Welcome", "K3HCR    :Welcome", "K3HCR    :ack"},
        ReceivedCase{"brace_last", kOwn, "K3HCR>LOXE:N0LXE    :What{", "K3HCR    :What{", "K3HCR    :ack"},
        ReceivedCase{"addressee_in_small_letters", kOwn, "K3HCR>LOXE:n0lxe    :hi{2", "K3HCR    :hi{2", "K3HCR    :ack2"},
        ReceivedCase{"nine_character_addressee", "KC3ABC-10", "K3HCR>LOXE:KC3ABC-10:hi{3", "K3HCR    :hi{3",
                     "K3HCR    :ack3"},
        ReceivedCase{"own_call_inside_a_longer_addressee", kOwn, "K3HCR>LOXE:N0LXE-15 :hi{3", "", ""},
        ReceivedCase{"over_long_text_cut_to_67", kOwn, "K3HCR>LOXE:N0LXE    :" + kLong + "{4",
                     "K3HCR    :" + std::string(66, 'x'), "K3HCR    :ack4"},
        ReceivedCase{"any_bytes", kOwn, std::string("K3HCR>LOXE:N0LXE    :\x01\xff\x7f\x1b{\x02", 27),
                     std::string("K3HCR    :\x01\xff\x7f\x1b{\x02", 16), std::string("K3HCR    :ack\x02", 14)},
        ReceivedCase{"to_another_station", kOwn, "K3HCR>LOXE:W3MNO    :Hello{1", "", ""}));

TEST_F(MessagesTest, StoredMessageIsShownAnnouncedAndLoggedInAll) {
  hear("K3HCR>LOXE,W3XYZ-1*:N0LXE    :Welcome to the net{5");
  // The newest line stands on row 23, just above the status line, and is shown without its brace
  // and number.
  EXPECT_EQ(row(23), text::fit("Fm K3HCR    :Welcome to the net", 80));
  EXPECT_EQ(frame_colour(23), 13);
  EXPECT_TRUE(station.ui.message_lines_on_screen);
  EXPECT_EQ(tones_of(1000), 1);
  ASSERT_EQ(station.lists.all_count, 1);
  // The log entry has its colon one column further right than the stored message and leaves out
  // the number.
  EXPECT_EQ(text::trim_right(station.lists.all[1]), "K3HCR     :Welcome to the net");
  EXPECT_TRUE(station.schedule.delayed_ack.empty()) << "only a repeat is answered again later";
}

TEST_F(MessagesTest, RepeatsAreCountedAnsweredAgainAndWarnedAboutFromTheFourth) {
  const std::string line = "K3HCR>LOXE,W3XYZ-1*:N0LXE    :Welcome to the net{5";
  hear(line);
  // Drops the answer to the first hearing, so each pass below sees exactly one answer.
  sent();
  for (int repeat = 1; repeat <= 4; ++repeat) {
    SCOPED_TRACE(repeat);
    fake.clock.advance(10);
    hear(line);
    EXPECT_EQ(station.lists.received_count, 1);
    EXPECT_EQ(station.lists.duplicate_counts[1], repeat);
    EXPECT_EQ(station.lists.packet_label, "DUPE[" + std::to_string(repeat) + "] " + text::left(line, 70));
    EXPECT_EQ(sent(), std::vector<std::string>{"K3HCR    :ack5"});
    EXPECT_EQ(station.schedule.delayed_ack, "K3HCR    :ack5");
    // Each repeat sets the time anew, so the later answer is counted from the latest repeat. No
    // periodic tick runs in this loop, so it stays pending.
    EXPECT_DOUBLE_EQ(station.schedule.delayed_ack_time, station.now());
    // Read on every pass, which proves that the first three repeats leave row 24 without the
    // warning.
    const bool warned = row(24).starts_with("Your ACKS to ");
    EXPECT_EQ(warned, repeat == 4);
  }
  EXPECT_EQ(row(24), text::fit("Your ACKS to K3HCR    may not be routed correctly.  Check your outgoing VIA path", 80));
  EXPECT_EQ(frame_colour(24), 12);
  EXPECT_EQ(tones_of(500), 2);
  EXPECT_EQ(station.lists.all_count, 1) << "a repeat is not logged again";
}

TEST_F(MessagesTest, RepeatedAcknowledgementGoesOutOnceMoreTwentySecondsLater) {
  const std::string line = "K3HCR>LOXE:N0LXE    :Welcome{5";
  hear(line);
  hear(line);
  // Counts just this answer, so other output of the periodic tick does not disturb the numbers. It
  // also drains the port, so each call covers the time since the last one.
  const auto acks = [this] {
    const std::vector<std::string> lines = sent();
    return std::count(lines.begin(), lines.end(), "K3HCR    :ack5");
  };
  EXPECT_EQ(acks(), 2) << "stored and answered, then answered again at once";
  station.settings.transmit = false;  // the repeat goes out all the same
  // The clock stands at 15 seconds after the repeat here, then at 21 and at 46, so the answer has
  // to fall between the first two ticks and not come back at the third.
  fake.clock.advance(15);
  tnc::periodic_tick(station);
  EXPECT_EQ(acks(), 0);
  fake.clock.advance(6);
  tnc::periodic_tick(station);
  EXPECT_EQ(acks(), 1);
  fake.clock.advance(25);
  tnc::periodic_tick(station);
  EXPECT_EQ(acks(), 0) << "once only";
}

TEST_F(MessagesTest, QueryAddressedToThisStationBringsTheReportsInFiveSeconds) {
  // Both reports are put far ahead, so a due time of five seconds can come from nothing but the
  // query.
  station.run.beacon_due = station.now() + 500;
  station.run.position_due = station.now() + 500;
  hear("N3TWN>LOXE,RELAY*:N0LXE    :?LOXE?");
  EXPECT_DOUBLE_EQ(station.run.beacon_due, station.now() + 5);
  EXPECT_DOUBLE_EQ(station.run.position_due, station.now() + 5);
  EXPECT_EQ(sent(), std::vector<std::string>{"N3TWN    :ack"}) << "and it is answered as a message";
}

TEST_F(MessagesTest, FullMemoryRefusesWithRej) {
  struct Case {
    int received, queued;
    bool refused;
  };
  // Received and queued messages share one limit: a new one is refused once their sum is above 21.
  // 19 + 3 = 22 is refused, 18 + 3 = 21 is taken. The message accepted in the third case sits in
  // entry 19, which the next case overwrites, so hearing the same text again is not counted as a
  // repeat.
  for (const Case c : {Case{20, 3, true}, Case{19, 3, true}, Case{18, 3, false}, Case{22, 0, true}, Case{21, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.received) + " received, " + std::to_string(c.queued) + " queued");
    station.lists.outgoing_count = 0;
    receive(c.received);
    for (int q = 1; q <= c.queued; ++q) queue("W3ABD", "q", q);
    station.lists.message_next_send.fill(station.now() + 1000);  // nothing is due
    sent();
    hear("K3HCR>LOXE:N0LXE    :Room for me?{6");
    EXPECT_EQ(station.lists.received_count, c.refused ? c.received : c.received + 1);
    EXPECT_EQ(sent(), std::vector<std::string>{c.refused ? "K3HCR    :rej6" : "K3HCR    :ack6"});
  }
}

// --- acknowledgements ---

TEST_F(MessagesTest, AcknowledgementMarksItsMessageAndReleasesTheNextToTheSameStation) {
  queue("K3HCR", "first", 1);
  queue("W3MNO", "other", 2);
  queue("K3HCR", "second", 3);
  // With nothing due for 100 seconds, the send checked below must come from the acknowledgement
  // itself.
  station.lists.message_next_send.fill(station.now() + 100);
  hear("K3HCR>LOXE,W3XYZ-1*:N0LXE    :ack1");
  // The mark takes six characters from column 10. Here they are exactly ":first", so the brace and
  // number survive behind it.
  EXPECT_EQ(outgoing(1), "K3HCR    *ACK* {1");
  EXPECT_TRUE(reception::message_done(outgoing(1)));
  EXPECT_EQ(outgoing(3), "K3HCR    :second{3") << "untouched text";
  EXPECT_DOUBLE_EQ(station.lists.message_retry_interval[3], 14) << "sent at once, then on the schedule";
  EXPECT_EQ(sent(), std::vector<std::string>{"K3HCR    :second{3"});
  EXPECT_EQ(tones_of(500), 1);
  EXPECT_EQ(station.lists.received_count, 0) << "an acknowledgement is not a message to keep";
  // Three queued lines fill rows 21 to 23, so the marked first message is on row 21.
  EXPECT_EQ(row(21), text::fit("To K3HCR    *ACK* ", 80));
}

TEST_F(MessagesTest, AcknowledgementsThatMatchNothingChangeNothing) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"another number", "K3HCR>LOXE:N0LXE    :ack2"},
      {"another station", "W3MNO>LOXE:N0LXE    :ack1"},
      {"no number", "K3HCR>LOXE:N0LXE    :ack"},
      {"to another station", "K3HCR>LOXE:W3MNO    :ack1"},
  };
  // One waiting message, with number 1, is the target; each line differs from a valid
  // acknowledgement in one respect, and none may mark it or be kept as a message.
  queue("K3HCR", "first", 1);
  station.lists.message_next_send[1] = station.now() + 100;
  for (const auto& [what, line] : cases) {
    SCOPED_TRACE(what);
    hear(line);
    EXPECT_EQ(outgoing(1), "K3HCR    :first{1");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(station.lists.received_count, 0);
  }
  // Once done, a second acknowledgement finds nothing left to mark.
  hear("K3HCR>LOXE:N0LXE    :REJ1");
  // "REJ" closes a message just as "ack" does, and capitals are accepted. The first mark stays,
  // whatever arrives later.
  EXPECT_EQ(outgoing(1), "K3HCR    *REJ* {1");
  hear("K3HCR>LOXE:N0LXE    :ack1");
  EXPECT_EQ(outgoing(1), "K3HCR    *REJ* {1");
}

// --- sending ---

TEST_F(MessagesTest, UnansweredMessageRepeatsOnGrowingGapsUpToTheCap) {
  struct Case {
    double cap;
    std::vector<double> intervals;  // the retry interval after each send
  };
  // Each send turns the interval into one and a half times itself plus 2, limited by the cap: 8
  // gives 14, then 23, 36.5, 56.75 and 87.125. With a cap of 30 the third value, 36.5, becomes 30
  // and stays there.
  for (const Case& c : {Case{750, {14, 23, 36.5, 56.75, 87.125}}, Case{30, {14, 23, 30, 30, 30}}}) {
    SCOPED_TRACE(c.cap);
    station.settings.max_object_interval = c.cap;
    station.lists.outgoing_count = 0;
    queue("K3HCR", "anyone?", 1);
    std::vector<double> intervals;
    double previous_send = -1;
    // The step limit ends the loop if sending stops, and the final comparison then fails on the
    // missing intervals. 400 steps of 5 seconds are 2000 seconds, well beyond the 130.25 that the
    // longer case needs.
    for (int step = 0; step < 400 && intervals.size() < c.intervals.size(); ++step) {
      reception::send_due_messages(station);
      if (!sent().empty()) {
        // A negative time means nothing was sent yet; the first send has no gap to check.
        if (previous_send >= 0) {
          // Sent at the first pass once the gap has passed.
          const double gap = station.now() - previous_send;
          // The last interval recorded is the one set at the previous send. Passes come every 5
          // seconds, so a gap of 14 is met at 15 and the delay stays below one pass.
          EXPECT_GE(gap, intervals.back());
          EXPECT_LT(gap, intervals.back() + 5);
        }
        intervals.push_back(station.lists.message_retry_interval[1]);
        previous_send = station.now();
        EXPECT_DOUBLE_EQ(station.lists.message_next_send[1], station.now() + intervals.back());
      }
      fake.clock.advance(5);
    }
    EXPECT_EQ(intervals, c.intervals);
  }
}

TEST_F(MessagesTest, OneMessagePerAddresseeIsInFlight) {
  queue("K3HCR", "one", 1);
  queue("K3HCR", "two", 2);
  queue("W3MNO", "three", 3);
  // All three are due, but the second waits because an earlier message to the same station is not
  // yet done. The third has another addressee and is not held up.
  reception::send_due_messages(station);
  EXPECT_EQ(sent(), (std::vector<std::string>{"K3HCR    :one{1", "W3MNO    :three{3"}));
  EXPECT_DOUBLE_EQ(station.lists.message_next_send[3], station.now() + 14);
  // Long after, still only the first to K3HCR repeats.
  for (int i = 0; i < 60; ++i) {
    fake.clock.advance(5);
    reception::send_due_messages(station);
  }
  // The port was not drained during the 300 seconds, so this looks at everything sent in them.
  for (const std::string& line : sent()) EXPECT_NE(line, "K3HCR    :two{2");
}

TEST_F(MessagesTest, KeysXAndTSendWithoutMovingTheSchedule) {
  struct Case {
    const char* what;
    bool transmit;
    std::string key;
    bool lines_shown;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"automatic, nothing due", true, "", false, false},
      {"transmit off", false, "", false, false},
      {"X sends everything", false, "X", false, true},
      {"T with the lines shown", false, "T", true, true},
      {"T with the lines hidden sends only what is due", true, "T", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    station.lists.outgoing_count = 0;
    queue("K3HCR", "one", 1);
    // Goes to the same station as the first, so even the key that sends everything puts out just
    // "one".
    queue("K3HCR", "two", 2);
    // Thirty seconds ahead, so whatever is sent below is due to the key and not to the schedule.
    const double due = station.now() + 30;
    station.lists.message_next_send[1] = due;
    station.lists.message_next_send[2] = due;
    station.settings.transmit = c.transmit;
    station.ui.last_command_key = c.key;
    station.ui.message_lines_on_screen = c.lines_shown;
    sent();
    reception::send_due_messages(station);
    EXPECT_EQ(sent(), c.sent ? std::vector<std::string>{"K3HCR    :one{1"} : std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(station.lists.message_next_send[1], due);
    EXPECT_DOUBLE_EQ(station.lists.message_retry_interval[1], 8);
  }
}

TEST_F(MessagesTest, NothingIsSentWithoutATnc) {
  // Empties the port pointer; the X key then asks for a send that has nowhere to go and must
  // simply return.
  station.link.tnc.reset();
  queue("K3HCR", "one", 1);
  station.ui.last_command_key = "X";
  reception::send_due_messages(station);
  EXPECT_DOUBLE_EQ(station.lists.message_retry_interval[1], 8);
}

// --- composing ---

TEST_F(MessagesTest, ComposedMessageIsQueuedSentAndLogged) {
  compose("k3hcr", "Hello there");
  ASSERT_EQ(station.lists.outgoing_count, 1);
  // The typed addressee is turned into capitals and padded to nine columns. Numbering starts at 1
  // on a fresh station.
  EXPECT_EQ(outgoing(1), "K3HCR    :Hello there{1");
  EXPECT_EQ(sent(), std::vector<std::string>{"K3HCR    :Hello there{1"});
  EXPECT_EQ(station.ui.current_screen, "MSGS");
  EXPECT_EQ(row(23), text::fit("To K3HCR    :Hello there", 80));
  EXPECT_EQ(row(25), text::fit(" ***  LOXE msgs are NOT efficient for RAG CHEWS on a busy freq!  Pse CNCT  *** ", 80));
  ASSERT_EQ(station.lists.all_count, 1);
  // An outgoing entry in the log begins with ">" and keeps its number, unlike a received one.
  EXPECT_EQ(text::trim_right(station.lists.all[1]), ">K3HCR    :Hello there{1");

  // An empty addressee takes the previous one; the numbers count on.
  compose("", "Again");
  EXPECT_EQ(outgoing(2), "K3HCR    :Again{2");
  EXPECT_EQ(row(22), text::fit("To K3HCR    :Hello there", 80));
  EXPECT_EQ(row(23), text::fit("To K3HCR    :Again", 80));
}

TEST_F(MessagesTest, TypedAnswersAreCutToTheirFields) {
  struct Case {
    const char* what;
    std::string addressee, text;
    std::string entry;  // "" when nothing is queued
  };
  const std::string long_text(90, 'y');
  const std::vector<Case> cases = {
      {"a leading blank is dropped", " w3mno", "hi", "W3MNO    :hi{1"},
      {"a long addressee is cut to 9", "KC3ABCDEFGHIJ", "hi", "KC3ABCDEF:hi{2"},
      {"a long text is cut to 67", "W3MNO", long_text, "W3MNO    :" + std::string(67, 'y') + "{3"},
      {"an empty text queues nothing", "W3MNO", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the queue for each case, but the message number is kept elsewhere and counts on,
    // hence {1, {2 and {3 in the expected entries. The limit of 67 applies here to the text after
    // the colon.
    station.lists.outgoing_count = 0;
    compose(c.addressee, c.text);
    if (c.entry.empty()) {
      EXPECT_EQ(station.lists.outgoing_count, 0);
    } else {
      ASSERT_EQ(station.lists.outgoing_count, 1);
      EXPECT_EQ(outgoing(1), c.entry);
    }
  }
}

TEST_F(MessagesTest, NoAddresseeAtAllQueuesNothing) {
  // Nothing was composed before in this test, so the empty answer has no previous addressee to
  // fall back on.
  compose("", "to nobody");
  EXPECT_EQ(station.lists.outgoing_count, 0);
  EXPECT_TRUE(sent().empty());
}

TEST_F(MessagesTest, LineNumbersWrapFromNineToOne) {
  // Holds the number last used: from 8 the next is 9, and the one after starts again at 1, so the
  // number stays a single digit.
  station.reception.messages.line_number = 8;
  compose("W3MNO", "a");
  compose("W3MNO", "b");
  EXPECT_EQ(text::right(outgoing(1), 2), "{9");
  EXPECT_EQ(text::right(outgoing(2), 2), "{1");
}

TEST_F(MessagesTest, FullQueueRefusesOrMakesRoom) {
  struct Case {
    const char* what;
    int queued;
    int received;
    bool lines_shown;
    int acknowledged;  // index of an acknowledged entry, 0 none
    bool refused;
    int count_after;
  };
  const std::vector<Case> cases = {
      {"nine queued, none acknowledged, lines shown", 9, 0, true, 0, true, 9},
      {"nine queued, one acknowledged, lines shown", 9, 0, true, 4, false, 9},
      {"nine queued, lines hidden: a tenth without a purge", 9, 0, false, 0, false, 10},
      {"ten queued", 10, 0, false, 0, true, 10},
      {"queued and received over 21", 8, 14, false, 0, true, 8},
      {"queued and received at 21", 8, 13, false, 0, false, 9},
  };
  // With the lines shown, nine queued messages need a finished one to give way: 9 - 1 + 1 stays 9.
  // With them hidden nothing is purged and a tenth still fits, but not an eleventh. The shared
  // limit is checked as well: 8 + 14 = 22 is refused, 8 + 13 = 21 is taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    station.lists.outgoing_count = 0;
    receive(c.received);
    for (int q = 1; q <= c.queued; ++q) queue("W3ABD", "msg " + std::to_string(q), q);
    // Covers ":msg 4", the six characters from column 10, so the entry counts as done and keeps
    // its number.
    if (c.acknowledged > 0) text::set_field(station.lists.outgoing_messages[at(c.acknowledged)], 10, 6, "*ACK* ");
    station.ui.message_lines_on_screen = c.lines_shown;
    station.settings.transmit = false;
    compose("K3HCR", "new one");
    EXPECT_EQ(station.lists.outgoing_count, c.count_after);
    EXPECT_EQ(row(24).starts_with("*** Outgoing MSG buffer full!   "), c.refused);
    if (!c.refused) {
      // Eighteen characters end at the brace; the number is left out since it depends on how many
      // cases ran before.
      EXPECT_EQ(text::left(outgoing(c.count_after), 18), "K3HCR    :new one{");
    }
    for (int i = 1; i <= station.lists.outgoing_count; ++i) EXPECT_FALSE(reception::message_done(outgoing(i))) << i;
    // Blanks the warning row, or the text of a refused case would still be read in the next one.
    console::print_at(station, 24, 1, std::string(80, ' '));
  }
}

// --- the message lines and their keys ---

TEST_F(MessagesTest, LinesStandAboveTheStatusLineQueuedFirst) {
  receive(3);
  queue("K3HCR", "one", 1);
  queue("W3ABD", "two", 2);
  reception::show_message_lines(station);
  // The block ends on row 23, so five lines start at 23 - 5 + 1 = 19, with the received ones
  // following the two queued.
  EXPECT_EQ(row(19), text::fit("To K3HCR    :one", 80));
  EXPECT_EQ(row(20), text::fit("To W3ABD    :two", 80));
  EXPECT_EQ(row(21), text::fit("Fm W3MNO    :old message 1", 80));
  EXPECT_EQ(row(23), text::fit("Fm W3MNO    :old message 3", 80));
  EXPECT_EQ(frame_colour(19), 13);
  EXPECT_EQ(frame_colour(21), 13);
  EXPECT_TRUE(station.ui.message_lines_on_screen);

  // 22 lines start on row 2.
  receive(12);
  // Ten queued and twelve received make 22 lines; the received ones begin on row 2 + 10 = 12.
  for (int q = 3; q <= 10; ++q) queue("K3HCR", "more", q);
  station.ui.message_lines_on_screen = false;
  reception::show_message_lines(station);
  EXPECT_EQ(row(2), text::fit("To K3HCR    :one", 80));
  EXPECT_EQ(row(12), text::fit("Fm W3MNO    :old message 1", 80));
}

TEST_F(MessagesTest, KillTakesTheOldestReceivedOnlyWhileTheLinesAreShown) {
  receive(3);
  // Set on the second message to prove that the count moves down together with its text.
  station.lists.duplicate_counts[2] = 4;
  queue("K3HCR", "one", 1);
  station.lists.message_next_send[1] = station.now() + 100;
  reception::delete_oldest_received_message(station);
  EXPECT_EQ(station.lists.received_count, 3) << "nothing happens while the lines are hidden";

  reception::show_message_lines(station);
  ASSERT_EQ(row(20), text::fit("To K3HCR    :one", 80));
  reception::delete_oldest_received_message(station);
  reception::show_message_lines(station);
  EXPECT_EQ(station.lists.received_count, 2);
  EXPECT_EQ(station.lists.received_messages[1], "W3MNO    :old message 2");
  EXPECT_EQ(station.lists.duplicate_counts[1], 4);
  // The entry freed at the end is cleared, so no copy of the last message remains beyond the
  // count.
  EXPECT_TRUE(station.lists.received_messages[3].empty());
  EXPECT_EQ(row(20), std::string(80, ' ')) << "the freed row is blanked";
  EXPECT_EQ(row(21), text::fit("To K3HCR    :one", 80));
  EXPECT_EQ(row(22), text::fit("Fm W3MNO    :old message 2", 80));

  receive(0);
  // With an empty list the count must stay at zero and not go negative, even though the lines are
  // still shown.
  reception::delete_oldest_received_message(station);
  EXPECT_EQ(station.lists.received_count, 0);
}

TEST_F(MessagesTest, EraseTakesTheFirstAcknowledgedElseTheOldest) {
  queue("K3HCR", "one", 1);
  queue("W3ABD", "two", 2);
  queue("W3ABD", "three", 3);
  station.lists.message_next_send.fill(station.now() + 100);
  // The mark fills columns 10 to 15, here all of ":two{2", and is enough to make the entry count
  // as done.
  text::set_field(station.lists.outgoing_messages[2], 10, 6, "*ACK* ");
  station.lists.message_retry_interval[3] = 36.5;
  EXPECT_FALSE(reception::purge_acknowledged_messages(station)) << "hidden lines: nothing";
  EXPECT_EQ(station.lists.outgoing_count, 3);

  reception::show_message_lines(station);
  station.ui.last_command_key = "E";
  // The result tells whether an acknowledged message was removed. The later call returns false
  // although it also deletes one, because that one was still unanswered.
  EXPECT_TRUE(reception::purge_acknowledged_messages(station));
  ASSERT_EQ(station.lists.outgoing_count, 2);
  EXPECT_EQ(outgoing(2), "W3ABD    :three{3");
  EXPECT_DOUBLE_EQ(station.lists.message_retry_interval[2], 36.5) << "its interval moves with it";
  EXPECT_TRUE(outgoing(3).empty());
  EXPECT_TRUE(sent().empty());

  // None acknowledged: the oldest goes and the next one is sent now.
  EXPECT_FALSE(reception::purge_acknowledged_messages(station));
  ASSERT_EQ(station.lists.outgoing_count, 1);
  EXPECT_EQ(outgoing(1), "W3ABD    :three{3");
  // Its due time is still 100 seconds away, so the send comes from the deletion and not from the
  // schedule.
  EXPECT_EQ(sent(), std::vector<std::string>{"W3ABD    :three{3"});
  EXPECT_EQ(row(23), text::fit("To W3ABD    :three", 80));
  EXPECT_EQ(row(22), std::string(80, ' '));
}

TEST_F(MessagesTest, CountsBeyondTheTablesAreTakenBackToThem) {
  struct Case {
    int received, queued;
  };
  for (const Case c : {Case{40, 15}, Case{-3, -1}}) {
    SCOPED_TRACE(std::to_string(c.received) + " " + std::to_string(c.queued));
    station.lists.received_count = c.received;
    station.lists.outgoing_count = c.queued;
    // Counts above the tables and below zero are both brought into range here, before they are
    // used as indexes; the message heard afterwards must not push the count past the end either.
    reception::show_message_lines(station);
    EXPECT_GE(station.lists.received_count, 0);
    EXPECT_LE(station.lists.received_count, core::kReceivedMessageLast);
    EXPECT_GE(station.lists.outgoing_count, 0);
    EXPECT_LE(station.lists.outgoing_count, core::kOutgoingMessageLast);
    hear("K3HCR>LOXE:N0LXE    :still there?{1");
    EXPECT_LE(station.lists.received_count, core::kReceivedMessageLast);
  }
}

// --- mail log ---

TEST_F(MessagesTest, TrafficBetweenOthersIsLoggedOnceAndAcknowledgementsNot) {
  // The same message arrives over two paths and takes one log line; the answer to it takes none.
  hear("W3MNO>LOXE,RELAY*:KC3ABC-9 :See you at the net tonight{3");
  hear("W3MNO>LOXE,W3XYZ-1*:KC3ABC-9 :See you at the net tonight{3");
  hear("KC3ABC-9>LOXE,W3XYZ-1*:W3MNO    :ack3");
  EXPECT_EQ(station.lists.mail_line, 1);
  // Both calls are shortened to their last four characters, "3MNO" and "BC-9", and the message
  // keeps its number here.
  EXPECT_EQ(station.lists.mail_lines[1], text::fit("3MNO>BC-9:See you at the net tonight{3", 80));
  EXPECT_TRUE(sent().empty()) << "others' messages are not answered";
  EXPECT_EQ(station.lists.received_count, 0);
}

TEST_F(MessagesTest, MailScreenShowsTheLogOldestFirstAndScrollsNewLinesIn) {
  for (int i = 1; i <= 25; ++i) hear("W3MNO>LOXE:K3HCR    :note " + std::to_string(i));
  EXPECT_EQ(station.lists.mail_line, 2) << "23 lines used in turn";
  reception::show_mail_log(station);
  EXPECT_EQ(station.ui.current_screen, "MAIL");
  EXPECT_EQ(row(1), text::fit("3MNO>3HCR:note 3", 80));
  EXPECT_EQ(row(23), text::fit("3MNO>3HCR:note 25", 80));
  EXPECT_EQ(row(24), "          READING THE MAIL ...    (LOXE processing continues)                   ");
  EXPECT_EQ(frame_colour(24), 13);

  hear("W3MNO>LOXE:K3HCR    :note 26");
  // While the page is open a new note moves the rows up by one and takes row 23; the banner on row
  // 24 stays in place.
  EXPECT_EQ(row(22), text::fit("3MNO>3HCR:note 25", 80));
  EXPECT_EQ(row(23), text::fit("3MNO>3HCR:note 26", 80));
  EXPECT_EQ(row(24), "          READING THE MAIL ...    (LOXE processing continues)                   ");

  // The message lines clear the reader's page first.
  queue("K3HCR", "one", 1);
  reception::show_message_lines(station);
  // The screen name turns to small letters once the page has been cleared, so the mail page no
  // longer counts as the current one.
  EXPECT_EQ(station.ui.current_screen, "mail");
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(23), text::fit("To K3HCR    :one", 80));
}

}  // namespace
}  // namespace loxe
