// Key-script parsing and the scripted keyboard.
#include "platform/key_script.hpp"

#include <array>
#include <cstdlib>
#include <utility>

#include "text/basic_text.hpp"
#include "platform/platform.hpp"

namespace loxe::platform {

namespace {

// Turns a key script into a flat list of commands and plays that list back as a keyboard. The
// parser goes line by line, maps key names to the strings a program reads, and stops at the first
// bad line; the commands before it stay in the result beside the error. The keyboard walks the
// list with one index that moves only inside read_key: shots and finished waits are passed over in
// the same call, a running wait gives an empty key, and an exit throws. Function and cursor keys
// are a zero byte followed by a scan code.
std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

// PC scan codes of the letter keys, for Alt-letter.
constexpr std::array<int, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// With is_extended set, code is a scan code that goes out after a zero byte; otherwise it is the
// character itself, so F1 gives 00 3B and ENTER a single 0D.
struct NamedKey {
  const char* name;
  int code;
  bool is_extended;
};

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", 13, false},     {"ESC", 27, false},       {"TAB", 9, false},       {"BACKSPACE", 8, false},
    {"SPACE", 32, false},     {"F1", 0x3B, true},       {"F2", 0x3C, true},      {"F3", 0x3D, true},
    {"F4", 0x3E, true},       {"F5", 0x3F, true},       {"F6", 0x40, true},      {"F7", 0x41, true},
    {"F8", 0x42, true},       {"F9", 0x43, true},       {"F10", 0x44, true},     {"SHIFT-F3", 0x56, true},
    {"HOME", 0x47, true},     {"END", 0x4F, true},      {"PGUP", 0x49, true},    {"PGDN", 0x51, true},
    {"CTRL-PGUP", 0x84, true}, {"CTRL-PGDN", 0x76, true}, {"INS", 0x52, true},   {"DEL", 0x53, true},
    {"UP", 0x48, true},       {"DOWN", 0x50, true},     {"LEFT", 0x4B, true},    {"RIGHT", 0x4D, true},
};

bool parse_seconds(std::string_view text, double& seconds) {
  const std::string s = text::trim_right(text::trim_left(text));
  if (s.empty()) return false;
  char* end = nullptr;
  seconds = std::strtod(s.c_str(), &end);
  // The whole text must be a number, so "5s" fails; the range test also turns away "inf" and
  // "nan", which strtod accepts, because both comparisons with a NaN are false.
  return end != nullptr && *end == '\0' && seconds >= 0 && seconds < 1e9;
}

}  // namespace

std::optional<std::string> key_from_name(std::string_view name) {
  // A single character stands for itself and keeps its case; this comes before the name is put in
  // capitals, so "a" and "A" stay different keys.
  if (name.size() == 1) return std::string(name);
  const std::string upper = text::to_upper(name);
  if (upper == "CLOSE") return std::string(kWindowClose);
  for (const NamedKey& key : kNamedKeys) {
    if (upper == key.name) return key.is_extended ? extended(key.code) : std::string(1, static_cast<char>(key.code));
  }
  if (upper.size() == 6 && upper.compare(0, 5, "CTRL-") == 0 && upper[5] >= 'A' && upper[5] <= 'Z') {
    // Control letters are numbered from 1: CTRL-A gives 1, CTRL-Z gives 26.
    return std::string(1, static_cast<char>(upper[5] - 'A' + 1));
  }
  if (upper.size() == 5 && upper.compare(0, 4, "ALT-") == 0 && upper[4] >= 'A' && upper[4] <= 'Z') {
    return extended(kLetterScanCodes[static_cast<std::size_t>(upper[4] - 'A')]);
  }
  return std::nullopt;
}

ScriptParse parse_key_script(std::string_view text) {
  ScriptParse result;
  int line_number = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto end = text.find('\n', at);
    std::string line(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // After the last line this lands one beyond the size, which ends the loop; a text ending in a
    // newline yields one more empty line, which is skipped.
    at = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = text::trim_left(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const auto space = trimmed.find(' ');
    const std::string verb = trimmed.substr(0, space);
    // The argument keeps its inner and trailing blanks for "type"; the others trim it.
    const std::string argument = space == std::string::npos ? std::string() : trimmed.substr(space + 1);
    const auto fail = [&](const std::string& why) {
      result.error = "key script line " + std::to_string(line_number) + ": " + why + ": " + trimmed;
    };
    ScriptCommand command;
    command.line = line_number;
    if (verb == "wait") {
      command.kind = ScriptCommand::Kind::wait;
      if (!parse_seconds(argument, command.seconds)) {
        fail("wait needs a number of seconds");
        return result;
      }
      result.commands.push_back(command);
    } else if (verb == "key") {
      std::string name = argument;
      // "key  " followed by one blank means the space key; otherwise trim.
      if (name != " ") name = text::trim_right(text::trim_left(name));
      const auto key = key_from_name(name);
      if (!key) {
        fail("unknown key");
        return result;
      }
      command.kind = ScriptCommand::Kind::key;
      command.text = *key;
      result.commands.push_back(command);
    } else if (verb == "type") {
      if (argument.empty()) {
        fail("type needs a text");
        return result;
      }
      // Each character becomes a key command of its own, all with the same line number, since
      // read_key hands out one key per call.
      for (char c : argument) {
        command.kind = ScriptCommand::Kind::key;
        command.text = std::string(1, c);
        result.commands.push_back(command);
      }
    } else if (verb == "shot") {
      const std::string name = text::trim_right(text::trim_left(argument));
      if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
        fail("shot needs one name");
        return result;
      }
      command.kind = ScriptCommand::Kind::shot;
      command.text = name;
      result.commands.push_back(command);
    } else if (verb == "exit") {
      if (!text::trim_right(argument).empty()) {
        fail("exit takes nothing after it");
        return result;
      }
      command.kind = ScriptCommand::Kind::exit;
      result.commands.push_back(command);
    } else {
      fail("unknown command \"" + verb + "\"");
      return result;
    }
  }
  return result;
}

void ScriptedKeyboard::push_key(std::string key) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::key;
  command.text = std::move(key);
  commands_.push_back(std::move(command));
}

void ScriptedKeyboard::push_text(std::string_view text) {
  for (char c : text) push_key(std::string(1, c));
}

void ScriptedKeyboard::push_wait(double seconds) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::wait;
  command.seconds = seconds;
  commands_.push_back(std::move(command));
}

void ScriptedKeyboard::push_shot(std::string name) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::shot;
  command.text = std::move(name);
  commands_.push_back(std::move(command));
}

std::string ScriptedKeyboard::read_key() {
  while (next_ < commands_.size()) {
    const ScriptCommand& command = commands_[next_];
    switch (command.kind) {
      case ScriptCommand::Kind::wait: {
        const double now = clock_.elapsed_seconds();
        // The wait is timed from the first read that reaches it, not from the start of the script:
        // a 2 second wait first met at 5.0 ends at the first read from 7.0 on. The 1e-9 keeps a
        // rounding error from costing an extra read.
        if (!wait_until_) wait_until_ = now + command.seconds;
        if (now + 1e-9 < *wait_until_) return {};
        wait_until_.reset();
        ++next_;
        break;
      }
      case ScriptCommand::Kind::shot: {
        // The writer may add to the script, which can move the commands: hand it a copy of the name.
        const std::string name = command.text;
        // The index moves on first, so a writer that throws does not leave the same shot to be
        // taken again.
        ++next_;
        if (shot_) shot_(name);
        break;
      }
      case ScriptCommand::Kind::exit:
        // Moved past before the throw, so a later read goes on behind the exit instead of throwing
        // again.
        ++next_;
        throw ExitRequest{0};
      case ScriptCommand::Kind::key:
        ++next_;
        return command.text;
    }
  }
  return {};
}

}  // namespace loxe::platform
