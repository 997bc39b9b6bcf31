// The character-level TNC dialogue: pauses, the line reader, the command exchange before a beacon,
// the sending marker with its GATE warning, and the unproto path query and change.
#include "tnc/serial_link.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "text/basic_text.hpp"
#include "tnc/tnc_fixture.hpp"

namespace loxe {
namespace {

using testing::kCtrlC;

// Each test scripts the TNC's answers and any keys first, since the call under test runs to its
// end before the test goes on. It then makes one or more calls into the tnc functions and compares
// the bytes written to COM1, the virtual seconds that passed, the screen cells and the station's
// fields. Delivery moments count from the start of the clock, so an answer due at 0.05 arrives
// while the call is already waiting for it.
class SerialLinkTest : public testing::TncTest {};

// --- pauses ---

struct BaudCase {
  const char* baud;
  // The stretch doubles with each halving of the baud rate: 0.02 s becomes 0.04 at 4800, 0.08 at
  // 2400 and 0.16 at 1200.
  double short_pause_seconds;  // what a requested 0.02 s lasts
  friend void PrintTo(const BaudCase& c, std::ostream* os) { *os << c.baud << " baud"; }
};

class PauseScaling : public SerialLinkTest, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(PauseScaling, ShortPausesStretchAtLowBaudLongOnesNever) {
  station.settings.tnc_baud = GetParam().baud;
  tnc::tnc_pause(station, 0.02);
  EXPECT_NEAR(elapsed(), GetParam().short_pause_seconds, 1e-4);
  // The clock keeps running from the first pause, so the second one has to be measured as a
  // difference.
  const double before = elapsed();
  // At 1200 baud the factor for the short pause is 8. Applied here it would give 1.6 s, so this
  // catches a stretch that forgets the length of the request.
  tnc::tnc_pause(station, 0.2);
  EXPECT_NEAR(elapsed() - before, 0.2, 1e-4);
}

// The factor follows 9600 / baud only down to 1200. At 110 that ratio would be about 87, yet the
// pause stays at the 0.16 s of 1200 baud.
INSTANTIATE_TEST_SUITE_P(Bauds, PauseScaling,
                         ::testing::Values(BaudCase{"9600", 0.02}, BaudCase{"4800", 0.04}, BaudCase{"2400", 0.08},
                                           BaudCase{"1200", 0.16}, BaudCase{"110", 0.16}),
                         [](const auto& info) { return std::string("baud_") + info.param.baud; });

// The clock starts 0.1 s before midnight, where the station's time of day falls back to zero. An
// end moment worked out before midnight would never be reached on the new day, so the pause has to
// start over.
TEST(PauseAcrossMidnight, RestartsAndLastsItsFullTimeAfterMidnight) {
  testing::FakePlatform late({2026, 12, 31, 23, 59, 59.9});
  core::Station night(late.platform); files::install_error_trap(night);
  tnc::pause_seconds(night, 0.2);
  // 0.1 s up to midnight, then the whole 0.2 s again on the new day.
  EXPECT_GE(night.now(), 0.2);
  EXPECT_LT(night.now(), 0.3);
  // Unlike now(), the elapsed count doesn't fall back at midnight: 0.1 s on the old day plus 0.2 s
  // on the new one make at least 0.3.
  EXPECT_GE(late.clock.elapsed_seconds(), 0.3);
}

// --- the line reader ---

struct ReaderCase {
  const char* name;
  std::vector<std::pair<double, std::string>> deliveries;  // (moment, text)
  // The number of entries also sets how many reads the test makes, so an expected empty line has
  // to be listed as "".
  std::vector<std::string> lines;                          // what successive reads answer
  double first_line_at;                                    // when the first read returns
  friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
};

class LineReader : public SerialLinkTest, public ::testing::WithParamInterface<ReaderCase> {};

// The reader has two ways to finish: a carriage return ends the line at once, and without one the
// read gives up after a second and answers whatever has arrived. Text behind the carriage return
// must survive for the next read.
TEST_P(LineReader, AnswersLinesOrWhatCameWithinOneSecond) {
  for (const auto& [at, text] : GetParam().deliveries) tnc().deliver_at(at, text);
  std::vector<std::string> lines;
  // The first read stands outside the loop because its return moment is checked before later reads
  // move the clock on.
  lines.push_back(tnc::tnc_read_line(station));
  EXPECT_NEAR(elapsed(), GetParam().first_line_at, 0.02);
  while (lines.size() < GetParam().lines.size()) lines.push_back(tnc::tnc_read_line(station));
  EXPECT_EQ(lines, GetParam().lines);
  // The station keeps a copy of the latest answer, which must follow each read and not just the
  // first.
  EXPECT_EQ(station.link.last_line, lines.back());
}

// In the split case the first read joins "N0CALL>LO" and "XE:hi" and returns at 0.3, when the
// carriage return comes. "tail" stays buffered until 0.6 completes it. In the last case the
// literal is cut before the A because A is a hex digit and would be drawn into the \xfe escape. Of
// its bytes only the leading 01 and 07 go, while the 01 behind the A stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReader,
    ::testing::Values(
        ReaderCase{"prompt_without_cr_after_time_limit", {{0, "cmd:"}}, {"cmd:"}, 1.0},
        ReaderCase{"leading_line_feed_stripped", {{0, "first\r\nsecond\r\n"}}, {"first", "second"}, 0},
        ReaderCase{"cr_split_across_deliveries", {{0, "N0CALL>LO"}, {0.3, "XE:hi\rtail"}, {0.6, "\r"}},
                   {"N0CALL>LOXE:hi", "tail"}, 0.3},
        ReaderCase{"silence_gives_empty_line", {}, {""}, 1.0},
        ReaderCase{"only_leading_controls_stripped_high_bytes_kept",
                   {{0, std::string("\x01\x07\xff\xfe" "A\x01\r", 7)}},
                   {std::string("\xff\xfe" "A\x01", 4)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Old characters can sit in two places, the station's own receive buffer and the port's queue.
// Clearing just one would let the rest turn up in front of the next answer.
TEST_F(SerialLinkTest, FlushDropsWaitingCharactersAndTheBuffer) {
  station.link.receive_buffer = "half a li";
  tnc().deliver("stale\r");
  tnc::tnc_flush(station);
  EXPECT_EQ(station.link.receive_buffer, "");
  EXPECT_EQ(tnc().waiting(), 0);
}

// --- the command exchange before a beacon ---

struct ExchangeCase {
  const char* name;
  std::vector<std::pair<double, std::string>> answers;
  // A command left by another part of the station for the next exchange; empty means there is
  // none.
  std::string pending_command;
  bool notice;
  std::string written;
  friend void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }
};

class CommandExchange : public SerialLinkTest, public ::testing::WithParamInterface<ExchangeCase> {};

// Two separate decisions are tested. An empty first answer brings a lone carriage return to wake
// the TNC, and an exchange without "cmd:" brings the notice. In neither case is the packet held
// back.
TEST_P(CommandExchange, SendsTheFixedCommandsThenThePacket) {
  for (const auto& [at, text] : GetParam().answers) tnc().deliver_at(at, text);
  station.link.pending_tnc_command = GetParam().pending_command;
  tnc::tnc_commands_and_send(station, "!3930.00N/07630.00W-hello");
  EXPECT_EQ(written(), GetParam().written);
  // The notice and the normal marker share the same 20 cells, so one text replaces the other
  // completely.
  EXPECT_EQ(text_at(1, 60, 20), GetParam().notice ? " *TNC not respondng*" : " Sending to TNC     ");
  // It must be empty after the exchange, or the same command would go out again with the next
  // beacon.
  EXPECT_EQ(station.link.pending_tnc_command, "");
}

// In prompt_after_the_lone_cr the first read gets only a bare line end, so the carriage return is
// sent, and the prompt at 0.5 s then prevents the notice. "?EH" is the reverse: it isn't empty, so
// no extra carriage return goes out, but it holds no prompt. MYCALL carries the call without the
// blanks that pad it in the station.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandExchange,
    ::testing::Values(
        ExchangeCase{"silent_tnc_gets_a_lone_cr_and_the_notice", {}, "", true,
                     std::string(kCtrlC) + "\rMYCALL N0CALL\rD\rconv\r!3930.00N/07630.00W-hello\r"},
        ExchangeCase{"prompt_without_cr_is_an_answer", {{0, "cmd:"}}, "", false,
                     std::string(kCtrlC) + "MYCALL N0CALL\rD\rconv\r!3930.00N/07630.00W-hello\r"},
        ExchangeCase{"prompt_after_the_lone_cr", {{0, "\r\n"}, {0.5, "cmd:"}}, "", false,
                     std::string(kCtrlC) + "\rMYCALL N0CALL\rD\rconv\r!3930.00N/07630.00W-hello\r"},
        ExchangeCase{"answer_without_prompt_shows_notice", {{0, "?EH\r"}}, "", true,
                     std::string(kCtrlC) + "MYCALL N0CALL\rD\rconv\r!3930.00N/07630.00W-hello\r"},
        ExchangeCase{"pending_command_sent_once_before_conv", {{0, "cmd:"}}, "BT !3930.00N/07630.00W-", false,
                     std::string(kCtrlC) +
                         "MYCALL N0CALL\rD\rBT !3930.00N/07630.00W-\rconv\r!3930.00N/07630.00W-hello\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the sending marker ---

struct SendingCase {
  const char* name;
  bool hf;
  const char* path;
  bool quiet;
  bool warning;
  friend void PrintTo(const SendingCase& c, std::ostream* os) { *os << c.name; }
};

class ShowSending : public SerialLinkTest, public ::testing::WithParamInterface<SendingCase> {};

TEST_P(ShowSending, MarksTheScreenAndWarnsOfGateOnVhf) {
  station.settings.hf = GetParam().hf;
  station.settings.unproto_path = GetParam().path;
  station.settings.quiet = GetParam().quiet;
  tnc::show_sending(station);
  EXPECT_EQ(text_at(1, 60, 21), " Sending to TNC      ");
  EXPECT_EQ(fake.display.pixel(404, 0), 14);
  EXPECT_EQ(fake.display.pixel(639, 14), 14);
  // The time is the same in every case, so neither the warning nor a quiet station changes the
  // length of the pause.
  EXPECT_NEAR(elapsed(), 0.2, 1e-4);
  const std::vector<platform::Tone> tone{{3000, 1}};
  EXPECT_EQ(fake.speaker.tones, GetParam().quiet ? std::vector<platform::Tone>{} : tone);
  // Kept as a flag so that the same comparison proves the box present in one case and absent in
  // the others.
  const bool warned = text_at(10, 17, 49) == " You have GATE included in your VHF path!  Every ";
  EXPECT_EQ(warned, GetParam().warning);
  EXPECT_EQ(fake.speaker.bells, GetParam().warning ? 2 : 0);
  EXPECT_EQ(fake.display.pixel(121, 119) == 12, GetParam().warning);
  if (GetParam().warning) {
    EXPECT_EQ(text_at(17, 17, 49), " onto VHF.  The net will choke if VHFers use it. ");
  }
}

// GATE is found as a later part of the path too, as in "RELAY,GATE". The search heeds case, so
// "gate" brings no warning.
INSTANTIATE_TEST_SUITE_P(Cases, ShowSending,
                         ::testing::Values(SendingCase{"vhf_gate_warns", false, "RELAY,GATE", false, true},
                                           SendingCase{"hf_gate_does_not", true, "GATE", false, false},
                                           SendingCase{"vhf_without_gate", false, "WIDE,RELAY", false, false},
                                           SendingCase{"gate_test_is_case_exact", false, "gate", false, false},
                                           SendingCase{"quiet_station_no_tone", false, "RELAY", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the unproto path ---

struct PathCase {
  const char* name;
  std::string answer;
  std::string path;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class QueryPath : public SerialLinkTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(QueryPath, TakesThePathAfterVia) {
  // Left over from before the question; the flush must keep it out of the answer.
  tnc().deliver("UNPROTO LOXE VIA STALE\r\n");
  // The answer comes shortly after the call starts: late enough to escape the flush, and well
  // within the reader's one second.
  tnc().deliver_at(0.05, GetParam().answer);
  tnc::tnc_query_path(station);
  EXPECT_EQ(written(), "UN \r");
  EXPECT_EQ(station.settings.unproto_path, GetParam().path);
}

// RELAY is the path the station starts with, so it stands for "unchanged". The noise needs its
// explicit length of 7, because a plain literal would end at its leading zero byte. It holds "VI"
// but no full VIA, so nothing is taken from it.
INSTANTIATE_TEST_SUITE_P(
    Answers, QueryPath,
    ::testing::Values(PathCase{"two_digipeaters", "UNPROTO LOXE VIA WIDE,RELAY\r\ncmd:", "WIDE,RELAY"},
                      PathCase{"small_letters_found_case_kept", "unproto LOXE via n3xyz-1\r", "n3xyz-1"},
                      PathCase{"no_via_keeps_the_setting", "UNPROTO LOXE\r\ncmd:", "RELAY"},
                      PathCase{"no_answer_keeps_the_setting", "", "RELAY"},
                      PathCase{"binary_noise_keeps_the_setting", std::string("\x00\xff\x80VI\x01\r", 7), "RELAY"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* name;
  std::string typed;
  // What the TNC reports when asked again after the new path was sent. This report, not the typed
  // text, becomes the setting.
  std::string second_answer;
  std::string written;
  std::string path;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ChangePath : public SerialLinkTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangePath, AsksThenKeepsWhatTheTncReports) {
  std::string question;
  // Row 23 is blank again by the time the call returns, so the question has to be copied while it
  // is showing. The shot is queued ahead of the typed text and thus sees the row before an answer
  // is typed into it.
  fake.keyboard.set_shot_writer([&](const std::string&) { question = row(23); });
  fake.keyboard.push_shot("question");
  fake.keyboard.push_text(GetParam().typed + "\r");
  tnc().deliver_at(0.05, "UNPROTO LOXE VIA RELAY\r\n");
  // Held back to 0.4 s so that it meets the second query; the delivery at 0.05 s answers the
  // first.
  tnc().deliver_at(0.4, GetParam().second_answer);
  tnc::tnc_change_path(station);
  EXPECT_EQ(question.substr(1, 52), "Current path is via RELAY.  Enter new path (or CR)? ");
  EXPECT_EQ(written(), GetParam().written);
  EXPECT_EQ(station.settings.unproto_path, GetParam().path);
  EXPECT_EQ(row(23), std::string(80, ' '));
  EXPECT_EQ(text_at(24, 54, 22), "| " + text::fit(GetParam().path, 20));
}

// In the first case GATE is typed, but the TNC reports only "N3ABC-1,WIDE", and that shorter path
// is kept. An empty answer skips both the UNPROTO command and the second query, while conv is sent
// either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePath,
    ::testing::Values(ChangeCase{"new_path_as_the_tnc_took_it", "N3ABC-1,WIDE,GATE", "UNPROTO LOXE VIA N3ABC-1,WIDE\r",
                                 std::string(kCtrlC) + "UN \rUNPROTO LOXE VIA N3ABC-1,WIDE,GATE\rUN \rconv\r",
                                 "N3ABC-1,WIDE"},
                      ChangeCase{"empty_answer_changes_nothing", "", "", std::string(kCtrlC) + "UN \rconv\r", "RELAY"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loxe
