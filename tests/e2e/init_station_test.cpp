// --init-station makes a station directory a new user can start from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "support/fake_platform.hpp"

namespace loxe {
namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(InitStation, CopiesTheBundledFilesAndMakesTheDirectories) {
  testing::TempDir dir;
  const fs::path station = dir.path() / "new" / "station";
  ASSERT_EQ(run(std::string("'") + LOXE_BINARY + "' --init-station '" + station.string() + "' > /dev/null"), 0);
  EXPECT_TRUE(fs::is_regular_file(station / "MAPLIST.lox"));
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) EXPECT_TRUE(fs::is_directory(station / sub)) << sub;
  // A new user answers the first-run questions: no demo configuration is copied.
  EXPECT_FALSE(fs::exists(station / "CFIG501.LOX"));

  // Running it again keeps what the operator changed.
  dir.write("new/station/MAPLIST.lox", "mine\n");
  ASSERT_EQ(run(std::string("'") + LOXE_BINARY + "' --init-station '" + station.string() + "' > /dev/null"), 0);
  EXPECT_EQ(dir.read("new/station/MAPLIST.lox"), "mine\n");
}

// Started from the desktop, LOXE keeps its station in the account's data directory, laid out the
// first time and kept as the operator left it afterwards.
TEST(InitStation, HomeStationIsMadeOnFirstUseAndUsedThereafter) {
  testing::TempDir dir;
  dir.write("k.keys", "wait 2\nshot s\nexit\n");
  const std::string run_home = "cd '" + dir.path().string() + "' && env -u XDG_DATA_HOME HOME='" +
                               (dir.path() / "home").string() + "' '" + LOXE_BINARY +
                               "' --home --headless --com1 none --keys k.keys > out.txt 2>&1";
  ASSERT_EQ(run(run_home), 0) << dir.read("out.txt");
  const fs::path station = dir.path() / "home" / ".local" / "share" / "loxe";
  EXPECT_TRUE(fs::is_regular_file(station / "MAPLIST.lox"));
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) EXPECT_TRUE(fs::is_directory(station / sub)) << sub;
  // A new station starts with the first-run questions.
  EXPECT_NE(dir.read("s.txt").find("CALLSIGN"), std::string::npos) << dir.read("s.txt");

  // The next start finds the station as the operator left it.
  dir.write("home/.local/share/loxe/MAPS/MINE.MAP", "mine\n");
  fs::remove(station / "RESTORE.TNC");
  ASSERT_EQ(run(run_home), 0) << dir.read("out.txt");
  EXPECT_EQ(dir.read("home/.local/share/loxe/MAPS/MINE.MAP"), "mine\n");
  EXPECT_TRUE(fs::is_regular_file(station / "RESTORE.TNC")) << "what is missing is laid out again";

  // An absolute XDG_DATA_HOME is where the station goes.
  const std::string run_xdg = "cd '" + dir.path().string() + "' && XDG_DATA_HOME='" + (dir.path() / "xdg").string() +
                              "' '" + LOXE_BINARY + "' --home --headless --com1 none --keys k.keys > out.txt 2>&1";
  ASSERT_EQ(run(run_xdg), 0) << dir.read("out.txt");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "xdg" / "loxe" / "MAPLIST.lox"));
}

TEST(InitStation, UnmakeableDirectoryIsAClearFailure) {
  testing::TempDir dir;
  dir.write("file", "x");
  const std::string output = (dir.path() / "out.txt").string();
  EXPECT_EQ(run(std::string("'") + LOXE_BINARY + "' --init-station '" + (dir.path() / "file" / "sub").string() +
                "' 2> '" + output + "'"),
            2);
  EXPECT_NE(dir.read("out.txt").find("file"), std::string::npos);
}

}  // namespace
}  // namespace loxe
