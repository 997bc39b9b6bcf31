// Key scripts: key names and their codes, the parser and its errors, and the scripted keyboard's
// timing, shots and exit.
#include "platform/key_script.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe {
namespace {

using platform::ScriptCommand;
using platform::key_from_name;
using platform::parse_key_script;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string plain(int code) { return std::string(1, static_cast<char>(code)); }
// An extended key is two bytes, a NUL and then the scan code. The NUL comes from the count
// constructor because a plain "\0" literal would convert to an empty string.
std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

struct KeyCase {
  std::string name;
  std::string key;
};

// Names such as Enter and Alt-X match in either case, while a single character stands for itself
// and keeps its case.
TEST(KeyNames, EveryNameGivesItsCode) {
  std::vector<KeyCase> cases = {
      {"Enter", plain(13)},          {"Esc", plain(27)},           {"Tab", plain(9)},
      {"Backspace", plain(8)},       {"Space", plain(32)},         {"enter", plain(13)},
      {"a", "a"},                    {"Q", "Q"},                   {"5", "5"},
      {"Shift-F3", extended(0x56)},  {"Home", extended(0x47)},     {"Up", extended(0x48)},
      {"PgUp", extended(0x49)},      {"Left", extended(0x4B)},     {"Right", extended(0x4D)},
      {"End", extended(0x4F)},       {"Down", extended(0x50)},     {"PgDn", extended(0x51)},
      {"Ins", extended(0x52)},       {"Del", extended(0x53)},      {"Ctrl-PgUp", extended(0x84)},
      {"Ctrl-PgDn", extended(0x76)}, {"Alt-G", extended(0x22)},    {"Alt-S", extended(0x1F)},
      {"Alt-X", extended(0x2D)},     {"alt-x", extended(0x2D)},     {"Close", std::string(platform::kWindowClose)},
  };
  // The scan codes run on from 0x3B for F1 to 0x44 for F10.
  for (int f = 1; f <= 10; ++f) cases.push_back({"F" + std::to_string(f), extended(0x3A + f)});
  // Ctrl-A gives 1 and Ctrl-Z gives 26, so some names share a code: Ctrl-H is Backspace (8),
  // Ctrl-I is Tab (9) and Ctrl-M is Enter (13).
  for (int c = 0; c < 26; ++c) cases.push_back({std::string("Ctrl-") + static_cast<char>('A' + c), plain(c + 1)});
  for (const KeyCase& c : cases) {
    const auto key = key_from_name(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
  // These are near misses of valid names: function keys outside 1 to 10, a modifier without a
  // letter or with a digit, trailing letters, and a shifted key other than the known Shift-F3.
  for (const char* unknown : {"F11", "F0", "Ctrl-1", "Alt-", "Alt-GG", "Enterx", "", "Shift-F4"}) {
    EXPECT_FALSE(key_from_name(unknown).has_value()) << unknown;
  }
}

TEST(KeyScript, ParsesEveryCommandWithItsLine) {
  const auto parse = parse_key_script(
      "# a comment\n"
      "\n"
      "wait 2.5\r\n"
      "key F1\n"
      "  key Ctrl-S\n"
      "type ab c\n"
      "key  \n"
      "shot first\n"
      "exit");
  ASSERT_EQ(parse.error, "");
  using Kind = ScriptCommand::Kind;
  struct Expected {
    Kind kind;
    std::string text;
    int line;
  };
  const std::vector<Expected> expected = {
      {Kind::wait, "", 3},  {Kind::key, extended(0x3B), 4}, {Kind::key, plain(19), 5}, {Kind::key, "a", 6},
      {Kind::key, "b", 6},  {Kind::key, " ", 6},            {Kind::key, "c", 6},       {Kind::key, " ", 7},
      {Kind::shot, "first", 8}, {Kind::exit, "", 9},
  };
  // The sizes must agree before the loop, which indexes both lists with the same counter.
  ASSERT_EQ(parse.commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parse.commands[i].kind, expected[i].kind);
    EXPECT_EQ(parse.commands[i].text, expected[i].text);
    EXPECT_EQ(parse.commands[i].line, expected[i].line);
  }
  EXPECT_DOUBLE_EQ(parse.commands[0].seconds, 2.5);
}

struct BadScript {
  const char* text;
  const char* line;  // the line the error must name
};

TEST(KeyScript, MalformedLinesAreNamedByNumber) {
  const std::vector<BadScript> cases = {
      {"wait\n", "line 1"},
      {"wait soon\n", "line 1"},
      {"wait -1\n", "line 1"},
      {"key Enter\nkey Nope\n", "line 2"},
      {"# note\n\nwait 1\ntype\n", "line 4"},
      {"shot two names\n", "line 1"},
      {"shot\n", "line 1"},
      {"exit now\n", "line 1"},
      {"key A\r\njump 3\r\n", "line 2"},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parse = parse_key_script(c.text);
    EXPECT_THAT(parse.error, HasSubstr(std::string(c.line) + ":"));
  }
}

// The clock is declared before the keyboard because members are constructed in that order and the
// keyboard is built on the clock.
class ScriptedKeyboardTest : public ::testing::Test {
 protected:
  platform::VirtualClock clock{{2026, 12, 23, 10, 0, 0}};
  platform::ScriptedKeyboard keyboard{clock};
};

TEST_F(ScriptedKeyboardTest, KeysComeOnlyAfterTheirWaitHasPassedOnTheClock) {
  keyboard.push_key("x");
  keyboard.push_wait(5);
  keyboard.push_text("ok");
  EXPECT_EQ(keyboard.read_key(), "x");
  clock.advance(3);  // the wait starts when the keyboard is next read, not when the key was taken
  EXPECT_EQ(keyboard.read_key(), "");
  // The 3 seconds before the previous read do not count towards the wait of 5, so 4.9 seconds
  // still leave 0.1 to go.
  clock.advance(4.9);
  EXPECT_EQ(keyboard.read_key(), "");
  // An empty read means only that no key is due yet. can_type() tells the two cases apart: it
  // stays true while scripted keys are waiting and turns false once the last one is taken.
  EXPECT_TRUE(keyboard.can_type());
  clock.advance(0.1);
  EXPECT_EQ(keyboard.read_key(), "o");
  EXPECT_EQ(keyboard.read_key(), "k");
  EXPECT_EQ(keyboard.read_key(), "");
  EXPECT_FALSE(keyboard.can_type());
}

TEST_F(ScriptedKeyboardTest, ShotsRunInOrderAndExitEndsTheProgram) {
  const auto parse = parse_key_script("shot before\nkey Enter\nshot after\nexit\nkey N\n");
  ASSERT_EQ(parse.error, "");
  platform::ScriptedKeyboard scripted(clock, parse.commands);
  std::vector<std::string> log;
  scripted.set_shot_writer([&](const std::string& name) { log.push_back("shot " + name); });
  // The shot runs inside read_key(), which is evaluated before push_back() is called, so its entry
  // lands in the log ahead of the key's. One read thus passes over the shot and returns Enter,
  // logged as 13.
  log.push_back("key " + std::to_string(scripted.read_key()[0]));
  try {
    // This read runs the second shot and then meets the exit, which leaves by exception. Reaching
    // the next line would mean that a key or an empty string came back instead.
    scripted.read_key();
    ADD_FAILURE() << "exit did not end the program";
  } catch (const platform::ExitRequest& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_THAT(log, ElementsAre("shot before", "key 13", "shot after"));
}

TEST_F(ScriptedKeyboardTest, ShotWriterMayExtendTheScript) {
  // A writer that scripts more keys while it runs (the script grows under the keyboard's feet).
  keyboard.push_shot("grow");
  keyboard.push_key("a");
  std::vector<std::string> names;
  keyboard.set_shot_writer([&](const std::string& name) {
    // Adding 64 keys at once is meant to make the script's storage grow, so a reference into it
    // held across this call could dangle. The new keys queue behind the "a" already scripted,
    // which is why that one is read first.
    keyboard.push_text(std::string(64, 'z'));
    names.push_back(name);
  });
  EXPECT_EQ(keyboard.read_key(), "a");
  EXPECT_EQ(keyboard.read_key(), "z");
  EXPECT_THAT(names, ElementsAre("grow"));
}

}  // namespace
}  // namespace loxe
