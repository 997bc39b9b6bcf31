#pragma once
// An error reporter that keeps every number and explanation it is given and lets the operation go on.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/errors.hpp"

namespace loxe::testing {

class RecordingReporter final : public platform::ErrorReporter {
 public:
  platform::TrapAction report(int error_number) override {
    numbers.push_back(error_number);
    return platform::TrapAction::resume;
  }
  void explain(const std::string& text) override { explained.push_back(text); }
  int count(int number) const { return static_cast<int>(std::count(numbers.begin(), numbers.end(), number)); }
  std::vector<int> numbers;
  std::vector<std::string> explained;
};

}  // namespace loxe::testing
