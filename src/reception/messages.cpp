// Messages: what comes in for this station is stored once, answered every time it is heard and
// shown at the bottom of the screen; what the operator sends is queued, repeated on a growing
// interval until the addressee acknowledges it, one message per addressee at a time; traffic
// between other stations goes to the mail log.
#include "reception/messages.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "reception/all_list.hpp"
#include "reception/intake.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::reception {

namespace {

auto at(int index) { return static_cast<std::size_t>(index); }

constexpr int kColumns = 80;
constexpr int kRowPixels = 14;
// The message lines end just above the status line.
constexpr int kStatusRow = 24;
constexpr int kMessageLineWidth = 77;  // after the "To " / "Fm " prefix
constexpr int kMailTextWidth = 71;
constexpr int kMailHeadWidth = 9;

// Colours of the frames.
constexpr int kLinesColour = 13;
constexpr int kPromptColour = 11;
constexpr int kWarningColour = 12;

// Tones: hertz and clock ticks.
constexpr double kMessageBeepHz = 1000;
constexpr int kMessageBeepTicks = 3;
constexpr double kNoticeHz = 500;
constexpr int kNoticeTicks = 2;

// The sender is warned once a message has been heard this many times more.
constexpr int kRepeatsBeforeWarning = 3;
constexpr int kHighestLineNumber = 9;

constexpr std::string_view kDoneMark = "* ";
constexpr int kDoneMarkColumn = 14;
constexpr int kAckFieldColumn = 10;
constexpr int kAckFieldWidth = 6;

constexpr std::string_view kMailBanner =
    "          READING THE MAIL ...    (LOXE processing continues)                   ";

MessageState& state(core::Station& station) { return station.reception.messages; }

void frame_text_rows(core::Station& station, int first_row, int last_row, int colour) {
  console::frame_pixel_rows(station, (first_row - 1) * kRowPixels, last_row * kRowPixels - 1, colour);
}

// The counts as the tables can hold them, whatever a backup file brought in: no index ever leaves
// the tables.
core::StationLists& counted_lists(core::Station& station) {
  core::StationLists& l = station.lists;
  l.outgoing_count = std::clamp(l.outgoing_count, 0, core::kOutgoingMessageLast);
  l.received_count = std::clamp(l.received_count, 0, core::kReceivedMessageLast);
  return l;
}

// The first row of the message lines: the queued ones, then the received ones ending on row 23.
int first_message_row(const core::StationLists& l) { return kStatusRow - l.received_count - l.outgoing_count; }

void blank_row(core::Station& station, int row) {
  if (row >= 1 && row < kStatusRow) console::print_at(station, row, 1, std::string(kColumns, ' '));
}

// A message without its line-number suffix ("{" and the digit).
std::string without_line_number(std::string_view entry) {
  if (entry.size() >= 2 && entry[entry.size() - 2] == '{') entry.remove_suffix(2);
  return std::string(entry);
}

void show_message_line(core::Station& station, int row, std::string_view prefix, std::string_view entry) {
  if (row < 1 || row >= kStatusRow) return;
  console::print_at(station, row, 1, std::string(prefix) + text::fit(without_line_number(entry), kMessageLineWidth));
}

// The queued lines in a frame of `colour`, with the beep that calls the operator's eye to them.
void frame_outgoing_lines(core::Station& station, int colour) {
  const core::StationLists& l = station.lists;
  if (l.outgoing_count <= 0) return;
  const int first = std::max(1, first_message_row(l));
  frame_text_rows(station, first, first + l.outgoing_count - 1, colour);
  station.platform.speaker->tone(kMessageBeepHz, kMessageBeepTicks);
}

// A text on row 24 in a frame of `colour`.
void row_24_notice(core::Station& station, std::string_view text, int colour) {
  console::print_at(station, kStatusRow, 1, text);
  frame_text_rows(station, kStatusRow, kStatusRow, colour);
}

// Removes queued message i; the later ones move down with their times and intervals. The row the
// message lines gave up at their top is blanked.
void remove_outgoing(core::Station& station, int i) {
  core::StationLists& l = station.lists;
  if (i < 1 || i > l.outgoing_count) return;
  blank_row(station, first_message_row(l));
  for (int k = i; k < l.outgoing_count; ++k) {
    l.outgoing_messages[at(k)] = l.outgoing_messages[at(k + 1)];
    l.message_next_send[at(k)] = l.message_next_send[at(k + 1)];
    l.message_retry_interval[at(k)] = l.message_retry_interval[at(k + 1)];
  }
  l.outgoing_messages[at(l.outgoing_count)].clear();
  l.message_next_send[at(l.outgoing_count)] = 0;
  l.message_retry_interval[at(l.outgoing_count)] = kFirstMessageIntervalSeconds;
  --l.outgoing_count;
}

// --- received ---

// The addressee of a message: up to the first blank from its third character on, or its first 9
// characters when there is no blank among them.
std::string addressee_of(const CurrentPacket& p) {
  const int blank = text::instr(p.line, " ", p.separator + 3);
  if (blank == 0 || blank > p.separator + kAddresseeWidth) return text::mid(p.line, p.separator + 1, kAddresseeWidth);
  return text::mid(p.line, p.separator + 1, blank - p.separator - 1);
}

bool for_own_station(core::Station& station, std::string_view addressee) {
  const std::string own = text::trim_right(text::to_upper(station.run.own_callsign));
  return !own.empty() && text::trim_right(text::to_upper(addressee)) == own;
}

// The last received entry equal to `entry`, 0 when none is.
int duplicate_of(const core::StationLists& l, std::string_view entry) {
  const int count = std::min(l.received_count, core::kReceivedMessageLast);
  for (int i = count; i >= 1; --i) {
    if (l.received_messages[at(i)] == entry) return i;
  }
  return 0;
}

// A new message for this station: stored and announced, or refused when the memory is full.
// Answers the reply to send.
std::string store_received(core::Station& station, const std::string& entry, const std::string& number) {
  core::StationLists& l = station.lists;
  std::string reply = ":ack" + number;
  const int count = l.received_count + 1;
  if (count > kMessageLinesLimit - l.outgoing_count || count > core::kReceivedMessageLast) {
    reply = ":rej" + number;
  } else {
    l.received_count = count;
    l.received_messages[at(count)] = entry;
    l.duplicate_counts[at(count)] = 0;
    station.ui.message_lines_on_screen = false;
    show_message_lines(station);
    // ALL keeps the text as it was sent, without the line number.
    append_to_all(station, text::left(entry, kAddresseeWidth) + " " + without_line_number(text::mid(entry, kAddresseeWidth + 1)));
    new_entry_announcement(station);
  }
  station.platform.speaker->tone(kMessageBeepHz, kMessageBeepTicks);
  return reply;
}

// The same message heard again: counted, and answered once more 20 seconds later; a sender that
// keeps repeating is probably not hearing the acknowledgements.
void repeated_message(core::Station& station, int index, const std::string& reply) {
  core::StationLists& l = station.lists;
  const CurrentPacket& p = station.reception.packet;
  int& repeats = l.duplicate_counts[at(index)];
  ++repeats;
  l.packet_label = "DUPE[" + std::to_string(repeats) + "] " + text::left(p.line, 70);
  // The periodic tick sends it 20 seconds from now.
  station.schedule.delayed_ack = p.callsign + reply;
  station.schedule.delayed_ack_time = station.now();
  if (repeats <= kRepeatsBeforeWarning) return;
  station.platform.speaker->tone(kNoticeHz, kNoticeTicks);
  row_24_notice(station,
                "Your ACKS to " + p.callsign + "may not be routed correctly.  Check your outgoing VIA path",
                kWarningColour);
  station.platform.speaker->tone(kNoticeHz, kNoticeTicks);
}

// --- mail log ---

void mail_log(core::Station& station, std::string_view addressee) {
  core::StationLists& l = station.lists;
  const CurrentPacket& p = station.reception.packet;
  const std::string text = text::mid(p.line, p.separator + kAddresseeWidth + 1, kMailTextWidth);
  if (text::to_upper(text::left(text, 4)) == ":ACK") return;
  const std::string_view heard = text::trim_right_view(text);
  for (int i = 1; i <= kMailLinesUsed; ++i) {
    if (text::trim_right_view(text::mid_view(l.mail_lines[at(i)], kMailHeadWidth + 1)) == heard) return;
  }
  l.mail_line = l.mail_line >= 1 && l.mail_line < kMailLinesUsed ? l.mail_line + 1 : 1;
  const std::string head = text::right(text::trim_right(p.source), 4) + ">" + text::right(text::trim_right(addressee), 4);
  std::string& line = l.mail_lines[at(l.mail_line)];
  line = text::fit(text::fit(head, kMailHeadWidth) + text, kColumns);

  const std::string& screen = station.ui.current_screen;
  if (screen == "MAIL") {
    // The reader's page scrolls: the new line comes in above the banner.
    console::print_at(station, kStatusRow, 1, line);
    scroll_text_area(station);
    console::print_at(station, kStatusRow, 1, kMailBanner);
    frame_text_rows(station, kStatusRow, kStatusRow, kLinesColour);
  }
  if (screen == "VIEW") frame_text_rows(station, kStatusRow - 1, kStatusRow - 1, kLinesColour);
}

}  // namespace

bool message_done(std::string_view entry) { return text::mid(entry, kDoneMarkColumn, 2) == kDoneMark; }

void handle_message(core::Station& station) {
  counted_lists(station);
  const CurrentPacket& p = station.reception.packet;
  const std::string addressee = addressee_of(p);
  if (!for_own_station(station, addressee)) {
    mail_log(station, addressee);
    return;
  }
  const std::string word = text::to_upper(text::mid(p.line, p.separator + 11, 3));
  if (word == "ACK" || word == "REJ") {
    acknowledgement_received(station, p.callsign, text::mid(p.line, p.separator + 14, 1), word);
    return;
  }
  // A query addressed to this station: the own reports go out a few seconds from now.
  if (text::to_upper(text::mid(p.line, p.separator + 11, 3)) == "?LO") tnc::reschedule_for_query(station, 0);

  const std::string entry = p.callsign + text::mid(p.line, p.separator + kAddresseeWidth + 1, kMessageTextWidth);
  const int line_length = static_cast<int>(p.line.size());
  const std::string number = text::mid(p.line, line_length - 1, 1) == "{" ? text::right(p.line, 1) : std::string();
  std::string reply = ":ack" + number;
  const int duplicate = duplicate_of(station.lists, entry);
  if (duplicate == 0) {
    reply = store_received(station, entry, number);
  } else {
    repeated_message(station, duplicate, reply);
  }
  // The TNC is in converse mode: the answer goes out as a packet of its own.
  tnc::tnc_send_line(station, p.callsign + reply);
}

void acknowledgement_received(core::Station& station, std::string_view sender, std::string_view number,
                              std::string_view word) {
  core::StationLists& l = counted_lists(station);
  if (number.empty()) return;
  const std::string addressee = text::fit(sender, kAddresseeWidth);
  for (int i = 1; i <= l.outgoing_count; ++i) {
    std::string& entry = l.outgoing_messages[at(i)];
    if (text::left(entry, kAddresseeWidth) != addressee || text::right(entry, 1) != number || message_done(entry)) {
      continue;
    }
    text::set_field(entry, kAckFieldColumn, kAckFieldWidth, "*" + std::string(word) + "* ");
    show_message_lines(station);
    if (!station.settings.quiet) station.platform.speaker->tone(kNoticeHz, kNoticeTicks);
    // The next message to the same station was waiting for this one: it goes now.
    for (int j = i + 1; j <= l.outgoing_count; ++j) {
      if (text::left(l.outgoing_messages[at(j)], kAddresseeWidth) != addressee || message_done(l.outgoing_messages[at(j)])) {
        continue;
      }
      l.message_next_send[at(j)] = station.now() - 1;
      l.message_retry_interval[at(j)] = kFirstMessageIntervalSeconds;
      send_due_messages(station);
      return;
    }
  }
}

// --- compose and queue ---

void compose_message(core::Station& station) {
  core::StationLists& l = counted_lists(station);
  MessageState& m = state(station);
  platform::Display& display = station.display();
  station.ui.current_screen = "MSGS";

  bool refused = false;
  if (l.outgoing_count >= core::kOutgoingMessageLast - 1) {
    // Room is made by dropping an acknowledged message, but only one the operator can see.
    const bool shown = station.ui.message_lines_on_screen;
    refused = shown && !purge_acknowledged_messages(station);
  }
  refused = refused || l.outgoing_count >= core::kOutgoingMessageLast ||
            l.outgoing_count + l.received_count > kMessageLinesLimit - 1;
  if (refused) {
    row_24_notice(station, "*** Outgoing MSG buffer full!   ", kWarningColour);
    return;
  }

  ++l.outgoing_count;
  const int n = l.outgoing_count;
  l.outgoing_messages[at(n)].clear();
  console::print_at(station, 25, 1, " ***  LOXE msgs are NOT efficient for RAG CHEWS on a busy freq!  Pse CNCT  *** ");
  frame_text_rows(station, 25, 25, kWarningColour);
  show_message_lines(station);

  // The new message's own line takes the questions.
  const int row = kStatusRow - 1 - l.received_count;
  const std::string previous = n >= 2 ? text::left(l.outgoing_messages[at(n - 1)], kAddresseeWidth) : m.last_addressee;
  console::print_at(station, row, 1, "To:" + text::fit(previous, kAddresseeWidth) + std::string(68, ' '));
  frame_outgoing_lines(station, kPromptColour);
  display.locate(row, 4);
  std::string answer = console::input_line(station, kColumns - 4);
  if (answer.starts_with(' ')) answer.erase(0, 1);
  if (answer.empty()) answer = previous;
  const std::string addressee = text::fit(text::to_upper(answer), kAddresseeWidth);

  console::print_at(station, row, 1, "Entr MsgText:           ");
  station.ui.message_lines_on_screen = false;
  frame_outgoing_lines(station, kPromptColour);
  display.locate(row, 14);
  const std::string text = console::input_line(station, kMessageTextWidth);

  // Nothing to say, or nobody to say it to: the new line goes again.
  if (text.empty() || text::trim_right(addressee).empty()) {
    remove_outgoing(station, n);
    show_message_lines(station);
    return;
  }
  m.line_number = m.line_number >= 1 && m.line_number < kHighestLineNumber ? m.line_number + 1 : 1;
  m.last_addressee = addressee;
  l.outgoing_messages[at(n)] = addressee + ":" + text::left(text, kMessageTextWidth) + "{" + std::to_string(m.line_number);
  l.message_next_send[at(n)] = station.now() - 1;
  l.message_retry_interval[at(n)] = kFirstMessageIntervalSeconds;
  send_due_messages(station);
  show_message_lines(station);
  append_to_all(station, ">" + l.outgoing_messages[at(n)]);
}

void send_due_messages(core::Station& station) {
  core::StationLists& l = counted_lists(station);
  const std::string& key = station.ui.last_command_key;
  const bool everything = key == "X";
  const bool on_request = key == "T";
  if (!station.settings.transmit && !everything && !on_request) return;
  // Without a TNC nothing can go out, and no countdown is shown.
  if (!tnc::tnc_attached(station)) return;

  // (The time line finds the next retry among the same messages for its countdown.)
  std::vector<std::string> served;
  for (int i = 1; i <= l.outgoing_count; ++i) {
    const std::string entry = l.outgoing_messages[at(i)];
    if (message_done(entry)) continue;
    const std::string addressee = text::left(entry, kAddresseeWidth);
    // Only one message per addressee is in flight: the first one not yet acknowledged.
    if (std::find(served.begin(), served.end(), addressee) != served.end()) continue;
    served.push_back(addressee);
    double& next_send = l.message_next_send[at(i)];
    const double now = station.now();
    const bool due = next_send <= now || everything || (on_request && station.ui.message_lines_on_screen);
    if (!due) continue;
    tnc::show_sending(station);
    tnc::tnc_send_line(station, entry);
    if (everything || on_request) continue;
    double& interval = l.message_retry_interval[at(i)];
    interval = std::min(interval * 1.5 + 2, station.settings.max_object_interval);
    next_send = station.now() + interval;
  }
}

// --- the message lines ---

void show_message_lines(core::Station& station) {
  core::StationLists& l = counted_lists(station);
  ui::UiState& ui = station.ui;
  if (ui.current_screen == "MAIL") {
    ui.current_screen = "mail";
    station.display().clear();
    ui.message_lines_on_screen = false;
  }
  const int first = first_message_row(l);
  for (int k = 1; k <= l.outgoing_count; ++k) show_message_line(station, first + k - 1, "To ", l.outgoing_messages[at(k)]);
  frame_outgoing_lines(station, kLinesColour);

  if (!ui.message_lines_on_screen || ui.current_screen == "VIEW") {
    const int received_first = kStatusRow - l.received_count;
    for (int k = 1; k <= l.received_count; ++k) {
      show_message_line(station, received_first + k - 1, "Fm ", l.received_messages[at(k)]);
    }
    if (l.received_count > 0) frame_text_rows(station, std::max(1, received_first), kStatusRow - 1, kLinesColour);
  }
  ui.message_lines_on_screen = true;
  ui.hooked = false;
}

void delete_oldest_received_message(core::Station& station) {
  core::StationLists& l = counted_lists(station);
  if (!station.ui.message_lines_on_screen || l.received_count <= 0) return;
  blank_row(station, first_message_row(l));
  for (int k = 1; k < l.received_count; ++k) {
    l.received_messages[at(k)] = l.received_messages[at(k + 1)];
    l.duplicate_counts[at(k)] = l.duplicate_counts[at(k + 1)];
  }
  l.received_messages[at(l.received_count)].clear();
  l.duplicate_counts[at(l.received_count)] = 0;
  --l.received_count;
}

bool purge_acknowledged_messages(core::Station& station) {
  core::StationLists& l = counted_lists(station);
  if (!station.ui.message_lines_on_screen) return false;
  for (int i = 1; i <= l.outgoing_count; ++i) {
    if (!message_done(l.outgoing_messages[at(i)])) continue;
    remove_outgoing(station, i);
    show_message_lines(station);
    return true;
  }
  if (l.outgoing_count > 0 && station.ui.last_command_key != "S") {
    // Nothing was acknowledged: the oldest message gives way, and the next one goes now.
    remove_outgoing(station, 1);
    if (l.outgoing_count > 0) {
      l.message_next_send[1] = station.now();
      l.message_retry_interval[1] = kFirstMessageIntervalSeconds;
      send_due_messages(station);
    }
  }
  show_message_lines(station);
  return false;
}

void show_mail_log(core::Station& station) {
  const core::StationLists& l = station.lists;
  station.display().clear();
  station.ui.current_screen = "MAIL";
  station.ui.message_lines_on_screen = false;
  const int current = std::clamp(l.mail_line, 0, kMailLinesUsed);
  for (int k = 1; k <= kMailLinesUsed; ++k) {
    const int index = (current + k - 1) % kMailLinesUsed + 1;
    console::print_at(station, k, 1, text::fit(l.mail_lines[at(index)], kColumns));
  }
  console::print_at(station, kStatusRow, 1, kMailBanner);
  frame_text_rows(station, kStatusRow, kStatusRow, kLinesColour);
}

}  // namespace loxe::reception
