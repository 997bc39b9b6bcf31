#pragma once
// A station with a TNC, a set own position and the on-line beacon text, whose periodic ticks can be
// run on the virtual clock while every line it sends is kept with the moment of its tick.

#include <string>
#include <vector>

#include "core/record_layout.hpp"
#include "text/basic_text.hpp"
#include "tnc/periodic.hpp"
#include "tnc/tnc_fixture.hpp"

namespace loxe::testing {

struct SentLine {
  double moment;  // elapsed seconds of the tick (or call) that sent it
  std::string text;
};

class TransmitTest : public TncTest {
 public:
  // An object of this station at P-list index count + 1 with its marker, due now, interval 8.
  int add_object(const std::string& name, const std::string& marker) {
    core::StationLists& lists = station.lists;
    const int i = ++lists.p_count;
    lists.p_list[static_cast<std::size_t>(i)] =
        text::fit(text::fit(name, 10) + "231000 " + marker + "231000/3931.00N/07631.00W-object", 80);
    lists.object_send_interval[static_cast<std::size_t>(i)] = 8;
    lists.object_send_time[static_cast<std::size_t>(i)] = station.now();
    return i;
  }

 protected:
  static constexpr const char* kOwnRecord = "N0CALL    231000 !******/3930.00N/07630.00W-Test station";
  static constexpr const char* kOnLine = "N0CALL    231000 @231000/LOXE 5.03 on line.";

  void SetUp() override {
    TncTest::SetUp();
    tnc::update_time_fields(station);
    station.lists.p_list[0] = text::fit(kOwnRecord, core::position_record::kWidth);
    station.lists.latest[0] = text::fit(kOnLine, core::beacon_record::kWidth);
    station.run.position_due = station.now() + 2;
    station.run.beacon_due = station.now() + 2;
    station.run.last_periodic_run = station.now();
  }

  // Runs periodic ticks, each just over 5 s after the last as the main loop would, for `seconds`.
  void run_ticks(double seconds) {
    const double end = elapsed() + seconds;
    while (elapsed() < end) {
      fake.clock.advance(5.01);
      const double moment = elapsed();
      tnc::periodic_tick(station);
      take_lines(moment);
    }
  }

  // The lines written since the last look, with their moment.
  void take_lines(double moment) {
    const std::string& all = written();
    while (taken_ < all.size()) {
      const auto cr = all.find('\r', taken_);
      if (cr == std::string::npos) break;
      sent.push_back({moment, all.substr(taken_, cr - taken_)});
      taken_ = cr + 1;
    }
  }

  // The moments of the sent lines that contain `part`.
  std::vector<double> moments_of(const std::string& part) const {
    std::vector<double> moments;
    for (const SentLine& line : sent) {
      if (line.text.find(part) != std::string::npos) moments.push_back(line.moment);
    }
    return moments;
  }
  int count_of(const std::string& part) const { return static_cast<int>(moments_of(part).size()); }

  std::vector<SentLine> sent;

 private:
  std::size_t taken_ = 0;
};

}  // namespace loxe::testing
