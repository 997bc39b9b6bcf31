#pragma once
// The PC character set the station's texts are written in, and its UTF-8 form for text screenshots.

#include <string>
#include <string_view>

namespace loxe::platform {

// The UTF-8 form of one code-page-437 character.
std::string cp437_to_utf8(unsigned char c);
std::string cp437_to_utf8(std::string_view text);
// The UTF-8 form of the text added to the end of `out`.
void append_cp437_as_utf8(std::string_view text, std::string& out);

}  // namespace loxe::platform
