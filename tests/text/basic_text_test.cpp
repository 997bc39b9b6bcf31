// The shared text and number conventions: 1-based positions, searches answering 0, records read and
// written by column, numbers read up to the first character that is not part of them, and numbers
// printed with their leading and trailing blanks.
#include "text/basic_text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace loxe::text {
namespace {

// Checks the text helpers with tables of edge cases and with random texts compared against a
// reference. The tables pin down positions, padding, trimming, splitting and printing. The fast
// forms are held to the plain ones: views to copies, val to strtod, and both val_fixed forms to
// val. Numbers read from text are compared by their bytes in the random tests, so a difference in
// the last bit or in the sign of zero counts. The random generators have fixed seeds, so a failing
// text comes up again on the next run.
struct SubstringCase {
  const char* name;
  std::string actual;
  std::string expected;
  friend void PrintTo(const SubstringCase& c, std::ostream* os) { *os << c.name; }
};

TEST(BasicTextTest, SubstringsFollowOneBasedPositions) {
  const std::vector<SubstringCase> cases = {
      {"mid from the start", text::mid("N3XYZ-1", 1, 5), "N3XYZ"},
      {"mid inside", text::mid("N3XYZ-1", 6, 2), "-1"},
      {"mid running past the end is cut", text::mid("ABC", 2, 10), "BC"},
      {"mid starting past the end is empty", text::mid("ABC", 4, 1), ""},
      {"mid of zero length is empty", text::mid("ABC", 1, 0), ""},
      {"mid to the end", text::mid("SRC>DST", 5), "DST"},
      {"mid to the end past the end", mid("ABC", 9), ""},
      {"left of more than the text", left("AB", 5), "AB"},
      {"left of none", left("AB", 0), ""},
      {"right of a shorter text gives the whole text", right("AB", 5), "AB"},
      {"right takes the last characters", right("N3XYZ-12", 3), "-12"},
      {"right of none", right("AB", 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The views answer what the copies answer, over the same edge cases.
TEST(BasicTextTest, ViewsAgreeWithTheCopies) {
  const std::vector<std::string> texts = {"", "A", "N3XYZ-1>LOXE:", "AB  ", "    ", " A B "};
  for (const std::string& t : texts) {
    // Starts and lengths run from below the valid range to past the end of the longest text, so
    // the views must cut off bad arguments just as the copies do.
    for (int n = -1; n <= 15; ++n) {
      EXPECT_EQ(text::mid_view(t, n), text::mid(t, n)) << '"' << t << "\" " << n;
      for (int length = -1; length <= 6; ++length) {
        EXPECT_EQ(text::mid_view(t, n, length), text::mid(t, n, length)) << '"' << t << "\" " << n << ' ' << length;
      }
      EXPECT_EQ(text::left_view(t, n), text::left(t, n)) << '"' << t << "\" " << n;
      EXPECT_EQ(text::right_view(t, n), text::right(t, n)) << '"' << t << "\" " << n;
      // The target starts out longer than any result, so characters that fit_into failed to remove
      // would show up in the comparison.
      std::string out = "something longer than any of them";
      text::fit_into(out, t, n);
      EXPECT_EQ(out, text::fit(t, n)) << '"' << t << "\" " << n;
    }
    EXPECT_EQ(text::trim_right_view(t), text::trim_right(t)) << '"' << t << '"';
  }
  // Fitting a record to a part of itself.
  std::string record = "N3XYZ-1   231000 !";
  // The source here is a view into the target's own buffer. Clearing or padding the target before
  // the characters are moved would destroy them: "XYZ-1" has to reach the front first, then three
  // blanks fill it to 8.
  text::fit_into(record, std::string_view(record).substr(2, 5), 8);
  EXPECT_EQ(record, "XYZ-1   ");
  text::fit_into(record, record, 3);
  EXPECT_EQ(record, "XYZ");
}

struct InstrCase {
  const char* name;
  std::string text;
  std::string what;
  int start;
  int expected;
  friend void PrintTo(const InstrCase& c, std::ostream* os) { *os << c.name; }
};

TEST(BasicTextTest, InstrAnswersOneBasedPositionOrZero) {
  // A position counts from the beginning of the text, not from where the search starts: looking in
  // "A>B>C" from 3 gives 4. An empty key is found at the start position as long as that lies
  // within the text, so 2 in "ABC" gives 2 but 4 gives 0.
  const std::vector<InstrCase> cases = {
      {"found at the start", "SRC>DST:", "SRC", 1, 1},
      {"found later", "SRC>DST:", ":", 1, 8},
      {"absent", "SRC>DST", ":", 1, 0},
      {"search begins at start", "A>B>C", ">", 3, 4},
      {"found exactly at start", "A>B>C", ">", 2, 2},
      {"start beyond the text", "ABC", "C", 5, 0},
      {"empty text", "", "A", 1, 0},
      {"empty key answers the start", "ABC", "", 2, 2},
      {"empty key past the text", "ABC", "", 4, 0},
      {"key longer than the text", "AB", "ABC", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(text::instr(c.text, c.what, c.start), c.expected) << c.name;
}

TEST(BasicTextTest, FieldsAreCutAndPaddedToTheirWidth) {
  const std::string record = "N3XYZ    ";  // a record shorter than the fields read from it
  EXPECT_EQ(text::field(record, 1, 5), "N3XYZ");
  EXPECT_EQ(text::field(record, 4, 8), "YZ      ") << "a field running past the end reads blanks";
  EXPECT_EQ(text::field(record, 20, 3), "   ") << "a field wholly past the end reads blanks";
  EXPECT_EQ(text::field(record, 0, 3), "N3X") << "a column before the first reads from the first";
  EXPECT_EQ(text::field(record, 2, 20), "3XYZ                ");
  EXPECT_EQ(text::fit("ABCDEFGHIJ", 9), "ABCDEFGHI");
  EXPECT_EQ(text::fit("AB", 4), "AB  ");

  struct SetCase {
    const char* name;
    std::string record;
    int column;
    int width;
    std::string value;
    std::string expected;
  };
  // Writing is stricter than reading about columns: column 0 reads from the first character but
  // writes nothing. A record that is too short is extended, so ".." with a field of 3 at column 5
  // gets two blanks in between and ends 7 long.
  const std::vector<SetCase> cases = {
      {"a long value is cut to the field", "..........", 3, 4, "ABCDEFG", "..ABCD...."},
      {"a short value is padded with blanks", "..........", 3, 4, "AB", "..AB  ...."},
      {"a short record grows with blanks", "..", 5, 3, "XYZ", "..  XYZ"},
      {"the last column of the record", "....", 4, 1, "Z", "...Z"},
      {"a column before the first changes nothing", "....", 0, 2, "ZZ", "...."},
      {"a wide field takes its value and blanks", std::string(30, '.'), 2, 20, "N3XYZ-1", "." + std::string("N3XYZ-1") + std::string(13, ' ') + std::string(9, '.')},
  };
  // The case is copied because set_field changes the record in place and the table is const.
  for (auto c : cases) {
    text::set_field(c.record, c.column, c.width, c.value);
    EXPECT_EQ(c.record, c.expected) << c.name;
  }
}

TEST(BasicTextTest, TrimmingAndCapitalsTouchOnlyBlanksAndLetters) {
  EXPECT_EQ(text::trim_right("  AB C  "), "  AB C");
  EXPECT_EQ(text::trim_left("  AB C  "), "AB C  ");
  EXPECT_EQ(text::trim_right("    "), "");
  EXPECT_EQ(text::trim_right("AB\t"), "AB\t") << "only blanks are trailing blanks";
  // The texts put the one character that is not a blank just after eight blanks or before the last
  // seven, where a test by whole words could miss it. A tab does not count as blank.
  for (const std::string_view t : {"", " ", "        x", "x       ", "   \t   ", "                    "}) {
    EXPECT_EQ(text::is_blank(t), text::trim_right_view(t).empty()) << '"' << t << '"';
  }
  // Padding of every length after texts of every length, so a run of blanks ends at each place
  // within a word of eight (padding is skipped a word at a time).
  for (int length = 0; length <= 12; ++length) {
    std::string kept(static_cast<std::size_t>(length), 'x');
    // A blank inside the text must survive, so trimming may not stop at the first blank it meets
    // from the left. With only two characters this blank would be at the end and rightly be
    // trimmed, hence the limit.
    if (length > 2) kept[1] = ' ';
    for (int blanks = 0; blanks <= 20; ++blanks) {
      const std::string padded = kept + std::string(static_cast<std::size_t>(blanks), ' ');
      EXPECT_EQ(text::trim_right_view(padded), kept) << length << " + " << blanks;
    }
  }
  EXPECT_EQ(text::to_upper("n3xyz-1 /a_"), "N3XYZ-1 /A_");
}

TEST(BasicTextTest, SplitKeepsEveryPartBetweenSeparators) {
  // There is one more part than there are separators, so "," gives two empty parts and an empty
  // text gives one.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"sim.cap", {"sim.cap"}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {",", {"", ""}},
      {"", {""}},
      {"demo.cap,", {"demo.cap", ""}},
  };
  for (const auto& [input, parts] : cases) EXPECT_EQ(text::split(input, ','), parts) << "\"" << input << "\"";
}

struct ValCase {
  const char* text;
  double expected;
};

TEST(BasicTextTest, ValReadsTheLeadingNumber) {
  // Reading stops at the first character that cannot continue the number: a second point, a blank
  // after digits, or an E with no exponent behind it, so "12E" is 12. Text without a number gives
  // 0. A position is read as it stands: "3859.50N" is 3859.5, not degrees.
  const std::vector<ValCase> cases = {
      {" 39.5N", 39.5},  {"-76.5", -76.5}, {"abc", 0},      {"", 0},         {"12E", 12},
      {"1.5E2x", 150},   {"3859.50N", 3859.5}, {"07734.20W", 7734.2}, {"+5", 5}, {".5", 0.5},
      {"-.25", -0.25},   {"1.2.3", 1.2},   {"-", 0},        {".", 0},        {"2E-3", 0.002},
      {"000/000", 0},    {"12 34", 12},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(text::val(c.text), c.expected) << "val(\"" << c.text << "\")";
}

// Numbers of every shape a record holds, and longer ones, read to the same double the C library's
// conversion gives for the same characters (the short form is read without it).
TEST(BasicTextTest, ValGivesTheLibraryConversionsValueBitForBit) {
  std::mt19937 random(7);
  const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    if (any(0, 3) == 0) text += any(0, 1) == 0 ? '-' : '+';
    // Up to 19 digits goes beyond what a double holds exactly, so the longer texts test rounding
    // as well as digit reading.
    const int digits = any(1, 19);
    // -1 means no point at all, and a value equal to digits puts the point after the last one,
    // which the loop cannot reach and the line below it adds.
    const int point = any(-1, digits);
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + any(0, 9));
    }
    if (point == digits) text += '.';
    const double expected = std::strtod(text.c_str(), nullptr);
    // The added letter makes val find the end of the number by itself, as it must inside a record,
    // while strtod gets the bare number.
    const double got = text::val(text + "N");
    // Comparing bytes tells -0 from 0, which == would call equal; a text such as "-0" can come up
    // here.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " vs " << expected;
  }
}

// The fixed-form reading gives val()'s value for every text, whether it has the fixed form (a
// record's "3930.00", "076") or only nearly: a blank, a sign, the point elsewhere, too many digits.
TEST(BasicTextTest, FixedFormReadingAgreesWithValBitForBit) {
  const auto same = [](std::string_view text, std::size_t decimals) {
    const double fixed = text::val_fixed(text, decimals);
    const double general = text::val(text);
    return std::memcmp(&fixed, &general, sizeof fixed) == 0;
  };
  // The long entries come in pairs on either side of fifteen digits, the length up to which every
  // whole number fits a double exactly. "5.00" with 9 decimals asks for more decimals than the
  // text has characters, so the place of the point would fall before its start.
  const std::vector<std::pair<const char*, std::size_t>> cases = {
      {"3930.00", 2}, {"07630.00", 2}, {"39", 0},   {"076", 0},   {"30.00", 2},   {"", 0},      {"", 2},
      {".", 0},       {".5", 1},       {"5.", 0},   {" 9", 0},    {"9 ", 0},      {"-5", 0},    {"+5.00", 2},
      {"39.5", 2},    {"3930.0", 2},   {"3930,00", 2}, {"12E3", 0}, {"1234567890123456", 0},
      {"123456789012345", 0}, {"1234567890123.45", 2}, {"12345678901234.56", 2}, {"5.00", 9}, {"00", 0},
  };
  for (const auto& [text, decimals] : cases) EXPECT_TRUE(same(text, decimals)) << "\"" << text << "\" with " << decimals;
  std::mt19937 random(11);
  const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The alphabet has 16 characters to match the index range 0 to 15 used below. The blank is in it
  // twice and so is drawn twice as often.
  const std::string alphabet = "0123456789.  -+E";
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int length = any(0, 17);
    const bool plain = any(0, 1) == 0;
    for (int k = 0; k < length; ++k) {
      text += plain ? static_cast<char>('0' + any(0, 9)) : alphabet[static_cast<std::size_t>(any(0, 15))];
    }
    const auto decimals = static_cast<std::size_t>(any(0, 4));
    // Puts the point where the fixed form expects it: seven digits "1234567" with 2 decimals
    // become "1234.67". The size check keeps the unsigned subtraction from wrapping round on short
    // texts.
    if (plain && decimals > 0 && text.size() > decimals) text[text.size() - decimals - 1] = '.';
    EXPECT_TRUE(same(text, decimals)) << "\"" << text << "\" with " << decimals;
  }
}

// The forms of a known width read inline agree with val too, for texts of that width and of others.
template <std::size_t Width, std::size_t Decimals>
void expect_width_form_agrees(std::mt19937& random) {
  const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The \xff byte is negative where char is signed, which would upset a digit test that compares
  // without converting.
  const std::string alphabet = "0123456789.  -+E/:\xff";
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    // One text in four may be up to two characters off the width, so the form must also give val's
    // answer when its length assumption fails. The narrowest width used is 2, so the length never
    // goes below 0.
    const int length = static_cast<int>(Width) + (any(0, 3) == 0 ? any(-2, 2) : 0);
    const bool plain = any(0, 2) != 0;
    for (int k = 0; k < length; ++k) {
      text += plain ? static_cast<char>('0' + any(0, 9)) : alphabet[static_cast<std::size_t>(any(0, static_cast<int>(alphabet.size()) - 1))];
    }
    if (plain && Decimals > 0 && text.size() > Decimals) text[text.size() - Decimals - 1] = '.';
    const double inline_form = text::val_fixed<Width, Decimals>(text);
    const double general = text::val(text);
    EXPECT_EQ(std::memcmp(&inline_form, &general, sizeof general), 0) << "\"" << text << "\" as " << Width << "/" << Decimals;
  }
}

TEST(BasicTextTest, KnownWidthFormsAgreeWithValBitForBit) {
  std::mt19937 random(12);
  // The widths fit the number texts seen in records: "076" is 3 wide, "30.00" is 5, "3930.00" is 7
  // and "07630.00" is 8. All calls share one generator, so each goes on from where the one before
  // left it.
  expect_width_form_agrees<2, 0>(random);
  expect_width_form_agrees<3, 0>(random);
  expect_width_form_agrees<5, 2>(random);
  expect_width_form_agrees<7, 2>(random);
  expect_width_form_agrees<8, 2>(random);
}

struct NumberCase {
  double value;
  const char* printed;
  const char* compact;
};

TEST(BasicTextTest, NumbersPrintAsSinglePrecisionWithBlanks) {
  // The leading blank stands where a minus sign would be, and the compact form drops both blanks.
  // Seven digits are kept: 1234567 prints in full, while 12345678 needs an exponent. 9999999.6
  // rounds up to an eighth digit and so becomes 1E+07. Small values change over between .01 and
  // 1E-03. 1e300 is far outside single precision and still must not turn into infinity.
  const std::vector<NumberCase> cases = {
      {39.5, " 39.5 ", "39.5"},
      {-76.5, "-76.5 ", "-76.5"},
      {0.5, " .5 ", ".5"},
      {600, " 600 ", "600"},
      {0, " 0 ", "0"},
      {1234567, " 1234567 ", "1234567"},
      {12345678, " 1.234568E+07 ", "1.234568E+07"},
      {1.0 / 3.0, " .3333333 ", ".3333333"},
      {0.01, " .01 ", ".01"},
      {0.001, " 1E-03 ", "1E-03"},
      {-0.5, "-.5 ", "-.5"},
      {9999999.6, " 1E+07 ", "1E+07"},
      {1e300, " 1E+300 ", "1E+300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::print_number(c.value), c.printed) << c.value;
    EXPECT_EQ(text::compact_number(c.value), c.compact) << c.value;
  }
}

TEST(BasicTextTest, PrintZonePadsToFourteen) {
  // " 39.5 " is 6 characters and gets 8 more blanks. The exponent form in the next check is 14
  // wide already and gets none.
  EXPECT_EQ(text::print_zone(39.5), " 39.5         ");
  EXPECT_EQ(text::print_zone(12345678), " 1.234568E+07 ");
  EXPECT_EQ(text::print_zone(-1.0 / 3.0).size(), 14u);
}

TEST(BasicTextTest, TimeFieldsAreTwoDigitsEach) {
  EXPECT_EQ(text::ddhhmm(1, 2, 3), "010203");
  EXPECT_EQ(text::ddhhmm(31, 23, 59), "312359");
  EXPECT_EQ(text::two_digits(0), "00");
  EXPECT_EQ(text::two_digits(9), "09");
  EXPECT_EQ(text::two_digits(99), "99");
  // Outside two digits the number is printed whole, as "%02d" does.
  EXPECT_EQ(text::two_digits(100), "100");
  EXPECT_EQ(text::two_digits(-5), "-5");
}

}  // namespace
}  // namespace loxe::text
