// The real program, run headless on the virtual clock with a key script, as an operator's session
// would be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "e2e/loxe_run.hpp"
#include "support/fake_platform.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;

using testing::lines_of;
using testing::LoxeRun;
using testing::run_loxe;

TEST(HeadlessRun, ScriptedShotShowsTheMapWithItsStatusRows) {
  testing::TempDir dir;
  const LoxeRun run = run_loxe(dir, "wait 10\nshot s\nexit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> rows = lines_of(dir.read("s.txt"));
  ASSERT_EQ(rows.size(), 25u);
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 80u);
  // The demo configuration has a TNC on COM1:, so transmitting stays on.
  EXPECT_EQ(rows[23], "| TNC | XMT | UP | DR | LOG | FLTR | BCNS | cw | VHF | RELAY                    ");
  // Under the map: the scale bar and the track memory.
  EXPECT_EQ(rows[24], "               |<-- 64 Statute Mi -->  |             Track Memory is 0 % full.  ");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "s.png"));
}

TEST(HeadlessRun, StartingWithoutAConfigurationShowsTheBannerWhileItAsks) {
  testing::TempDir dir;
  // No configuration: the first-run questions come up while the start-up banner is on row 25.
  const LoxeRun run = run_loxe(dir, "wait 1\nshot s\nexit\n", "", /*with_configuration=*/false);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> rows = lines_of(dir.read("s.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[24], " ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |*** ");
}

TEST(HeadlessRun, RunForEndsTheProgramOnItsClock) {
  testing::TempDir dir;
  const LoxeRun run = run_loxe(dir, "wait 5\nshot early\nwait 3600\nshot never\n", "--run-for 60");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(dir.path() / "early.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "never.txt"));
}

// A display that names no server: no invisible window, but the headless run with its packet log.
TEST(HeadlessRun, DisplayWithoutAServerRunsHeadlessAndSaysSo) {
  testing::TempDir dir;
  int number = 4242;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string launch = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:" + std::to_string(number);
  const LoxeRun run = run_loxe(dir, "wait 60\nshot s\nexit\n", "--com1 sim:station/demo.cap", true, launch, "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("loxe: cannot open the window: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("; running headless"), std::string::npos) << run.output;
  // The traffic log: the time, then the label over the packet.
  EXPECT_NE(run.output.find("10:00:15 New:KB3WXA>BEACON"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir.path() / "s.txt"));
}

// The demo as `make run` plays it, on another day than the capture's: today's stamps, and still
// traffic once the capture's hour is over.
TEST(HeadlessRun, RestampedLoopedDemoIsTodaysTrafficAndGoesOn) {
  testing::TempDir dir;
  const LoxeRun run = run_loxe(dir, "wait 3700\nexit\n",
                               "--virtual-clock '2027-03-05 14:00:00' --com1 sim:station/demo.cap,restamp,loop");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("14:00:22 New:N3TWN>LOXE,RELAY*,WIDE:@051400/3924.09N/07636.11W-Towson"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("@2310"), std::string::npos) << "no stamp of the capture's own day is left";
  EXPECT_NE(run.output.find("\n15:01:16 Pos:K3PHL>LOXE,N3DIG-1*:@051500/"), std::string::npos) << run.output;
}

// A station that cannot start stops with the fatal status and says why, whatever the key script
// holds after the moment it stopped.
TEST(HeadlessRun, FatalStopUnderAKeyScriptKeepsItsStatusAndMessage) {
  for (const char* keys : {"wait 5\nexit\n", "key Enter\nwait 1\nexit\n", "wait 1\n", "wait 1\nkey x\nwait 3600\n"}) {
    SCOPED_TRACE(keys);
    testing::TempDir dir;
    fs::create_directories(dir.path() / "empty");
    const LoxeRun run = run_loxe(dir, keys, "--dir empty --run-for 600");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("MAPLIST.lox"), std::string::npos) << run.output;
  }
}

// A full disk under a shot or the tx log is told on standard error with the file and the reason.
TEST(HeadlessRun, FilesThatCannotBeWrittenAreNamedWithTheReason) {
  testing::TempDir dir;
  fs::create_symlink("/dev/full", dir.path() / "s.txt");
  const LoxeRun run =
      run_loxe(dir, "wait 30\nshot s\nexit\n", "--com1 sim:station/demo.cap,tx=/dev/full --tones /dev/full");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("loxe: cannot write the tone record /dev/full: No space left on device"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("loxe: cannot write s.txt: No space left on device"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("loxe: cannot write the tx log /dev/full: No space left on device"), std::string::npos)
      << run.output;
}

// The packet log's reader goes away after two lines: the log is dropped with one word and the
// station runs on to the end of its script. Three hours of the looped demo are more than a pipe
// holds, so the program meets the closed pipe whatever the timing.
TEST(HeadlessRun, ClosedLogPipeIsDroppedAndTheStationRunsOn) {
  testing::TempDir dir;
  const LoxeRun first = run_loxe(dir, "wait 1\nexit\n");  // lays out the station directory
  ASSERT_EQ(first.status, 0) << first.output;
  dir.write("k.keys", "wait 10800\nshot s\nexit\n");
  const std::string command = "cd '" + dir.path().string() + "' && ( '" + LOXE_BINARY +
                              "' --headless --virtual-clock '2026-12-23 10:00:00' --dir station"
                              " --com1 sim:station/demo.cap,loop --keys k.keys; echo $? > status.txt ) 2> err.txt | head -2 > out.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.read("status.txt"), "0\n");
  EXPECT_EQ(lines_of(dir.read("out.txt")).size(), 2u);
  EXPECT_EQ(dir.read("err.txt"), "loxe: the packet log on standard output can no longer be written; it is dropped\n");
  EXPECT_TRUE(fs::exists(dir.path() / "s.txt"));
}

TEST(HeadlessRun, BadScriptLineStopsBeforeStartUp) {
  testing::TempDir dir;
  const LoxeRun run = run_loxe(dir, "wait 1\nkey NoSuchKey\nshot s\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir.path() / "s.txt"));
}

TEST(HeadlessRun, QuitSavesTheBackupThatTheNextRunLoadsBack) {
  testing::TempDir dir;
  // An hour of the demo traffic, the lists photographed, then Q, q, and Enter for the beacon period
  // and for the backup name.
  const LoxeRun first = run_loxe(dir, "wait 3600\nkey L\nshot latest1\nkey P\nshot posits1\n"
                                      "key Q\nkey q\nkey Enter\nkey Enter\n",
                                 "--com1 sim:station/demo.cap,tx=tx.log");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_TRUE(fs::exists(dir.path() / "station" / "BAKS" / "BACKUP.BK"));

  // A quiet run loads it (FILE L, B); the LATEST screen opens on its last page, two pages back is
  // the first.
  const LoxeRun second = run_loxe(dir, "wait 5\nkey F\nkey L\ntype B\nkey Enter\nkey PgUp\nkey PgUp\n"
                                       "shot latest2\nkey P\nshot posits2\nexit\n");
  ASSERT_EQ(second.status, 0) << second.output;
  for (const char* screen : {"latest", "posits"}) {
    const std::vector<std::string> before = lines_of(dir.read(std::string(screen) + "1.txt"));
    const std::vector<std::string> after = lines_of(dir.read(std::string(screen) + "2.txt"));
    ASSERT_EQ(before.size(), 25u);
    ASSERT_EQ(after.size(), 25u);
    // Row 6 is the own station, made anew by every start; the others are the stations heard.
    EXPECT_NE(before[21].find_first_not_of(' '), std::string::npos) << screen << " shows a full page of stations";
    for (std::size_t r = 1; r < 22; ++r) {
      if (r == 5) continue;
      EXPECT_EQ(after[r], before[r]) << screen << " row " << r + 1;
    }
  }
}

// The entries of a tx log that went on the air from the station itself, as "header:text": "T" and
// "B" packets of the text-mode simulator, "F" frames from N0LXE of the KISS one.
std::vector<std::string> own_transmissions(const std::string& log) {
  std::vector<std::string> sent;
  for (const std::string& line : lines_of(log)) {
    const std::string entry = line.substr(line.find(' ') + 1);
    if (entry.rfind("T ", 0) == 0 || entry.rfind("B ", 0) == 0 || entry.rfind("F N0LXE>", 0) == 0) {
      sent.push_back(entry.substr(2));
    }
  }
  return sent;
}

// A text shot without what depends on the moment a line was read rather than on what it said: the
// clock row (the time line comes and goes with the periodic tick) and columns 11-16 (the minute a
// station was heard, which a line arriving a little earlier or later at a minute's end changes).
std::vector<std::string> shot_without_moments(const std::string& shot) {
  std::vector<std::string> rows = lines_of(shot);
  if (!rows.empty()) rows.erase(rows.begin());
  for (std::string& row : rows) {
    if (row.size() >= 16) row.replace(10, 6, 6, ' ');
  }
  return rows;
}

TEST(HeadlessRun, DemoCaptureServedAsKissGivesTheSameListsAndTransmissions) {
  // A converse line and the TNC's own beacon set from the TNC terminal, then a quarter of an hour of
  // the demo capture and every list. The text-mode TNC's answers share its line with the packets it
  // prints, the KISS link's do not, so a packet may reach the station a moment earlier over KISS.
  const std::string keys =
      "wait 20\nkey O\nwait 1\nkey C\nwait 1\nkey T\nwait 2\ntype BT Bel Air test beacon\nkey Enter\n"
      "type B E 30\nkey Enter\ntype conv\nkey Enter\nwait 1\ntype hello from the terminal\nkey Enter\nwait 1\n"
      "key Esc\nwait 900\nkey P\nwait 1\nshot p\nkey L\nwait 1\nshot l\nkey A\nwait 1\nshot a\nkey H\nwait 1\n"
      "shot h\nkey Space\nwait 2\nshot m\nexit\n";
  testing::TempDir text_dir;
  testing::TempDir kiss_dir;
  const LoxeRun text = run_loxe(text_dir, keys, "--com1 sim:station/demo.cap,tx=tx.log");
  const LoxeRun kiss = run_loxe(kiss_dir, keys, "--com1 sim:station/demo.cap,tx=tx.log,kiss");
  ASSERT_EQ(text.status, 0) << text.output;
  ASSERT_EQ(kiss.status, 0) << kiss.output;
  for (const char* shot : {"p", "l", "a", "h", "m"}) {
    SCOPED_TRACE(shot);
    const std::vector<std::string> rows = shot_without_moments(text_dir.read(std::string(shot) + ".txt"));
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(shot_without_moments(kiss_dir.read(std::string(shot) + ".txt")), rows);
  }
  // Something was heard: the positions list is not empty.
  EXPECT_NE(text_dir.read("p.txt").find("KB3WXA"), std::string::npos);

  // The station's own reports, the converse line and the TNC's beacons, the same either way.
  const std::vector<std::string> sent = own_transmissions(text_dir.read("tx.log"));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "N0LXE>LOXE,RELAY:hello from the terminal"), 1);
  const std::vector<std::string> text_log = lines_of(text_dir.read("tx.log"));
  EXPECT_EQ(std::count_if(text_log.begin(), text_log.end(),
                          [](const std::string& line) { return line.find(" B N0LXE>LOXE,RELAY:") != std::string::npos; }),
            3);  // every 300 s from 24.5 s on
  EXPECT_EQ(own_transmissions(kiss_dir.read("tx.log")), sent);
  // Every other frame the modem was sent is a packet the TNC digipeated as RELAY.
  for (const std::string& line : lines_of(kiss_dir.read("tx.log"))) {
    if (line.find(" F N0LXE>") != std::string::npos) continue;
    EXPECT_NE(line.find("RELAY*"), std::string::npos) << line;
  }
}


// A run without a key script has no shots to take, so it draws nothing; what it hears, logs, files
// and sends must be what a run that could take shots does, to the byte.
TEST(HeadlessRun, ARunThatCannotShowItsPageDoesTheSameWork) {
  testing::TempDir drawn_dir;
  testing::TempDir unseen_dir;
  for (const testing::TempDir* dir : {&drawn_dir, &unseen_dir}) ASSERT_EQ(run_loxe(*dir, "exit\n").status, 0);
  drawn_dir.write("k.keys", "wait 100000\n");  // the clock ends both runs
  const std::string run = " --headless --virtual-clock '2026-12-23 10:00:00' --dir station --run-for 2000"
                          " --com1 sim:station/demo.cap,loop,restamp,tx=tx.log,ack=all";
  const auto in = [](const testing::TempDir& dir) { return "cd '" + dir.path().string() + "' && '" LOXE_BINARY "'"; };
  ASSERT_EQ(std::system((in(drawn_dir) + run + " --keys k.keys > out.txt 2> err.txt").c_str()), 0);
  ASSERT_EQ(std::system((in(unseen_dir) + run + " > out.txt 2> err.txt").c_str()), 0);
  for (const char* file : {"out.txt", "err.txt", "tx.log"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(unseen_dir.read(file), drawn_dir.read(file));
  }
  EXPECT_GT(lines_of(drawn_dir.read("out.txt")).size(), 100u);
  for (const auto& entry : fs::recursive_directory_iterator(drawn_dir.path() / "station")) {
    if (!entry.is_regular_file()) continue;
    const fs::path name = fs::relative(entry.path(), drawn_dir.path());
    SCOPED_TRACE(name.string());
    ASSERT_TRUE(fs::exists(unseen_dir.path() / name));
    EXPECT_EQ(unseen_dir.read(name.string()), drawn_dir.read(name.string()));
  }
}

}  // namespace
}  // namespace loxe
