// Fuzzing the backup reader: the input (after its first byte) is read as a backup file, replacing
// the lists or appended to lists that already hold stations (first byte, bit 0). Any input must
// leave every count within its list and every record at its width; and what is read, saved again
// and read back must give the same save, so a damaged file cannot turn into a backup that changes
// each time it is loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/station.hpp"
#include "files/backup.hpp"
#include "files/error_trap.hpp"
#include "support/fake_platform.hpp"
#include "text/basic_text.hpp"

namespace {

namespace core = loxe::core;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

auto at(int index) { return static_cast<std::size_t>(index); }

void check_lists(const core::Station& station) {
  const core::StationLists& l = station.lists;
  check(l.p_count >= 0 && l.p_count <= core::kPListManualLimit);
  check(l.latest_count >= 0 && l.latest_count <= core::kLatestManualLimit);
  check(l.all_count >= 0 && l.all_count <= core::kAllLast);
  check(l.heard_slot >= 0 && l.heard_slot <= core::kHeardLastCurrentSlot);
  check(l.outgoing_count >= 0 && l.outgoing_count <= core::kOutgoingMessageLast);
  check(l.received_count >= 0 && l.received_count <= core::kReceivedMessageLast);
  check(l.mail_line >= 0 && l.mail_line <= 23);
  for (int i = 0; i <= l.p_count; ++i) check(l.p_list[at(i)].size() == 80);
  for (int i = 0; i <= l.latest_count; ++i) check(l.latest[at(i)].size() == 120);
  for (int i = 1; i <= l.all_count; ++i) check(l.all[at(i)].size() == 120);
  for (int i = 1; i <= 23; ++i) check(l.mail_lines[at(i)].size() == 80);
  for (const auto& slot : l.heard) {
    for (const auto count : slot) check(count >= 0 && count <= core::kHeardCountCap);
  }
  check(station.view.range >= 0.125 && station.view.range <= 8192);
}

// Some stations of its own, so that an append has something to add to.
void give_stations(core::Station& station) {
  core::StationLists& l = station.lists;
  l.p_count = 70;
  l.latest_count = 55;
  for (int i = 1; i <= 70; ++i) l.p_list[at(i)] = loxe::text::fit("OWN" + std::to_string(i), 80);
  for (int i = 1; i <= 55; ++i) l.latest[at(i)] = loxe::text::fit("OWN" + std::to_string(i), 120);
}

std::string save_text(const core::Station& station) {
  const loxe::files::BackupText text = loxe::files::backup_text(station);
  return text.lists + text.messages;
}

// Reads `text` as BAKS\F.BK into the station.
void load(loxe::testing::FakePlatform& fake, core::Station& station, const std::string& text, bool append) {
  fake.dir.write("BAKS/F.BK", text);
  std::unique_ptr<loxe::platform::InputFile> file = fake.platform.files->open_read("BAKS\\F.BK");
  check(file != nullptr);
  loxe::files::read_backup(station, *file, append);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static loxe::testing::FakePlatform fake;
  const bool append = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string saved;
  {
    core::Station station(fake.platform);
    loxe::files::install_error_trap(station);
    if (append) give_stations(station);
    load(fake, station, text, append);
    check_lists(station);
    saved = save_text(station);
  }
  core::Station again(fake.platform);
  loxe::files::install_error_trap(again);
  load(fake, again, saved, false);
  check_lists(again);
  check(save_text(again) == saved);
  return 0;
}
