// The prompt primitives: the one-key wait, the menu row, the question row and typed answers.
#include "console/prompts.hpp"
#include "files/error_trap.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/station_fixture.hpp"

namespace loxe {
namespace {

class PromptsTest : public testing::StationTest {};

struct KeyCase {
  const char* name;
  std::string key;
  std::string answer;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class WaitKeyCases : public PromptsTest, public ::testing::WithParamInterface<KeyCase> {};

// The key arrives after 3 s and the clock shows about 3 s at the end, so the wait returns as soon
// as there is a key and does not use up its 15 seconds. The answer is also kept as the last
// command key.
TEST_P(WaitKeyCases, AnswersTheKeyUpperCased) {
  fake.keyboard.push_wait(3);
  fake.keyboard.push_key(GetParam().key);
  EXPECT_EQ(console::wait_key(station), GetParam().answer);
  EXPECT_EQ(station.ui.last_command_key, GetParam().answer);
  EXPECT_NEAR(fake.clock.elapsed_seconds(), 3, 0.1);
}

// Extended keys are two characters, a zero and a scan code. They need the string constructor with
// a length, because a plain literal would end at the zero. Upper-casing applies to the second
// character too, so a scan code that equals "v" comes back as "V".
INSTANTIATE_TEST_SUITE_P(Keys, WaitKeyCases,
                         ::testing::Values(KeyCase{"small_letter", "s", "S"}, KeyCase{"capital", "Q", "Q"},
                                           KeyCase{"digit", "3", "3"}, KeyCase{"enter_is_no_answer", "\r", ""},
                                           KeyCase{"window_close_is_no_answer", std::string(platform::kWindowClose), ""},
                                           KeyCase{"extended_key_kept", std::string("\0H", 2), std::string("\0H", 2)},
                                           KeyCase{"ctrl_pgdn_scan_code_upper_cased", std::string("\0v", 2),
                                                   std::string("\0V", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptsTest, WaitKeyGivesUpAfter15Seconds) {
  fake.keyboard.push_wait(20);
  fake.keyboard.push_key("X");
  // An old key is planted so that the timeout can be seen to clear it.
  station.ui.last_command_key = "M";
  EXPECT_EQ(console::wait_key(station), "");
  EXPECT_EQ(station.ui.last_command_key, "");
  EXPECT_GT(fake.clock.elapsed_seconds(), 15);
  EXPECT_LT(fake.clock.elapsed_seconds(), 15.5);
  // The key that came too late is still there for whoever reads next.
  EXPECT_EQ(console::wait_key(station), "X");
}

// From 23:59:55 the 15 seconds end at 00:00:10, where the time of day has dropped from 86395 to
// 10. A deadline of 86395 + 15 = 86410 would never be reached by such a clock.
TEST_F(PromptsTest, WaitKeyAcrossMidnightStillEnds) {
  testing::FakePlatform late({2026, 12, 23, 23, 59, 55});
  core::Station night(late.platform); files::install_error_trap(night);
  EXPECT_EQ(console::wait_key(night), "");
  EXPECT_LT(late.clock.elapsed_seconds(), 16);
}

// While the program waits for the operator the window shows its text cursor where the next typed
// character goes: on the menu's "_", after what has been typed of a line. It goes with the wait.
struct CaretCase {
  const char* name;
  std::function<void(core::Station&)> ask;
  std::vector<std::string> keys_before_the_look;
  // Where the caret is expected during the wait, counted from 1.
  int row, column;
  friend void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }
};

class CaretWhileWaiting : public PromptsTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(CaretWhileWaiting, StandsWhereTheNextCharacterGoesAndGoesAfterwards) {
  bool shown = false;
  int row = 0, column = 0;
  // The display is sampled from inside the wait, since the caret is gone by the time the prompt
  // returns.
  fake.keyboard.set_shot_writer([&](const std::string&) {
    shown = fake.display.caret_shown();
    row = fake.display.cursor_row();
    column = fake.display.cursor_column();
  });
  for (const std::string& k : GetParam().keys_before_the_look) fake.keyboard.push_key(k);
  // The look has to stand after the typed keys and before Enter: earlier it would miss the typed
  // text, later the wait would already be over.
  fake.keyboard.push_shot("look");
  fake.keyboard.push_key("\r");
  GetParam().ask(station);
  EXPECT_TRUE(shown);
  EXPECT_EQ(row, GetParam().row);
  EXPECT_EQ(column, GetParam().column);
  EXPECT_FALSE(fake.display.caret_shown());
}

// The menu line is a blank, 23 characters of text and " ? ", 27 in all, so its underline is in
// column 28. The question row starts typing in column 2, so after "A" and "B" the next character
// goes to column 4.
INSTANTIATE_TEST_SUITE_P(
    Waits, CaretWhileWaiting,
    ::testing::Values(CaretCase{"menu_on_its_underline",
                                [](core::Station& s) { console::menu_prompt(s, "SETUP:  Beeps, GPSoptns"); }, {}, 25, 28},
                      CaretCase{"line_after_the_typed_text",
                                [](core::Station& s) {
                                  console::prompt_row(s);
                                  console::input_line(s, 9);
                                },
                                {"A", "B"}, 23, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptsTest, MenuIsFramedOnRow25WhileItWaitsThenBlanked) {
  std::string row_while_waiting;
  // The starting value -1 is not a colour the checks accept, so they fail if the look never
  // happens.
  int frame_top = -1, frame_bottom = -1;
  fake.keyboard.set_shot_writer([&](const std::string&) {
    row_while_waiting = row(25);
    frame_top = fake.display.pixel(0, 24 * 14);
    frame_bottom = fake.display.pixel(639, 25 * 14 - 1);
  });
  fake.keyboard.push_shot("menu");
  fake.keyboard.push_key("b");
  EXPECT_EQ(console::menu_prompt(station, "SETUP:  Beeps, GPSoptns"), "B");
  EXPECT_EQ(row_while_waiting, (" SETUP:  Beeps, GPSoptns ? _" + std::string(52, ' ')));
  EXPECT_EQ(frame_top, 11);
  EXPECT_EQ(frame_bottom, 11);
  // Nothing of the menu stays on the screen.
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(fake.display.pixel(0, 24 * 14), 0);
}

// One leading blank and 79 of the 100 characters fill the row. Row 25 is the last one, so a
// character beyond column 80 could scroll the whole screen. No key is scripted, so the prompt also
// has to end unanswered.
TEST_F(PromptsTest, LongMenuTextIsCutTo80Columns) {
  std::string shown;
  fake.keyboard.set_shot_writer([&](const std::string&) { shown = row(25); });
  fake.keyboard.push_shot("menu");
  const std::string text(100, 'M');
  console::menu_prompt(station, text);
  EXPECT_EQ(shown, " " + std::string(79, 'M'));
  EXPECT_EQ(fake.display.cursor_row(), 25);  // nothing scrolled
}

// Filling the row with "x" first shows how far each call blanks it: the prompt leaves column 80
// alone, clearing takes all 80. Row 23 covers y = 308 to 321, and the frame is drawn one pixel
// outside it, at 307 and 322.
TEST_F(PromptsTest, PromptRowFramesRow23AndClearRemovesTheFrame) {
  fake.display.locate(23, 1);
  fake.display.print(std::string(80, 'x'));
  console::prompt_row(station);
  EXPECT_EQ(row(23), std::string(79, ' ') + "x");
  EXPECT_EQ(fake.display.cursor_row(), 23);
  EXPECT_EQ(fake.display.cursor_column(), 2);
  EXPECT_EQ(fake.display.pixel(0, 22 * 14 - 1), 11);
  EXPECT_EQ(fake.display.pixel(639, 23 * 14), 11);
  console::clear_prompt_row(station);
  EXPECT_EQ(row(23), std::string(80, ' '));
  EXPECT_EQ(fake.display.pixel(0, 22 * 14 - 1), 0);
  EXPECT_EQ(fake.display.pixel(639, 23 * 14), 0);
}

struct TypingCase {
  const char* name;
  std::vector<std::string> keys;
  int max_length;
  std::string answer;
  friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

class InputLineCases : public PromptsTest, public ::testing::WithParamInterface<TypingCase> {};

// Typing starts in column 2, where prompt_row() leaves the cursor, so the echoed answer is looked
// for from index 1 of the row.
TEST_P(InputLineCases, TakesWhatIsTypedUpToEnter) {
  for (const std::string& k : GetParam().keys) fake.keyboard.push_key(k);
  console::prompt_row(station);
  EXPECT_EQ(console::input_line(station, GetParam().max_length), GetParam().answer);
  // The answer stays shown where it was typed.
  EXPECT_EQ(row(23).substr(1, GetParam().answer.size()), GetParam().answer);
}

// Backspace on an empty line does nothing, Escape drops what was typed so far, and characters
// beyond the field length are lost, so "12345" in a field of 3 gives "123". Closing the window
// ends the line at once with an empty answer, and the "Q" after it is not taken. When the keys run
// out without Enter, the text typed so far is the answer.
INSTANTIATE_TEST_SUITE_P(
    Typing, InputLineCases,
    ::testing::Values(TypingCase{"plain", {"N", "3", "X", "Y", "Z", "\r"}, 9, "N3XYZ"},
                      TypingCase{"backspace_removes", {"A", "B", "\b", "C", "\r"}, 9, "AC"},
                      TypingCase{"backspace_on_empty", {"\b", "\b", "Q", "\r"}, 9, "Q"},
                      TypingCase{"over_long_is_cut_to_the_field", {"1", "2", "3", "4", "5", "\r"}, 3, "123"},
                      TypingCase{"escape_starts_again", {"A", "B", "\x1b", "C", "\r"}, 9, "C"},
                      TypingCase{"extended_keys_ignored", {"A", std::string("\0H", 2), "B", "\r"}, 9, "AB"},
                      TypingCase{"enter_alone_is_empty", {"\r"}, 9, ""},
                      TypingCase{"window_close_cancels_the_answer", {"A", "B", std::string(platform::kWindowClose), "Q", "\r"}, 9, ""},
                      TypingCase{"script_runs_out", {"A", "B"}, 9, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptsTest, BackspaceErasesTheEchoedCharacter) {
  fake.keyboard.push_text("ABC");
  fake.keyboard.push_key("\b");
  fake.keyboard.push_key("\r");
  // No prompt row is drawn here, so the cursor is placed by hand. "C" was echoed in column 4,
  // which has to be blank again after the backspace.
  fake.display.locate(23, 2);
  console::input_line(station);
  EXPECT_EQ(row(23).substr(0, 6), " AB   ");
}

}  // namespace
}  // namespace loxe
