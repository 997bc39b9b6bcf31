#pragma once
// The reception subsystem's state. The working fields of the packet being handled: the intake fills them from the monitor line, the
// decoders and the message handling read them. Positions are 1-based, as in the line itself.

#include <string>

namespace loxe::reception {

struct CurrentPacket {
  // The monitor line (cmd:/pms: prefix already dropped). An object report is rewritten so that the
  // object looks like its own station; the rewritten line carries blank padding after its text.
  std::string line;
  // The length of the line; after an object rewrite, up to its last non-blank character (the owner
  // tag), so that the padding never counts as text.
  int line_length = 0;
  int source_end = 0;            // just before the chosen ">" (the last ">" of an AEA header)
  std::string source;            // the first characters of the line up to the first ">"; a trailing "*" dropped
  int separator = 0;             // position of the first ":" at or after character 7 (0: none)
  std::string destination_prefix;  // the 2 characters after the chosen ">"
  std::string callsign;          // source cut or padded to 9 characters (an object: its name)
  std::string callsign_field;    // callsign + one blank (10 characters)
  std::string marker;            // the 10th character after the separator
  std::string data_type;         // the first character of the information field
  // Everything after the separator (the whole line when it has none). A position report whose
  // station still reads "NEW" leaves its comment here instead, to become the station's beacon text.
  std::string information;
  int accept = 0;                // 0 = reject
  std::string rewritten_line;    // room for an object rewrite, kept between packets

};

// What the message handling remembers between keys. (The repeated acknowledgement waits in the
// transmit schedule, which sends it.)
struct MessageState {
  int line_number = 0;                       // the last line number given (1..9; 0 before the first)
  std::string last_addressee = "         ";  // the default addressee of the next message
};

// The records on their way to the P-list, the comment of the report being decoded, and the
// message handling's memory.
struct Reception {
  CurrentPacket packet;
  MessageState messages;
  // The record a decoder, a sensor or the operator has made; empty (or blank) when there is none.
  std::string pending_position_record;
  std::string deferred_position_record;
  int deferred_index = 0;  // the P-list index the deferred record belongs to

  // The comment of the position report being decoded: for the time-stamped formats its first 7
  // characters and "/" in front of the text from the comment start. The comment length counts only
  // the text from the comment start.
  std::string comment;
  int comment_length = 0;

  // The row a headless run logs for the packet, built where the last one was.
  std::string traffic_row;
  std::string traffic_line;  // room for the received line as the traffic log shows it
  // Room for the lines of one pass of the intake, kept for the next.
  std::string pass_line;
  std::string pass_last_line;
};

}  // namespace loxe::reception
