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
