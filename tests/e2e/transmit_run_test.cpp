// The station on the air: headless runs on the virtual clock with the simulated TNC replaying the
// demo capture, checked through the TNC's tx log (what went out, and when) and the screen shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/loxe_run.hpp"

namespace loxe {
namespace {

using testing::lines_of;
using testing::run_loxe;

constexpr const char* kSimulatedTnc = "--com1 sim:station/demo.cap,tx=tx.log";

struct LogLine {
  double moment;
  std::string entry;  // "T packet", "C command", "^C"
};

std::vector<LogLine> tx_log(const testing::TempDir& dir) {
  std::vector<LogLine> log;
  for (const std::string& line : lines_of(dir.read("tx.log"))) {
    const auto blank = line.find(' ');
    log.push_back({std::atof(line.substr(0, blank).c_str()), line.substr(blank + 1)});
  }
  return log;
}

// The moments of the packets the station sent whose text holds `part`, before `until`.
std::vector<double> sent(const std::vector<LogLine>& log, const std::string& part, double until = 1e9) {
  std::vector<double> moments;
  for (const LogLine& l : log) {
    if (l.moment < until && l.entry.rfind("T N0LXE>LOXE,RELAY:", 0) == 0 && l.entry.find(part) != std::string::npos) {
      moments.push_back(l.moment);
    }
  }
  return moments;
}

// Each gap between successive sends is its interval, late by at most one tick of the loop (and the
// command exchange of a beacon text).
void expect_gaps(const std::vector<double>& moments, const std::vector<double>& intervals, double slack) {
  ASSERT_GT(moments.size(), intervals.size());
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    const double gap = moments[i + 1] - moments[i];
    EXPECT_GE(gap, intervals[i]) << "gap " << i;
    EXPECT_LT(gap, intervals[i] + slack) << "gap " << i;
  }
}

TEST(TransmitRun, HalfAnHourOfTheDemoFollowsTheDecayingIntervals) {
  testing::TempDir dir;
  // After 30 s the POSITIONS list's fourth entry (N3DIG-1, heard once until 633 s) becomes an
  // uplinked object of this station.
  const auto run = run_loxe(dir,
                            "wait 17\nshot early\nwait 13\nkey P\nwait 1\nkey Down\nkey Down\nkey Down\nkey Down\n"
                            "key Enter\nkey U\nkey Space\nwait 1800\nshot late\nexit\n",
                            kSimulatedTnc);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<LogLine> log = tx_log(dir);

  // The first general query of the capture (at 1400 s) moves the own reports; look before it.
  const double query_heard = 1400;
  std::vector<double> own_positions;
  for (const LogLine& l : log) {
    if (l.moment < query_heard && l.entry.find("3930.00N/07630.00W-LOXE demo station") != std::string::npos &&
        l.entry[0] == 'T') {
      own_positions.push_back(l.moment);
    }
  }
  expect_gaps(own_positions, {8, 18, 38, 78, 158, 318, 638}, 5.5);

  const std::vector<double> beacons = sent(log, "/LOXE 5.03 on line.", query_heard);
  ASSERT_FALSE(beacons.empty());
  EXPECT_LT(beacons[0], 7);
  expect_gaps(beacons, {242, 486}, 7);

  const std::vector<double> queries = sent(log, "?LOXE?");
  ASSERT_GE(queries.size(), 2u);
  EXPECT_LT(queries[1], 12);

  const std::vector<double> objects = sent(log, "N3DIG-1  *", 633);
  ASSERT_FALSE(objects.empty());
  EXPECT_LT(objects[0], 40);
  expect_gaps(objects, {14, 23, 36.5, 56.75, 87.125}, 5.5);

  // The first report is a change: the TNC's own beacon is set to it before the next beacon text.
  bool beacon_command = false;
  for (const LogLine& l : log) beacon_command |= l.entry == "C BT /231000/3930.00N/07630.00W-LOXE demo station";
  EXPECT_TRUE(beacon_command);

  // Row 1 counts down to the next reports.
  const std::string early = lines_of(dir.read("early.txt"))[0];
  EXPECT_EQ(early.substr(51, 14), "At 1000  ToGo:") << early;
  const std::string late = lines_of(dir.read("late.txt"))[0];
  EXPECT_EQ(late.substr(51, 14), "At 1030  ToGo:") << late;
  EXPECT_EQ(late[65], 'B') << late;
}

TEST(TransmitRun, WithTransmitOffOnlyTransmitNowSends) {
  testing::TempDir dir;
  const auto run = run_loxe(dir, "wait 1\nkey C\nkey X\nwait 60\nshot off\nkey X\nwait 3\nexit\n", kSimulatedTnc);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<LogLine> log = tx_log(dir);
  EXPECT_TRUE(sent(log, "", 61).empty());
  EXPECT_EQ(sent(log, "/LOXE 5.03 on line.").size(), 1u);
  EXPECT_EQ(sent(log, "3930.00N/07630.00W-LOXE demo station").size(), 1u);
  EXPECT_TRUE(sent(log, "?LOXE?").empty());
  EXPECT_EQ(lines_of(dir.read("off.txt"))[0].substr(51, 15), "At 1001  OFF! B");
}

TEST(TransmitRun, ANewBeaconTextGoesOutAtOnceAndThenDecays) {
  testing::TempDir dir;
  const auto run = run_loxe(dir, "wait 20\nkey B\ntype Net tonight at 8\nkey Enter\nwait 90\nexit\n", kSimulatedTnc);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<double> beacons = sent(tx_log(dir), "/Net tonight at 8");
  ASSERT_FALSE(beacons.empty());
  EXPECT_LT(beacons[0], 27);
  expect_gaps(beacons, {18, 38}, 7);
}

TEST(TransmitRun, NewBeaconsArePlayedInMorseWhileCwIsOn) {
  testing::TempDir dir;
  const auto run = run_loxe(dir, "wait 1\nkey C\nkey W\nwait 40\nexit\n", std::string(kSimulatedTnc) + " --tones tones.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> tones = lines_of(dir.read("tones.txt"));
  int dits = 0;
  int gaps = 0;
  for (const std::string& t : tones) {
    dits += t.find(" tone 800 1") != std::string::npos;
    gaps += t.find(" tone 20000 3") != std::string::npos;
  }
  // "de KB3WXA" and the text of the first new beacon, at least.
  EXPECT_GT(dits, 50);
  EXPECT_GT(gaps, 15);
}

}  // namespace
}  // namespace loxe
