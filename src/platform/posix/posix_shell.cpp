// Running the operator's shell and waiting for it.
#include "platform/posix/posix_shell.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace loxe::platform {

namespace {

bool run_and_wait(const std::vector<std::string>& command) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool PosixShell::run_interactive() {
  const char* shell = std::getenv("SHELL");
  const std::string program = (shell != nullptr && *shell != '\0') ? shell : "/bin/sh";
  if (::isatty(STDIN_FILENO) != 0) return run_and_wait({program});
  for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
    if (on_path(terminal)) return run_and_wait({terminal, "-e", program});
  }
  return false;
}

}  // namespace loxe::platform
