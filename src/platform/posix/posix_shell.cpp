// Running the operator's shell and waiting for it.
#include "platform/posix/posix_shell.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace loxe::platform {

namespace {

// Runs a program and waits for it. Answers false when it could not be started at all; a pipe that
// closes on exec tells the parent whether the exec itself failed.
bool run_and_wait(const std::vector<std::string>& command, bool on_controlling_terminal = false) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  // While the shell runs, an interrupt typed at it is the shell's business, not the station's.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t child = ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    // The station ignores broken pipes for itself; the shell's pipelines must end as anywhere else.
    ::signal(SIGPIPE, SIG_DFL);
    // Started with its input elsewhere (a pipe, /dev/null), the shell still talks on the terminal.
    if (on_controlling_terminal && ::isatty(STDIN_FILENO) == 0) {
      const int tty = ::open("/dev/tty", O_RDWR);
      if (tty >= 0) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(tty, fd);
        if (tty > STDERR_FILENO) ::close(tty);
      }
    }
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    const int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  bool started = false;
  if (child > 0) {
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    started = n == 0;  // nothing written: the exec went through
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(report[0]);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return started;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string dirs(path);
  std::size_t start = 0;
  while (true) {
    const auto end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool has_controlling_terminal() {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  ::close(tty);
  return true;
}

bool has_window_system() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

bool PosixShell::run_interactive() {
  const char* shell = std::getenv("SHELL");
  const std::string program = (shell != nullptr && *shell != '\0') ? shell : "/bin/sh";
  failure_.clear();
  if (::isatty(STDIN_FILENO) != 0 || has_controlling_terminal()) {
    if (run_and_wait({program}, true)) return true;
    failure_ = program + " cannot be started";
    return false;
  }
  if (!has_window_system()) {
    failure_ = "no terminal, and no window system for a terminal emulator";
    return false;
  }
  for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
    if (!on_path(terminal)) continue;
    if (run_and_wait({terminal, "-e", program})) return true;
    failure_ = std::string(terminal) + " cannot be started";
    return false;
  }
  failure_ = "no terminal, and no terminal emulator installed (x-terminal-emulator, xterm)";
  return false;
}

}  // namespace loxe::platform
