// The error trap: what each error number shows, sounds and does.
#include "files/error_trap.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "map/plotting.hpp"
#include "map/projection.hpp"
#include "reception/intake.hpp"
#include "text/basic_text.hpp"
#include "support/station_fixture.hpp"

namespace loxe {
namespace {

using platform::TrapAction;
using platform::Tone;
using ::testing::HasSubstr;

// Raises error numbers on the fake platform and checks what the trap leaves on the screen, on the
// speaker and in the station, and which action it hands back. A table covers numbers that end in a
// retry or a resume. Numbers that stop the program surface as a FatalStop exception, whose
// diagnostic lines are compared with state the test put into the station beforehand. Further tests
// cover explanations in words, the display traps, and with_trap, which repeats a failing operation
// up to a limit.
class ErrorTrapTest : public testing::StationTest {};

// The table fills this by position, so the order of the fields matters: gps and quiet are
// neighbouring bools, and swapping them still compiles.
struct TrapCase {
  const char* name;
  int number;
  bool gps;
  bool quiet;
  const char* notice;  // at row 1, column 60 ("" when nothing is shown)
  bool tones;
  TrapAction action;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorTrapCases : public ErrorTrapTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(ErrorTrapCases, ShowsSoundsAndActsAsItsTableSays) {
  const TrapCase& c = GetParam();
  station.settings.gps = c.gps;
  station.settings.quiet = c.quiet;
  // The notices for 52, 53 and 64 begin with this name; the one for 76 does without it.
  station.errors.file_name_in_use = "BACKUP.BK";
  fake.display.locate(10, 5);

  const TrapAction action = fake.platform.errors.raise(c.number);

  EXPECT_EQ(action, c.action);
  EXPECT_EQ(station.errors.error_number, c.number);
  // The notice starts at row 1, column 60 and runs on into row 2 when it is longer.
  const std::string notice = c.notice;
  // Row 1 gives its columns 60 to 80, 21 characters, and row 2 follows directly, so a wrapped
  // notice reads as one string.
  const std::string shown = row(1).substr(59) + row(2);
  // With no notice expected, both stretches must be blank. Otherwise the comparison covers the
  // length of the notice and not what follows it.
  if (notice.empty()) {
    EXPECT_EQ(text::trim_right(shown), "");
  } else {
    EXPECT_EQ(shown.substr(0, notice.size()), notice);
  }
  if (c.tones) {
    EXPECT_EQ(fake.speaker.tones, (std::vector<Tone>{{800, 3}, {400, 3}}));
  } else {
    EXPECT_TRUE(fake.speaker.tones.empty());
  }
  // Whatever the interrupted operation was writing goes on where it was.
  EXPECT_EQ(fake.display.cursor_row(), 10);
  EXPECT_EQ(fake.display.cursor_column(), 5);
}

// Rows with the same number differ in one setting, to show what it governs: for 69, gps takes the
// notice away but the action stays retry; for 53, quiet takes the tones away but the notice stays.
// Number 62 is the reverse, tones without text.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorTrapCases,
    ::testing::Values(
        TrapCase{"device_glitch_is_retried_quietly", 57, false, false, "  I/O-glitch-", false, TrapAction::retry},
        TrapCase{"overflow_is_shown_without_gps", 69, false, false, " Comm-buffer-overflow", false, TrapAction::retry},
        TrapCase{"overflow_with_gps_is_silent", 69, true, false, "", false, TrapAction::retry},
        TrapCase{"missing_file_names_the_file", 53, false, false, "BACKUP.BK-NotFound", true, TrapAction::resume},
        TrapCase{"missing_file_quiet_has_no_tones", 53, false, true, "BACKUP.BK-NotFound", false, TrapAction::resume},
        TrapCase{"bad_file_number", 52, false, false, "BACKUP.BK-Bad#", true, TrapAction::resume},
        TrapCase{"bad_file_name", 64, false, false, "BACKUP.BK-BadName", true, TrapAction::resume},
        TrapCase{"input_past_end_only_beeps", 62, false, false, "", true, TrapAction::resume},
        TrapCase{"missing_directory", 76, false, false, "ERROR! Check your LOXE SUBDIRECTORIES", true,
                 TrapAction::resume}),
    [](const auto& info) { return std::string(info.param.name); });

// The notice has 37 characters: 21 fit on row 1 from column 60 and 16 go to row 2 from column 1.
// The 17th character compared there is the blank after its end.
TEST_F(ErrorTrapTest, LongNoticeWrapsOntoTheNextRowFromTheEdge) {
  fake.platform.errors.raise(76);
  EXPECT_EQ(row(1).substr(59), "ERROR! Check your LOX");
  EXPECT_EQ(row(2).substr(0, 17), "E SUBDIRECTORIES ");
}

TEST_F(ErrorTrapTest, UnexpectedNumberStopsWithTheDiagnostic) {
  // The two indexes differ, so that a diagnostic printing them in the wrong order would fail.
  station.lists.latest_index = 4;
  station.lists.p_index = 7;
  station.link.last_line = "N3ABC>BEACON:hello";
  try {
    fake.platform.errors.raise(11);
    FAIL() << "the trap should have stopped the program";
  } catch (const files::FatalStop& stop) {
    EXPECT_EQ(stop.error_number, 11);
    // Ends the test here if the list is short, before the fixed indexes below could read past its
    // end.
    ASSERT_GE(stop.diagnostic.size(), 7u);
    EXPECT_EQ(stop.diagnostic[0], "");
    EXPECT_EQ(stop.diagnostic[1], "LOXE error number =  11 .  Here are Variables:");
    EXPECT_EQ(stop.diagnostic[2], "LM,PM:        " + text::print_zone(4) + text::print_zone(7));
    EXPECT_THAT(stop.diagnostic[5], HasSubstr("N3ABC>BEACON:hello"));
    EXPECT_EQ(stop.diagnostic.back(), "OOOPS!  Sorry, Found a bug!.  Hit RETURN to return to DOS");
  }
  EXPECT_EQ(fake.speaker.tones, (std::vector<Tone>{{800, 3}, {400, 3}}));
  // The diagnostic is on the screen too, and the trap no longer listens.
  EXPECT_EQ(row(2).substr(0, 20), "LOXE error number = ");
  EXPECT_EQ(fake.platform.errors.reporter, nullptr);
}

TEST_F(ErrorTrapTest, DiagnosticShowsTheLastHeaderAndTheLastPlot) {
  // Counted from 1, the source N3ABC ends at 5 and the colon stands at 13; these are the J and K
  // values expected in the diagnostic.
  reception::handle_monitor_line(station, "N3ABC>BEACON:hello");
  const reception::CurrentPacket& packet = station.reception.packet;
  // A nonzero flag can be told apart in the diagnostic from a field that was never filled.
  ASSERT_NE(packet.accept, 0);
  // The projection has to be current before plot_station, and the record decoded, or the
  // coordinates compared below would not belong to this position.
  map::update_projection(station);
  station.plotted.record = text::fit("W3DEF     231000 !******/3935.00N/07625.00W-", 80);
  map::decode_station(station);
  map::plot_station(station);
  const map::PlottedStation& p = station.plotted;
  ASSERT_GT(p.x, 320);  // north-east of the centre
  ASSERT_LT(p.y, 175);
  station.errors.loop_index = 4;  // as the intake leaves it after the fourth line of a pass
  try {
    files::fatal_stop(station, 11);
    FAIL() << "the stop should have ended the program";
  } catch (const files::FatalStop& stop) {
    ASSERT_GE(stop.diagnostic.size(), 5u);
    // The accept flag, the intake's loop index, the end of the source and the separator.
    EXPECT_EQ(stop.diagnostic[3], "a,I,J,K:      " + text::print_zone(packet.accept) + text::print_zone(4) +
                                      text::print_zone(5) + text::print_zone(13));
    EXPECT_EQ(stop.diagnostic[4], "X,Y,X1,Y1     " + text::print_zone(p.x) + text::print_zone(p.y) +
                                      text::print_zone(p.x2) + text::print_zone(p.y2));
  }
}

TEST_F(ErrorTrapTest, SyntaxErrorIsNamedThenStops) {
  EXPECT_THROW(fake.platform.errors.raise(2), files::FatalStop);
  EXPECT_TRUE(fake.speaker.tones.size() == 2);
}

TEST_F(ErrorTrapTest, FatalStopWaitsForEnter) {
  // The stop must swallow this key and go on waiting. Had it ended the wait, the 30 seconds would
  // not have passed and Enter would still be in the queue, which the last two checks would notice.
  fake.keyboard.push_key("x");
  fake.keyboard.push_wait(30);
  fake.keyboard.push_key("\r");
  const double before = fake.clock.elapsed_seconds();
  EXPECT_THROW(files::fatal_stop(station, 11), files::FatalStop);
  EXPECT_GE(fake.clock.elapsed_seconds() - before, 30);
  EXPECT_FALSE(fake.keyboard.can_type());
}

// A failure explained in words is shown on the bottom row, and told on the notice channel of a
// headless run; the text cursor stays where the interrupted output left it.
TEST_F(ErrorTrapTest, ExplanationIsShownOnTheBottomRowAndTold) {
  std::vector<std::string> told;
  fake.display.locate(10, 5);
  fake.platform.errors.explain("cannot write CFIG501.LOX: No space left on device");
  // The row carries the text after one leading blank, padded to 80; the notice channel below gets
  // it without that blank.
  EXPECT_EQ(row(25), text::fit(" cannot write CFIG501.LOX: No space left on device", 80));
  EXPECT_EQ(fake.display.cursor_row(), 10);
  EXPECT_EQ(fake.display.cursor_column(), 5);

  // Set after the first explanation, so told must hold the second text alone.
  fake.platform.notice = [&told](std::string_view text) { told.emplace_back(text); };
  fake.platform.errors.explain("cannot write LOGS\\BL1.LOG: Read-only file system");
  EXPECT_EQ(told, std::vector<std::string>{"cannot write LOGS\\BL1.LOG: Read-only file system"});
}

TEST_F(ErrorTrapTest, DisplayTrapsChooseTheFallbacks) {
  files::arm_trap(station, files::ArmedTrap::display_1);
  EXPECT_EQ(fake.platform.errors.raise(5), TrapAction::resume);
  EXPECT_EQ(station.run.display_kind, "CGA");
  // Checked before the second trap is armed, so that the true expected below can come from
  // display_2 and nothing earlier.
  EXPECT_FALSE(station.run.monochrome);

  files::arm_trap(station, files::ArmedTrap::display_2);
  EXPECT_EQ(fake.platform.errors.raise(5), TrapAction::resume);
  EXPECT_TRUE(station.run.monochrome);
  // This has to come before the raise of 53, which sounds the tones itself.
  EXPECT_TRUE(fake.speaker.tones.empty());

  // Any other error while a display trap is armed goes to the general trap.
  station.errors.file_name_in_use = "X";
  EXPECT_EQ(fake.platform.errors.raise(53), TrapAction::resume);
  EXPECT_EQ(row(1).substr(59, 11), "X-NotFound ");
}

TEST_F(ErrorTrapTest, RetriesOfAFailingOperationAreBounded) {
  int attempts = 0;
  // The operation reports by its return value: an error number, or 0 for success. One that keeps
  // failing runs once plus kMaxRetries times, and its last error number is handed back.
  const int result = platform::with_trap(fake.platform.errors, [&] {
    ++attempts;
    return platform::error::kDeviceIo;
  });
  EXPECT_EQ(result, platform::error::kDeviceIo);
  EXPECT_EQ(attempts, platform::kMaxRetries + 1);

  attempts = 0;
  // The first run makes attempts 1 and reports an overflow, which is retried; the second makes it
  // 2 and returns 0, which ends the loop.
  EXPECT_EQ(platform::with_trap(fake.platform.errors, [&] { return ++attempts < 2 ? platform::error::kBufferOverflow : 0; }), 0);
  EXPECT_EQ(attempts, 2);
}

}  // namespace
}  // namespace loxe
