// Placeholders until the message subsystem is built: each does nothing, so the keys that lead to it
// already run in their final order.
#include "reception/messages.hpp"

namespace loxe::reception {

bool compose_message(core::Station&) { return false; }
void send_due_messages(core::Station&) {}
void show_message_lines(core::Station&) {}
void delete_oldest_received_message(core::Station&) {}
void purge_acknowledged_messages(core::Station&) {}
void show_mail_log(core::Station&) {}
void handle_message(core::Station&) {}

}  // namespace loxe::reception
