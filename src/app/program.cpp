// The program: backends, the station, and the way a run ends.
#include "app/program.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>

#include "app/port_router.hpp"
#include "app/startup.hpp"
#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/headless_devices.hpp"
#include "platform/headless/tone_log.hpp"
#include "platform/platform.hpp"
#include "platform/posix/poll_waiter.hpp"
#include "platform/posix/posix_shell.hpp"
#include "platform/posix/process.hpp"
#include "platform/posix/real_clock.hpp"
#include "platform/posix/standard_streams.hpp"
#include "platform/posix/regular_file.hpp"
#include "platform/posix/station_files.hpp"
#include "platform/posix/station_setup.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe::app {

namespace {

constexpr int kInternalError = 51;
// A key script is typed text: anything larger is not one.
constexpr std::size_t kLargestKeyScript = 4 << 20;

// Everything a run needs, owned in one place; the station sees it as a Platform.
struct Backends {
  platform::Platform platform;
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::Waiter> waiter;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::Keyboard> keyboard;
  std::unique_ptr<platform::Speaker> speaker;
  std::unique_ptr<platform::StationFiles> files;
  std::unique_ptr<PortRouter> serial;
  std::unique_ptr<platform::Shell> shell;
  // Shows the page; also the keyboard (unless a key script types) and the speaker.
  std::unique_ptr<platform::SdlWindow> window;
  // Writes down the tones before they reach the speaker of the run.
  std::unique_ptr<platform::ToneLog> tone_log;
};

// The packet log on standard output without a window. Lines are gathered and handed to the stream a
// large piece at a time: a replay on the virtual clock hears hundreds of thousands of packets a
// second, and a stream write of its own for each would cost more than the packet. What the stream
// holds is drained before anything else is written to it, so nothing comes out of order.
class TrafficLog {
 public:
  explicit TrafficLog(std::ostream& out) : out_(out) {}
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;
  ~TrafficLog() { drain(); }

  // One packet line, in the code page the screen shows, as UTF-8.
  void add(std::string_view line) {
    platform::append_cp437_as_utf8(line, pending_);
    pending_ += '\n';
    if (pending_.size() >= kPieceBytes) drain();
  }
  // Everything gathered goes to the stream.
  void drain() {
    if (pending_.empty()) return;
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
  }
  // And the stream passes it on.
  void flush() {
    drain();
    out_.flush();
  }

 private:
  static constexpr std::size_t kPieceBytes = 64 * 1024;
  std::ostream& out_;
  std::string pending_;
};

void make_clock(Backends& b, const Options& o) {
  if (o.virtual_clock) {
    int y, mo, d, h, mi, s;
    parse_local_time(*o.virtual_clock, y, mo, d, h, mi, s);
    auto clock = std::make_unique<platform::VirtualClock>(platform::LocalTime{y, mo, d, h, mi, static_cast<double>(s)});
    b.waiter = std::make_unique<platform::VirtualWaiter>(*clock);
    b.clock = std::move(clock);
  } else {
    b.clock = std::make_unique<platform::RealClock>();
    b.waiter = std::make_unique<platform::PollWaiter>();
  }
}

// The notice row, written after the picture was taken; the text cursor stays where it was.
void show_on_row_25(platform::Display& display, const std::string& notice) {
  const int row = display.cursor_row();
  const int column = display.cursor_column();
  std::string text = " " + notice;
  text.resize(platform::kTextColumns, ' ');
  display.locate(platform::kTextRows, 1);
  display.print(text);
  display.locate(row, column);
  display.present();
}

// The system's reason for the last failure, in words.
std::string reason() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

void refuse_modes(platform::Display& display, DisplayLimit limit) {
  if (limit == DisplayLimit::cga || limit == DisplayLimit::mono) display.refuse_mode(platform::DisplayMode::ega_640x350x16);
  if (limit == DisplayLimit::mono) display.refuse_mode(platform::DisplayMode::cga_640x200x16);
}

}  // namespace

std::string save_operator_screenshot(platform::Display& display, platform::StationFiles& files, std::ostream& err) {
  for (int n = 1; n <= 99; ++n) {
    const std::string name = std::string("SCREEN") + (n < 10 ? "0" : "") + std::to_string(n) + ".PNG";
    if (files.exists(name)) continue;
    int error_number = 0;
    const auto path = files.resolve(name, false, error_number);
    errno = 0;
    std::string notice = "Screen saved as " + name;
    if (!path || !display.write_png(*path)) {
      notice = "cannot write the screenshot " + name + ": " + reason();
      err << "loxe: " << notice << "\n";
    }
    show_on_row_25(display, notice);
    return notice;
  }
  const std::string notice = "SCREEN01.PNG to SCREEN99.PNG are all taken: no screenshot written";
  err << "loxe: " << notice << "\n";
  show_on_row_25(display, notice);
  return notice;
}

namespace {

// Unless the run is headless, the window shows the page and plays the tones, and takes the keys when
// no key script types them. Without a window the run goes on headless.
void open_window(Backends& b, const Options& o, std::ostream& err) {
  if (o.headless) return;
  std::string reason;
  b.window = platform::SdlWindow::open(reason);
  if (!b.window) {
    err << "loxe: cannot open the window: " << reason << "; running headless\n";
    return;
  }
  platform::SdlWindow* window = b.window.get();
  b.display->set_presenter(window);
  if (auto* poll = dynamic_cast<platform::PollWaiter*>(b.waiter.get())) {
    poll->set_pump([window](double seconds) { return window->pump(seconds); });
  }
  platform::Display* display = b.display.get();
  platform::StationFiles* files = b.files.get();
  window->set_screenshot_writer([display, files, &err] { save_operator_screenshot(*display, *files, err); });
  window->set_keyboard_in_use(!o.keys);
  if (!o.keys) b.platform.keyboard = window;
  b.platform.speaker = window;
}

}  // namespace

bool write_text_shot(const platform::Display& display, const std::string& name) {
  errno = 0;
  std::ofstream out(name + ".txt", std::ios::binary);
  for (int row = 1; row <= platform::kTextRows; ++row) out << platform::cp437_to_utf8(display.text_row(row)) << '\n';
  // A full disk shows only when the text is flushed.
  out.close();
  return !out.fail();
}

int run_program(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParseResult parsed = parse_command_line(arguments);
  if (!parsed.error.empty()) {
    err << "loxe: " << parsed.error << "\n" << usage_text();
    return kExitUsage;
  }
  Options o = parsed.options;
  if (o.help) {
    out << usage_text();
    return kExitOk;
  }
  if (o.version) {
    out << version_text() << "\n";
    return kExitOk;
  }
  if (o.init_station) {
    std::string error;
    if (!platform::init_station_directory(
            platform::find_bundled_station(LOXE_BUNDLED_STATION_INSTALLED, LOXE_BUNDLED_STATION_SOURCE),
            *o.init_station, error)) {
      err << "loxe: " << error << "\n";
      return kExitUsage;
    }
    out << "Station directory " << *o.init_station << " is ready: start LOXE with --dir " << *o.init_station << "\n";
    return kExitOk;
  }
  if (o.home_station) {
    // As started from the desktop: the account's own station, laid out the first time (an operator's
    // files already there are kept).
    o.directory = platform::user_station_directory();
    std::string error;
    if (o.directory.empty()) error = "--home needs HOME or XDG_DATA_HOME to find the station directory";
    if (error.empty())
      platform::init_station_directory(
          platform::find_bundled_station(LOXE_BUNDLED_STATION_INSTALLED, LOXE_BUNDLED_STATION_SOURCE), o.directory,
          error);
    if (!error.empty()) {
      err << "loxe: " << error << "\n";
      return kExitUsage;
    }
  }

  std::vector<platform::ScriptCommand> script;
  if (o.keys) {
    std::string text;
    std::string reason;
    if (!platform::read_regular_file(*o.keys, kLargestKeyScript, text, reason)) {
      err << "loxe: cannot read the key script " << *o.keys << ": " << reason << "\n";
      return kExitUsage;
    }
    platform::ScriptParse script_parse = platform::parse_key_script(text);
    if (!script_parse.error.empty()) {
      err << "loxe: " << *o.keys << ": " << script_parse.error << "\n";
      return kExitUsage;
    }
    script = std::move(script_parse.commands);
  }

  Backends b;
  TrafficLog traffic(out);
  make_clock(b, o);
  b.display = std::make_unique<platform::Display>(b.platform.errors);
  refuse_modes(*b.display, o.display);
  if (o.keys) {
    auto keyboard = std::make_unique<platform::ScriptedKeyboard>(*b.clock, std::move(script));
    platform::Display* display = b.display.get();
    keyboard->set_shot_writer([display, &err](const std::string& name) {
      if (!write_text_shot(*display, name)) err << "loxe: cannot write " << name << ".txt: " << reason() << "\n";
      errno = 0;
      if (!display->write_png(name + ".png")) err << "loxe: cannot write " << name << ".png: " << reason() << "\n";
    });
    b.keyboard = std::move(keyboard);
  } else {
    b.keyboard = std::make_unique<platform::NoKeyboard>();
  }
  b.speaker = std::make_unique<platform::SilentSpeaker>();
  b.files = std::make_unique<platform::StationFiles>(o.directory, b.platform.errors);
  PortRouterServices services;
  services.clock = b.clock.get();
  services.poll_waiter = dynamic_cast<platform::PollWaiter*>(b.waiter.get());
  services.virtual_waiter = dynamic_cast<platform::VirtualWaiter*>(b.waiter.get());
  // A KISS link's notes go where the traffic goes: standard output when there is no window.
  services.link_log = [&b, &out, &err, &traffic](std::string_view line) {
    if (!b.window) traffic.drain();
    std::ostream& log = b.window ? err : out;
    log << "loxe: " << line << '\n' << std::flush;
  };
  b.serial = std::make_unique<PortRouter>(std::map<std::string, std::string>{{"COM1:", o.com1}, {"COM2:", o.com2}},
                                          b.platform.errors, err, services);
  b.shell = std::make_unique<platform::PosixShell>();

  platform::Platform& p = b.platform;
  p.clock = b.clock.get();
  p.waiter = b.waiter.get();
  p.display = b.display.get();
  p.keyboard = b.keyboard.get();
  p.speaker = b.speaker.get();
  p.files = b.files.get();
  p.serial = b.serial.get();
  p.shell = b.shell.get();
  p.command_line = o.station_text;
  p.run_for_seconds = o.run_for_seconds;
  open_window(b, o, err);
  if (o.tones) {
    auto out = std::make_unique<std::ofstream>(*o.tones, std::ios::binary | std::ios::trunc);
    if (!*out) {
      err << "loxe: cannot write the tone record " << *o.tones << "\n";
      return kExitUsage;
    }
    b.tone_log = std::make_unique<platform::ToneLog>(*b.clock, std::move(out), *p.speaker, p.errors, *o.tones);
    p.speaker = b.tone_log.get();
  }
  // Without a window the traffic goes to standard output, one line per packet, so it can be followed:
  // at once on a terminal, else whenever the station waits for real (a file or a pipe is not worth
  // a write per packet, least of all in a replay on the virtual clock, which ends with the flush).
  // A log whose reader has gone (a pipe closed) is dropped with one word; the station runs on.
  platform::ignore_broken_pipes();
  bool log_dropped = false;
  bool traffic_unflushed = false;  // packets written since the last flush
  const auto log_still_written = [&out, &err, &log_dropped] {
    if (log_dropped || out) return !log_dropped;
    log_dropped = true;
    err << "loxe: the packet log on standard output can no longer be written; it is dropped\n";
    return false;
  };
  if (!b.window) {
    // Without a window only a key script's shots show the page: without one, nobody ever will.
    if (!o.keys) b.display->stop_drawing();
    const bool terminal = out.rdbuf() == std::cout.rdbuf() && platform::standard_output_is_terminal();
    p.traffic_log = [&traffic, terminal, log_still_written, &traffic_unflushed](std::string_view line) {
      if (!log_still_written()) return;
      traffic.add(line);
      if (terminal) traffic.flush();
      traffic_unflushed = !terminal;
      log_still_written();
    };
    // What the operator must be told goes to standard error.
    p.notice = [&err](std::string_view text) { err << "loxe: " << platform::cp437_to_utf8(text) << '\n'; };
    if (auto* poll = dynamic_cast<platform::PollWaiter*>(b.waiter.get())) {
      // A wait comes every few characters on a busy channel; only one after a packet has to flush.
      poll->set_pump([&traffic, log_still_written, &traffic_unflushed](double seconds) {
        if (traffic_unflushed && log_still_written()) traffic.flush();
        traffic_unflushed = false;
        return seconds;
      });
    }
  }

  core::Station station(p); files::install_error_trap(station);
  try {
    try {
      app::run_station(station);
    } catch (const platform::ExitRequest&) {
      throw;
    } catch (const files::FatalStop&) {
      throw;
    } catch (const std::exception& e) {
      traffic.flush();  // the traffic before the message
      err << "loxe: " << e.what() << "\n";
      files::fatal_stop(station, kInternalError);
    }
  } catch (const platform::ExitRequest& exit) {
    traffic.flush();
    return exit.status;
  } catch (const files::FatalStop& stop) {
    traffic.flush();
    for (const std::string& line : stop.diagnostic) err << line << "\n";
    return kExitFatal;
  }
  return kExitOk;
}

}  // namespace loxe::app
