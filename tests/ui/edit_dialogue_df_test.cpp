// The edit dialogue on a direction finder: after course and speed it asks for the beam heading,
// and the DF fields go before the comment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/grid_squares.hpp"
#include "map/map_files.hpp"
#include "text/basic_text.hpp"
#include "ui/hooked.hpp"
#include "ui/keys_fixture.hpp"

namespace loxe {
namespace {

class EditDfTest : public testing::KeysTest {};

TEST_F(EditDfTest, ADirectionFinderGetsItsBearingBeforeTheComment) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // symbol menu, course, speed, heading, quality, permanence, comment, time
    const char* tail;               // columns 45-80, trailing blanks removed
  };
  const std::vector<Case> cases = {
      // The comment read before the dialogue goes back at column 61.
      {"absolute heading", {"\r", "\r", "\r", "90\r", "5", "P", "\r", "\r"}, "270/010/090/905/old"},
      {"relative heading and a new comment",
       {"\r", "\r", "\r", "30R\r", "\r", "T", "fox hunt\r", "\r"},
       "270/010/300/908/fox hunt"},
      {"no heading keeps the record's fields", {"\r", "\r", "\r", "\r", "\r", "\r"}, "270/010/000/000/old"},
  };
  for (const Case& c : cases) {
    const int index = add("W3DF", 39, 77);
    std::string& r = station.lists.p_list[static_cast<std::size_t>(index)];
    text::set_field(r, 44, 37, "\\270/010/000/000/old");
    station.ui.current_station = index;
    station.ui.edit_mode = "";
    cursor_to(39.5, 76.5);
    map::cursor_readout(station);
    for (const std::string& k : c.keys) fake.keyboard.push_text(k);
    fake.keyboard.push_text("y\r");
    ASSERT_TRUE(ui::reposition_station(station)) << c.name;
    EXPECT_EQ(text::field(r, 44, 1), "\\") << c.name;
    EXPECT_EQ(text::trim_right(text::mid(r, 45)), c.tail) << c.name;
  }
}

}  // namespace
}  // namespace loxe
