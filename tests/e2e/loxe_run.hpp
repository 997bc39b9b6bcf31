#pragma once
// Running the real program headless on the virtual clock, in a temporary directory that holds a copy
// of the bundled station, the key script, the shots and whatever logs the run writes.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/fake_platform.hpp"

namespace loxe::testing {

struct LoxeRun {
  int status = -1;
  std::string output;
};

// Runs the program in `dir` (where the shots are written) on a copy of the bundled station, with
// COM1: open to nothing unless `extra` says otherwise (a later --com1 wins); `launch` comes before
// the program (an environment) and `mode` chooses the way it shows itself.
inline LoxeRun run_loxe(const TempDir& dir, const std::string& keys, const std::string& extra = "",
                        bool with_configuration = true, const std::string& launch = "",
                        const std::string& mode = "--headless") {
  namespace fs = std::filesystem;
  const fs::path station = dir.path() / "station";
  fs::create_directories(station);
  fs::copy(fs::path(LOXE_SOURCE_DIR) / "data" / "station", station, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!with_configuration) fs::remove(station / "CFIG501.LOX");
  // A station has its directories for backups, track histories and beacon logs (as `make run` makes).
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(station / sub);
  dir.write("k.keys", keys);
  const std::string command = "cd '" + dir.path().string() + "' && " + launch + " '" + LOXE_BINARY + "' " + mode +
                              " --virtual-clock '2026-12-23 10:00:00' --dir station --com1 none --keys k.keys " +
                              extra + " > out.txt 2>&1";
  LoxeRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = dir.read("out.txt");
  return run;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace loxe::testing
