// The command line and the key script as the program takes them.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "app/program.hpp"
#include "support/fake_platform.hpp"

namespace loxe {
namespace {

TEST(CommandLine, TakesEveryOption) {
  // The directory, both ports and the station text differ from the defaults checked in the next
  // test, so an option that was dropped would show.
  const app::ParseResult r = app::parse_command_line({"/GPS", "--dir", "st", "--com1", "none", "--com2", "/dev/ttyUSB0",
                                                       "--headless", "--virtual-clock", "2026-12-23 10:00:00", "--keys",
                                                       "k.txt", "--run-for", "90.5", "--display", "mono"});
  // ASSERT ends the test here, since the options mean little after a failed parse.
  ASSERT_EQ(r.error, "");
  const app::Options& o = r.options;
  // The slash stays part of the text. It also marks the argument as valid: a plain "GPS" is
  // refused in BadArgumentsAreNamed.
  EXPECT_EQ(o.station_text, "/GPS");
  EXPECT_EQ(o.directory, "st");
  EXPECT_EQ(o.com1, "none");
  EXPECT_EQ(o.com2, "/dev/ttyUSB0");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.virtual_clock, "2026-12-23 10:00:00");
  EXPECT_EQ(o.keys, "k.txt");
  // 90.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(o.run_for_seconds, 90.5);
  EXPECT_EQ(o.display, app::DisplayLimit::mono);
}

TEST(CommandLine, DefaultsWithNothingGiven) {
  const app::ParseResult r = app::parse_command_line({});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.station_text, "");
  EXPECT_EQ(r.options.directory, ".");
  EXPECT_EQ(r.options.com1, "/dev/ttyS0");
  EXPECT_EQ(r.options.com2, "/dev/ttyS1");
  // The clock tests as false when it was not given, which keeps "no clock" apart from a clock
  // text.
  EXPECT_FALSE(r.options.virtual_clock);
}

TEST(CommandLine, BadArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    // A piece that the error must contain, not the whole message.
    std::string names;
  };
  // The values fail for different reasons: 30 February does not exist, hour 24 is past 23, and
  // "10s" starts as a number but does not end as one.
  const std::vector<Case> cases = {
      {{"--dir"}, "--dir needs a value"},
      {{"--virtual-clock", "2026-02-30 10:00:00"}, "2026-02-30 10:00:00"},
      {{"--virtual-clock", "tomorrow"}, "tomorrow"},
      {{"--virtual-clock", "2026-12-23 24:00:00"}, "24:00:00"},
      {{"--run-for", "-5"}, "-5"},
      {{"--run-for", "10s"}, "10s"},
      {{"--display", "vga"}, "vga"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"GPS"}, "\"GPS\""},
      {{"--com1", "sim:x.cap,bogus"}, "--com1 sim:x.cap,bogus: unknown option \"bogus\""},
      {{"--com2", "sim:"}, "--com2 sim:: no capture file"},
      {{"--com1", "tcp:localhost"}, "tcp:HOST:PORT"},
      {{"--com2", "tcp::8001"}, "tcp:HOST:PORT"},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::parse_command_line(c.arguments);
    // An argument wrongly accepted fails here too, because an empty error contains none of these
    // texts.
    EXPECT_NE(r.error.find(c.names), std::string::npos) << "error was: " << r.error;
  }
}

TEST(Program, BadCommandLineOrScriptExitsWithStatusTwo) {
  testing::TempDir dir;
  dir.write("bad.keys", "wait 1\nkey Enter\npress F1\n");
  std::ostringstream out, err;
  EXPECT_EQ(app::run_program({"--frobnicate"}, out, err), app::kExitUsage);
  EXPECT_NE(err.str().find("--frobnicate"), std::string::npos);

  // The stream collects across runs; emptying it keeps the earlier message from satisfying the
  // next check.
  err.str("");
  EXPECT_EQ(app::run_program({"--keys", (dir.path() / "bad.keys").string()}, out, err), app::kExitUsage);
  EXPECT_NE(err.str().find("line 3"), std::string::npos) << err.str();

  // A key script must be a readable regular file of a sane size.
  dir.write("huge.keys", std::string(5 << 20, '#'));
  // In order: a file that does not exist, a directory, a device that never ends, and the oversized
  // file.
  for (const std::string& keys : {(dir.path() / "missing.keys").string(), dir.path().string(), std::string("/dev/zero"),
                                  (dir.path() / "huge.keys").string()}) {
    SCOPED_TRACE(keys);
    err.str("");
    EXPECT_EQ(app::run_program({"--keys", keys}, out, err), app::kExitUsage);
    EXPECT_NE(err.str().find("cannot read the key script " + keys + ": "), std::string::npos) << err.str();
  }

  err.str("");
  EXPECT_EQ(app::run_program({"--headless", "--com1", "sim:x.cap,bogus"}, out, err), app::kExitUsage);
  EXPECT_NE(err.str().find("bogus"), std::string::npos) << err.str();
}

// F12: the next free SCREENnn.PNG, and its name on row 25 once the picture has been taken.
TEST(Program, OperatorScreenshotNamesItsFileOnTheBottomRow) {
  testing::TempDir dir;
  platform::ErrorChannel errors;
  platform::Display display(errors);
  platform::StationFiles files(dir.path().string(), errors);
  std::ostringstream err;
  // Number 01 is taken, so the next free name is SCREEN02.PNG.
  dir.write("SCREEN01.PNG", "taken");
  // The cursor is put at a known place, so the checks below can prove that writing row 25 brings
  // it back.
  display.locate(10, 7);
  EXPECT_EQ(app::save_operator_screenshot(display, files, err), "Screen saved as SCREEN02.PNG");
  // The message has 28 characters; with one blank on each side that makes the 30 compared.
  EXPECT_EQ(display.text_row(25).substr(0, 30), " Screen saved as SCREEN02.PNG ");
  EXPECT_EQ(display.cursor_row(), 10);
  EXPECT_EQ(display.cursor_column(), 7);
  // A PNG file starts with a byte that is not a letter, followed by "PNG", hence the offset of 1.
  EXPECT_EQ(dir.read("SCREEN02.PNG").substr(1, 3), "PNG");
  EXPECT_EQ(err.str(), "");
}

TEST(Program, VersionAndHelp) {
  std::ostringstream out, err;
  EXPECT_EQ(app::run_program({"--version"}, out, err), app::kExitOk);
  EXPECT_NE(out.str().find("5.03"), std::string::npos);
  // Emptied so that the help checks cannot match the version output.
  out.str("");
  EXPECT_EQ(app::run_program({"--help"}, out, err), app::kExitOk);
  EXPECT_NE(out.str().find("--virtual-clock"), std::string::npos);
  // Every port kind and every option of the simulated TNC is named.
  for (const char* kind : {"tcp:HOST:PORT", "none", "sim:CAPTURE", "[,tx=FILE]", "[,baud=N]", "[,restamp]", "[,loop]",
                           "[,ack=CALL[,CALL...]]", "gps=FILE", "kiss:DEVICE[,baud=N]", "kiss-tcp:HOST:PORT", "[,kiss]",
                           "replay:FILE[,baud=N][,loop]", "gpsd[:HOST[:PORT]]", "--init-station DIR", "--tones FILE",
                           "--keys FILE", "--run-for SECONDS", "--display ega|cga|mono", "--home"}) {
    EXPECT_NE(out.str().find(kind), std::string::npos) << kind;
  }
}

}  // namespace
}  // namespace loxe
