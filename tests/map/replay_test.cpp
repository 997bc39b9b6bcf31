// Track replay: records in order from the track memory or a file, the callsign filter, pause, quit,
// the zoom keys while it runs, and what it puts back when it ends.
#include "map/replay.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/record_layout.hpp"
#include "map/map_files.hpp"
#include "text/basic_text.hpp"

namespace loxe {
namespace {

using ::testing::ElementsAre;

std::string track_record(const std::string& call, const std::string& latitude) {
  return text::fit(text::fit(call, 10) + "231000 !******/" + latitude + "/07630.00W>", core::position_record::kWidth);
}

class ReplayTest : public testing::MapTest {
 protected:
  void SetUp() override {
    write_list(testing::map_list_text(39.5, 76.5, 64, {"A.MAP, 39.5, 76.5, 100"}));
    write_map("A.MAP", testing::map_file_text(39.5, 76.5, 100, {"10, 20"}));
    load_list();
    // Every time the replay reads the keyboard, the bottom row is noted: one note per record shown.
    fake.keyboard.set_shot_writer([this](const std::string&) { shown.push_back(text::trim_right(row(25))); });
  }

  void fill_track(const std::vector<std::string>& records) {
    station.lists.track_count = static_cast<int>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) station.lists.track[i + 1] = records[i];
  }
  // The filter answer, then a note before each of `passes` key reads, with `keys` pressed at the
  // passes given.
  void script(const std::string& filter, int passes, const std::vector<std::pair<int, std::string>>& keys = {}) {
    fake.keyboard.push_text(filter);
    fake.keyboard.push_key("\r");
    for (int pass = 1; pass <= passes; ++pass) {
      fake.keyboard.push_shot("note");
      for (const auto& [at_pass, key] : keys) {
        if (at_pass == pass) fake.keyboard.push_key(key);
      }
      // A pass without a key reads nothing: the next note waits for the next pass.
      if (std::none_of(keys.begin(), keys.end(), [pass](const auto& k) { return k.first == pass; })) {
        fake.keyboard.push_key(std::string(1, '\0') + "\x01");  // an extended key no table lists
      }
    }
  }
  std::string call_of(int n) const { return text::trim_right(text::left(shown_at(n), 9)); }
  std::string shown_at(int n) const { return shown.at(static_cast<std::size_t>(n)); }

  std::vector<std::string> shown;
};

std::vector<std::string> calls(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& r : rows) out.push_back(text::trim_right(text::left(r, 9)));
  return out;
}

TEST_F(ReplayTest, EveryRecordInOrderAndTheLastOnceMore) {
  fill_track({track_record("A1", "3930.00N"), track_record("B2", "3931.00N"), track_record("C3", "3932.00N"),
              track_record("D4", "3933.00N"), track_record("E5", "3934.00N")});
  const auto track_before = station.lists.track;
  script("", 6);
  map::replay_tracks(station);
  EXPECT_THAT(calls(shown), ElementsAre("A1", "B2", "C3", "D4", "E5", "E5"));
  EXPECT_EQ(station.lists.track, track_before);
  EXPECT_EQ(station.lists.track_count, 5);
}

TEST_F(ReplayTest, FilterOfTwoLettersInEitherCase) {
  fill_track({track_record("N3ABC", "3930.00N"), track_record("W3DEF", "3931.00N"), track_record("n3xyz", "3932.00N"),
              track_record("N4QQQ", "3933.00N")});
  script("n3", 3);
  map::replay_tracks(station);
  // The last record does not match, so nothing is shown once more at the end.
  EXPECT_THAT(calls(shown), ElementsAre("N3ABC", "n3xyz"));
}

TEST_F(ReplayTest, PauseShowsTheSameRecordUntilResumed) {
  fill_track({track_record("A1", "3930.00N"), track_record("B2", "3931.00N")});
  // Paused at the first record for two passes, resumed with a blank.
  script("", 5, {{1, "p"}, {3, " "}});
  map::replay_tracks(station);
  EXPECT_THAT(calls(shown), ElementsAre("A1", "A1", "A1", "B2", "B2"));
}

TEST_F(ReplayTest, PausedTextIsWrittenOnEveryPass) {
  fill_track({track_record("A1", "3930.00N")});
  // Paused at the first pass, resumed at the fourth; every key redraws the banner over the pause
  // text, so each paused pass must write it again to show it when the keys are read.
  fake.keyboard.set_shot_writer([this](const std::string&) { shown.push_back(row(1).substr(50, 29)); });
  script("", 4, {{1, "p"}, {4, "p"}});
  map::replay_tracks(station);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], " **** REPLAYING TRACKS ***   ");
  for (int pass = 2; pass <= 4; ++pass) EXPECT_EQ(shown_at(pass - 1), " PAUSE!  Hit (P) to continue ") << "pass " << pass;
}

// Closing the window ends the replay after the record shown and leaves the close to the key
// dispatcher, which opens the quit screen.
TEST_F(ReplayTest, WindowCloseEndsTheReplayAndAsksToQuit) {
  fill_track({track_record("A1", "3930.00N"), track_record("B2", "3931.00N"), track_record("C3", "3932.00N")});
  script("", 3, {{2, std::string(platform::kWindowClose)}});
  map::replay_tracks(station);
  EXPECT_THAT(calls(shown), ElementsAre("A1", "B2"));
  EXPECT_TRUE(station.run.window_close_pending);
  EXPECT_EQ(text::trim_right(row(24)), "") << "the replay ended as after Q";
}

TEST_F(ReplayTest, QuitEndsAfterTheRecordShown) {
  fill_track({track_record("A1", "3930.00N"), track_record("B2", "3931.00N"), track_record("C3", "3932.00N")});
  script("", 2, {{2, "q"}});
  map::replay_tracks(station);
  EXPECT_THAT(calls(shown), ElementsAre("A1", "B2"));
  // The commands row is cleared; the cursor is back on the map centre.
  EXPECT_EQ(text::trim_right(row(24)), "");
  EXPECT_EQ(station.view.cursor_latitude, station.view.centre_latitude);
}

TEST_F(ReplayTest, FromAFileInOrderWithTheFilter) {
  fake.dir.write("HSTS/TRIP.HST", text::trim_right(track_record("N3ABC", "3930.00N")) + "\r\n" +
                                      text::trim_right(track_record("W3DEF", "3931.00N")) + "\r\n" +
                                      text::trim_right(track_record("N3ABC", "3932.00N")) + "\r\n");
  auto file = fake.files.open_read("HSTS\\TRIP.HST");
  ASSERT_TRUE(file);
  script("N3ABC", 2);
  map::replay_tracks(station, file.get());
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0], text::trim_right(track_record("N3ABC", "3930.00N")));
  EXPECT_EQ(shown[1], text::trim_right(track_record("N3ABC", "3932.00N")));
}

TEST_F(ReplayTest, BannersWhileRunningAndDeadReckoningPutBack) {
  fill_track({track_record("A1", "3930.00N")});
  station.settings.dead_reckoning = true;
  std::vector<std::string> banner;
  fake.keyboard.set_shot_writer([&](const std::string&) { banner = {row(1).substr(50, 27), row(24).substr(0, 79)}; });
  script("", 1);
  map::replay_tracks(station);
  EXPECT_EQ(banner.at(0), " **** REPLAYING TRACKS *** ");
  EXPECT_EQ(banner.at(1), " *** REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Slow, Fast, Pause(SPACE), Quit *** ");
  EXPECT_TRUE(station.settings.dead_reckoning);
  EXPECT_EQ(station.ui.current_screen, "MAP");
}

TEST_F(ReplayTest, ZoomKeyRedrawsAroundTheStation) {
  fill_track({track_record("A1", "3900.00N"), track_record("B2", "3901.00N")});
  station.view.range = 64;
  script("", 2, {{1, std::string(1, '\0') + "\x49"}});  // PgUp
  map::replay_tracks(station);
  EXPECT_EQ(station.view.range, 128);
  EXPECT_DOUBLE_EQ(station.view.centre_latitude, 39.0);
  EXPECT_DOUBLE_EQ(station.view.centre_longitude, 76.5);
}

TEST_F(ReplayTest, CallsKeyTogglesTheCallsigns) {
  fill_track({track_record("A1", "3930.00N")});
  const bool calls_before = station.view.features.calls;
  script("", 1, {{1, "c"}});
  map::replay_tracks(station);
  EXPECT_NE(station.view.features.calls, calls_before);
}

TEST_F(ReplayTest, EmptyMemoryReplaysNothing) {
  script("", 1);
  map::replay_tracks(station);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace loxe
