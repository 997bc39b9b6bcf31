// Build-time tool: reads two PC screen fonts (PSF version 1 or 2, gzip-compressed or plain) and
// writes a C++ source holding their glyphs in code page 437 order, so the station draws text with
// the faces of the installed console fonts. Glyphs are found through each font's Unicode table; a
// character the font lacks takes a look-alike, and only then the font's replacement glyph.
//
//   loxe_fontgen OUTPUT.cpp FONT_8x14 FONT_8x8

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"

namespace {

struct Font {
  std::string path;
  int width = 0;
  int height = 0;
  int bytes_per_glyph = 0;
  std::vector<std::uint8_t> glyphs;        // glyph count x bytes_per_glyph
  std::map<char32_t, int> glyph_of;        // Unicode value -> glyph index (single code points only)
};

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (in == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const int n = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) {
      gzclose(in);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  gzclose(in);
  return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 sequence starting at `at`; answers the code point and moves `at` past it.
std::optional<char32_t> next_utf8(const std::vector<std::uint8_t>& d, std::size_t& at, std::size_t end) {
  const std::uint8_t lead = d[at];
  int length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    ++at;
    return std::nullopt;
  }
  if (at + static_cast<std::size_t>(length) > end) {
    at = end;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) value = value << 6 | (d[at + static_cast<std::size_t>(i)] & 0x3F);
  at += static_cast<std::size_t>(length);
  return value;
}

bool parse_psf1(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
  const int mode = d[2];
  font.width = 8;
  font.height = d[3];
  font.bytes_per_glyph = font.height;
  const int count = (mode & 0x01) != 0 ? 512 : 256;
  const std::size_t glyph_bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(font.bytes_per_glyph);
  if (d.size() < 4 + glyph_bytes) {
    error = "truncated glyph data";
    return false;
  }
  font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
  if ((mode & 0x02) == 0) {
    error = "the font has no Unicode table";
    return false;
  }
  // Per glyph: 16-bit values, sequences after 0xFFFE, the entry ended by 0xFFFF.
  std::size_t at = 4 + glyph_bytes;
  int glyph = 0;
  bool in_sequence = false;
  while (glyph < count && at + 1 < d.size()) {
    const unsigned value = d[at] | static_cast<unsigned>(d[at + 1]) << 8;
    at += 2;
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.glyph_of.emplace(static_cast<char32_t>(value), glyph);
    }
  }
  return true;
}

bool parse_psf2(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
  if (d.size() < 32) {
    error = "truncated header";
    return false;
  }
  const std::uint32_t header_size = le32(d, 8);
  const std::uint32_t flags = le32(d, 12);
  const std::uint32_t count = le32(d, 16);
  font.bytes_per_glyph = static_cast<int>(le32(d, 20));
  font.height = static_cast<int>(le32(d, 24));
  font.width = static_cast<int>(le32(d, 28));
  const std::size_t glyph_bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(font.bytes_per_glyph);
  if (count > 65536 || d.size() < header_size + glyph_bytes) {
    error = "truncated glyph data";
    return false;
  }
  font.glyphs.assign(d.begin() + header_size, d.begin() + static_cast<std::ptrdiff_t>(header_size + glyph_bytes));
  if ((flags & 0x01) == 0) {
    error = "the font has no Unicode table";
    return false;
  }
  // Per glyph: UTF-8 characters, sequences after 0xFE, the entry ended by 0xFF.
  std::size_t at = header_size + glyph_bytes;
  std::uint32_t glyph = 0;
  bool in_sequence = false;
  while (glyph < count && at < d.size()) {
    if (d[at] == 0xFF) {
      ++glyph;
      ++at;
      in_sequence = false;
    } else if (d[at] == 0xFE) {
      in_sequence = true;
      ++at;
    } else if (const auto value = next_utf8(d, at, d.size()); value && !in_sequence) {
      font.glyph_of.emplace(*value, static_cast<int>(glyph));
    }
  }
  return true;
}

std::optional<Font> load_font(const std::string& path, std::string& error) {
  const auto data = read_file(path);
  if (!data) {
    error = "cannot be read";
    return std::nullopt;
  }
  Font font;
  font.path = path;
  const auto& d = *data;
  bool ok = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    ok = parse_psf1(d, font, error);
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    ok = parse_psf2(d, font, error);
  } else {
    error = "is not a PSF font";
  }
  if (!ok) return std::nullopt;
  return font;
}

char32_t code_point_of(unsigned char c) {
  const std::string utf8 = loxe::platform::cp437_to_utf8(c);
  const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
  std::size_t at = 0;
  return next_utf8(bytes, at, bytes.size()).value_or(U'?');
}

// Look-alikes for characters that console fonts often leave out.
const std::map<char32_t, std::vector<char32_t>>& look_alikes() {
  static const std::map<char32_t, std::vector<char32_t>> table = {
      {U'\u25BA', {U'\u25B6', U'\u25B8', U'>'}},  // black right-pointing pointer
      {U'\u25C4', {U'\u25C0', U'\u25C2', U'<'}},  // black left-pointing pointer
      {U'\u20A7', {U'P'}},                        // peseta sign
      {U'\u2310', {U'\u00AC'}},                   // reversed not sign
      {U'\u2229', {U'\u22C2', U'n'}},             // intersection
      {U'\u2261', {U'\u2263', U'='}},             // identical to
      {U'\u207F', {U'n'}},                        // superscript n
      {U'\u00A0', {U' '}},                        // no-break space
      {U'\u2219', {U'\u00B7'}},                   // bullet operator
  };
  return table;
}

struct Face {
  std::vector<std::uint8_t> rows;  // 256 x height bytes, bit 7 the leftmost pixel
  std::vector<std::string> notes;
};

bool build_face(const Font& font, int height, Face& face, std::string& error) {
  if (font.height != height || font.width != 8 || font.bytes_per_glyph != height) {
    error = "is " + std::to_string(font.width) + "x" + std::to_string(font.height) + ", not 8x" + std::to_string(height);
    return false;
  }
  face.rows.assign(static_cast<std::size_t>(256 * height), 0);
  for (int c = 1; c < 256; ++c) {  // code 0 stays blank
    const char32_t wanted = code_point_of(static_cast<unsigned char>(c));
    std::vector<char32_t> tries{wanted};
    if (const auto it = look_alikes().find(wanted); it != look_alikes().end()) {
      tries.insert(tries.end(), it->second.begin(), it->second.end());
    }
    tries.push_back(U'\uFFFD');
    tries.push_back(U'?');
    int glyph = -1;
    for (const char32_t t : tries) {
      if (const auto it = font.glyph_of.find(t); it != font.glyph_of.end()) {
        glyph = it->second;
        if (t != wanted) {
          std::ostringstream note;
          note << "character " << c << " (U+" << std::hex << std::uppercase << static_cast<unsigned>(wanted)
               << ") drawn as U+" << static_cast<unsigned>(t);
          face.notes.push_back(note.str());
        }
        break;
      }
    }
    if (glyph < 0) continue;  // nothing suitable: the cell stays blank
    const auto from = static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height);
    for (int y = 0; y < height; ++y) {
      face.rows[static_cast<std::size_t>(c * height + y)] = font.glyphs[from + static_cast<std::size_t>(y)];
    }
  }
  return true;
}

void write_array(std::ostream& out, const char* name, int height, const Face& face) {
  out << "const std::array<std::uint8_t, 256 * " << height << "> " << name << " = {\n";
  for (int c = 0; c < 256; ++c) {
    out << "   ";
    for (int y = 0; y < height; ++y) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02X,", face.rows[static_cast<std::size_t>(c * height + y)]);
      out << hex;
    }
    out << "  // " << c << "\n";
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: loxe_fontgen OUTPUT.cpp FONT_8x14 FONT_8x8\n";
    return 2;
  }
  const std::string output = argv[1];
  const std::array<std::pair<std::string, int>, 2> inputs{{{argv[2], 14}, {argv[3], 8}}};
  std::array<Face, 2> faces;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::string error;
    const auto font = load_font(inputs[i].first, error);
    if (!font || !build_face(*font, inputs[i].second, faces[i], error)) {
      std::cerr << "loxe_fontgen: " << inputs[i].first << ": " << error << "\n";
      return 1;
    }
    for (const std::string& note : faces[i].notes) std::cout << "loxe_fontgen: " << inputs[i].first << ": " << note << "\n";
  }

  std::ostringstream out;
  out << "// Generated at build time by loxe_fontgen from\n//   " << inputs[0].first << "\n//   " << inputs[1].first
      << "\n// Do not edit: change the fonts or the generator instead.\n"
      << "#include \"platform/console_font.hpp\"\n\nnamespace loxe::platform {\n\n";
  write_array(out, "kConsoleFont8x14", 14, faces[0]);
  write_array(out, "kConsoleFont8x8", 8, faces[1]);
  out << "}  // namespace loxe::platform\n";

  // Written whole or not at all, so a failed run leaves no half file for the build to compile.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file) {
      std::cerr << "loxe_fontgen: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "loxe_fontgen: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
