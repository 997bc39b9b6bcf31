// The sensor port end to end: a recorded GPS drive replayed on COM2: moves the own station on the
// map, and its positions go out at the GPS transmit period.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/loxe_run.hpp"
#include "support/fake_platform.hpp"
#include "text/basic_text.hpp"

namespace loxe {
namespace {

using testing::lines_of;
using testing::LoxeRun;
using testing::run_loxe;

// A copy of a configuration file of the station with some of its items (1-based lines) changed.
void write_configuration(const testing::TempDir& dir, const std::string& from, const std::string& to,
                         const std::vector<std::pair<int, std::string>>& changes) {
  const std::string text = dir.read(from);
  std::vector<std::string> items;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find("\r\n", at);
    items.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  for (const auto& [item, value] : changes) {
    if (item >= 1 && item <= static_cast<int>(items.size())) items[static_cast<std::size_t>(item - 1)] = value;
  }
  std::string changed;
  for (const std::string& item : items) changed += item + "\r\n";
  dir.write(to, changed);
}

// The map rows between the top line and the bottom rows of text.
constexpr int kFirstMapRow = 2;
constexpr int kLastMapRow = 21;

// Where the station's newest label is on a map shot: the northernmost row of the map that shows the
// callsign (labels are drawn over the picture and the old ones stay until the map is drawn again)
// and the column of the callsign in it; {0, 0} when no row shows it.
std::pair<int, int> newest_label(const std::vector<std::string>& rows, const std::string& callsign) {
  for (int row = kFirstMapRow; row <= kLastMapRow && row <= static_cast<int>(rows.size()); ++row) {
    const auto column = rows[static_cast<std::size_t>(row - 1)].find(callsign);
    if (column != std::string::npos) return {row, static_cast<int>(column) + 1};
  }
  return {0, 0};
}

// The own record (the first entry of a POSITIONS shot) from its time stamp on.
std::string own_record_of(const testing::TempDir& dir, const std::string& shot) {
  const std::vector<std::string> rows = lines_of(dir.read(shot));
  for (const std::string& row : rows) {
    if (row.rfind("N0LXE ", 0) == 0) return text::trim_right(text::mid(row, 18));
  }
  return "";
}

TEST(SensorsRun, AReplayedGpsDriveMovesTheOwnStationAndItsReports) {
  testing::TempDir dir;
  dir.write("quiet.cap", "# nothing heard: only the station's own transmissions\n");
  // The GPS configuration: a receiver on COM2:, read every 30 s, the own report every 60 s. The
  // clock starts at 10:00 local, which at the configuration's UTC-5 is the recording's 15:00:00 UTC:
  // the GPS stamps are as fresh as the reports, so dead reckoning draws the station where it is.
  // Map shots at 100 s and 500 s; the own record on the POSITIONS screen at 500 s and 540 s, while
  // the recording still plays (it lasts about 570 s at 4800 baud).
  const LoxeRun run = run_loxe(dir,
                               "wait 100\nshot early\nwait 400\nshot late\n"
                               "key P\nshot positions\nwait 40\nkey P\nshot positions_later\nexit\n",
                               "/GPS --virtual-clock '2026-12-23 10:00:00' --com1 sim:quiet.cap,tx=tx.log"
                               " --com2 replay:station/drive.nmea");
  ASSERT_EQ(run.status, 0) << run.output;

  struct Sent {
    double at;
    std::string report;
  };
  std::vector<Sent> positions;
  for (const std::string& line : lines_of(dir.read("tx.log"))) {
    const auto body = line.find(" T N0LXE>LOXE,RELAY:z");
    if (body == std::string::npos) continue;
    positions.push_back({text::val(line), line.substr(body + 20)});
  }
  ASSERT_GE(positions.size(), 8U) << dir.read("tx.log");
  // The drive goes north-east from 39 24 N 76 36 W: every report is further on, stamped with the
  // GPS time and carrying the receiver's course and speed.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::string& r = positions[i].report;
    EXPECT_EQ(text::mid(r, 27), ">045/060/RMC Fix") << r;
    EXPECT_EQ(text::left(r, 4), "z231") << r;
    if (i == 0) continue;
    const std::string& before = positions[i - 1].report;
    EXPECT_GT(text::mid(r, 9, 7), text::mid(before, 9, 7)) << "latitude grows: " << r;
    EXPECT_LT(text::mid(r, 18, 8), text::mid(before, 18, 8)) << "west longitude shrinks: " << r;
    // The GPS transmit period of the configuration; the five-second tick that sends it may come up
    // to one tick later.
    const double period = positions[i].at - positions[i - 1].at;
    EXPECT_GE(period, 60) << r;
    EXPECT_LT(period, 66) << r;
  }

  // The own record itself moves on between two moments of the run.
  const std::string record = own_record_of(dir, "positions.txt");
  const std::string later = own_record_of(dir, "positions_later.txt");
  ASSERT_EQ(text::mid(record, 27), ">045/060/RMC Fix") << record;
  ASSERT_EQ(text::mid(later, 27), ">045/060/RMC Fix") << later;
  EXPECT_GT(text::mid(later, 9, 7), text::mid(record, 9, 7)) << "latitude grows: " << record << " then " << later;
  EXPECT_LT(text::mid(later, 18, 8), text::mid(record, 18, 8)) << "west longitude shrinks: " << record << " then "
                                                                 << later;

  // On the map the station's newest label is further north and further east.
  const std::vector<std::string> early = lines_of(dir.read("early.txt"));
  const std::vector<std::string> late = lines_of(dir.read("late.txt"));
  ASSERT_EQ(late.size(), 25U);
  EXPECT_EQ(text::left(late[23], 10), "| GPS | XM");
  EXPECT_NE(late[23].find("| DR |"), std::string::npos) << "dead reckoning is on";
  const auto [early_row, early_column] = newest_label(early, "N0LXE");
  const auto [late_row, late_column] = newest_label(late, "N0LXE");
  ASSERT_GT(early_row, 0) << dir.read("early.txt");
  ASSERT_GT(late_row, 0) << dir.read("late.txt");
  EXPECT_LT(late_row, early_row) << "the own station has moved north on the map";
  EXPECT_GT(late_column, early_column) << "the own station has moved east on the map";
}

// A GPS sharing the TNC's port (HSP): the station switches the port to the GPS with DTR, takes
// its RMC, and gives the port back to the TNC.
TEST(SensorsRun, AGpsOnTheTncPortIsSwitchedInByDtr) {
  testing::TempDir dir;
  dir.write("quiet.cap", "# nothing heard\n");
  // Copied by the run; the configuration is made from the GPS one before it starts.
  const LoxeRun prepare = run_loxe(dir, "exit\n");
  ASSERT_EQ(prepare.status, 0) << prepare.output;
  write_configuration(dir, "station/CFIG501.GPS", "station/CFIG501.HSP",
                      {{15, " 0 "}, {16, "NONE"}, {17, "-1 "}, {18, "-1 "}});
  dir.write("k.keys", "wait 200\nshot h\nexit\n");
  const std::string command = "cd '" + dir.path().string() + "' && '" LOXE_BINARY "' --headless /HSP " +
                              "--virtual-clock '2026-12-23 10:00:00' --dir station --keys k.keys " +
                              "--com1 sim:quiet.cap,tx=tx.log,gps=station/drive.nmea > out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("out.txt");
  int fixes = 0;
  for (const std::string& line : lines_of(dir.read("tx.log"))) {
    if (line.find(" T N0LXE>LOXE,RELAY:z2315") != std::string::npos && line.find("/RMC Fix") != std::string::npos) ++fixes;
  }
  EXPECT_GE(fixes, 3) << dir.read("tx.log");
  // The GPS's sentences came in on the TNC port.
  EXPECT_NE(dir.read("out.txt").find("Hrd:$GPRMC,"), std::string::npos);
  EXPECT_EQ(text::left(lines_of(dir.read("h.txt"))[23], 6), "| HSP ");
}

}  // namespace
}  // namespace loxe

namespace loxe {
namespace {

// The reports in the tx log whose text (after the header) contains `part`.
std::vector<std::string> sent_with(const testing::TempDir& dir, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(dir.read("tx.log"))) {
    const auto body = line.find(" T N0LXE>LOXE,RELAY:");
    if (body != std::string::npos && line.find(part, body) != std::string::npos) found.push_back(line.substr(body + 20));
  }
  return found;
}

// A weather station and a DF unit on COM2:, each replayed from a recording of what it sends.
TEST(SensorsRun, AWeatherStationAndADfUnitMakeTheOwnReports) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> configuration;
    std::string recording;
    const char* report;  // what the own reports carry after the position
    const char* symbol;
  };
  std::string weather;
  std::string bearings;
  for (int k = 0; k < 20; ++k) {
    weather += "*8288027F100FA\r\n";   // south wind 40 mph, 72 F, the rain counter at 2.50 in
    bearings += "120,121,119,120,\r\n";  // the Doppler unit's bearings, degrees
  }
  const std::vector<Case> cases = {
      {"weather station", {{16, "COM2:"}, {19, "2400"}, {20, "-1 "}, {22, " 100 "}, {23, " 20 "}, {24, " 60 "}}, weather,
       "_180/040/T072/R00/U-II(auto)", "_"},
      {"Doppler DF unit", {{16, "COM2:"}, {19, "300"}, {21, " 99 "}, {23, " 4 "}, {24, " 60 "}}, bearings,
       "/120/807/DSI DF Brg/Qual", "\\"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.write("quiet.cap", "# nothing heard\n");
    const LoxeRun prepare = run_loxe(dir, "exit\n");
    ASSERT_EQ(prepare.status, 0) << prepare.output;
    write_configuration(dir, "station/CFIG501.LOX", "station/CFIG501.SEN", c.configuration);
    dir.write("unit.log", c.recording);
    dir.write("k.keys", "wait 150\nexit\n");
    const std::string command = "cd '" + dir.path().string() + "' && '" LOXE_BINARY "' --headless /SEN " +
                                "--virtual-clock '2026-12-23 10:00:00' --dir station --keys k.keys " +
                                "--com1 sim:quiet.cap,tx=tx.log --com2 replay:unit.log,loop > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.name << dir.read("out.txt");
    const std::vector<std::string> reports = sent_with(dir, c.report);
    ASSERT_FALSE(reports.empty()) << c.name << "\n" << dir.read("tx.log");
    EXPECT_EQ(text::mid(reports.back(), 8, 19), "/3930.00N/07630.00W") << c.name << ": the position stays";
    EXPECT_EQ(text::mid(reports.back(), 27, 1), c.symbol) << c.name;
  }
}

// NWS sites within the map range become weather stations; their observations fill them, and "N"
// shows them one after the other.
TEST(SensorsRun, NwsSitesAndTheirObservations) {
  testing::TempDir dir;
  const LoxeRun run = run_loxe(dir, "wait 3\nkey W\nkey G\nwait 1\nkey W\nkey L\nkey Enter\nwait 1\n"
                                    "key N\nshot first\nkey N\nshot second\nkey N\nshot third\nexit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // Each shows a site from column 17; a site with an observation shows its weather,
  // " KXXX     ddd:ss MPH ttt°F Dp ddd°", one without it its place.
  int with_weather = 0;
  for (const char* shot : {"first.txt", "second.txt", "third.txt"}) {
    const std::string row = lines_of(dir.read(shot))[0];
    EXPECT_EQ(text::mid(row, 18, 1), "K") << row;
    if (row.find(" MPH ") != std::string::npos && row.find("\xC2\xB0" "F Dp ") != std::string::npos) ++with_weather;
  }
  EXPECT_GT(with_weather, 0);
  EXPECT_NE(lines_of(dir.read("first.txt"))[0], lines_of(dir.read("second.txt"))[0]);
}

// Today's day of the month on the machine's clock, as the station reads its date.
int local_day_of_month() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  return parts.tm_mday;
}

bool is_minutes(const std::string& mm) {
  return mm.size() == 2 && mm[0] >= '0' && mm[0] <= '5' && mm[1] >= '0' && mm[1] <= '9';
}

// The GPS served by gpsd: gpsfake plays a recorded drive through a real gpsd, and the station on
// gpsd: takes its position from it. Real time, as gpsd runs on the machine's clock.
TEST(SensorsRun, AGpsServedByGpsdGivesTheOwnPosition) {
  if (std::system("command -v gpsfake > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsfake is not installed";
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const fs::path station = dir.path() / "station";
  fs::copy(fs::path(LOXE_SOURCE_DIR) / "data" / "station", station, fs::copy_options::recursive);
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(station / sub);
  // Reads every 5 s and reports every 10 s, so a short run sees the fix go out (25 s leave room
  // for a loaded machine to be slow at starting gpsd and the station).
  write_configuration(dir, "station/CFIG501.GPS", "station/CFIG501.GPS", {{23, " 5 "}, {24, " 10 "}});
  dir.write("quiet.cap", "# nothing heard\n");
  dir.write("k.keys", "wait 30\n");
  dir.write("drive.nmea", text::left(dir.read("station/drive.nmea"), 40000));

  const int port = 29470 + static_cast<int>(::getpid() % 500);
  const std::string cd = "cd '" + dir.path().string() + "' && ";
  // gpsfake does not always end on the timeout's TERM, so a KILL follows; and the test stops it
  // (with the gpsd it started) when it ends, rather than leaving it to the timeout.
  ASSERT_EQ(std::system((cd + "(timeout -k 3 60 gpsfake -1 -q -P " + std::to_string(port) +
                         " -c 0.05 drive.nmea > gpsfake.txt 2>&1 & echo $! > gpsfake.pid)")
                            .c_str()),
            0);
  struct StopGpsfake {
    std::string cd;
    ~StopGpsfake() { std::system((cd + "kill $(cat gpsfake.pid) 2>/dev/null").c_str()); }
  } stop_gpsfake{cd};
  // gpsfake takes a moment to start its gpsd; the station connects once it listens.
  bool listening = false;
  for (int tries = 0; tries < 100 && !listening; ++tries) {
    listening =
        std::system(("bash -c 'exec 3<>/dev/tcp/localhost/" + std::to_string(port) + "' 2>/dev/null").c_str()) == 0;
    if (!listening) std::system("sleep 0.1");
  }
  ASSERT_TRUE(listening) << dir.read("gpsfake.txt");
  const std::string command = cd + "bash -c \"'" LOXE_BINARY "' --headless /GPS --dir station --keys k.keys" +
                              " --run-for 25 --com1 sim:quiet.cap,tx=tx.log --com2 gpsd:localhost:" +
                              std::to_string(port) + "\" > out.txt 2>&1";
  // The stamp's day is the station's date, read from the machine's clock; the run may pass midnight.
  const int day_before = local_day_of_month();
  const int raw = std::system(command.c_str());
  const int day_after = local_day_of_month();
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << dir.read("out.txt");
  const std::string tx = dir.read("tx.log");
  // The reports carry the recording's position, course and speed, stamped with that day and the
  // recording's time of day (from 15:00:00 UTC on), which the configuration's UTC-5 keeps on the
  // same date.
  int fixes = 0;
  for (const std::string& line : lines_of(tx)) {
    const auto body = line.find(" T N0LXE>LOXE,RELAY:z");
    if (body == std::string::npos) continue;
    const std::string r = line.substr(body + 20);
    SCOPED_TRACE(r);
    const std::string day = text::mid(r, 2, 2);
    EXPECT_TRUE(day == text::two_digits(day_before) || day == text::two_digits(day_after));
    EXPECT_EQ(text::mid(r, 4, 2), "15");
    EXPECT_TRUE(is_minutes(text::mid(r, 6, 2)));
    EXPECT_EQ(text::mid(r, 8, 4), "/392");
    EXPECT_EQ(text::mid(r, 16, 5), "N/076");
    EXPECT_EQ(text::mid(r, 26), "W>045/060/RMC Fix");
    ++fixes;
  }
  EXPECT_GT(fixes, 0) << tx;
  EXPECT_NE(tx.find("/3924."), std::string::npos) << tx;
  EXPECT_NE(tx.find("/07635."), std::string::npos) << tx;
}

}  // namespace
}  // namespace loxe
