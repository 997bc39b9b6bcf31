// The real wait: input on a watched descriptor ends it and runs its callback, the pump may shorten
// it, and a hung-up descriptor is reported once instead of waking every wait.
#include "platform/posix/poll_waiter.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace loxe {
namespace {

// Long enough that a wait which failed to end early would hang the test and show up.
constexpr double kLongWait = 60;

class PollWaiterTest : public ::testing::Test {
 protected:
  PollWaiterTest() {
    if (::pipe(ends) != 0) ADD_FAILURE() << "no pipe";
  }
  ~PollWaiterTest() override {
    for (int fd : ends) {
      if (fd >= 0) ::close(fd);
    }
  }
  void send(const std::string& text) { ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  // Reads what is waiting, as a serial backend drains its descriptor.
  std::string drain() {
    char buffer[256];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

  int ends[2] = {-1, -1};
  platform::PollWaiter waiter;
};

TEST_F(PollWaiterTest, InputEndsTheWaitAndRunsItsCallback) {
  std::string received;
  int calls = 0;
  waiter.watch(ends[0], [&] {
    ++calls;
    received += drain();
  });
  send("hello\r");
  waiter.idle(kLongWait);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(received, "hello\r");

  // Once unwatched, the same descriptor neither ends a wait nor calls back.
  waiter.unwatch(ends[0]);
  send("more");
  waiter.idle(0.01);
  EXPECT_EQ(calls, 1);
}

TEST_F(PollWaiterTest, PumpRunsFirstAndMayShortenTheWait) {
  std::vector<double> asked;
  waiter.set_pump([&](double seconds) {
    asked.push_back(seconds);
    return 0.0;
  });
  waiter.idle(kLongWait);
  waiter.idle(-1);  // a negative wait is no wait
  EXPECT_EQ(asked, (std::vector<double>{kLongWait, 0.0}));
}

TEST_F(PollWaiterTest, HungUpDescriptorIsReportedOncePerWait) {
  int calls = 0;
  waiter.watch(ends[0], [&] {
    ++calls;
    drain();
  });
  ::close(ends[1]);
  ends[1] = -1;
  waiter.idle(0.05);
  EXPECT_EQ(calls, 1);
  waiter.idle(0.05);
  EXPECT_EQ(calls, 2);
}

TEST_F(PollWaiterTest, CallbackMayStopWatchingOthers) {
  int other[2];
  ASSERT_EQ(::pipe(other), 0);
  int first_calls = 0;
  int other_calls = 0;
  waiter.watch(ends[0], [&] {
    ++first_calls;
    drain();
    waiter.unwatch(other[0]);
  });
  waiter.watch(other[0], [&] { ++other_calls; });
  send("x");
  ASSERT_EQ(::write(other[1], "y", 1), 1);
  waiter.idle(kLongWait);
  EXPECT_EQ(first_calls, 1);
  EXPECT_EQ(other_calls, 0);
  ::close(other[0]);
  ::close(other[1]);
}

// A busy line is read a few characters at a time: after a read its descriptor sits out the polls
// for its gathering time, within a wait as across waits, while a hang-up is still seen at once.
TEST_F(PollWaiterTest, ADescriptorGathersInputAfterARead) {
  std::string received;
  int calls = 0;
  const auto take = [&] {
    ++calls;
    received += drain();
  };
  waiter.watch(ends[0], take, kLongWait);
  send("a");
  waiter.idle(kLongWait);  // the first arrival ends the wait at once
  EXPECT_EQ(calls, 1);
  send("b");
  waiter.idle(0.05);  // gathering: the new input neither ends a wait nor is read
  EXPECT_EQ(calls, 1);
  ::close(ends[1]);
  ends[1] = -1;
  waiter.idle(0.05);
  EXPECT_EQ(calls, 2) << "the hang-up is seen while gathering";
  EXPECT_EQ(received, "ab");

  // A short gathering time ends inside a long wait, which the waiting input then ends.
  int again[2];
  ASSERT_EQ(::pipe(again), 0);
  std::string more;
  waiter.watch(again[0], [&] {
    char buffer[16];
    const ssize_t n = ::read(again[0], buffer, sizeof buffer);
    if (n > 0) more.append(buffer, static_cast<std::size_t>(n));
  }, 0.05);
  waiter.unwatch(ends[0]);
  ASSERT_EQ(::write(again[1], "c", 1), 1);
  waiter.idle(kLongWait);
  ASSERT_EQ(::write(again[1], "d", 1), 1);
  waiter.idle(kLongWait);
  EXPECT_EQ(more, "cd");
  ::close(again[0]);
  ::close(again[1]);
}

}  // namespace
}  // namespace loxe
