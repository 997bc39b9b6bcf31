// The operator's shell, run on a controlling terminal as FILE DOS runs it.
#include "platform/posix/posix_shell.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/process.hpp"
#include "support/fake_platform.hpp"

namespace loxe::platform {
namespace {

// The shell's ignored signals, as /proc shows them in hexadecimal.
unsigned long ignored_signals(const std::string& status_text) {
  std::istringstream in(status_text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigIgn:", 0) == 0) return std::stoul(line.substr(7), nullptr, 16);
  ADD_FAILURE() << "no SigIgn line in\n" << status_text;
  return 0;
}

// The station ignores broken pipes (a packet log piped into `head` must not end it), and while the
// shell runs it ignores interrupts; the shell itself must start with the signals as they were, or a
// pipeline typed at it (`yes | head`) never ends.
TEST(PosixShell, TheOperatorsShellStartsWithTheSignalsOfAnyShell) {
  testing::TempDir dir;
  const std::string out = (dir.path() / "status.txt").string();
  dir.write("shell.sh", "#!/bin/sh\ncat /proc/$$/status > '" + out + "'\n");
  std::filesystem::permissions(dir.path() / "shell.sh", std::filesystem::perms::owner_all);

  // A child of its own gets a pseudo-terminal as its controlling terminal, the way an operator's
  // terminal is, and runs the shell from there.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    const int tty = ::open(slave.c_str(), O_RDWR);  // the first terminal opened becomes controlling
    if (tty < 0) ::_exit(3);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(tty, fd);
    ::setenv("SHELL", (dir.path() / "shell.sh").c_str(), 1);
    ignore_broken_pipes();
    PosixShell shell;
    ::_exit(shell.run_interactive() ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  const unsigned long ignored = ignored_signals(dir.read("status.txt"));
  EXPECT_EQ(ignored & (1UL << (SIGPIPE - 1)), 0UL) << std::hex << ignored;
  EXPECT_EQ(ignored & (1UL << (SIGINT - 1)), 0UL) << std::hex << ignored;
  EXPECT_EQ(ignored & (1UL << (SIGQUIT - 1)), 0UL) << std::hex << ignored;
}

}  // namespace
}  // namespace loxe::platform
