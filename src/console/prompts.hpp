#pragma once
// The prompt primitives: the one-key wait with its 15-second limit, the framed menu row 25, the framed
// question row 23, and the typed answer with echo that every question uses. While one of them waits,
// the main loop is stopped.

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::console {

inline constexpr double kWaitKeySeconds = 15;

// Waits at most 15 seconds for one key and answers it upper-cased; Enter and the time-out give "".
// The answer is also kept as the last command key.
std::string wait_key(core::Station& station);
// Shows the menu text framed in row 25 and answers wait_key's answer; the row is blanked after.
std::string menu_prompt(core::Station& station, std::string_view menu_text);
// Blanks row 23, frames it for a typed answer and puts the cursor at row 23, column 2.
void prompt_row(core::Station& station);
// Blanks row 23 and removes its frame.
void clear_prompt_row(core::Station& station);
// Reads a line typed by the operator at the text cursor, with echo: printable characters are shown
// and kept, Backspace removes the last one, Enter ends the answer. At most `max_length` characters
// are kept (the rest of a longer answer is not taken). Answers "" when no key can arrive any more.
std::string input_line(core::Station& station, int max_length = 78);
// The question text at the cursor followed by the answer read as input_line does.
std::string ask(core::Station& station, std::string_view question, int max_length = 78);

}  // namespace loxe::console
