// Without a TNC (no channel, or a channel that is not in use) every TNC operation does nothing: it
// writes nothing, waits for nothing and leaves the screen alone. Also the two help screens.
#include <gtest/gtest.h>

#include <functional>

#include "tnc/serial_link.hpp"
#include "tnc/terminal.hpp"
#include "tnc/tnc_help.hpp"
#include "tnc/tnc_init.hpp"
#include "tnc/tnc_fixture.hpp"

namespace loxe {
namespace {

// Holds one operation as a std::function, so calls with different parameters and results fit a
// single table. PrintTo makes GoogleTest print the name when a case fails, as a std::function has
// no readable form.
struct OperationCase {
  const char* name;
  std::function<void(core::Station&)> run;
  friend void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }
};

class WithoutTnc : public testing::TncTest, public ::testing::WithParamInterface<OperationCase> {
 protected:
  // Runs the case's operation between two looks at the screen. The queued "Y" and return are there
  // for an operation that does ask something: it would get its answer and go on to write, which
  // the checks then catch.
  void run_and_expect_nothing() {
    fake.keyboard.push_text("Y\r");
    const std::string row1 = row(1);
    GetParam().run(station);
    // The three checks match the three promises: nothing written, no clock time used, and row 1,
    // where the sending indicator appears, as it was before.
    EXPECT_EQ(written(), "");
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(row(1), row1);
  }
};

TEST_P(WithoutTnc, PortNotInUse) {
  station.settings.tnc_port_in_use = false;
  // A line is left waiting on the port on purpose: the read_line case must return an empty string
  // although there is something to read.
  tnc().deliver("N3ABC>LOXE:waiting\r");
  run_and_expect_nothing();
}

TEST_P(WithoutTnc, NoChannel) {
  // Only the channel goes; the in-use setting keeps its value, so the absent channel alone has to
  // stop the operation.
  station.link.tnc.reset();
  run_and_expect_nothing();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, WithoutTnc,
    ::testing::Values(OperationCase{"initialise", [](core::Station& s) { tnc::tnc_initialise(s); }},
                      OperationCase{"command_exchange", [](core::Station& s) { tnc::tnc_commands_and_send(s, "hi"); }},
                      OperationCase{"sending_marker", [](core::Station& s) { tnc::show_sending(s); }},
                      OperationCase{"query_path", [](core::Station& s) { tnc::tnc_query_path(s); }},
                      OperationCase{"change_path", [](core::Station& s) { tnc::tnc_change_path(s); }},
                      OperationCase{"terminal", [](core::Station& s) { tnc::tnc_terminal(s, ""); }},
                      OperationCase{"wide_alias", [](core::Station& s) { tnc::set_wide_alias(s); }},
                      OperationCase{"restore_at_quit", [](core::Station& s) { tnc::tnc_restore_at_quit(s, nullptr); }},
                      OperationCase{"band_change", [](core::Station& s) { tnc::select_hf_band(s); }},
                      OperationCase{"flush", [](core::Station& s) { tnc::tnc_flush(s); }},
                      OperationCase{"read_line", [](core::Station& s) { EXPECT_EQ(tnc::tnc_read_line(s), ""); }},
                      OperationCase{"break_and_converse",
                                    [](core::Station& s) {
                                      // Three calls share one case, so a failure here shows that
                                      // one of them acted but not which.
                                      tnc::send_break(s);
                                      tnc::return_to_converse(s);
                                      tnc::tnc_send_line(s, "text");
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- help screens ---

struct DigiHelpCase {
  const char* name;
  bool hf;
  // Both row texts are only the beginnings of the expected rows.
  const char* row15;
  const char* row19;
  friend void PrintTo(const DigiHelpCase& c, std::ostream* os) { *os << c.name; }
};

class DigiHelp : public testing::StationTest, public ::testing::WithParamInterface<DigiHelpCase> {};

TEST_P(DigiHelp, GeneralAdviceThenTheBandLines) {
  station.settings.hf = GetParam().hf;
  // Starts from another screen name, so that "VIA" can only come from the call.
  station.ui.current_screen = "MAP";
  tnc::show_digi_help(station);
  EXPECT_EQ(station.ui.current_screen, "VIA");
  EXPECT_EQ(row(1).substr(0, 36), " UNPROTO DIGIPEATER CONSIDERATIONS: ");
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(row(14), std::string(80, ' '));
  // Compares just as many characters as the case gives, which leaves the rest of the row free.
  EXPECT_EQ(row(15).substr(0, std::string(GetParam().row15).size()), GetParam().row15);
  EXPECT_EQ(row(19).substr(0, std::string(GetParam().row19).size()), GetParam().row19);
  EXPECT_EQ(fake.display.pixel(0, 0), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, DigiHelp,
    ::testing::Values(
        DigiHelpCase{"hf", true, " ON HF - On HF, LOXE sets all aliases to ECHO, so that users with RELAY still",
                     " CRISIS- Go via ECHO.  But ONLY for emergency or ABSOLUTE necessity!"},
        DigiHelpCase{"vhf", false, " NEW NETS   - Set VIA path to CALL,RELAY to get broader coverage beyond CALL.",
                     " Mobiles    - Mobiles can go via WIDE or WIDE,WIDE for maximum range"}),
    [](const auto& info) { return std::string(info.param.name); });

class AeaHelp : public testing::StationTest {};

TEST_F(AeaHelp, ShowsTheCommandTable) {
  tnc::show_aea_help(station);
  bool header = false, last = false;
  // The test fixes no row for the two lines, so it scans all 25 and lets each flag stay set once
  // found. rfind with position 0 can match only at the start of a row, which makes it a "starts
  // with" test.
  for (int r = 1; r <= 25; ++r) {
    header = header || row(r).rfind("    TAPR COMMAND   AEA PK-232 CMD  Function", 0) == 0;
    last = last || row(r).rfind(" Make your TNC work with any dumb-terminal program, and it will work with LOXE!", 0) == 0;
  }
  EXPECT_TRUE(header);
  EXPECT_TRUE(last);
  EXPECT_EQ(fake.display.pixel(639, 0), 14);
}

}  // namespace
}  // namespace loxe
