// The transmit scheduler and the periodic tick: the decaying intervals and their cap, the midnight
// correction, transmit off against transmit-now, queries and their answer, the test packet, the
// repeated acknowledgement, the time line and its countdown format, the alarm, the screen saver, the
// hourly mail line, and the Morse rendition.
#include "tnc/scheduler.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "console/screen.hpp"
#include "tnc/own_reports.hpp"
#include "tnc/periodic.hpp"
#include "tnc/serial_link.hpp"
#include "tnc/transmit_fixture.hpp"

namespace loxe {
namespace {

// Both texts leave out the time stamp, so a report is still recognised after its stamp has been
// renewed.
constexpr const char* kPositionText = "3930.00N/07630.00W-Test station";
constexpr const char* kBeaconPart = "LOXE 5.03 on line.";

// Drives the scheduler through the fixture's ticks and then looks for parts of the sent lines and
// the moments they went out.
class SchedulerTest : public testing::TransmitTest {
 protected:
  // The interval left after each send of a report, over `ticks` ticks.
  std::vector<double> intervals_after_sends(const std::string& part, const std::function<double()>& interval, int sends) {
    std::vector<double> seen;
    // The guard ends the loop after 2000 steps if a report stops coming. The list is then too
    // short and the comparison with the expected one fails, instead of the test hanging.
    for (int guard = 0; static_cast<int>(seen.size()) < sends && guard < 2000; ++guard) {
      const int before = count_of(part);
      run_ticks(5);
      // The interval is read straight after the step in which the count rose, before another send
      // can change it.
      if (count_of(part) > before) seen.push_back(interval());
    }
    return seen;
  }
  std::vector<double> gaps(const std::vector<double>& moments) const {
    std::vector<double> out;
    // Starts at 1 because a gap needs a moment before it: no moments or a single one give an empty
    // list.
    for (std::size_t i = 1; i < moments.size(); ++i) out.push_back(moments[i] - moments[i - 1]);
    return out;
  }
};

// --- the interval sequences ---

struct SequenceCase {
  const char* name;
  // Gets the fixture as well as the station, since adding an object is done by the fixture.
  std::function<void(core::Station&, testing::TransmitTest&)> setup;
  const char* part;  // what the sent line holds
  std::function<double(core::Station&)> interval;
  double maximum;
  // The interval left after each send, in order; its length also sets how many sends the test
  // waits for.
  std::vector<double> intervals;
  friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class Sequence : public SchedulerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequence, EachSendGrowsTheIntervalUpToTheMaximum) {
  const SequenceCase& c = GetParam();
  // Despite its name this setting caps position and beacon intervals too, as the cases show.
  station.settings.max_object_interval = c.maximum;
  c.setup(station, *this);
  const auto interval = [&] { return c.interval(station); };
  const std::vector<double> seen = intervals_after_sends(c.part, interval, static_cast<int>(c.intervals.size()));
  EXPECT_EQ(seen, c.intervals);
  // Each send follows the one before by its interval, within one tick (and the command exchange of
  // a beacon text).
  const std::vector<double> between = gaps(moments_of(c.part));
  // Gap i lies between send i and the next, so it is measured against the interval left by send i.
  // The last interval has no send after it and is not checked.
  for (std::size_t i = 0; i + 1 < c.intervals.size() && i < between.size(); ++i) {
    // A send may come late by a tick but not early, hence the exact lower bound and the 10 seconds
    // of room above.
    EXPECT_GE(between[i], c.intervals[i]) << "gap " << i;
    EXPECT_LT(between[i], c.intervals[i] + 10) << "gap " << i;
  }
}

const auto kNoSetup = [](core::Station&, testing::TransmitTest&) {};
const auto kPositionInterval = [](core::Station& s) { return s.run.position_interval; };
const auto kBeaconInterval = [](core::Station& s) { return s.run.beacon_interval; };

// Position and beacon intervals grow to 2 * n + 2: 8, 18, 38, 78, 158, and 120 gives 242. Objects
// grow more slowly, to 1.5 * n + 2: 8 gives 14, then 23, 36.5 and 56.75. The maximum cuts the
// result, so with 100 the step after 78 gives 100 and not 158, and 500 under a maximum of 750
// gives 750 at once. The first position report counts as a change and leaves 8 itself.
INSTANTIATE_TEST_SUITE_P(
    Reports, Sequence,
    ::testing::Values(
        SequenceCase{"position_after_a_change", kNoSetup, kPositionText, kPositionInterval, 750, {8, 18, 38, 78, 158}},
        SequenceCase{"position_capped", kNoSetup, kPositionText, kPositionInterval, 100, {8, 18, 38, 78, 100, 100}},
        SequenceCase{"beacon_text_after_start_up", kNoSetup, kBeaconPart, kBeaconInterval, 2000, {242, 486, 974}},
        SequenceCase{"beacon_text_500_with_a_750_maximum",
                     [](core::Station& s, testing::TransmitTest&) { s.run.beacon_interval = 500; }, kBeaconPart,
                     kBeaconInterval, 750, {750, 750}},
        SequenceCase{"beacon_text_after_a_new_text",
                     [](core::Station& s, testing::TransmitTest&) {
                       // The same state that entering a new beacon text leaves: interval 8 and due
                       // at once.
                       s.run.beacon_interval = 8;
                       s.run.beacon_due = s.now();
                     },
                     kBeaconPart, kBeaconInterval, 750, {18, 38, 78, 158}},
        SequenceCase{"object_from_8_seconds",
                     [](core::Station&, testing::TransmitTest& t) { t.add_object("BALLOON", "+"); }, "BALLOON  *",
                     [](core::Station& s) { return s.lists.object_send_interval[1]; }, 750, {14, 23, 36.5, 56.75}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- midnight ---

TEST(Midnight, ADueTimeBeforeMidnightFallsDueOneIntervalAfterIt) {
  // Builds its own platform and station, because this test needs a clock that stands 15 seconds
  // before midnight.
  testing::FakePlatform late({2026, 12, 23, 23, 59, 45});
  core::Station night(late.platform);
  files::install_error_trap(night);
  night.settings.transmit = false;  // only the due times are looked at
  // Times are seconds of the day, so this is 23:59:50: not yet due at the first dispatch and
  // already past at the second.
  night.run.position_due = 86400 - 10;
  night.run.position_interval = 40;
  night.run.beacon_due = 86400 - 10;
  night.run.beacon_interval = 120;
  night.lists.p_count = 1;
  night.lists.object_send_time[1] = 86400 - 5;
  night.lists.object_send_interval[1] = 14;
  night.lists.message_next_send[1] = 86000;
  night.lists.message_retry_interval[1] = 23;
  // The first call lets the scheduler see the clock at 86385 before it starts again from 0; the
  // second sees 5.
  tnc::transmit_dispatch(night, false);
  late.clock.advance(20);  // 00:00:05
  tnc::transmit_dispatch(night, false);
  // Each due time becomes its own interval counted from 0:00, so 86390 with an interval of 40
  // becomes 40. Left alone, 86390 would lie almost a whole day ahead of a clock that reads 5.
  EXPECT_DOUBLE_EQ(night.run.position_due, 40);
  EXPECT_DOUBLE_EQ(night.run.beacon_due, 120);
  EXPECT_DOUBLE_EQ(night.lists.object_send_time[1], 14);
  EXPECT_DOUBLE_EQ(night.lists.message_next_send[1], 23);
}

// --- transmit off, transmit now ---

struct TransmitCase {
  const char* name;
  bool transmit;
  bool forced;
  bool tnc;
  int sends;  // beacon text, position and object together
  friend void PrintTo(const TransmitCase& c, std::ostream* os) { *os << c.name; }
};

class TransmitSwitch : public SchedulerTest, public ::testing::WithParamInterface<TransmitCase> {};

TEST_P(TransmitSwitch, OffSendsNothingButTransmitNowSendsEverythingOnce) {
  const TransmitCase& c = GetParam();
  station.settings.transmit = c.transmit;
  add_object("BALLOON", "+");
  // Taken away after the object was added, so the object is there to send and only the channel is
  // lacking.
  if (!c.tnc) station.link.tnc.reset();
  // Five seconds on, all three reports are due, so the plain "on" case can send them in a single
  // dispatch.
  fake.clock.advance(5);
  // Noted just before the dispatch, to show below that a forced send did not move them.
  const double beacon_due = station.run.beacon_due;
  const double object_time = station.lists.object_send_time[1];
  tnc::transmit_dispatch(station, c.forced);
  // The dispatch was called directly and not through run_ticks, so the written lines have to be
  // collected before they can be counted.
  take_lines(elapsed());
  EXPECT_EQ(count_of(kBeaconPart) + count_of(kPositionText) + count_of("BALLOON"), c.sends);
  if (c.forced) {
    // Transmit-now leaves the due times where they were, except the position's.
    EXPECT_DOUBLE_EQ(station.run.beacon_due, beacon_due);
    EXPECT_DOUBLE_EQ(station.run.beacon_interval, 120);
    EXPECT_DOUBLE_EQ(station.lists.object_send_time[1], object_time);
    // Still the starting 8: a forced send does not count as a step of the interval sequence.
    EXPECT_DOUBLE_EQ(station.lists.object_send_interval[1], 8);
  }
  // The forced state must not outlast the dispatch, or later ticks would go on sending with
  // transmit off.
  EXPECT_FALSE(station.schedule.forced);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransmitSwitch,
                         ::testing::Values(TransmitCase{"on", true, false, true, 3},
                                           TransmitCase{"off", false, false, true, 0},
                                           TransmitCase{"off_with_transmit_now", false, true, true, 3},
                                           TransmitCase{"on_with_transmit_now", true, true, true, 3},
                                           TransmitCase{"no_tnc_with_transmit_now", false, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TransmitNowSendsObjectsThatAreNotDueYet) {
  const int i = add_object("BALLOON", "+");
  // Five minutes ahead, so only the forced flag can bring the object out.
  station.lists.object_send_time[static_cast<std::size_t>(i)] = station.now() + 300;
  tnc::transmit_dispatch(station, true);
  take_lines(elapsed());
  EXPECT_EQ(count_of("BALLOON  *"), 1);
}

TEST_F(SchedulerTest, WithTransmitOffTicksSendNoQueryButTheRepeatedAcknowledgement) {
  station.settings.transmit = false;
  station.run.query_countdown = 2;
  // An acknowledgement waiting to be repeated is sent even with transmit off, unlike the query and
  // the reports.
  station.schedule.delayed_ack = "W3ABC    :ack3";
  station.schedule.delayed_ack_time = station.now();
  run_ticks(60);
  EXPECT_EQ(count_of("?LOXE?"), 0);
  EXPECT_EQ(count_of(kPositionText), 0);
  // ASSERT and not EXPECT, because the next lines read element 0, which must exist.
  ASSERT_EQ(moments_of("W3ABC    :ack3").size(), 1u);
  // Sent at the first tick more than 20 s after it was left.
  EXPECT_GT(moments_of("W3ABC    :ack3")[0], 20);
  EXPECT_LT(moments_of("W3ABC    :ack3")[0], 26);
  // Emptied once it has gone out, which is why 60 seconds of ticks produce a single copy.
  EXPECT_EQ(station.schedule.delayed_ack, "");
}

// --- objects ---

struct ObjectCase {
  const char* name;
  // The character in column 18 of the object's record, which tells the scheduler whose object it
  // is and whether it is still sent.
  const char* marker;
  bool uplinks;
  bool netcon;
  bool sent;
  friend void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }
};

class ObjectKinds : public SchedulerTest, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectKinds, OnlyOwnObjectsGoOutAndOthersOnlyUnderNetControl) {
  station.settings.uplinks = GetParam().uplinks;
  station.ui.netcon = GetParam().netcon;
  add_object("THING", GetParam().marker);
  run_ticks(5);
  EXPECT_EQ(count_of("THING"), GetParam().sent ? 1 : 0);
  // The pending flag must agree with what was sent, since the time line shows its object countdown
  // only while the flag is set.
  EXPECT_EQ(station.schedule.objects_pending, GetParam().sent);
}

// "+" and "_" need uplinks on. "*" goes out only under net control as well, and "@", a heard
// station, stays silent even then.
INSTANTIATE_TEST_SUITE_P(Markers, ObjectKinds,
                         ::testing::Values(ObjectCase{"uplink", "+", true, false, true},
                                           ObjectCase{"killed", "_", true, false, true},
                                           ObjectCase{"no_longer_sent", "*", true, false, false},
                                           ObjectCase{"no_longer_sent_under_net_control", "*", true, true, true},
                                           ObjectCase{"uplinks_off", "+", false, false, false},
                                           ObjectCase{"heard_station", "@", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- queries ---

TEST_F(SchedulerTest, TheQueryCountdownSendsOneQueryPerTick) {
  station.run.query_countdown = 2;
  run_ticks(5);
  EXPECT_EQ(count_of("?LOXE?"), 1);
  // Fifteen more seconds hold several ticks, yet only one more query goes out, because the
  // countdown has reached 0.
  run_ticks(15);
  EXPECT_EQ(count_of("?LOXE?"), 2);
  EXPECT_EQ(station.run.query_countdown, 0);
}

struct QueryCase {
  const char* name;
  bool hf;
  int spread;
  double delay;  // for a random number of 0
  friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
};

class QueryAnswer : public SchedulerTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryAnswer, OwnReportsFollowObjectsOneSecondApartAndMessagesTwoBandFactors) {
  station.settings.hf = GetParam().hf;
  // Has to follow the change of the hf setting, as the delays below are scaled by the factor it
  // works out.
  tnc::band_factor(station);
  // All delays of the own reports and messages are doubled on HF; the one-second steps between
  // objects are not.
  const double band = GetParam().hf ? 2 : 1;
  core::StationLists& lists = station.lists;
  lists.p_count = 3;
  const double clock = station.now();
  lists.object_send_time = {};
  lists.object_send_time[1] = clock + 500;
  lists.object_send_time[2] = clock + 1;  // earlier already: stays
  lists.object_send_time[3] = clock + 500;
  lists.outgoing_count = 2;
  lists.message_next_send[1] = clock + 400;
  lists.message_next_send[2] = clock + 400;
  tnc::reschedule_for_query(station, GetParam().spread);
  // The delay may hold a random part, so it is read back here and the later expectations are built
  // on it.
  const double d = station.run.position_due - clock;
  EXPECT_DOUBLE_EQ(station.run.beacon_due, station.run.position_due);
  // Without a spread the delay is exact: 5 seconds on VHF, 10 on HF. With one it lies from 5 up to
  // but not including 65 seconds on VHF, and from 10 to 130 on HF.
  if (GetParam().spread == 0) {
    EXPECT_DOUBLE_EQ(d, 5 * band);
  } else {
    EXPECT_GE(d, 5 * band);
    EXPECT_LT(d, 5 * band + 60 * band);
  }
  // Five seconds after the own reports, plus one second for each object number. On VHF without a
  // spread that is clock + 11 for object 1 and clock + 13 for object 3: object 2 keeps its slot
  // although its earlier time was left alone.
  EXPECT_DOUBLE_EQ(lists.object_send_time[1], clock + d + 5 + 1);
  EXPECT_DOUBLE_EQ(lists.object_send_time[2], clock + 1);
  EXPECT_DOUBLE_EQ(lists.object_send_time[3], clock + d + 5 + 3);
  // Messages step by two band factors: without a spread clock + 12 and + 14 on VHF, clock + 19 and
  // + 23 on HF.
  EXPECT_DOUBLE_EQ(lists.message_next_send[1], clock + d + 5 + 2 * band);
  EXPECT_DOUBLE_EQ(lists.message_next_send[2], clock + d + 5 + 4 * band);
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryAnswer,
                         ::testing::Values(QueryCase{"addressed_vhf", false, 0, 5}, QueryCase{"addressed_hf", true, 0, 10},
                                           QueryCase{"general_vhf", false, 1, 5}, QueryCase{"general_hf", true, 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PingCase {
  const char* name;
  bool transmit;
  const char* written;
  friend void PrintTo(const PingCase& c, std::ostream* os) { *os << c.name; }
};

class Ping : public SchedulerTest, public ::testing::WithParamInterface<PingCase> {};

TEST_P(Ping, GoesOutOverTheUnprotoPathWhileTransmitIsOn) {
  station.settings.transmit = GetParam().transmit;
  station.settings.unproto_path = "WIDE2-2";
  tnc::send_ping(station);
  EXPECT_EQ(written(), GetParam().written);
  // Checked in both cases: the indicator appears even when transmit is off and nothing is written.
  EXPECT_EQ(text_at(1, 60, 15), " Sending to TNC");
}

INSTANTIATE_TEST_SUITE_P(Cases, Ping,
                         ::testing::Values(PingCase{"on", true, "Ping! (test pkt via WIDE2-2)\r"}, PingCase{"off", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the time line ---

struct RemainingCase {
  double seconds;
  const char* shown;
};

TEST(RemainingTime, AtMostTwoCharacters) {
  // Up to 98 the whole seconds are shown with the fraction cut, so 7.9 gives "7". From 99 it is
  // whole minutes, also cut: 99 gives "1m" and 599 gives "9m". From 600 on it is ">9". A time
  // already past loses its sign and anything beyond two characters, so -120 gives "12".
  const std::vector<RemainingCase> cases = {{45, "45"},  {0, "0"},    {98, "98"},   {99, "1m"},  {200, "3m"},
                                            {599, "9m"}, {600, ">9"}, {700, ">9"},  {-3, "3"},   {-120, "12"},
                                            {7.9, "7"}};
  for (const RemainingCase& c : cases) EXPECT_EQ(tnc::remaining_time_text(c.seconds), c.shown) << c.seconds;
}

TEST_F(SchedulerTest, TheTimeLineCountsDownOnRowOne) {
  station.run.beacon_due = station.now() + 200;
  station.run.position_due = station.now() + 45;
  tnc::show_time_line(station);
  // The line fills columns 52 to 80, trailing blanks included, so leftovers of a longer line would
  // show up as a failure.
  EXPECT_EQ(text_at(1, 52, 29), "At 1000  ToGo:B3m P45        ");
  // With transmit off "OFF!" replaces "ToGo:" but the countdowns go on.
  station.settings.transmit = false;
  // The "O" part appears only with this flag set; 700 seconds are too many for minutes in one
  // digit and give ">9".
  station.schedule.objects_pending = true;
  station.schedule.next_object_time = station.now() + 700;
  tnc::show_time_line(station);
  EXPECT_EQ(text_at(1, 52, 29), "At 1000  OFF! B3m P45 O>9    ");
}

TEST_F(SchedulerTest, TheMessageCountdownShowsWhileAMessageWaitsForItsAcknowledgement) {
  core::StationLists& lists = station.lists;
  lists.outgoing_count = 2;
  // An acknowledged message has "*ACK*" written over its text from column 10. It is due sooner
  // than the second one, so a countdown of 10 would mean that it was wrongly counted.
  lists.outgoing_messages[1] = "W3ABC    *ACK* ello{1";
  lists.outgoing_messages[2] = "K3XYZ    :Net tonight{2";
  lists.message_next_send[1] = station.now() + 10;
  lists.message_next_send[2] = station.now() + 23;
  tnc::show_time_line(station);
  // Column 66 is where the countdowns start, after the time and "ToGo:". The waiting second
  // message gives M23.
  EXPECT_EQ(text::trim_right(text::mid(row(1), 66)), "B2 P2     M23");
  // Now both are acknowledged and the "M" part has to vanish, although the due times are still
  // ahead.
  lists.outgoing_messages[2] = "K3XYZ    *ACK* t tonight{2";
  tnc::show_time_line(station);
  EXPECT_EQ(text::trim_right(text::mid(row(1), 66)), "B2 P2");
}

TEST_F(SchedulerTest, BannersOfAutoTrackAndTheGpsTimeWait) {
  station.lists.tracked_station = 1;
  tnc::show_time_line(station);
  EXPECT_EQ(text_at(1, 17, 23), " AUTO-TRACK MODE IS ON ");
  // Tracking stays on, so this shows that the GPS banner takes precedence when both apply.
  station.settings.gps_time_wait = true;
  tnc::show_time_line(station);
  EXPECT_EQ(text_at(1, 17, 30), " WAITING FOR NEXT GPS TIME... ");
}

// --- the periodic tick's other work ---

TEST_F(SchedulerTest, TheAlarmBeepsEveryTickAndSelectsTheAlarmStation) {
  add_object("MOVER", "@");
  station.lists.alarm_station = 1;
  station.lists.alarm = true;
  station.settings.transmit = false;
  run_ticks(5);
  // A lambda, so that the tones are counted afresh at each check.
  const auto alarm_tones = [&] {
    return std::count(fake.speaker.tones.begin(), fake.speaker.tones.end(), platform::Tone{2000, 1});
  };
  // One tick gives ten tones. The same total after the alarm is switched off shows that the next
  // tick added none.
  EXPECT_EQ(alarm_tones(), 10);
  EXPECT_EQ(station.ui.current_station, 1);
  station.lists.alarm = false;
  run_ticks(5);
  EXPECT_EQ(alarm_tones(), 10);
}

TEST_F(SchedulerTest, TheScreenSaverBlanksTheScreenAfterFiveMinutesWithoutAKey) {
  station.settings.screen_saver = true;
  station.settings.transmit = false;
  // The five minutes count from the last key, so the count is started here.
  station.ui.last_key_time = station.now();
  console::print_at(station, 10, 1, "Something");
  // 295 seconds fall just short of the 300, and the next 10 pass it.
  run_ticks(295);
  EXPECT_EQ(text_at(10, 1, 9), "Something");
  run_ticks(10);
  EXPECT_EQ(text_at(1, 1, 12), "ScrnSaved...");
  EXPECT_EQ(text_at(10, 1, 9), "         ");
}

TEST_F(SchedulerTest, IdleHoursKeepOverwritingTheirTickLine) {
  core::StationLists& lists = station.lists;
  // mail_line is the number of the newest line; the tick writes to the one after it.
  lists.mail_line = 3;
  lists.mail_lines[3] = text::fit("W3AB>N3CD:hello", 80);
  tnc::hourly_tick(station);
  EXPECT_EQ(lists.mail_line, 4);
  EXPECT_EQ(text::trim_right(lists.mail_lines[4]), "TIME*TICK:12-23-2026 10:00:00");
  fake.clock.advance(3600);
  tnc::hourly_tick(station);
  EXPECT_EQ(lists.mail_line, 5);
  fake.clock.advance(3600);
  tnc::hourly_tick(station);
  // Two tick lines in a row: the next hour overwrites the last one.
  EXPECT_EQ(lists.mail_line, 5);
  EXPECT_EQ(text::trim_right(lists.mail_lines[5]), "TIME*TICK:12-23-2026 12:00:00");
  lists.mail_line = 23;
  lists.mail_lines[23] = text::fit("W3AB>N3CD:late", 80);
  tnc::hourly_tick(station);
  EXPECT_EQ(lists.mail_line, 1);
}

TEST_F(SchedulerTest, ATemporaryBeamHeadingIsCancelledAtTheFirstNewHourAfterThreeHours) {
  namespace pos = core::position_record;
  core::set_field(station.lists.p_list[0], pos::kWholeComment, "090/000/270/981/DF Bearing & Quality");
  // The three hours are counted from this time; cancelling sets it back to 0.
  station.sensors.beam_heading_time = station.now();
  // One minute short of three hours, so this hourly tick must leave the comment alone.
  fake.clock.advance(3 * 3600 - 60);
  tnc::hourly_tick(station);
  EXPECT_EQ(text::trim_right(core::field(station.lists.p_list[0], pos::kWholeComment)), "090/000/270/981/DF Bearing & Quality");
  // The heading is now 3 hours 59 minutes old: it is cancelled at the next hourly tick, not at the
  // exact moment it runs out.
  fake.clock.advance(3600);
  tnc::hourly_tick(station);
  EXPECT_EQ(text::trim_right(core::field(station.lists.p_list[0], pos::kWholeComment)), "Beam heading canceled after 3 hours");
  EXPECT_EQ(station.sensors.beam_heading_time, 0);
}

// --- Morse ---

TEST(MorseTable, PatternsOfTheInternationalCode) {
  // Each character of a pattern is one unit: "-" sounds and a blank is silent, so a dash is "---"
  // and a dot "-". Case makes no difference, a blank is eight silent units and a character without
  // a code gives an empty pattern.
  EXPECT_EQ(tnc::morse_pattern('9'), "--- --- --- --- -");
  EXPECT_EQ(tnc::morse_pattern('A'), "- ---");
  EXPECT_EQ(tnc::morse_pattern('b'), "--- - - -");
  EXPECT_EQ(tnc::morse_pattern('E'), "-");
  EXPECT_EQ(tnc::morse_pattern('?'), "- - --- --- - -");
  EXPECT_EQ(tnc::morse_pattern('0'), "--- --- --- --- ---");
  EXPECT_EQ(tnc::morse_pattern(' '), "        ");
  EXPECT_EQ(tnc::morse_pattern('#'), "");
}

// The tones of a text as "." (800 Hz) and "_" (silence) per unit.
std::string played(const std::vector<platform::Tone>& tones) {
  std::string out;
  // Repeats the mark once per tick, so two tone lists compare equal when they sound alike, however
  // the silence is split up.
  for (const platform::Tone& t : tones) out += std::string(static_cast<std::size_t>(t.ticks), t.frequency_hz == 800 ? '.' : '_');
  return out;
}

TEST_F(SchedulerTest, MorseSkipsTheTimesOfABeaconEntryAndPlaysAMessageWhole) {
  // "de " + callsign, receive time and stamp: only "de", the callsign and the text after "/" play.
  tnc::morse_announce(station, "de N0CALL    231000 @231000/EE");
  const std::string beacon = played(fake.speaker.tones);
  // Cleared so that the second list holds only the message.
  fake.speaker.tones.clear();
  tnc::morse_announce(station, "de N0CALL    :EE");
  const std::string message = played(fake.speaker.tones);
  const auto expected = [](const std::vector<char>& chars) {
    std::string out;
    for (char c : chars) {
      // Builds the same marks straight from the pattern table, with three silent units after each
      // character, blanks included.
      for (char s : tnc::morse_pattern(c)) out += s == '-' ? '.' : '_';
      out += "___";
    }
    return out;
  };
  // Of the four blanks after the callsign three are played in a beacon entry and all four in a
  // message. The colon leaves neither a tone nor a gap.
  EXPECT_EQ(beacon, expected({'D', 'E', ' ', 'N', '0', 'C', 'A', 'L', 'L', ' ', ' ', ' ', 'E', 'E'}));
  EXPECT_EQ(message, expected({'D', 'E', ' ', 'N', '0', 'C', 'A', 'L', 'L', ' ', ' ', ' ', ' ', 'E', 'E'}));
  EXPECT_EQ(text_at(1, 60, 20), " Paused - Sending CW");
}

TEST_F(SchedulerTest, MorseWaitsUntilItHasBeenPlayed) {
  const double before = elapsed();
  tnc::morse_announce(station, "de E");
  // d (7 units) + gap, e (1) + gap, blank (8) + gap, E (1) + gap: 29 units of 1/18.2 s.
  EXPECT_NEAR(elapsed() - before, 29 / 18.2, 0.06);
}

// A speaker that notes when each tone was handed to it.
class TimedSpeaker final : public platform::Speaker {
 public:
  explicit TimedSpeaker(platform::Clock& clock) : clock_(clock) {}
  // Notes the clock before any of the tone has played and ignores the frequency, since only the
  // timing matters here.
  void tone(double, double ticks) override { calls.push_back({clock_.elapsed_seconds(), ticks}); }
  void bell() override {}
  std::vector<std::pair<double, double>> calls;  // (moment, ticks)

 private:
  // Held by reference, so the clock must outlive the speaker; here it belongs to the fixture.
  platform::Clock& clock_;
};

TEST_F(SchedulerTest, ALongTextIsHandedToTheSpeakerAsItPlays) {
  TimedSpeaker speaker(fake.clock);
  // The platform holds a plain pointer to a local object. It is set back right after the call,
  // because the pointer would dangle once the test function ends.
  fake.platform.speaker = &speaker;
  const double start = elapsed();
  tnc::morse_announce(station, "de N0CALL    231000 @231000/" + std::string(60, '0'));
  fake.platform.speaker = &fake.speaker;
  double queued = 0;
  double most_ahead = 0;
  for (const auto& [moment, ticks] : speaker.calls) {
    // start + queued is the moment when everything handed over so far has finished playing. Its
    // distance from the moment of the call is the sound still waiting, so the tone itself is added
    // only afterwards.
    most_ahead = std::max(most_ahead, start + queued - moment);
    queued += ticks / 18.2;
  }
  // Sixty zeros are about 70 s of sound; never more than a second and a character of it waits.
  EXPECT_GT(queued, 60);
  EXPECT_LT(most_ahead, 2.5);
  // The call returns when the last unit has played, neither earlier nor with a further wait.
  EXPECT_NEAR(elapsed() - start, queued, 0.06);
}

}  // namespace
}  // namespace loxe
