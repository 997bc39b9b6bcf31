// Parsing the command line.
#include "app/command_line.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/port_router.hpp"
#include "core/runtime.hpp"

namespace loxe::app {

namespace {

// Succeeds only when strtod consumes the whole text, so "90" and "1.5" pass while "10s" stops at
// the "s" and is refused. The range test also turns away infinity and NaN, since a comparison with
// NaN is false. On a refusal seconds may already have been overwritten.
bool parse_seconds(const std::string& text, double& seconds) {
  if (text.empty()) return false;
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0' && seconds >= 0 && seconds < 1e9;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// The output parts are filled as the scan goes, so after a false return they may hold partial or
// out-of-range values.
bool parse_local_time(const std::string& text, int& year, int& month, int& day, int& hour, int& minute,
                      int& second) {
  char tail = 0;
  // The trailing %c catches leftovers: a good text converts exactly six fields, and one more
  // character makes it seven. The widths are upper limits, so "2024-1-5 7:03:09" is accepted too.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6) {
    return false;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be checked before it indexes kDays.
  if (year < 1980 || year > 2099 || month < 1 || month > 12) return false;
  // For February 2024 this gives 28 + 1 = 29, so the 29th passes; in 2023 it stays 28 and the 29th
  // is refused.
  const int days = kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
  return day >= 1 && day <= days && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
         second <= 59;
}

// Printed to standard output for --help and to standard error after a bad command line. The option
// list is kept by hand, so a change in parse_command_line needs one here.
std::string usage_text() {
  return "usage: loxe [/XXX] [options]\n"
         "  /XXX                 use the configuration file CFIG501.XXX (default LOX)\n"
         "  --dir DIR            the station directory (default: the current directory)\n"
         "  --com1 SPEC          what the port COM1: opens (default /dev/ttyS0; \"none\": nothing)\n"
         "  --com2 SPEC          what the port COM2: opens (default /dev/ttyS1)\n"
         "                       SPEC: a device, tcp:HOST:PORT, none, or the simulated TNC\n"
         "                       sim:CAPTURE[,tx=FILE][,baud=N][,restamp][,loop][,ack=CALL[,CALL...]][,kiss]:\n"
         "                       it replays CAPTURE, logs what is sent to FILE, and the calls after\n"
         "                       ack= (ack=all: every call) acknowledge the messages sent to them;\n"
         "                       with kiss it is a KISS modem; gps=FILE: a GPS shares its port (HSP)\n"
         "                       and sends FILE's sentences while DTR is low\n"
         "                       A KISS modem or TNC, driven as a TNC-2: kiss:DEVICE[,baud=N] (a serial\n"
         "                       device or a modem's pseudo-terminal) or kiss-tcp:HOST:PORT (a modem's\n"
         "                       KISS server, e.g. kiss-tcp:localhost:8001)\n"
         "                       replay:FILE[,baud=N][,loop]: a recorded sensor log (NMEA, DF unit,\n"
         "                       weather station) delivered at the line rate (default: the port's)\n"
         "                       gpsd[:HOST[:PORT]]: the GPS as the GPS daemon serves it\n"
         "                       (default localhost:2947)\n"
         "  --headless           no window\n"
         "  --virtual-clock \"YYYY-MM-DD HH:MM:SS\"\n"
         "                       run on a virtual clock from that local time\n"
         "  --keys FILE          take the keys from a key script\n"
         "  --run-for SECONDS    end after that much time on the program's clock\n"
         "  --tones FILE         write every tone of the speaker to FILE as it sounds\n"
         "  --display ega|cga|mono\n"
         "                       refuse the better display modes\n"
         "  --init-station DIR   make a station directory for a new user and end\n"
         "  --home               run in this account's own station directory (~/.local/share/loxe),\n"
         "                       made like --init-station the first time\n"
         "  --help, --version\n";
}

// LOXE_BUILD_VERSION has to be a string literal, because it is joined to its neighbours at compile
// time.
std::string version_text() { return std::string("LOXE ") + core::kVersionText + " (build " LOXE_BUILD_VERSION ")"; }

// Works from left to right and returns at the first error, with the options read so far still in
// the result, so callers must test error first. A repeated option overwrites the earlier value,
// but station switches accumulate. --help does not end the parse: a bad argument after it still
// gives an error.
ParseResult parse_command_line(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Takes the next argument whatever it looks like, so "--dir --headless" names a directory
    // "--headless". It moves the loop's own index past the value, while a still refers to the
    // option for use in messages.
    const auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        result.error = "option " + a + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    // A port text that cannot be understood is a bad command line, not a port that fails later.
    const auto port = [&](std::string& out) {
      if (!value(out)) return false;
      // A text with no known prefix counts as a device path and passes here; whether the device
      // opens shows only when the station opens the port.
      if (const std::string bad = port_spec_error(out); !bad.empty()) {
        result.error = a + " " + out + ": " + bad;
        return false;
      }
      return true;
    };
    std::string text;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dir") {
      if (!value(o.directory)) return result;
    } else if (a == "--home") {
      o.home_station = true;
    } else if (a == "--init-station") {
      if (!value(text)) return result;
      o.init_station = text;
    } else if (a == "--com1") {
      if (!port(o.com1)) return result;
    } else if (a == "--com2") {
      if (!port(o.com2)) return result;
    } else if (a == "--keys") {
      if (!value(text)) return result;
      o.keys = text;
    } else if (a == "--tones") {
      if (!value(text)) return result;
      o.tones = text;
    } else if (a == "--virtual-clock") {
      if (!value(text)) return result;
      int y, mo, d, h, mi, s;
      // The parts are discarded after this check. make_clock parses the stored text again without
      // testing the result, so only a text that passed here may reach virtual_clock.
      if (!parse_local_time(text, y, mo, d, h, mi, s)) {
        result.error = "--virtual-clock needs a local time as \"YYYY-MM-DD HH:MM:SS\", not \"" + text + "\"";
        return result;
      }
      o.virtual_clock = text;
    } else if (a == "--run-for") {
      if (!value(text)) return result;
      double seconds = 0;
      if (!parse_seconds(text, seconds)) {
        result.error = "--run-for needs a number of seconds, not \"" + text + "\"";
        return result;
      }
      // Zero is accepted and, the field being optional, stays distinct from no limit given.
      o.run_for_seconds = seconds;
    } else if (a == "--display") {
      if (!value(text)) return result;
      if (text == "ega") {
        o.display = DisplayLimit::ega;
      } else if (text == "cga") {
        o.display = DisplayLimit::cga;
      } else if (text == "mono") {
        o.display = DisplayLimit::mono;
      } else {
        result.error = "--display takes ega, cga or mono, not \"" + text + "\"";
        return result;
      }
    } else if (!a.empty() && a[0] == '/') {
      // The station's own switch; it reads the extension from this text itself.
      if (!o.station_text.empty()) o.station_text += " ";
      // Two switches "/GPS" and "/X" become "/GPS /X". A path after an option such as --dir never
      // gets here, as value has already consumed it.
      o.station_text += a;
    } else {
      // An empty argument ends up here as well.
      result.error = "unknown argument \"" + a + "\"";
      return result;
    }
  }
  return result;
}

}  // namespace loxe::app
