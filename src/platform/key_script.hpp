#pragma once
// The scripted keyboard: a list of commands (wait, key, type, shot, exit) that offers one key at a
// time, and only when the program reads the keyboard, so a script replays the same way at any speed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/devices.hpp"

namespace loxe::platform {

struct ScriptCommand {
  enum class Kind { wait, key, shot, exit };
  Kind kind = Kind::key;
  double seconds = 0;  // wait
  std::string text;    // key (one or two characters) or shot name
  int line = 0;        // where it stood in the script
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // empty when the script is good; else names the line and what is wrong
};

// Parses the text of a key script.
ScriptParse parse_key_script(std::string_view text);
// The key a name stands for ("Enter" -> "\r", "F1" -> "\0;", "a" -> "a"), or nullopt when unknown.
std::optional<std::string> key_from_name(std::string_view name);

class ScriptedKeyboard final : public Keyboard {
 public:
  using ShotWriter = std::function<void(const std::string& name)>;

  explicit ScriptedKeyboard(Clock& clock) : clock_(clock) {}
  ScriptedKeyboard(Clock& clock, std::vector<ScriptCommand> commands) : clock_(clock), commands_(std::move(commands)) {}

  void set_shot_writer(ShotWriter writer) { shot_ = std::move(writer); }
  // Appends to the script (tests build their scripts this way).
  void push_key(std::string key);
  void push_text(std::string_view text);
  void push_wait(double seconds);
  void push_shot(std::string name);

  std::string read_key() override;
  bool can_type() const override { return next_ < commands_.size(); }

 private:
  Clock& clock_;
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  std::optional<double> wait_until_;
  ShotWriter shot_;
};

}  // namespace loxe::platform
