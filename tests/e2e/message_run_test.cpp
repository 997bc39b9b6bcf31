// Messages on the air: the real program headless on the virtual clock with the simulated TNC, whose
// answering station acknowledges what it is sent; checked through the tx log and the screen shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/loxe_run.hpp"

namespace loxe {
namespace {

using testing::lines_of;
using testing::run_loxe;

// The moments at which the station sent a packet with exactly this text.
std::vector<double> sends_of(const testing::TempDir& dir, const std::string& packet) {
  std::vector<double> moments;
  for (const std::string& line : lines_of(dir.read("tx.log"))) {
    const auto blank = line.find(' ');
    if (line.substr(blank + 1) == "T N0LXE>LOXE,RELAY:" + packet) moments.push_back(std::atof(line.c_str()));
  }
  return moments;
}

TEST(MessageRun, AnsweredMessageIsMarkedAndStopsWhileAnUnansweredOneRepeats) {
  testing::TempDir dir;
  // K3HCR answers; W3MNO does not.
  const auto run = run_loxe(dir,
                            "wait 20\n"
                            "key S\ntype k3hcr\nkey Enter\ntype Hello from the demo\nkey Enter\n"
                            "shot sent\n"
                            "key S\ntype W3MNO\nkey Enter\ntype Are you there?\nkey Enter\n"
                            "wait 10\nshot acked\nwait 200\nexit\n",
                            "--com1 sim:station/demo.cap,tx=tx.log,ack=K3HCR");
  ASSERT_EQ(run.status, 0) << run.output;

  const std::vector<std::string> sent = lines_of(dir.read("sent.txt"));
  ASSERT_EQ(sent.size(), 25u);
  EXPECT_EQ(sent[22], "To K3HCR    :Hello from the demo" + std::string(48, ' '));

  const std::vector<std::string> acked = lines_of(dir.read("acked.txt"));
  ASSERT_EQ(acked.size(), 25u);
  EXPECT_EQ(acked[21], "To K3HCR    *ACK*  from the demo" + std::string(48, ' '));
  EXPECT_EQ(acked[22], "To W3MNO    :Are you there?" + std::string(53, ' '));

  // The answered message went out once; the other one on its growing gaps, each sent at the first
  // five-second tick after its retry time.
  EXPECT_EQ(sends_of(dir, "K3HCR    :Hello from the demo{1").size(), 1u);
  const std::vector<double> repeats = sends_of(dir, "W3MNO    :Are you there?{2");
  ASSERT_GE(repeats.size(), 5u);
  const std::vector<double> gaps = {14, 23, 36.5, 56.75};
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    const double gap = repeats[i + 1] - repeats[i];
    EXPECT_GE(gap, gaps[i]) << "gap " << i;
    EXPECT_LT(gap, gaps[i] + 5.5) << "gap " << i;
  }
}

TEST(MessageRun, DemoMessageToTheStationIsShownAndAnsweredAlsoWhenRepeated) {
  testing::TempDir dir;
  // The demo capture has K3HCR send this station a message at 1000 s and repeat it at 1031 s.
  const auto run = run_loxe(dir, "wait 1100\nshot s\nexit\n", "--com1 sim:station/demo.cap,tx=tx.log");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<double> acks = sends_of(dir, "K3HCR    :ack1");
  ASSERT_EQ(acks.size(), 3u) << "answered when heard, when heard again, and once more 20 s after that";
  EXPECT_NEAR(acks[0], 1000, 1);
  EXPECT_NEAR(acks[1], 1031, 1);
  EXPECT_GT(acks[2] - acks[1], 20);
  EXPECT_LT(acks[2] - acks[1], 20 + 5.5);
  const std::vector<std::string> rows = lines_of(dir.read("s.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[22], "Fm K3HCR    :Welcome to the Harford ARES net" + std::string(36, ' '));
}

}  // namespace
}  // namespace loxe
