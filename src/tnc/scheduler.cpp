// The transmit scheduler: the midnight correction, the beacon-text, position, object and message
// steps with their decaying intervals, transmit-now, the spread answer to a query, the test packet,
// the row-1 time line, and the Morse rendition of new texts on the speaker.
#include "tnc/scheduler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "map/plotting.hpp"
#include "reception/messages.hpp"
#include "text/basic_text.hpp"
#include "tnc/own_reports.hpp"
#include "tnc/serial_link.hpp"

namespace loxe::tnc {

namespace pos = core::position_record;

namespace {

// An object pass looks this far ahead for the soonest object; a message pass as far.
constexpr double kObjectLookAheadSeconds = 600;
constexpr double kMessageLookAheadSeconds = 750;
constexpr double kObjectPauseSeconds = 0.4;
constexpr double kQueryBaseSeconds = 5;
constexpr double kQuerySpreadSeconds = 60;
constexpr double kQueryFollowSeconds = 5;

constexpr int kTimeLineRow = 1;
constexpr int kTimeLineColumn = 60;
constexpr int kCountdownColumn = 66;
constexpr int kClockColumn = 52;
constexpr int kBannerColumn = 17;
constexpr int kFrameLeft = 404;
constexpr int kFrameRight = 639;
constexpr int kColourOn = 12;
constexpr int kColourOff = 13;
constexpr int kYellow = 14;

// The Morse table, searched from the first entry: the character, then its pattern ("-" one unit of
// tone, " " one unit of silence; a dot is "-", a dash "---"). The blank is a word space.
constexpr std::array<const char*, 42> kMorseTable = {
    " " "        ",  // the blank: eight units of silence
    "A- ---", "B--- - - -", "C--- - --- -", "D--- - -", "E-", "F- - --- -", "G--- --- -", "H- - - -", "I- -",
    "J- --- --- ---", "K--- - ---", "L- --- - -", "M--- ---", "N--- -", "O--- --- ---", "P- --- --- -",
    "Q--- --- - ---", "R- --- -", "S- - -", "T---", "U- - ---", "V- - - ---", "W- --- ---", "X--- - - ---",
    "Y--- - --- ---", "Z--- --- - -", ".- --- - --- - ---", ",--- --- - - --- ---", "=--- - - - ---",
    "/--- - - --- -", "1- --- --- --- ---", "2- - --- --- ---", "3- - - --- ---", "4- - - - ---",
    "5- - - - -", "6--- - - - -", "7--- --- - - -", "8--- --- --- - -", "9--- --- --- --- -",
    "0--- --- --- --- ---", "?- - --- --- - -",
};
// A unit is one clock tick (the fixed speed of 15 over 15); a character is followed by three units.
constexpr double kMorseUnitTicks = 1;
constexpr double kMorseCharacterGapUnits = 3;
constexpr double kMorseToneHz = 800;
// Silence is an inaudible tone, so the tone generator keeps all the timing.
constexpr double kMorseSilenceHz = 20000;
constexpr double kTicksPerSecond = 18.2;
// How far the handed-over tones may run ahead of the sound.
constexpr double kMorseLeadSeconds = 1;
// A beacon entry ("de " + callsign, blank, receive time, blank, stamp, "/") is played from its text
// on; a message entry has ":" as its 14th character and is played whole.
constexpr int kMorseSkipAt = 13;
constexpr int kMorseResumeAt = 29;

auto at(int index) { return static_cast<std::size_t>(index); }

bool acknowledged(const std::string& entry) { return text::mid(entry, 14, 2) == "* "; }

// The soonest retry among the messages in flight (the first unacknowledged one of each addressee),
// as the message pass finds it; `unacknowledged` tells whether any message waits for its answer.
double next_message_time(core::Station& station, bool& unacknowledged) {
  const core::StationLists& lists = station.lists;
  const double clock = station.now();
  double next = clock + kMessageLookAheadSeconds;
  unacknowledged = false;
  std::vector<std::string> served;
  const int count = std::clamp(lists.outgoing_count, 0, core::kOutgoingMessageLast);
  for (int i = 1; i <= count; ++i) {
    const std::string& entry = lists.outgoing_messages[at(i)];
    const std::string addressee = text::left(entry, 9);
    if (acknowledged(entry) || std::find(served.begin(), served.end(), addressee) != served.end()) continue;
    served.push_back(addressee);
    unacknowledged = true;
    const double due = lists.message_next_send[at(i)];
    if (due > clock && due < next) next = due;
  }
  return next;
}

void midnight_correction(core::Station& station) {
  core::Runtime& run = station.run;
  core::StationLists& lists = station.lists;
  const double clock = station.now();
  if (clock < station.schedule.last_midnight_check) {
    // The clock started again at 0: every report falls due one interval after midnight.
    run.beacon_due = run.beacon_interval;
    run.position_due = run.position_interval;
    for (int i = 1; i <= core::kOutgoingMessageLast; ++i) lists.message_next_send[at(i)] = lists.message_retry_interval[at(i)];
    for (int i = 1; i <= std::min(lists.p_count, core::kPListLast); ++i) {
      lists.object_send_time[at(i)] = lists.object_send_interval[at(i)];
    }
  }
  station.schedule.last_midnight_check = clock;
}

void beacon_text_step(core::Station& station) {
  core::Runtime& run = station.run;
  const bool forced = station.schedule.forced;
  if (!(run.beacon_due < station.now() || forced)) return;
  tnc_commands_and_send(station, beacon_text(station));
  if (forced) return;
  run.beacon_interval = grown_interval(run.beacon_interval, 2, station.settings.max_object_interval);
  run.beacon_due = station.now() + run.beacon_interval;
}

void plot_if_map(core::Station& station, int index) {
  map::load_station(station, index);
  if (station.ui.current_screen == "MAP") map::plot_station(station);
}

void position_step(core::Station& station) {
  if (!(station.run.position_due < station.now() || station.schedule.forced)) return;
  // Plotting the own station also finds its speed, which decides whether its stamp is renewed.
  plot_if_map(station, 0);
  send_own_position(station, station.plotted.speed);
  if (station.schedule.own_redraw) plot_if_map(station, 0);
}

bool object_qualifies(const core::Station& station, char marker) {
  if (!station.settings.uplinks) return false;
  return marker == '_' || marker == '+' || (marker == '*' && station.ui.netcon);
}

void object_pass(core::Station& station) {
  Schedule& schedule = station.schedule;
  core::StationLists& lists = station.lists;
  const bool forced = schedule.forced;
  schedule.next_object_time = station.now() + kObjectLookAheadSeconds;
  schedule.objects_pending = false;
  for (int i = 1; i <= std::min(lists.p_count, core::kPListLast); ++i) {
    const std::string& record = lists.p_list[at(i)];
    const std::string marker = text::mid(record, pos::kReportKind.column, 1);
    if (marker.empty() || !object_qualifies(station, marker[0])) continue;
    schedule.objects_pending = true;
    const double clock = station.now();
    const double remaining = lists.object_send_time[at(i)] - clock;
    if (remaining > 0 && remaining < schedule.next_object_time - clock) schedule.next_object_time = clock + remaining;
    if (!((lists.object_send_time[at(i)] < clock && station.settings.transmit) || forced)) continue;

    if (station.ui.current_screen == "MAP") plot_if_map(station, i);
    show_sending(station);
    pause_seconds(station, kObjectPauseSeconds * station.link.band_factor);
    tnc_send_line(station, object_text(station, i));
    if (forced) continue;
    double& interval = lists.object_send_interval[at(i)];
    interval = grown_interval(interval, 1.5, station.settings.max_object_interval);
    const double after = station.now();
    lists.object_send_time[at(i)] = after + interval;
    schedule.next_object_time = after + interval;
  }
}

void frame_time_line(core::Station& station, int colour) {
  platform::Display& display = station.display();
  display.rectangle(kFrameLeft, 0, kFrameRight, display.row_height(), colour);
}

std::string countdown(double due, double clock) { return remaining_time_text(std::floor(due - clock)); }

}  // namespace

double grown_interval(double interval, double factor, double maximum) {
  return std::min(factor * interval + 2, maximum);
}

std::string remaining_time_text(double seconds) {
  const double whole = std::floor(seconds);
  if (whole < 99) {
    // The digits alone: an overdue report shows how long it is overdue, without its sign.
    return text::left(std::to_string(static_cast<long long>(std::fabs(whole))), 2);
  }
  if (whole >= 600) return ">9";
  return std::to_string(static_cast<int>(whole / 60)) + "m";
}

std::string morse_pattern(char c) {
  const char wanted = text::upper_char(c);
  for (const char* entry : kMorseTable) {
    if (entry[0] == wanted) return entry + 1;
  }
  return {};
}

void transmit_dispatch(core::Station& station, bool forced) {
  Schedule& schedule = station.schedule;
  schedule.forced = forced;
  midnight_correction(station);
  // With no TNC there is nothing to send to, even when the operator asks for it.
  if (tnc_attached(station) && (forced || station.settings.transmit)) {
    beacon_text_step(station);
    position_step(station);
    object_pass(station);
    reception::send_due_messages(station);
    show_time_line(station);
  }
  schedule.forced = false;
}

void send_ping(core::Station& station) {
  show_sending(station);
  if (station.settings.transmit) tnc_send_line(station, "Ping! (test pkt via " + station.settings.unproto_path + ")");
}

void show_time_line(core::Station& station) {
  const core::Runtime& run = station.run;
  const Schedule& schedule = station.schedule;
  const bool on = station.settings.transmit;
  const int frame_colour = on ? kColourOn : kColourOff;
  const double clock = station.now();
  if (tnc_attached(station)) {
    console::print_at(station, kTimeLineRow, kTimeLineColumn, std::string(on ? " ToGo:" : " OFF! ") + std::string(15, ' '));
    std::string counts = "B" + countdown(run.beacon_due, clock) + " P" + countdown(run.position_due, clock);
    counts += schedule.objects_pending ? " O" + countdown(schedule.next_object_time, clock) : std::string(4, ' ');
    bool unacknowledged = false;
    const double next_message = next_message_time(station, unacknowledged);
    counts += station.lists.outgoing_count > 0 && unacknowledged ? " M" + countdown(next_message, clock)
                                                                 : std::string(4, ' ');
    console::print_at(station, kTimeLineRow, kCountdownColumn, counts);
  }
  const core::TimeFields& t = station.time;
  console::print_at(station, kTimeLineRow, kClockColumn,
               "At " + text::two_digits(t.hour) + text::two_digits(t.minute) +
                   (station.settings.utc_offset_hours != 0 ? " " : "z"));
  frame_time_line(station, frame_colour);
  platform::Display& display = station.display();
  if (station.lists.tracked_station >= 0) {
    const std::string banner = " AUTO-TRACK MODE IS ON ";
    console::print_at(station, kTimeLineRow, kBannerColumn, banner);
    const int left_pixel = (kBannerColumn - 1) * 8;
    display.rectangle(left_pixel, 0, left_pixel + static_cast<int>(banner.size()) * 8 - 1, display.row_height(), kYellow);
  }
  if (station.settings.gps_time_wait) console::print_at(station, kTimeLineRow, kBannerColumn, " WAITING FOR NEXT GPS TIME... ");
  display.locate(kTimeLineRow, kTimeLineColumn);
}

void reschedule_for_query(core::Station& station, int random_spread) {
  core::Runtime& run = station.run;
  core::StationLists& lists = station.lists;
  const double band = station.link.band_factor;
  const double spread = std::floor(station.clock().random() * kQuerySpreadSeconds * band);
  const double delay = kQueryBaseSeconds * band + random_spread * spread;
  const double clock = station.now();
  run.beacon_due = clock + delay;
  run.position_due = clock + delay;
  const double follow = delay + kQueryFollowSeconds;
  // Objects follow one second apart, messages two band factors apart; earlier due times stay.
  for (int i = 1; i <= std::min(lists.p_count, core::kPListLast); ++i) {
    if (lists.object_send_time[at(i)] > clock + follow) lists.object_send_time[at(i)] = clock + follow + i;
  }
  for (int i = 1; i <= std::clamp(lists.outgoing_count, 0, core::kOutgoingMessageLast); ++i) {
    if (lists.message_next_send[at(i)] > clock + follow) lists.message_next_send[at(i)] = clock + follow + i * 2 * band;
  }
}

void morse_announce(core::Station& station, const std::string& text) {
  platform::Speaker& speaker = *station.platform.speaker;
  console::print_at(station, kTimeLineRow, kTimeLineColumn, " Paused - Sending CW");
  frame_time_line(station, kYellow);
  const bool message_entry = text::mid(text, 14, 1) == ":";
  // The tones play in the background and nothing else happens until they have been played. They are
  // handed over a character at a time, never much more than a second ahead of the sound, so that a
  // long text never overfills the tone queue of the speaker.
  const double start = station.clock().elapsed_seconds();
  double queued_seconds = 0;
  const auto wait_until_ahead_by = [&](double lead_seconds) {
    const double ahead = start + queued_seconds - station.clock().elapsed_seconds();
    if (ahead > lead_seconds) pause_seconds(station, ahead - lead_seconds);
  };
  for (int p = 1; p <= static_cast<int>(text.size()); ++p) {
    if (!message_entry && p == kMorseSkipAt) p = kMorseResumeAt;
    if (p > static_cast<int>(text.size())) break;
    const std::string pattern = morse_pattern(text[at(p - 1)]);
    if (pattern.empty()) continue;
    for (const char symbol : pattern) speaker.tone(symbol == '-' ? kMorseToneHz : kMorseSilenceHz, kMorseUnitTicks);
    speaker.tone(kMorseSilenceHz, kMorseCharacterGapUnits * kMorseUnitTicks);
    queued_seconds += (static_cast<double>(pattern.size()) + kMorseCharacterGapUnits) * kMorseUnitTicks / kTicksPerSecond;
    wait_until_ahead_by(kMorseLeadSeconds);
  }
  wait_until_ahead_by(0);
}

}  // namespace loxe::tnc
