#pragma once
// The test fixture: a fresh station on the fake platform for every test.

#include <gtest/gtest.h>

#include <string>

#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "support/fake_platform.hpp"

namespace loxe::testing {

class StationTest : public ::testing::Test {
 protected:
  FakePlatform fake;
  core::Station station{fake.platform};
  StationTest() { files::install_error_trap(station); }

  // Text row as shown (1-based).
  std::string row(int n) const { return fake.display.text_row(n); }
  // `length` characters of a row from a 1-based column.
  std::string text_at(int n, int column, int length) const { return row(n).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)); }
};

}  // namespace loxe::testing
