// The TNC-2 command words and what each one does.
#include "platform/tnc2/tnc_commands.hpp"

#include <cctype>
#include <charconv>
#include <optional>

namespace loxe::platform::tnc2 {

namespace {

// The kind found for a command word picks the branch in run_tnc_command, which decides how the
// rest of the line is read and what a bare word answers.
enum class Kind {
  flag,        // ON / OFF (also YES / NO, or a number: 0 off, anything else on)
  number,      // a whole number 0..maximum
  callsign,    // MYCALL, MYALIAS
  unproto,     // DEST [VIA DIGI[,DIGI...]]
  beacon,      // EVERY|AFTER n
  text,        // BTEXT: the rest of the line as it stands
  converse,    // CONVERSE, K
  disconnect,  // D: nothing is connected, so nothing to do
};

// One row of the table below. A new flag or number with no field of its own in TncSettings needs
// just a row, since its value is then kept as text under its full name.
struct Command {
  const char* name;        // full word, capitals
  int shortest;            // fewest letters that select it
  Kind kind;
  // Not read for ECHO, MONITOR, BKONDEL and PACLEN: their values live in fields of TncSettings, so
  // a changed start value belongs there.
  const char* initial;     // value of a fresh TNC (flags and numbers)
  // Both bounds are inclusive and the maximum comes first, so MAXFRAME's "4", 7, 1 means 4 at the
  // start and 1 to 7 accepted.
  int maximum = 255;
  int minimum = 0;
};

// Searched in order; the first word that the typed word begins (and is long enough for) wins. The
// AEA words are taken too, since the station sends them when told the TNC is a PK-232.
const Command kCommands[] = {
    {"ACRDISP", 4, Kind::number, "0"},
    {"ALFDISP", 4, Kind::flag, "ON"},
    {"ALFPACK", 4, Kind::flag, "OFF"},
    {"AUTOLF", 2, Kind::flag, "ON"},
    {"AX25L2V2", 2, Kind::flag, "ON"},
    {"BEACON", 1, Kind::beacon, ""},
    {"BKONDEL", 2, Kind::flag, "ON"},
    {"BTEXT", 2, Kind::text, ""},
    {"CONVERSE", 4, Kind::converse, ""},
    {"DIGIPEAT", 3, Kind::flag, "ON"},
    {"DISCONNECT", 1, Kind::disconnect, ""},
    {"ECHO", 1, Kind::flag, "ON"},
    {"FLOW", 1, Kind::flag, "ON"},
    {"HEADERLN", 3, Kind::flag, "OFF"},
    {"K", 1, Kind::converse, ""},
    {"LFADD", 2, Kind::flag, "OFF"},
    {"MAXFRAME", 3, Kind::number, "4", 7, 1},
    {"MCOM", 4, Kind::flag, "OFF"},
    {"MCON", 3, Kind::flag, "OFF"},
    {"MONITOR", 1, Kind::flag, "ON"},
    {"MRPT", 2, Kind::flag, "ON"},
    {"MSTAMP", 2, Kind::flag, "OFF"},
    {"MYALIAS", 3, Kind::callsign, ""},
    {"MYCALL", 2, Kind::callsign, ""},
    {"PACLEN", 1, Kind::number, "128"},
    {"SCREENLN", 2, Kind::number, "80"},
    {"TXDELAY", 2, Kind::number, "30"},
    {"UNPROTO", 1, Kind::unproto, ""},
};

constexpr const char* kEh = "?EH";

// The cast to unsigned char matters because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it must not outlive it.
std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Words separated by blanks (and, where `commas`, by commas too).
std::vector<std::string> words_of(std::string_view text, bool commas) {
  // Empty words are never stored: "A, ,B" with commas on gives just "A" and "B". Callers can
  // therefore take words[0] as non-empty once the list is.
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (is_blank(c) || (commas && c == ',')) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Abbreviations are settled by the shortest length and the table order. "M" gives MONITOR because
// the M words before it need 3 or 4 letters, "MY" gives MYCALL because MYALIAS needs 3, and "CON"
// gives nothing because CONVERSE needs 4. An empty word matches nothing, as no row accepts fewer
// than one letter.
const Command* find_command(std::string_view word) {
  const std::string typed = upper(word);
  for (const Command& command : kCommands) {
    const std::string_view name = command.name;
    if (static_cast<int>(typed.size()) >= command.shortest && typed.size() <= name.size() &&
        name.substr(0, typed.size()) == typed) {
      return &command;
    }
  }
  return nullptr;
}

std::optional<int> whole_number(std::string_view text, int minimum, int maximum) {
  int value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "12x"; empty text and numbers too large for
  // an int come back as a failure from from_chars.
  if (failure != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) {
    return std::nullopt;
  }
  return value;
}

// Nullopt means the word is no flag value, which is different from false; the caller turns it into
// "?EH". A number above 255 is refused as well.
std::optional<bool> flag_value(std::string_view text) {
  const std::string word = upper(text);
  if (word == "ON" || word == "YES" || word == "Y") return true;
  if (word == "OFF" || word == "NO" || word == "N") return false;
  if (const auto number = whole_number(word, 0, 255)) return *number != 0;
  return std::nullopt;
}

// The flags the TNC itself acts on live in their own fields; the rest are only remembered.
bool* own_flag(TncSettings& settings, std::string_view name) {
  if (name == "ECHO") return &settings.echo;
  if (name == "MONITOR") return &settings.monitor;
  if (name == "BKONDEL") return &settings.bkondel;
  return nullptr;
}

// A parameter that was never set has no entry, so the table's initial value stands in for it.
std::string stored(const TncSettings& settings, const Command& command) {
  const auto found = settings.parameters.find(command.name);
  return found != settings.parameters.end() ? found->second : command.initial;
}

// With two digipeaters this reads "UNPROTO LOXE VIA RELAY,WIDE"; without any, the VIA part is left
// out.
std::string unproto_text(const TncSettings& settings) {
  std::string text = "UNPROTO " + settings.unproto_destination;
  for (std::size_t i = 0; i < settings.unproto_path.size(); ++i) {
    text += (i == 0 ? " VIA " : ",") + settings.unproto_path[i];
  }
  return text;
}

// Everything is checked before the settings are touched, so a refused command leaves the old
// destination and path whole.
bool set_unproto(std::string_view argument, TncSettings& settings) {
  const std::vector<std::string> words = words_of(argument, true);
  if (words.empty() || !is_tnc_callsign(words[0])) return false;
  std::vector<std::string> path;
  if (words.size() > 1) {
    const std::string via = upper(words[1]);
    if (via != "VIA" && via != "V") return false;
    // The count includes the destination and the VIA, hence 3 to 10 words for 1 to 8 digipeaters.
    if (words.size() < 3 || words.size() > 10) return false;  // one to eight digipeaters
    for (std::size_t i = 2; i < words.size(); ++i) {
      if (!is_tnc_callsign(words[i])) return false;
      path.push_back(upper(words[i]));
    }
  }
  settings.unproto_destination = upper(words[0]);
  // Without VIA the path is empty here, so a bare destination also clears the earlier digipeaters.
  settings.unproto_path = path;
  return true;
}

bool set_beacon(std::string_view argument, TncSettings& settings) {
  const std::vector<std::string> words = words_of(argument, false);
  if (words.size() != 2) return false;
  const std::string mode = upper(words[0]);
  // Any leading part of the word will do: "E 6" is EVERY 6, a beacon each 60 s.
  const bool every = std::string_view("EVERY").substr(0, mode.size()) == mode;
  const bool after = std::string_view("AFTER").substr(0, mode.size()) == mode;
  if (mode.size() > 5 || (!every && !after)) return false;
  // Zero is valid and stops the beacon, since CommandLayer starts no period for it.
  const auto tens = whole_number(words[1], 0, 250);
  if (!tens) return false;
  settings.beacon_tens = *tens;
  // Kept for the answer to a bare BEACON; CommandLayer's timer looks at beacon_tens alone.
  settings.beacon_after = after;
  return true;
}

}  // namespace

// The name goes through the same search as typed words, so abbreviations work here too. An unknown
// word or one that is no flag reads as false.
bool tnc_flag(const TncSettings& settings, const char* name) {
  const Command* command = find_command(name);
  if (command == nullptr || command->kind != Kind::flag) return false;
  const std::string_view full = command->name;
  if (full == "ECHO") return settings.echo;
  if (full == "MONITOR") return settings.monitor;
  if (full == "BKONDEL") return settings.bkondel;
  return stored(settings, *command) == "ON";
}

bool is_tnc_callsign(std::string_view call) {
  const auto dash = call.find('-');
  const std::string_view base = call.substr(0, dash);
  if (base.empty() || base.size() > 6) return false;
  for (const char c : base) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  if (dash == std::string_view::npos) return true;
  // The length limit stops extra leading zeros: "-007" has the value 7 but three digits, so it is
  // refused.
  return whole_number(call.substr(dash + 1), 0, 15).has_value() && call.size() > dash + 1 &&
         call.size() - dash - 1 <= 2;
}

// Gives for example "MYCALL>LOXE,RELAY"; the colon and the information are not part of it.
std::string tnc_packet_header(const TncSettings& settings) {
  std::string header = settings.mycall + ">" + settings.unproto_destination;
  for (const std::string& digi : settings.unproto_path) header += "," + digi;
  return header;
}

// Changes the settings directly but leaves the rest to the caller: CommandLayer adds the line ends
// to the answers, restarts the beacon timer on beacon_set and switches mode on converse.
TncCommandResult run_tnc_command(std::string_view line, TncSettings& settings) {
  TncCommandResult result;
  const std::string_view text = skip_blanks(line);
  if (text.empty()) return result;
  // A Kantronics KAM's port switches ("~a", "|a"): one port is all this TNC has.
  if (text.front() == '~' || text.front() == '|') return result;

  std::size_t word_end = 0;
  while (word_end < text.size() && !is_blank(text[word_end])) ++word_end;
  const Command* command = find_command(text.substr(0, word_end));
  if (command == nullptr) {
    result.lines.emplace_back(kEh);
    return result;
  }
  const std::string_view argument = skip_blanks(text.substr(word_end));
  const std::vector<std::string> words = words_of(argument, false);
  const std::string name = command->name;
  // A command word with nothing after it asks for the current value instead of setting it.
  const bool ask = words.empty();
  bool ok = true;

  switch (command->kind) {
    case Kind::flag: {
      // Null for flags that are only remembered; those are read and written through the
      // parameters.
      bool* field = own_flag(settings, name);
      if (ask) {
        const bool on = field != nullptr ? *field : stored(settings, *command) == "ON";
        result.lines.push_back(name + (on ? " ON" : " OFF"));
      } else if (const auto value = flag_value(words[0])) {
        if (field != nullptr) {
          *field = *value;
        } else {
          settings.parameters[name] = *value ? "ON" : "OFF";
        }
      } else {
        ok = false;
      }
      break;
    }
    case Kind::number:
      if (ask) {
        result.lines.push_back(name + " " + (name == "PACLEN" ? std::to_string(settings.paclen)
                                                              : stored(settings, *command)));
      } else if (const auto value = whole_number(words[0], command->minimum, command->maximum)) {
        if (name == "PACLEN") {
          settings.paclen = *value;
        } else {
          settings.parameters[name] = std::to_string(*value);
        }
      } else {
        ok = false;
      }
      break;
    case Kind::callsign: {
      // A reference, so that the assignment below changes the setting itself.
      std::string& call = name == "MYCALL" ? settings.mycall : settings.myalias;
      if (ask) {
        result.lines.push_back(call.empty() ? name : name + " " + call);
      } else if (words.size() == 1 && is_tnc_callsign(words[0])) {
        call = upper(words[0]);
      } else {
        ok = false;
      }
      break;
    }
    case Kind::unproto:
      if (ask) {
        result.lines.push_back(unproto_text(settings));
      } else {
        ok = set_unproto(argument, settings);
      }
      break;
    case Kind::beacon:
      if (ask) {
        result.lines.push_back(std::string("BEACON ") + (settings.beacon_after ? "AFTER " : "EVERY ") +
                               std::to_string(settings.beacon_tens));
      } else {
        ok = set_beacon(argument, settings);
        // Set only when a new period was accepted, so neither a question nor a refused value
        // disturbs the running timer.
        result.beacon_set = ok;
      }
      break;
    case Kind::text:
      if (ask) {
        result.lines.push_back(settings.btext.empty() ? name : name + " " + settings.btext);
      } else {
        // Taken from the argument and not from the words, so case and inner blanks survive.
        settings.btext = std::string(argument);
      }
      break;
    case Kind::converse:
      result.converse = true;
      break;
    case Kind::disconnect:
      break;
  }
  // Every refused value ends here, giving one "?EH" whatever was wrong with it.
  if (!ok) result.lines.emplace_back(kEh);
  return result;
}

}  // namespace loxe::platform::tnc2
