// The station directory: DOS names found case-insensitively, the error numbers of each failure,
// line and item reading, complete-or-nothing replacement and directory listings.
#include "platform/posix/station_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_platform.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;
using platform::ErrorChannel;
using platform::ErrorReporter;
using platform::StationFiles;
using platform::TrapAction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingErrors final : public ErrorReporter {
 public:
  TrapAction report(int error_number) override {
    raised.push_back(error_number);
    return TrapAction::resume;
  }
  void explain(const std::string& text) override { explained.push_back(text); }
  std::vector<int> raised;
  std::vector<std::string> explained;
};

class StationFilesTest : public ::testing::Test {
 protected:
  // Names of everything in a directory below the station directory (temporary files included).
  std::vector<std::string> entries(const std::string& relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path() / relative)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> read_all_lines(std::string_view name) {
    std::vector<std::string> lines;
    auto in = files.open_read(name);
    if (!in) return {"<not opened>"};
    std::string line;
    while (!in->at_end() && in->read_line(line)) lines.push_back(line);
    return lines;
  }

  testing::TempDir dir;
  RecordingErrors errors;
  ErrorChannel channel{&errors};
  StationFiles files{dir.path().string(), channel};
};

// ---- names ----

struct NameCase {
  const char* name;      // as the program spells it
  const char* on_disk;   // the file it must find, relative to the station directory
};

TEST_F(StationFilesTest, DosNamesFindTheirFileWhateverTheCase) {
  for (const char* file : {"maplist.lox", "MAPS/Foo.map", "BAKS/BACKUP.BK", "CFIG501.LOX", "CFIG501"}) {
    dir.write(file, std::string(file) + "\r\n");  // each file holds its own path
  }
  const std::vector<NameCase> cases = {
      {"MAPLIST.lox", "maplist.lox"},         // case differs from the disk
      {"\\MAPLIST.LOX", "maplist.lox"},       // leading "\" is the station directory
      {"C:\\maplist.lox", "maplist.lox"},     // so is a drive
      {"d:MAPLIST.lox", "maplist.lox"},       // any drive letter, with or without "\"
      {"maps\\FOO.MAP", "MAPS/Foo.map"},      // directory parts ignore case too
      {"C:\\Maps\\foo.map", "MAPS/Foo.map"},
      {".\\MAPS\\Foo.map", "MAPS/Foo.map"},   // "." is the directory itself
      {"baks\\backup.bk", "BAKS/BACKUP.BK"},
      {"\\CFIG501.LOX   ", "CFIG501.LOX"},   // DOS ignores trailing blanks
      {"\\CFIG501.   ", "CFIG501"},          // and a bare trailing dot
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    int number = -1;
    const auto path = files.resolve(c.name, true, number);
    EXPECT_EQ(number, 0);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(fs::path(*path), dir.path() / c.on_disk);
    EXPECT_THAT(read_all_lines(c.name), ElementsAre(c.on_disk));
    EXPECT_TRUE(files.exists(c.name));
  }
  EXPECT_THAT(errors.raised, IsEmpty());
}

TEST_F(StationFilesTest, NewFileTakesTheSpelledNameAndAnOldOneKeepsItsOwn) {
  dir.write("BAKS/backup.bk", "old\r\n");
  for (const char* name : {"baks\\New.Bk", "BAKS\\BACKUP.BK"}) {
    auto out = files.open_write(name);
    ASSERT_NE(out, nullptr) << name;
    out->write_line("new");
    EXPECT_TRUE(out->close());
  }
  // The new file is spelled as written, inside the existing directory; the old one was replaced in
  // place rather than joined by a second spelling.
  EXPECT_THAT(entries("BAKS"), ElementsAre("New.Bk", "backup.bk"));
  EXPECT_EQ(dir.read("BAKS/backup.bk"), "new\r\n");
  EXPECT_THAT(errors.raised, IsEmpty());
}

// ---- errors ----

enum class Op { read, write, append, list };

struct ErrorCase {
  const char* what;
  Op op;
  std::string name;
  int error_number;
};

TEST_F(StationFilesTest, EachFailureRaisesItsErrorNumber) {
  dir.write("maplist.lox", "x\r\n");
  dir.write("MAPS/a.map", "x\r\n");
  const std::vector<ErrorCase> cases = {
      {"missing file", Op::read, "NOPE.TXT", 53},
      {"directory opened as a file", Op::read, "MAPS", 53},
      {"missing directory, read", Op::read, "NODIR\\X.TXT", 76},
      {"file used as a directory", Op::read, "MAPLIST.LOX\\X", 76},
      {"missing directory, write", Op::write, "BAKS\\X.BK", 76},
      {"missing directory, append", Op::append, "LOGS\\X.LOG", 76},
      {"missing directory, list", Op::list, "BAKS\\*.BK", 76},
      {"parent directory", Op::read, "..\\x", 64},
      {"parent after a drive", Op::read, "C:\\..\\x", 64},
      {"parent further down", Op::read, "MAPS\\..\\..\\x", 64},
      {"parent, write", Op::write, "..\\escape.txt", 64},
      {"parent, append", Op::append, "C:\\..\\escape.txt", 64},
      {"parent, list", Op::list, "..\\*.*", 64},
      {"absolute POSIX path", Op::read, "/etc/passwd", 64},
      {"absolute path after a drive", Op::write, "C:/tmp/escape.txt", 64},
      {"slash inside a part", Op::read, "MAPS\\sub/a.map", 64},
      {"NUL byte", Op::read, std::string("MAPLIST\0.LOX", 12), 64},
      {"empty name", Op::read, "", 64},
      {"directory without a file", Op::write, "MAPS\\", 64},
      {"wildcard in a file name", Op::write, "*.BK", 64},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    errors.raised.clear();
    switch (c.op) {
      case Op::read:
        EXPECT_EQ(files.open_read(c.name), nullptr);
        break;
      case Op::write:
        EXPECT_EQ(files.open_write(c.name), nullptr);
        break;
      case Op::append:
        EXPECT_EQ(files.open_append(c.name), nullptr);
        break;
      case Op::list:
        EXPECT_THAT(files.list(c.name), IsEmpty());
        break;
    }
    EXPECT_THAT(errors.raised, ElementsAre(c.error_number));
    EXPECT_FALSE(files.exists(c.name));
  }
  // Nothing was created anywhere: not beside the station directory, not inside it.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.txt"));
  EXPECT_THAT(entries(), ElementsAre("MAPS", "maplist.lox"));
}

// A FIFO under a station file's name is not a station file: it is refused at once, never waited on.
TEST_F(StationFilesTest, SpecialFilesAreRefusedWithoutWaiting) {
  fs::create_directories(dir.path() / "MAPS");
  for (const char* name : {"CFIG501.LOX", "MAPS/MD.MAP"}) {
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0) << name;
  }
  const std::vector<ErrorCase> cases = {
      {"configuration read", Op::read, "CFIG501.LOX", 53},
      {"map read", Op::read, "MAPS\\MD.MAP", 53},
      {"appended to", Op::append, "CFIG501.LOX", 57},
      {"replaced", Op::write, "MAPS\\MD.MAP", 57},
  };
  const auto opens = [&](const ErrorCase& c) {
    if (c.op == Op::read) return files.open_read(c.name) != nullptr;
    if (c.op == Op::write) return files.open_write(c.name) != nullptr;
    return files.open_append(c.name) != nullptr;
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    errors.raised.clear();
    EXPECT_FALSE(opens(c));
    EXPECT_THAT(errors.raised, ElementsAre(c.error_number));
    EXPECT_FALSE(files.exists(c.name));
  }
}

TEST_F(StationFilesTest, ExistsRaisesNothing) {
  dir.write("BAKS/A.BK", "x");
  EXPECT_TRUE(files.exists("baks\\a.bk"));
  EXPECT_FALSE(files.exists("BAKS"));  // a directory is not a file
  EXPECT_FALSE(files.exists("BAKS\\B.BK"));
  EXPECT_FALSE(files.exists("NODIR\\A.BK"));
  EXPECT_FALSE(files.exists("..\\A.BK"));
  EXPECT_THAT(errors.raised, IsEmpty());
}

// ---- reading ----

TEST_F(StationFilesTest, LinesEndInCrLfOrLfAndTheLastNeedsNoLineEnd) {
  dir.write("T.TXT", "first\r\nsecond\n\r\nfourth");
  auto in = files.open_read("T.TXT");
  ASSERT_NE(in, nullptr);
  std::string line;
  for (const char* expected : {"first", "second", "", "fourth"}) {
    ASSERT_FALSE(in->at_end());
    ASSERT_TRUE(in->read_line(line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_TRUE(in->at_end());
  EXPECT_THAT(errors.raised, IsEmpty());

  // Past the end: error 62, false, and the caller's text is left as it was.
  line = "kept";
  EXPECT_FALSE(in->read_line(line));
  EXPECT_FALSE(in->read_item(line));
  EXPECT_EQ(line, "kept");
  EXPECT_THAT(errors.raised, ElementsAre(62, 62));
}

TEST_F(StationFilesTest, TextEndsAtCtrlZAndAnEmptyFileIsAtItsEnd) {
  dir.write("DOS.TXT", "only\r\n\x1a garbage after the end mark\r\n");
  EXPECT_THAT(read_all_lines("DOS.TXT"), ElementsAre("only"));
  dir.write("EMPTY.TXT", "");
  auto in = files.open_read("EMPTY.TXT");
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(in->at_end());
  std::string line;
  EXPECT_FALSE(in->read_line(line));
  EXPECT_THAT(errors.raised, ElementsAre(62));
}

struct ItemCase {
  const char* what;
  const char* text;
  std::vector<std::string> items;  // every item the file holds; the next read is past the end
};

TEST_F(StationFilesTest, ItemsRunToTheNextCommaOrLineEnd) {
  const std::vector<ItemCase> cases = {
      {"number with free text", " 39.5, Default centre\r\n", {"39.5", "Default centre"}},
      {"configuration lines", "COM1:\r\nTNC\r\n 0 \r\n 750 , Maximum time period between packets\r\n",
       {"COM1:", "TNC", "0 ", "750 ", "Maximum time period between packets"}},
      {"saved view", "39.5,-76.5,8\r\n", {"39.5", "-76.5", "8"}},
      {"empty line is an empty item", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"comma at the line end", "a,\r\nb\n", {"a", "", "b"}},
      {"last item without line end", "x,   y", {"x", "y"}},
      {"blank line", "   \r\n", {""}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    errors.raised.clear();
    dir.write("ITEMS.TXT", c.text);
    auto in = files.open_read("ITEMS.TXT");
    ASSERT_NE(in, nullptr);
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < c.items.size() && in->read_item(item); ++i) items.push_back(item);
    EXPECT_EQ(items, c.items);
    EXPECT_TRUE(in->at_end());
    EXPECT_FALSE(in->read_item(item));
    EXPECT_THAT(errors.raised, ElementsAre(62));
  }
}

TEST_F(StationFilesTest, ItemsAndWholeLinesMix) {
  // A whole-line read after an item takes the rest of the line when the item ended at a comma, and
  // the next line when it ended at the line end.
  dir.write("CFG.TXT", "-1 \r\nRELAY,WIDE2-2\r\n 5 , rest, of line\r\n");
  auto in = files.open_read("CFG.TXT");
  ASSERT_NE(in, nullptr);
  std::string text;
  ASSERT_TRUE(in->read_item(text));
  EXPECT_EQ(text, "-1 ");
  ASSERT_TRUE(in->read_line(text));
  EXPECT_EQ(text, "RELAY,WIDE2-2");
  ASSERT_TRUE(in->read_item(text));
  EXPECT_EQ(text, "5 ");
  ASSERT_TRUE(in->read_line(text));
  EXPECT_EQ(text, " rest, of line");
  EXPECT_TRUE(in->at_end());
}

// ---- writing ----

TEST_F(StationFilesTest, ReplacementIsCompleteOrNothing) {
  dir.write("BACKUP.BK", "old\r\n");
  {
    auto dropped = files.open_write("backup.bk");
    ASSERT_NE(dropped, nullptr);
    dropped->write_line("half a new file");
    // Until the writer closes, readers still see the old file.
    EXPECT_THAT(read_all_lines("BACKUP.BK"), ElementsAre("old"));
  }
  EXPECT_EQ(dir.read("BACKUP.BK"), "old\r\n");
  EXPECT_THAT(entries(), ElementsAre("BACKUP.BK"));  // no temporary file left behind

  auto out = files.open_write("BACKUP.BK");
  ASSERT_NE(out, nullptr);
  const std::string big(200000, 'x');  // larger than one flush
  out->write_line("new");
  out->write_line(big);
  EXPECT_TRUE(out->close());
  EXPECT_EQ(dir.read("BACKUP.BK"), "new\r\n" + big + "\r\n");
  EXPECT_THAT(entries(), ElementsAre("BACKUP.BK"));
  EXPECT_THAT(errors.raised, IsEmpty());
}

TEST_F(StationFilesTest, ReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  const mode_t mask = ::umask(022);
  dir.write("SHARED.BK", "old\r\n");
  // Bits the creation mask would take from a new file stay on a replaced one.
  fs::permissions(dir.path() / "SHARED.BK", fs::perms(0666));
  dir.write("PRIVATE.BK", "old\r\n");
  fs::permissions(dir.path() / "PRIVATE.BK", fs::perms(0600));
  for (const char* name : {"shared.bk", "PRIVATE.BK", "NEW.BK"}) {
    auto out = files.open_write(name);
    ASSERT_NE(out, nullptr) << name;
    out->write_line("new");
    EXPECT_TRUE(out->close()) << name;
  }
  ::umask(mask);
  const auto mode_of = [&](const char* file) {
    struct stat info {};
    EXPECT_EQ(::stat((dir.path() / file).c_str(), &info), 0) << file;
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode_of("SHARED.BK"), 0666u);
  EXPECT_EQ(mode_of("PRIVATE.BK"), 0600u);
  EXPECT_EQ(mode_of("NEW.BK"), 0644u);
  EXPECT_EQ(dir.read("SHARED.BK"), "new\r\n");
  EXPECT_THAT(entries(), ElementsAre("NEW.BK", "PRIVATE.BK", "SHARED.BK"));
}

TEST_F(StationFilesTest, TemporaryFilesLeftByAnEarlierWriterAreSteppedOver) {
  // Every name this process could give its next temporary files is taken, as a process with the same
  // number that died half-way would leave them.
  const std::string stem = ".BACKUP.BK.writing-" + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 1000; ++i) dir.write(stem + std::to_string(i), "stale");
  std::vector<std::string> before = entries();
  auto out = files.open_write("BACKUP.BK");
  ASSERT_NE(out, nullptr);
  out->write_line("new");
  EXPECT_TRUE(out->close());
  EXPECT_EQ(dir.read("BACKUP.BK"), "new\r\n");
  before.push_back("BACKUP.BK");
  std::sort(before.begin(), before.end());
  EXPECT_EQ(entries(), before);  // the stale files are left alone, none is reused
  EXPECT_THAT(errors.raised, IsEmpty());
}

TEST_F(StationFilesTest, AppendAddsToTheEndOrStartsTheFile) {
  dir.write("LOGS/BL1.LOG", "a\r\n");
  for (const char* name : {"logs\\bl1.log", "LOGS\\NEW.LOG"}) {
    auto out = files.open_append(name);
    ASSERT_NE(out, nullptr) << name;
    out->write_line("b");
    EXPECT_TRUE(out->close());
  }
  {
    auto dropped = files.open_append("LOGS\\BL1.LOG");
    ASSERT_NE(dropped, nullptr);
    dropped->write_line("never");
  }
  EXPECT_EQ(dir.read("LOGS/BL1.LOG"), "a\r\nb\r\n");
  EXPECT_EQ(dir.read("LOGS/NEW.LOG"), "b\r\n");
  EXPECT_THAT(errors.raised, IsEmpty());
}

TEST_F(StationFilesTest, CloseThatCannotFinishRaises57AndLeavesNothing) {
  dir.write("BAKS/KEEP.BK", "x");
  auto out = files.open_write("BAKS\\X.BK");
  ASSERT_NE(out, nullptr);
  out->write_line("text");
  fs::remove_all(dir.path() / "BAKS");  // the directory goes away under the writer
  EXPECT_FALSE(out->close());
  EXPECT_THAT(errors.raised, ElementsAre(57));
  EXPECT_THAT(errors.explained, ElementsAre("cannot write BAKS\\X.BK: No such file or directory"));
  EXPECT_THAT(entries(), IsEmpty());
}

// A disk that fills while a file is replaced: the writer meets the limit of a real write (the file
// size limit stands in for a full disk), says which file and why, and the old file stays whole.
TEST_F(StationFilesTest, AWriteTheDiskRefusesKeepsTheOldFileAndNamesTheReason) {
  dir.write("CFIG501.LOX", "the old configuration\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of a signal
    const struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    auto out = files.open_write("CFIG501.LOX");
    if (out == nullptr) ::_exit(11);
    for (int i = 0; i < 1000; ++i) out->write_line("a line of the new configuration that will not fit");
    if (out->close()) ::_exit(12);
    if (errors.explained != std::vector<std::string>{"cannot write CFIG501.LOX: File too large"}) ::_exit(13);
    if (errors.raised != std::vector<int>{57}) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 limit, 11 open, 12 close succeeded, 13 explanation, 14 error number";
  EXPECT_EQ(dir.read("CFIG501.LOX"), "the old configuration\n");
  EXPECT_THAT(entries(), ElementsAre("CFIG501.LOX")) << "no half-written file is left";
}

// ---- listing ----

struct ListCase {
  const char* pattern;
  std::vector<std::string> names;
};

TEST_F(StationFilesTest, ListMatchesDosPatternsAndAnswersStoredNamesSorted) {
  for (const char* file : {"BAKS/BACKUP.BK", "BAKS/bk231015.bk", "BAKS/FREQ1450.BK", "BAKS/README", "BAKS/notes.txt",
                           "BAKS/TRK1.HST", "BAKS/TRK12.HST", "BAKS/TRK123.HST", "BAKS/.hidden.BK",
                           "BAKS/OLD.BK/inner.bk", "TOP.BK"}) {
    dir.write(file, "x");
  }
  const std::vector<ListCase> cases = {
      {"BAKS\\*.BK", {"BACKUP.BK", "FREQ1450.BK", "bk231015.bk"}},  // directories and dot files are not listed
      {"\\baks\\*.bk", {"BACKUP.BK", "FREQ1450.BK", "bk231015.bk"}},
      {"C:\\BAKS\\*.*", {"BACKUP.BK", "FREQ1450.BK", "README", "TRK1.HST", "TRK12.HST", "TRK123.HST", "bk231015.bk",
                         "notes.txt"}},
      {"BAKS\\", {"BACKUP.BK", "FREQ1450.BK", "README", "TRK1.HST", "TRK12.HST", "TRK123.HST", "bk231015.bk",
                  "notes.txt"}},
      {"BAKS\\TRK??.*", {"TRK1.HST", "TRK12.HST"}},
      {"BAKS\\*.", {"README"}},
      {"BAKS\\f*", {"FREQ1450.BK"}},
      {"BAKS\\*.LOG", {}},
      {"*.BK", {"TOP.BK"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(files.list(c.pattern), c.names);
  }
  EXPECT_THAT(errors.raised, IsEmpty());
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosPattern, WildcardsWorkPerNameAndExtension) {
  const std::vector<MatchCase> cases = {
      {"*.*", "README", true},       {"*.*", "A.B", true},         {"*", "A.B", true},
      {"*.BK", "x.bk", true},        {"*.BK", "X.BKP", false},     {"*.BK", "BK", false},
      {"?.BK", "A.BK", true},        {"?.BK", "AB.BK", false},     {"TRK??.*", "TRK.HST", true},
      {"TRK??.*", "TRK123.HST", false}, {"A*B.TXT", "AxxB.txt", true}, {"A*B.TXT", "AxxC.txt", false},
      {"*.", "NAME", true},          {"*.", "NAME.X", false},      {"FREQ????.BK", "FREQ1450.BK", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(platform::dos_pattern_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

// The rule of one field, spelled out the slow way: every split a "*" could make is tried.
bool field_by_every_split(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (field_by_every_split(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) return pattern.find_first_not_of("?*") == std::string_view::npos;
  if (pattern.front() != '?' && pattern.front() != text.front()) return false;
  return field_by_every_split(pattern.substr(1), text.substr(1));
}

// Every pattern of up to five of "A", "?" and "*" against every name of up to five of "A" and "B".
TEST(DosPattern, AgreesWithTryingEverySplit) {
  const auto all_of_length = [](const std::string& letters, std::size_t longest) {
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0; texts[from].size() < longest; ++from) {
      for (const char c : letters) texts.push_back(texts[from] + c);
    }
    return texts;
  };
  const std::vector<std::string> patterns = all_of_length("A?*", 5);
  const std::vector<std::string> names = all_of_length("AB", 5);
  for (const std::string& pattern : patterns) {
    for (const std::string& name : names) {
      ASSERT_EQ(platform::dos_pattern_matches(pattern + ".X", name + ".X"), field_by_every_split(pattern, name))
          << pattern << " vs " << name;
    }
  }
}

// Patterns with many "*" that nearly match: each is decided in one pass over the name.
TEST(DosPattern, ManyStarsThatNearlyMatchAreDecidedAtOnce) {
  struct LongCase {
    const char* pattern;
    std::string name;
    bool matches;
  };
  const std::vector<LongCase> cases = {
      {"*A*A*A*A*A*A*A*A*A*A*A*A*A*A*B", std::string(200, 'A'), false},
      {"*A*A*A*A*A*A*A*A*A*A*A*A*A*A*B", std::string(200, 'A') + "B", true},
      {"***************.***************", std::string(200, 'x') + "." + std::string(200, 'y'), true},
      {"*?*?*?*?*?*?*?*?*?*?*?*?*?*?*C", std::string(300, 'Q'), false},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(platform::dos_pattern_matches(c.pattern, c.name), c.matches) << c.pattern;
  }
}

}  // namespace
}  // namespace loxe
