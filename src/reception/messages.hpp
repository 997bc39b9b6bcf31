#pragma once
// Messages between stations: the received messages with their acknowledgements and duplicate
// counts, composing and queueing the own messages, sending the due ones on their retry intervals,
// the message lines at the bottom of the screen, and the mail log of traffic between other stations.

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

// A message's information field: the addressee in 9 characters, ":", then the text, which the
// sender may end with "{" and a one-character line number.
inline constexpr int kAddresseeWidth = 9;
inline constexpr int kMessageTextWidth = 67;
// Received and queued messages together never take more than this many lines of the screen.
inline constexpr int kMessageLinesLimit = 22;
// The first retry interval of a message, seconds; each send makes it 1.5 times longer plus 2.
inline constexpr double kFirstMessageIntervalSeconds = 8;
// The mail log holds this many lines, used in turn.
inline constexpr int kMailLinesUsed = 23;

// A received message or acknowledgement (the current packet's marker is ":"): stored, counted and
// answered when it is for this station, written to the mail log when it is between others.
void handle_message(core::Station& station);
// An acknowledgement word ("ACK" or "REJ") from `sender` (9 characters) for the line number `number`:
// the matching queued message is marked done and the next one to the same station is sent at once.
void acknowledgement_received(core::Station& station, std::string_view sender, std::string_view number,
                              std::string_view word);

// Key "S": asks for the addressee and the text and queues the message, or tells the operator the
// queue is full. The queued text is also appended to the ALL list (which writes the beacon log when
// it fills).
void compose_message(core::Station& station);
// Sends the queued messages that are due, the first unacknowledged one of each addressee only
// (every such one after "X", and after "T" while the message lines are shown). Runs only while
// transmitting is on, or when the last command key is "X" or "T".
void send_due_messages(core::Station& station);
// The outgoing and received message lines above the status line.
void show_message_lines(core::Station& station);
// Key "K": while the message lines are shown, the oldest received message goes and its row is
// blanked (the key then shows the lines again).
void delete_oldest_received_message(core::Station& station);
// Key "E" (and composing into a full queue): while the message lines are shown, the first
// acknowledged outgoing message goes. With none acknowledged, outside composing, the oldest message
// goes instead and the next one is sent now. Answers true when an acknowledged message was removed.
bool purge_acknowledged_messages(core::Station& station);
// Key "R": the mail log screen, oldest line first.
void show_mail_log(core::Station& station);

// A queued message whose characters 14-15 read "* " has been acknowledged (or refused).
bool message_done(std::string_view entry);

}  // namespace loxe::reception
