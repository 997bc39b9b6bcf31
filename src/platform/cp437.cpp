// Code page 437 to UTF-8: control codes show as the PC showed them, as glyphs (code 0 as a blank).
#include "platform/cp437.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace loxe::platform {

namespace {
// Indexed by the character's byte value, so it must keep exactly 256 entries in code order: a
// missing one would be a null pointer. Entries 32 to 126 must stay the character itself, because
// append_cp437_as_utf8 copies those bytes without looking here.
constexpr std::array<const char*, 256> kGlyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    " ", "!", "\x22", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\x5c", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};

// The characters 32 to 126 stand for themselves.
constexpr bool plain(char c) { return c >= 32 && c < 127; }

// Where the run of plain characters from `at` ends. Eight characters are looked at together: a
// byte below 32 borrows into its top bit when 32 is taken from it, and one of 127 or more has its top
// bit set, or gets it when 1 is added.
std::size_t plain_run_end(std::string_view text, std::size_t at) {
  // A 1 in every byte, so 32 * kEach holds 32 in every byte.
  constexpr std::uint64_t kEach = 0x0101010101010101ULL;
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  // Runs only while eight whole characters remain, so nothing past the end of the view is read;
  // the loop below takes the last few.
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    // Copied because the text may start at any address, aligned or not.
    std::memcpy(&word, text.data() + at, sizeof word);
    // 0Ah less 20h gives EAh and 7Fh plus 1 gives 80h, both with the top bit set; 'A' (41h) gives
    // 21h and 42h, both clear. A borrow or carry can mark a neighbouring byte wrongly, but only
    // when this word holds a character to stop at anyway, and the loop below finds which.
    if ((((word - 32 * kEach) & ~word) | word | (word + kEach)) & kTops) break;
  }
  while (at < text.size() && plain(text[at])) ++at;
  return at;
}

}  // namespace

std::string cp437_to_utf8(unsigned char c) { return kGlyphs[c]; }

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  // Exact for plain text; other glyphs take up to three bytes, and the string then grows.
  out.reserve(text.size());
  append_cp437_as_utf8(text, out);
  return out;
}

// What `out` already holds is kept. `text` must not view `out` itself, since growing it can move
// its characters.
void append_cp437_as_utf8(std::string_view text, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A run of plain characters goes in at once.
    const std::size_t end = plain_run_end(text, at);
    out.append(text.substr(at, end - at));
    // Without this, text[end] below would read past the view.
    if (end == text.size()) return;
    // The cast matters where char is signed: codes from 128 up would give a negative index.
    out += kGlyphs[static_cast<unsigned char>(text[end])];
    // For the bytes "25", F8h, "C": "25" is copied, F8h becomes C2h B0h, and the next round copies
    // "C" and returns, five bytes in all.
    at = end + 1;
  }
}

}  // namespace loxe::platform
