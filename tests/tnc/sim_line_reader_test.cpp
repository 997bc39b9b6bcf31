// The line reader on the simulated TNC and the virtual clock. The simulator tells the reader how long
// no line end can come, and the reader then looks at the port only once one may have: it must hand
// out the same lines at the same moments (to the last bit of the clock), with the same errors, as a
// reader that looks at every poll.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/station.hpp"
#include "platform/sim/simulated_tnc.hpp"
#include "support/fake_platform.hpp"
#include "support/recording_errors.hpp"
#include "tnc/serial_link.hpp"

namespace loxe {
namespace {

// The simulated TNC as a port that cannot tell when its line ends come, as every port on the real
// clock is.
class UntoldPort final : public platform::SerialPort {
 public:
  explicit UntoldPort(std::unique_ptr<platform::SimulatedTncPort> port) : port_(std::move(port)) {}
  int waiting() override { return port_->waiting(); }
  std::string read(int count) override { return port_->read(count); }
  void read_into(std::string& buffer, int count) override { port_->read_into(buffer, count); }
  void write(std::string_view text) override { port_->write(text); }
  int modem_control() override { return port_->modem_control(); }
  void set_modem_control(int value) override { port_->set_modem_control(value); }

 private:
  std::unique_ptr<platform::SimulatedTncPort> port_;
};

struct Reading {
  std::string line;
  double elapsed = 0;
  std::vector<int> errors;
  bool operator==(const Reading&) const = default;
  friend void PrintTo(const Reading& r, std::ostream* os) {
    *os << '"' << r.line << "\" at " << r.elapsed << " with " << r.errors.size() << " errors";
  }
};

struct ReadCase {
  const char* name;
  platform::LocalTime start;
  int baud;
  int record_size;
  std::string capture;
  int reads;
  double pause_between_reads;  // the station busy elsewhere, as the main loop is
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<Reading> read_lines(const ReadCase& c, bool told) {
  testing::FakePlatform fake(c.start);
  testing::RecordingReporter reporter;
  fake.platform.errors.reporter = &reporter;
  core::Station station(fake.platform);
  fake.dir.write("c.cap", c.capture);
  platform::SimulatedTncOptions options;
  options.capture_path = (fake.dir.path() / "c.cap").string();
  options.baud = c.baud;
  std::string error;
  auto port = platform::open_simulated_tnc(options, fake.clock, fake.platform.errors, c.record_size, error);
  EXPECT_NE(port, nullptr) << error;
  if (port == nullptr) return {};
  fake.waiter.add_source(port.get());
  if (told) {
    station.link.tnc = std::move(port);
  } else {
    station.link.tnc = std::make_unique<UntoldPort>(std::move(port));
  }
  station.settings.tnc_port_in_use = true;
  std::vector<Reading> readings;
  for (int i = 0; i < c.reads; ++i) {
    Reading reading;
    reading.line = tnc::tnc_read_line(station);
    reading.elapsed = fake.clock.elapsed_seconds();
    reading.errors = reporter.numbers;
    reporter.numbers.clear();
    readings.push_back(reading);
    if (c.pause_between_reads > 0) tnc::pause_seconds(station, c.pause_between_reads);
  }
  return readings;
}

const std::string kLines =
    "@0.5 N0CALL>LOXE,WIDE2-2:!3930.00N/07630.00W-first line of the capture\n"
    "N1CALL-7>LOXE,RELAY*:=3930.00N/07630.00W>second line, heard right after\n"
    "@4 N2CALL>LOXE:>a status heard after a silence\n"
    "N3CALL>LOXE,WIDE1-1:;OBJECT   *111111z3930.00N/07630.00W-an object of some length\n";

class SimLineReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SimLineReader, HandsOutWhatAReaderLookingAtEveryPollDoes) {
  const std::vector<Reading> looking = read_lines(GetParam(), false);
  const std::vector<Reading> told = read_lines(GetParam(), true);
  EXPECT_EQ(told, looking);
  // Something was read at all: the comparison is not one of two empty runs.
  ASSERT_FALSE(looking.empty());
  EXPECT_FALSE(looking.front().line.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimLineReader,
    ::testing::Values(
        // Whole lines, a silence that ends a read empty after one second, the capture's end.
        ReadCase{"lines_and_silences", {2026, 12, 23, 10, 0, 0}, 9600, 2048, kLines, 7, 0},
        ReadCase{"reads_starting_inside_lines", {2026, 12, 23, 10, 0, 0}, 9600, 2048, kLines, 7, 0.05},
        // At 300 baud a line takes longer than the reader waits: it comes in pieces cut at one second.
        ReadCase{"lines_cut_by_the_time_limit", {2026, 12, 23, 10, 0, 0}, 300, 2048, kLines, 12, 0},
        // A receive buffer smaller than a line: it overflows while the station is busy, never while it
        // reads.
        ReadCase{"a_buffer_smaller_than_a_line", {2026, 12, 23, 10, 0, 0}, 9600, 24, kLines, 7, 0.05},
        ReadCase{"a_line_across_midnight", {2026, 12, 23, 23, 59, 59.4}, 1200, 2048, kLines, 8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimLineReader, TheCasesReachTheLimitsTheyAreMeantFor) {
  // The pieces of a line cut at one second, and the overflow of the small buffer, do happen.
  const std::vector<Reading> cut = read_lines(
      ReadCase{"cut", {2026, 12, 23, 10, 0, 0}, 300, 2048, kLines, 3, 0}, true);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0].line + cut[1].line + cut[2].line, "N0CALL>LOXE,WIDE2-2:!3930.00N/07630.00W-first line of the capture");
  EXPECT_EQ(cut[1].line.size(), 30u);  // one second at 30 characters a second
  const std::vector<Reading> small = read_lines(
      ReadCase{"small", {2026, 12, 23, 10, 0, 0}, 9600, 24, kLines, 7, 0.05}, true);
  bool overflowed = false;
  for (const Reading& reading : small) overflowed = overflowed || !reading.errors.empty();
  EXPECT_TRUE(overflowed);
}

}  // namespace
}  // namespace loxe
