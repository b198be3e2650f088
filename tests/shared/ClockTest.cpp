#include "shared/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using zorvan::Clock;
using zorvan::Timer;

namespace {

// The quanta (1-based) at which a timer of the given interval fires during the first n quanta.
std::vector<std::int64_t> firings(int intervalMs, int quanta) {
    Clock clock;
    std::vector<std::int64_t> at;
    Timer t(clock, intervalMs, [&] { at.push_back(clock.now()); }, true);
    clock.advance(quanta);
    return at;
}

}  // namespace

TEST(Clock, IntervalsBecomeWholeQuantaRoundedUp) {
    struct Case { int ms; int quanta; };
    for (const Case c : {Case{1, 1}, {11, 1}, {15, 1}, {16, 2}, {100, 7}, {300, 20}, {1000, 64}, {0, 1}}) {
        EXPECT_EQ(Clock::quantaForInterval(c.ms), c.quanta) << c.ms << " ms";
        const auto at = firings(c.ms, 3 * c.quanta);
        ASSERT_EQ(at.size(), 3u) << c.ms << " ms";
        for (std::size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], std::int64_t(i + 1) * c.quanta);
    }
}

TEST(Clock, ReEnablingRestartsTheCount) {
    Clock clock;
    std::vector<std::int64_t> at;
    Timer t(clock, 1000, [&] { at.push_back(clock.now()); }, true);
    clock.advance(40);
    t.setEnabled(true);  // already on: the count goes on
    clock.advance(30);   // fires at 64
    t.restart();         // at 70: next at 134
    clock.advance(70);
    EXPECT_EQ(at, (std::vector<std::int64_t>{64, 134}));

    t.setInterval(100);  // at 140: a new interval starts the count too
    clock.advance(7);
    EXPECT_EQ(at.back(), 147);
}

TEST(Clock, TimersOfOneQuantumFireInCreationOrder) {
    Clock clock;
    std::string order;
    Timer a(clock, 100, [&] { order += 'a'; }, true);
    Timer b(clock, 1, [&] { order += 'b'; }, true);
    Timer c(clock, 50, [&] { order += 'c'; }, true);
    clock.advance(7);
    EXPECT_EQ(order, "bbbbcbbab");  // 50 ms is 4 quanta, 100 ms is 7
}

TEST(Clock, TimersMaySwitchOrDestroyEachOtherInsideATick) {
    Clock clock;
    int bFired = 0;
    std::unique_ptr<Timer> b;
    std::unique_ptr<Timer> late;
    std::unique_ptr<Timer> self;
    int lateFired = 0;
    Timer a(clock, 1, [&] {
        if (clock.now() == 2) {
            b.reset();  // destroyed before its turn in this quantum
            late = std::make_unique<Timer>(clock, 1, [&] { ++lateFired; }, true);
        }
    }, true);
    b = std::make_unique<Timer>(clock, 1, [&] { ++bFired; }, true);
    self = std::make_unique<Timer>(clock, 1, [&] { self.reset(); }, true);
    clock.advance(1);
    EXPECT_EQ(bFired, 1);
    EXPECT_EQ(self, nullptr);
    clock.advance(1);
    EXPECT_EQ(bFired, 1);
    EXPECT_EQ(lateFired, 0);  // created during quantum 2: first due in quantum 3
    clock.advance(1);
    EXPECT_EQ(lateFired, 1);
}

TEST(Clock, DisabledTimersDoNotFireAndAfterQuantumRunsEveryQuantum) {
    Clock clock;
    int fired = 0, after = 0;
    Timer t(clock, 1, [&] { ++fired; });
    clock.setAfterQuantum([&] { ++after; });
    clock.advance(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(after, 5);
}
