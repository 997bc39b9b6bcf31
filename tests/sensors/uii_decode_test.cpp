// The U-II record: wind, temperature and their text forms, the characters that are not hex digits,
// and the rain history turning the running counter into the rain of the last hour and day.
#include "sensors/weather.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loxe::sensors {
namespace {

constexpr const char* kTag = "/U-II(auto)        ";

// The record as received: the character before it, the type, the direction digit, speed and
// temperature bytes, four characters nobody reads, and the rain counter.
std::string uii(char type, char direction, const std::string& speed, const std::string& temperature,
                const std::string& counter = "0000") {
  return std::string(":") + type + direction + speed + temperature + "27F1" + counter;
}

TEST(UiiDecode, WindAndTemperature) {
  struct Case {
    const char* name;
    std::string text;
    std::string weather;
  };
  const std::vector<Case> cases = {
      {"direction 0 is written 360", uii('*', '0', "05", "80"), "_360/005/T072"},
      {"direction 4 is east", uii('*', '4', "05", "80"), "_090/005/T072"},
      {"direction F is cut to whole degrees", uii('*', 'F', "05", "80"), "_337/005/T072"},
      {"a * record counts its speed in mph", uii('*', '8', "28", "80"), "_180/040/T072"},
      {"a # record counts it in km/h", uii('#', '8', "28", "80"), "_180/025/T072"},
      {"ten below zero", uii('*', 'C', "00", "2E"), "_270/000/T-10"},
      {"five below zero keeps two digits", uii('*', 'C', "00", "33"), "_270/000/T-05"},
      {"zero degrees", uii('*', 'C', "00", "38"), "_270/000/T000"},
      {"small letters and other characters are worth 0", uii('*', 'a', "g1", "ff"), "_360/001/T-56"},
      {"a record cut short reads zeros", ":*4", "_090/000/T-56"},
  };
  for (const Case& c : cases) {
    RainHistory rain;
    EXPECT_EQ(uii_decode(c.text, kNoRainFields, rain, 36000), c.weather + kTag) << c.name;
    EXPECT_FALSE(rain.initialised) << c.name;
  }
}

// Every value each field can take prints as the last digits of its magnitude, zero-padded: the
// reference here builds them from the decimal text of the number.
TEST(UiiDecode, EveryFieldValuePrintsZeroPadded) {
  const auto padded = [](int value, int width) {
    const std::string decimal = std::string(static_cast<std::size_t>(width), '0') + std::to_string(value < 0 ? -value : value);
    return decimal.substr(decimal.size() - static_cast<std::size_t>(width));
  };
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = [](int value) { return std::string{kHex[value / 16], kHex[value % 16]}; };
  for (int d = 0; d < 16; ++d) {
    RainHistory rain;
    const int degrees = static_cast<int>(d * 22.5);
    EXPECT_EQ(uii_decode(uii('*', kHex[d], "00", "38"), kNoRainFields, rain, 36000),
              "_" + (degrees == 0 ? std::string("360") : padded(degrees, 3)) + "/000/T000" + kTag)
        << d;
  }
  for (int v = 0; v < 256; ++v) {
    RainHistory rain;
    EXPECT_EQ(uii_decode(uii('*', '4', byte(v), "38"), kNoRainFields, rain, 36000),
              "_090/" + padded(v, 3) + "/T000" + kTag)
        << v;
    EXPECT_EQ(uii_decode(uii('#', '4', byte(v), "38"), kNoRainFields, rain, 36000),
              "_090/" + padded(static_cast<int>(v / 1.6), 3) + "/T000" + kTag)
        << v;
    const int temperature = v - 56;
    EXPECT_EQ(uii_decode(uii('*', '4', "00", byte(v)), kNoRainFields, rain, 36000),
              "_090/000/T" + (temperature < 0 ? "-" + padded(temperature, 2) : padded(temperature, 3)) + kTag)
        << v;
  }
  // Rain of the last hour and day from a first counter of 1000 tenths: more, less, and three digits.
  for (int counter : {1000, 1001, 1099, 1100, 1234, 999, 900, 1, 0, 2000}) {
    RainHistory rain;
    uii_decode(uii('*', '4', "00", "38", "03E8"), kRainTenths, rain, 36000);
    const std::string hex = byte(counter / 256) + byte(counter % 256);
    const int difference = counter - 1000;
    const std::string expected = "/R" + padded(difference, 2) + (difference != 0 ? "/P" + padded(difference, 2) : "");
    EXPECT_EQ(uii_decode(uii('*', '4', "00", "38", hex), kRainTenths, rain, 36060), "_090/000/T000" + expected + kTag)
        << counter;
  }
}

TEST(UiiDecode, TheRainHistoryGivesTheLastHourAndDay) {
  struct Step {
    const char* name;
    double seconds_of_day;
    const char* counter;  // hex, in the gauge's units
    const char* rain;
  };
  struct Case {
    const char* name;
    int resolution;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"hundredths",
       100,
       {{"the first counter fills the history", 10 * 3600, "00FA", "/R00"},
        {"five tenths later in the same slot", 10 * 3600 + 300, "012C", "/R05/P05"},
        {"the next ten-minute slot", 10 * 3600 + 720, "0136", "/R06/P06"},
        {"an hour after the first slot", 11 * 3600 + 120, "0140", "/R01/P07"},
        {"the same slot again keeps its references", 11 * 3600 + 180, "0140", "/R01/P07"}}},
      {"tenths",
       10,
       {{"25 tenths to start", 10 * 3600, "0019", "/R00"}, {"30 tenths", 10 * 3600 + 60, "001E", "/R05/P05"}}},
      {"a counter that went back counts its size", 10,
       {{"25 tenths", 10 * 3600, "0019", "/R00"}, {"20 tenths", 10 * 3600 + 60, "0014", "/R05/P05"}}},
  };
  for (const Case& c : cases) {
    RainHistory rain;
    for (const Step& s : c.steps) {
      EXPECT_EQ(uii_decode(uii('*', '4', "05", "80", s.counter), c.resolution, rain, s.seconds_of_day),
                std::string("_090/005/T072") + s.rain + kTag)
          << c.name << ": " << s.name;
    }
  }
}

TEST(UiiDecode, WithoutAGaugeThereIsNoRainAndNoHistory) {
  for (int resolution : {kNoRainGauge, kNoRainFields}) {
    RainHistory rain;
    EXPECT_EQ(uii_decode(uii('*', '4', "05", "80", "00FA"), resolution, rain, 36000), std::string("_090/005/T072") + kTag);
    EXPECT_FALSE(rain.initialised);
  }
}

}  // namespace
}  // namespace loxe::sensors
