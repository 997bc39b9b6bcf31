// The simulated TNC as its own program: it serves a pseudo-terminal whose path it prints first, talks
// to whatever opens it like a TNC on a serial line, logs what it was sent and stops cleanly on
// SIGTERM; bad arguments are refused with a message that names them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_platform.hpp"

namespace loxe {
namespace {

struct Child {
  pid_t pid = -1;
  int output = -1;  // its standard output (and standard error when asked)
};

Child start_tncsim(const std::vector<std::string>& args, bool with_errors) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    if (with_errors) ::dup2(pipe_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> argv;
    std::string program = LOXE_TNCSIM_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

// Reads from `fd` until `done` says so or the far end closes; a guard of half a minute keeps a broken
// program from hanging the suite (it is not a measurement: on a loaded machine the simulator may take
// seconds to be scheduled, and each character at the baud rate may come in a read of its own).
template <class Done>
std::string read_until(int fd, Done done) {
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done(text) && std::chrono::steady_clock::now() < give_up) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

int exit_status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TncSimulatorProgram, ServesAPseudoTerminalAndStopsOnSigterm) {
  testing::TempDir dir;
  dir.write("quiet.cap", "# nothing is heard for an hour\n@3600 W3MNO>LOXE:=3929.75N/07631.40W- Home\n");
  const std::string tx_log = (dir.path() / "tx.log").string();
  const Child child = start_tncsim({(dir.path() / "quiet.cap").string(), "--tx", tx_log, "--baud", "9600"}, false);
  ASSERT_GT(child.pid, 0);

  const std::string first = read_until(child.output, [](const std::string& t) { return t.find('\n') != std::string::npos; });
  ASSERT_NE(first.find('\n'), std::string::npos) << first;
  const std::string path = first.substr(0, first.find('\n'));
  const int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0) << path;
  termios settings{};
  ::tcgetattr(terminal, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(terminal, TCSANOW, &settings);

  const std::string command = "\x03MYCALL N3XYZ\r";
  ASSERT_EQ(::write(terminal, command.data(), command.size()), static_cast<ssize_t>(command.size()));
  // A fresh TNC echoes: the break's prompt, the echoed line, and the prompt after it.
  const std::string answer = read_until(terminal, [](const std::string& t) { return t.find("\r\ncmd:") != std::string::npos; });
  EXPECT_EQ(answer, "cmd:MYCALL N3XYZ\r\ncmd:");

  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(exit_status(child.pid), 0);
  ::close(terminal);
  ::close(child.output);

  std::istringstream log(dir.read("tx.log"));
  std::vector<std::string> entries;
  for (std::string line; std::getline(log, line);) entries.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(entries, (std::vector<std::string>{"^C", "C MYCALL N3XYZ"}));
}

// What a TAPR-2 TNC on VHF is sent at start-up by the demo station (callsign N0LXE, path RELAY).
const std::vector<std::string> kDemoInitialisation = {
    "^C",           "C SCR 0",      "C LFadd off", "C AUTOLF off",        "C MCOM off",   "C MON ON",
    "C Echo off",   "C FLow off",   "C PACLen 128", "C MSTamp off",       "C MRPT ON",    "C HEA off",
    "C DIGi on",    "C B E 0",      "C UN LOXE via RELAY", "C MYCALL N0LXE", "C MYA RELAY", "C conv"};

std::vector<std::string> log_entries(const std::string& text) {
  std::istringstream log(text);
  std::vector<std::string> entries;
  for (std::string line; std::getline(log, line);) entries.push_back(line.substr(line.find(' ') + 1));
  return entries;
}

// The start of the log, as long as the initialisation; the station's own reports follow it.
std::vector<std::string> first_entries(const std::string& text) {
  std::vector<std::string> entries = log_entries(text);
  if (entries.size() > kDemoInitialisation.size()) entries.resize(kDemoInitialisation.size());
  return entries;
}

// Runs the station headless on the virtual clock in `dir`, on a copy of the bundled station, with the
// TNC port opening `com1`.
int run_station(const testing::TempDir& dir, const std::string& com1, const std::string& keys = "wait 60\nexit\n",
                bool virtual_clock = true) {
  const std::filesystem::path station = dir.path() / "station";
  std::filesystem::create_directories(station);
  std::filesystem::copy(std::filesystem::path(LOXE_SOURCE_DIR) / "data" / "station", station,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  dir.write("k.keys", keys);
  const std::string command = "cd '" + dir.path().string() + "' && '" + LOXE_BINARY + "' --headless " +
                              (virtual_clock ? "--virtual-clock '2026-12-23 10:00:00' " : "") +
                              "--dir station --keys k.keys --com1 '" + com1 + "' > out.txt 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(TncSimulatorProgram, StationInitialisesItsTncOverThePseudoTerminal) {
  testing::TempDir dir;
  const std::string tx_log = (dir.path() / "tx.log").string();
  dir.write("quiet.cap", "# nothing heard\n");
  const Child child = start_tncsim({(dir.path() / "quiet.cap").string(), "--tx", tx_log}, false);
  ASSERT_GT(child.pid, 0);
  const std::string first = read_until(child.output, [](const std::string& t) { return t.find('\n') != std::string::npos; });
  ASSERT_NE(first.find('\n'), std::string::npos) << first;
  const std::string path = first.substr(0, first.find('\n'));

  EXPECT_EQ(run_station(dir, path), 0) << dir.read("out.txt");
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(exit_status(child.pid), 0);
  ::close(child.output);
  EXPECT_EQ(first_entries(dir.read("tx.log")), kDemoInitialisation);
}

TEST(TncSimulatorProgram, BuiltInSimulatorLogsTheSameInitialisation) {
  testing::TempDir dir;
  dir.write("quiet.cap", "# nothing heard\n");
  EXPECT_EQ(run_station(dir, "sim:" + (dir.path() / "quiet.cap").string() + ",tx=" + (dir.path() / "tx.log").string()), 0)
      << dir.read("out.txt");
  const std::string log = dir.read("tx.log");
  EXPECT_EQ(first_entries(log), kDemoInitialisation);
  // On the virtual clock the moments are the station's own pacing: the list takes a third of a second.
  EXPECT_EQ(log.substr(0, 4), "0.0 ");
}

// Into the TNC terminal (OPERATIONS, COMM, T), one converse line, and out again; `step` seconds
// between the keys.
std::string terminal_keys(const std::string& step) {
  return "wait " + step + "\nkey O\nwait " + step + "\nkey C\nwait " + step + "\nkey T\nwait " + step +
         "\ntype conv\nkey Enter\ntype hello from the terminal\nkey Enter\nwait " + step + "\nkey Esc\nwait " + step +
         "\nexit\n";
}

std::string first_line_of(const Child& child) {
  const std::string first = read_until(child.output, [](const std::string& t) { return t.find('\n') != std::string::npos; });
  return first.substr(0, first.find('\n'));
}

TEST(TncSimulatorProgram, ServedAsKissItCarriesTheStationsFramesOnAPseudoTerminalAndOnTcp) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::string port_kind;
    bool virtual_clock;
  };
  // On TCP the station runs on the real clock, so that the connection, made in the background, is
  // there before it sends.
  const std::vector<Case> cases = {
      {"a pseudo-terminal", {"--kiss"}, "kiss:", true},
      {"a TCP port", {"--kiss", "--tcp", "0"}, "kiss-tcp:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    dir.write("quiet.cap", "# nothing heard\n");
    std::vector<std::string> args = {(dir.path() / "quiet.cap").string(), "--tx", (dir.path() / "tx.log").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Child child = start_tncsim(args, false);
    ASSERT_GT(child.pid, 0);
    const std::string where = first_line_of(child);
    ASSERT_FALSE(where.empty());

    EXPECT_EQ(run_station(dir, c.port_kind + where, terminal_keys(c.virtual_clock ? "2" : "0.5"), c.virtual_clock), 0)
        << dir.read("out.txt");
    ::kill(child.pid, SIGTERM);
    EXPECT_EQ(exit_status(child.pid), 0);
    ::close(child.output);
    // A modem hears frames only: the commands stayed in the link, and what went on the air is the
    // line typed and the station's own reports.
    const std::vector<std::string> entries = log_entries(dir.read("tx.log"));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "F N0LXE>LOXE,RELAY:hello from the terminal"), 1);
    for (const std::string& entry : entries) EXPECT_EQ(entry.rfind("F N0LXE>LOXE,RELAY:", 0), 0u) << entry;
  }
}

TEST(TncSimulatorProgram, RefusesWhatItCannotUse) {
  testing::TempDir dir;
  dir.write("demo.cap", "A1ABC>LOXE:x\n");
  const std::string capture = (dir.path() / "demo.cap").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"a missing capture", {(dir.path() / "missing.cap").string()}, 1, "missing.cap"},
      {"a speed no port has", {capture, "--baud", "1234"}, 2, "1234"},
      {"no capture at all", {"--tx", "tx.log"}, 2, "capture"},
      {"an option it does not know", {capture, "--fast"}, 2, "--fast"},
      {"a TCP port there cannot be", {capture, "--kiss", "--tcp", "70000"}, 2, "70000"},
      {"help is no error", {"--help"}, 0, "--restamp"},
      {"restamping a capture without a base", {capture, "--restamp"}, 1, "base"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Child child = start_tncsim(c.args, true);
    ASSERT_GT(child.pid, 0);
    const std::string output = read_until(child.output, [](const std::string&) { return false; });
    ::close(child.output);
    EXPECT_EQ(exit_status(child.pid), c.status);
    EXPECT_NE(output.find(c.named), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace loxe
