#pragma once
// Messages between stations: composing and queueing the own messages, sending the due ones, the
// message lines at the bottom of the screen, and the mail log of traffic between other stations.

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

// Key "S": asks for the addressee and the text and queues the message. Answers true when the ALL
// list has filled and the beacon log has to be written.
bool compose_message(core::Station& station);
// Sends the queued messages that are due (all of them after "X", and after "T" while the message
// lines are shown).
void send_due_messages(core::Station& station);
// The outgoing and received message lines above the status line.
void show_message_lines(core::Station& station);
// Key "K": while the message lines are shown, the oldest received message goes.
void delete_oldest_received_message(core::Station& station);
// Key "E": while the message lines are shown, the first acknowledged outgoing message goes.
void purge_acknowledged_messages(core::Station& station);
// Key "R": the mail log screen.
void show_mail_log(core::Station& station);
// A received message or acknowledgement (the current packet's marker is ":"): stored and answered
// when it is for this station, written to the mail log when it is between others.
void handle_message(core::Station& station);

}  // namespace loxe::reception
