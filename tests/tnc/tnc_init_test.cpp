// TNC initialisation: the command lists per family and band with their pauses, the date-based report
// form, the WIDE comment rule, the band changes, the WIDE alias and the restore at quit.
#include "tnc/tnc_init.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "platform/devices.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/tnc_fixture.hpp"

namespace loxe {
namespace {

using testing::kCtrlC;

// These tests set the station's family, band, path or comment, run one of the tnc calls and
// compare the exact text sent to the TNC with the settings it leaves behind. The station's own
// record is the first in the P list, and its comment is reached through the two helpers.
// Initialisation changes the alias, the comment and the report form besides sending commands, so
// the band change and alias tests look at those as well.
class TncInitTest : public testing::TncTest {
 protected:
  // The record is blanked to its full width first, because the comment is a field at a fixed place
  // in it.
  void set_own_comment(const std::string& comment) {
    station.lists.p_list[0] = text::blank_record(core::position_record::kWidth);
    core::set_field(station.lists.p_list[0], core::position_record::kWholeComment, comment);
  }
  // Answers the field with its padding, so callers trim it unless the blanks are part of what they
  // check.
  std::string own_comment() { return core::field(station.lists.p_list[0], core::position_record::kWholeComment); }
};

// The pieces every list shares; each case below names what differs.
const std::string kTaprFirstGroup = "SCR 0\rLFadd off\rAUTOLF off\rMCOM off\rMON ON\r";
// The literal is split because the A of ALFP is a hex digit and would be taken into the escape
// before it. Its two Ctrl-C come on top of the one that opens each list.
const std::string kAeaFirstGroup = "\x03\x03" "ALFP off\rACRD 0\rALFD off\rMON 1\r";
// Sent for both families after their first group. It turns the TNC's own beacon off with "B E 0".
const std::string kCommonGroup = "Echo off\rFLow off\rPACLen 128\rMSTamp off\rMRPT ON\rHEA off\rDIGi on\rB E 0\r";

struct ListCase {
  const char* name;
  bool aea, kam, hf;
  const char* path;
  std::string written;
  // The alias the station remembers afterwards. On HF this is "ECHO", although the command itself
  // is sent as "MYA echo".
  const char* alias;
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class CommandList : public TncInitTest, public ::testing::WithParamInterface<ListCase> {};

// The lists are compared whole, since the order matters as much as the content: first group,
// common group, path and call, port choice, HF settings, alias, and conv last.
TEST_P(CommandList, SendsTheListForFamilyAndBand) {
  station.settings.aea = GetParam().aea;
  station.settings.kam = GetParam().kam;
  station.settings.hf = GetParam().hf;
  station.settings.unproto_path = GetParam().path;
  tnc::tnc_initialise(station);
  EXPECT_EQ(written(), GetParam().written);
  EXPECT_EQ(station.settings.own_alias, GetParam().alias);
  // The marker is gone again, its frame stays, and the status line shows the path.
  EXPECT_EQ(text_at(1, 60, 21), std::string(21, ' '));
  EXPECT_EQ(fake.display.pixel(404, 0), 14);
  EXPECT_EQ(text_at(24, 54, 22), "| " + text::fit(GetParam().path, 20));
}

// The first case spells its list out in full, so a slip in the shared pieces can't hide in both
// the expectation and the comparison. The aea and kam settings act independently: aea picks the
// first group and kam adds the port command, "~a" on HF or "|a" on VHF. With both set, the AEA
// group and the port command appear together.
INSTANTIATE_TEST_SUITE_P(
    Families, CommandList,
    ::testing::Values(
        ListCase{"tapr2_vhf_default_path", false, false, false, "RELAY",
                 "\x03SCR 0\rLFadd off\rAUTOLF off\rMCOM off\rMON ON\rEcho off\rFLow off\rPACLen 128\rMSTamp off\r"
                 "MRPT ON\rHEA off\rDIGi on\rB E 0\rUN LOXE via RELAY\rMYCALL N0CALL\rMYA RELAY\rconv\r",
                 "RELAY"},
        ListCase{"tapr2_hf", false, false, true, "NONE",
                 kCtrlC + kTaprFirstGroup + kCommonGroup +
                     "UN LOXE via NONE\rMYCALL N0CALL\rMAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r",
                 "ECHO"},
        ListCase{"kam_hf_selects_its_hf_port", false, true, true, "NONE",
                 kCtrlC + kTaprFirstGroup + kCommonGroup +
                     "UN LOXE via NONE\rMYCALL N0CALL\r~a\rMAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r",
                 "ECHO"},
        ListCase{"kam_vhf_selects_its_vhf_port", false, true, false, "WIDE,RELAY",
                 kCtrlC + kTaprFirstGroup + kCommonGroup + "UN LOXE via WIDE,RELAY\rMYCALL N0CALL\r|a\rMYA RELAY\rconv\r",
                 "RELAY"},
        ListCase{"aea_vhf", true, false, false, "RELAY",
                 kCtrlC + kAeaFirstGroup + kCommonGroup + "UN LOXE via RELAY\rMYCALL N0CALL\rMYA RELAY\rconv\r",
                 "RELAY"},
        ListCase{"aea_wins_first_group_kam_keeps_port", true, true, true, "NONE",
                 kCtrlC + kAeaFirstGroup + kCommonGroup +
                     "UN LOXE via NONE\rMYCALL N0CALL\r~a\rMAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r",
                 "ECHO"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DurationCase {
  const char* name;
  bool aea;
  const char* baud;
  // The whole initialisation on the virtual clock, the sum of its pauses.
  double seconds;
  friend void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }
};

class ListDuration : public TncInitTest, public ::testing::WithParamInterface<DurationCase> {};

// Each list on VHF has 17 (TAPR-2) or 16 (AEA) command pauses; the AEA's 1.2 s wait is never stretched.
TEST_P(ListDuration, PausesScaleButTheAeaWaitDoesNot) {
  station.settings.aea = GetParam().aea;
  station.settings.tnc_baud = GetParam().baud;
  tnc::tnc_initialise(station);
  EXPECT_NEAR(elapsed(), GetParam().seconds, 1e-3);
}

// The pauses match the commands ended by a carriage return: 5 + 8 + 4 = 17 for the TAPR-2 and 4 +
// 8 + 4 = 16 for the AEA. At 1200 baud the AEA list takes 16 * 0.16 + 1.2 = 3.76 s. Were the wait
// stretched eightfold like the rest, it alone would last 9.6 s.
INSTANTIATE_TEST_SUITE_P(Cases, ListDuration,
                         ::testing::Values(DurationCase{"tapr2_9600", false, "9600", 17 * 0.02},
                                           DurationCase{"tapr2_1200", false, "1200", 17 * 0.16},
                                           DurationCase{"aea_9600", true, "9600", 16 * 0.02 + 1.2},
                                           DurationCase{"aea_1200", true, "1200", 16 * 0.16 + 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the new-format flag ---

struct DateCase {
  // Month, day and four-digit year, as the PC date is written.
  const char* date;
  bool new_format;
  friend void PrintTo(const DateCase& c, std::ostream* os) { *os << c.date; }
};

class NewFormat : public ::testing::TestWithParam<DateCase> {};

TEST_P(NewFormat, FromMonthOrLastDigitOfYear) {
  EXPECT_EQ(tnc::new_format_from_date(GetParam().date), GetParam().new_format);
}

// The dates sit on both sides of each limit. July is still old and August new; with an early
// month, a year ending in 4 is old and one ending in 5 new. December 2020 is new through its month
// alone.
INSTANTIATE_TEST_SUITE_P(Dates, NewFormat,
                         ::testing::Values(DateCase{"08-01-2021", true}, DateCase{"12-31-2020", true},
                                           DateCase{"07-31-2021", false}, DateCase{"03-15-2021", false},
                                           DateCase{"03-15-2026", true}, DateCase{"03-15-2024", false},
                                           DateCase{"01-01-2025", true}),
                         [](const auto& info) {
                           std::string name = info.param.date;
                           // Test names may hold only letters, digits and underscores, so
                           // "08-01-2021" becomes "d08_01_2021".
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return "d" + name;
                         });

TEST(NewFormatAtInitialisation, IsTakenFromThePcDateEveryTime) {
  // The start date matters here, so this test builds its own platform and repeats the port set-up
  // that TncTest would do.
  testing::FakePlatform march({2021, 3, 15, 12, 0, 0});
  core::Station station(march.platform); files::install_error_trap(station);
  station.link.tnc = march.platform.serial->open("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  station.settings.tnc_port_in_use = true;
  // Set against what March 2021 calls for, so the first initialisation has to clear the flag and
  // not merely leave it.
  station.link.new_format = true;
  tnc::tnc_initialise(station);
  EXPECT_FALSE(station.link.new_format);
  // September is past the month limit. The same station must now change its mind, which shows that
  // the flag isn't worked out only once.
  march.clock.set_time({2021, 9, 1, 12, 0, 0});
  tnc::tnc_initialise(station);
  EXPECT_TRUE(station.link.new_format);
}

// --- the WIDE comment rule ---

struct CommentCase {
  const char* name;
  const char* before;
  const char* after;
  friend void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }
};

class WideComment : public TncInitTest, public ::testing::WithParamInterface<CommentCase> {};

// Initialisation gives the station another alias than WIDE, so a comment that still opens with the
// word would no longer be true. Only the start of the comment counts, in capitals or small
// letters.
TEST_P(WideComment, LeadingWideBecomesDots) {
  set_own_comment(GetParam().before);
  tnc::tnc_initialise(station);
  EXPECT_EQ(text::trim_right(own_comment()), GetParam().after);
}

// Four dots replace four letters, so the text behind them keeps its place: "Wider" turns into
// "....r". "WID" is shorter than the word and stays as it is.
INSTANTIATE_TEST_SUITE_P(Comments, WideComment,
                         ::testing::Values(CommentCase{"small_letters", "wide open", ".... open"},
                                           CommentCase{"set_by_hand", "WIDE area LOXE digi (manually set)",
                                                       ".... area LOXE digi (manually set)"},
                                           CommentCase{"mixed_case_word_start", "Wider coverage", "....r coverage"},
                                           CommentCase{"wide_later_kept", "not wide", "not wide"},
                                           CommentCase{"too_short_kept", "WID", "WID"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- band changes ---

struct BandCase {
  const char* name;
  bool kam;
  bool to_hf;
  const char* path_before;
  const char* path_after;
  // Whether the change sends the whole command list or just switches the station's own setting.
  bool initialised;
  friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};

class BandChange : public TncInitTest, public ::testing::WithParamInterface<BandCase> {};

// A band change initialises the TNC for one of two reasons: the path had to be replaced, or a KAM
// has to be told to use its other port.
TEST_P(BandChange, ChangesBandPathAndInitialisesWhenNeeded) {
  station.settings.kam = GetParam().kam;
  // Starts on the other band, so that the call has something to change.
  station.settings.hf = !GetParam().to_hf;
  station.settings.unproto_path = GetParam().path_before;
  if (GetParam().to_hf) {
    tnc::select_hf_band(station);
  } else {
    tnc::select_vhf_band(station);
  }
  EXPECT_EQ(station.settings.hf, GetParam().to_hf);
  // The factor is 2 on HF and 1 on VHF, and must follow the band even when nothing is sent to the
  // TNC.
  EXPECT_EQ(station.link.band_factor, GetParam().to_hf ? 2 : 1);
  EXPECT_EQ(station.settings.unproto_path, GetParam().path_after);
  if (GetParam().initialised) {
    // One line is enough to show that the list went out with the new path; CommandList checks the
    // full text.
    EXPECT_NE(written().find(std::string("UN LOXE via ") + GetParam().path_after + "\r"), std::string::npos);
    EXPECT_EQ(station.settings.own_alias, GetParam().to_hf ? "ECHO" : "RELAY");
  } else {
    EXPECT_EQ(written(), "");
  }
}

// "RELAY,WIDE" is replaced by NONE on HF while "WIDE" alone is kept, and NONE turns into RELAY on
// VHF. With a kept path the TAPR-2 gets no commands at all, but the KAM is initialised again
// because its port command is part of the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandChange,
    ::testing::Values(BandCase{"hf_relay_wide_becomes_none", false, true, "RELAY,WIDE", "NONE", true},
                      BandCase{"hf_wide_tapr2_only_sets_band", false, true, "WIDE", "WIDE", false},
                      BandCase{"hf_wide_kam_reinitialises", true, true, "WIDE", "WIDE", true},
                      BandCase{"vhf_none_becomes_relay", false, false, "NONE", "RELAY", true},
                      BandCase{"vhf_call_tapr2_only_sets_band", false, false, "N3ABC-1", "N3ABC-1", false},
                      BandCase{"vhf_call_kam_reinitialises", true, false, "N3ABC-1", "N3ABC-1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the WIDE alias ---

struct WideCase {
  const char* name;
  const char* key;  // "" lets the question time out
  bool wide;
  friend void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }
};

class WideAlias : public TncInitTest, public ::testing::WithParamInterface<WideCase> {};

// Anything but a yes, silence included, must leave the alias, the comment and the TNC as they
// were.
TEST_P(WideAlias, SetsWideOnlyOnY) {
  set_own_comment("my own comment");
  station.settings.own_alias = "RELAY";
  // With no key queued the question runs into its time limit, which counts as the default N.
  if (*GetParam().key != '\0') fake.keyboard.push_key(GetParam().key);
  tnc::set_wide_alias(station);
  EXPECT_EQ(text_at(18, 2, 61), "PROCEED (Y/N) WITH SETTING THIS STATION TO ALIAS OF WIDE? (N)");
  for (int r = 3; r <= 16; ++r) EXPECT_LE(text::trim_right(row(r)).size(), 80u);
  if (GetParam().wide) {
    EXPECT_EQ(written(), std::string(kCtrlC) + "MYA WIDE\rconv\r");
    EXPECT_EQ(station.settings.own_alias, "WIDE");
    // Compared untrimmed: the text has 34 characters and two blanks fill up the field, so nothing
    // of the old comment may remain behind it.
    EXPECT_EQ(own_comment(), "WIDE area LOXE digi (manually set) " + std::string(1, ' '));
    // The answer is shown as a capital, although the case types a small "y".
    EXPECT_EQ(text_at(18, 64, 1), "Y");
    EXPECT_EQ(text_at(21, 2, 59), "and set MYA RELAY, or hit ctrl-I to re-initialize your TNC.");
  } else {
    EXPECT_EQ(written(), "");
    EXPECT_EQ(station.settings.own_alias, "RELAY");
    EXPECT_EQ(text::trim_right(own_comment()), "my own comment");
  }
  // The frame ends yellow either way.
  EXPECT_EQ(fake.display.pixel(0, 2 * 14 - 3), 14);
}

INSTANTIATE_TEST_SUITE_P(Answers, WideAlias,
                         ::testing::Values(WideCase{"yes", "y", true}, WideCase{"no", "n", false},
                                           WideCase{"time_out", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The WIDE alias lasts only until the next initialisation, which sets RELAY again on VHF and puts
// dots over the first word of the comment. The capital "Y" is accepted like the small one.
TEST_F(TncInitTest, WideCommentIsUndoneByTheNextInitialisation) {
  fake.keyboard.push_key("Y");
  tnc::set_wide_alias(station);
  tnc::tnc_initialise(station);
  EXPECT_EQ(text::left(own_comment(), 9), ".... area");
  EXPECT_EQ(station.settings.own_alias, "RELAY");
}

// --- the restore at quit ---

struct RestoreCase {
  const char* name;
  // An empty string is a file that exists but has no lines, which is a different case from
  // nullptr.
  const char* file;  // nullptr: no RESTORE.TNC
  bool aea;
  const char* path;
  // The beacon interval typed at the question; an empty answer takes the default of 120.
  const char* typed;
  std::string written;
  friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
};

class RestoreAtQuit : public TncInitTest, public ::testing::WithParamInterface<RestoreCase> {};

// The order on the wire is fixed: the beacon interval, a repaired path if it held GATE, the lines
// of the file, and the line feed command of the family last.
TEST_P(RestoreAtQuit, SetsTheBeaconAndReplaysTheFileAfterItsHeading) {
  if (GetParam().file != nullptr) fake.dir.write("RESTORE.TNC", GetParam().file);
  station.settings.aea = GetParam().aea;
  station.settings.unproto_path = GetParam().path;
  // Queued before the first call, because the restore asks its question and reads the answer
  // inside one call.
  fake.keyboard.push_text(std::string(GetParam().typed) + "\r");
  const auto file = tnc::open_restore_file(station);
  EXPECT_EQ(file == nullptr, GetParam().file == nullptr);
  EXPECT_EQ(text_at(21, 2, 30) == "File RESTORE.TNC not found!...", GetParam().file == nullptr);
  // The test owns the file and lends it. A null pointer is allowed and only leaves out the file's
  // lines; the beacon and line feed commands are still sent.
  tnc::tnc_restore_at_quit(station, file.get());
  EXPECT_EQ(written(), GetParam().written);
  // The interval counts in units of ten seconds: 120 * 10 s = 1200 s, the 20 minutes named in the
  // text. The text is the same whatever interval is typed.
  EXPECT_EQ(text_at(12, 3, 77), "LOXE has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  EXPECT_EQ(fake.display.pixel(320, 150), 14);
  EXPECT_EQ(fake.display.pixel(0, 214), 12);
}

// The first line of the file is a heading and is never sent, so a file with nothing else adds no
// commands. In the third case "BK ON" has no line end and must still go out. The carriage return
// and line feed of the other lines become a single carriage return.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreAtQuit,
    ::testing::Values(
        RestoreCase{"heading_only_sends_nothing_from_the_file", "My TNC settings\r\n", false, "RELAY", "",
                    std::string(kCtrlC) + "B E 120\rAUTOLF ON\r"},
        RestoreCase{"heading_only_aea", "My TNC settings\r\n", true, "RELAY", "", std::string(kCtrlC) + "B E 120\rALFD ON\r"},
        RestoreCase{"commands_after_heading_silenced_beacon_gate_repaired",
                    "My TNC settings\r\nECHO ON\r\nMCOM ON\r\nBK ON", false, "RELAY,GATE", "0",
                    std::string(kCtrlC) + "B E 0\rUN LOXE VIA RELAY\rECHO ON\rMCOM ON\rBK ON\rAUTOLF ON\r"},
        RestoreCase{"empty_file", "", false, "RELAY", "60", std::string(kCtrlC) + "B E 60\rAUTOLF ON\r"},
        RestoreCase{"missing_file", nullptr, false, "RELAY", "", std::string(kCtrlC) + "B E 120\rAUTOLF ON\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected text is built from the file itself, so its commands may be edited without changing
// this test, as long as "ECHO ON" stays among them.
TEST_F(TncInitTest, BundledRestoreFileIsSentAfterItsHeading) {
  std::ifstream in(std::string(LOXE_SOURCE_DIR) + "/data/station/RESTORE.TNC", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Without this, a file that couldn't be opened would look like an empty one.
  ASSERT_FALSE(text.str().empty());
  fake.dir.write("RESTORE.TNC", text.str());
  std::string expected = std::string(kCtrlC) + "B E 120\r";
  std::istringstream lines(text.str());
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    // The file is read in binary, so each line may still end in a carriage return. It is taken off
    // here so that the next step doesn't double it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    expected += line + "\r";
  }
  expected += "AUTOLF ON\r";
  // A bare carriage return accepts the default, hence the "B E 120" above.
  fake.keyboard.push_key("\r");
  const auto file = tnc::open_restore_file(station);
  tnc::tnc_restore_at_quit(station, file.get());
  EXPECT_EQ(written(), expected);
  // Shows that the file really contributed commands, and not just its heading.
  EXPECT_NE(expected.find("ECHO ON\r"), std::string::npos);
}

}  // namespace
}  // namespace loxe
