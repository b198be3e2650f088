#include "shared/Clock.h"
#include "shared/RealTimeDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace zorvan;

namespace {

// The driver in a real event loop. Nothing here asserts how punctual it is (the clock benchmark
// measures that); only what it does: quanta run, a stall forgiven, a stop obeyed.
class RealTimeDriverTest : public ::testing::Test {
protected:
    void runEventsFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    Clock clock;
    RealTimeDriver driver{clock};
};

}  // namespace

TEST_F(RealTimeDriverTest, RunsQuantaWhileStartedAndNoneAfterStop) {
    int ticks = 0;
    Timer t(clock, 1, [&] { ++ticks; }, true);
    driver.start();
    runEventsFor(200);
    EXPECT_GT(driver.quantaRun(), 0);
    EXPECT_EQ(clock.now(), driver.quantaRun());
    EXPECT_EQ(ticks, driver.quantaRun());

    driver.stop();
    const auto stoppedAt = clock.now();
    runEventsFor(100);
    EXPECT_EQ(clock.now(), stoppedAt);
    EXPECT_EQ(driver.quantaOwed(), driver.quantaRun());
}

TEST_F(RealTimeDriverTest, AStallIsForgivenInsteadOfRacedThrough) {
    constexpr int kStallMs = 300;  // about 19 quanta
    bool stalled = false;
    Timer t(clock, 1, [&] {
        if (clock.now() == 2 && !stalled) {
            stalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs));
        }
    }, true);
    QElapsedTimer wall;
    wall.start();
    driver.start();
    runEventsFor(500);
    const double wallQuanta = wall.nsecsElapsed() / (Clock::kQuantumMs * 1e6);
    ASSERT_TRUE(stalled);
    // Of the ~19 quanta the stall cost, at most kMaxCatchUp are run late; the rest are dropped.
    const double forgivenAtLeast = kStallMs / Clock::kQuantumMs - RealTimeDriver::kMaxCatchUp - 1;
    EXPECT_LE(driver.quantaRun(), wallQuanta - forgivenAtLeast);
    EXPECT_GT(driver.quantaRun(), 2);  // and it went on afterwards
}

TEST_F(RealTimeDriverTest, AStopFromInsideATickEndsTheRunAtOnce) {
    Timer t(clock, 1, [&] {
        if (clock.now() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));  // owe a few
        if (clock.now() == 2) driver.stop();
    }, true);
    driver.start();
    runEventsFor(200);
    EXPECT_EQ(clock.now(), 2);
    EXPECT_FALSE(driver.running());
}

TEST_F(RealTimeDriverTest, CanBeRestartedAndDestroyedWhileRunning) {
    driver.start();
    runEventsFor(50);
    driver.stop();
    driver.start();
    EXPECT_EQ(driver.quantaRun(), 0);
    runEventsFor(50);
    EXPECT_TRUE(driver.running());
    {
        Clock other;
        RealTimeDriver armed(other);
        armed.start();
    }  // destroyed with its wake-up pending
    runEventsFor(50);
}

// Input handlers run the quanta that are due before their own work, without waiting for the
// wake-up; inside a quantum they start none.
TEST_F(RealTimeDriverTest, DueQuantaRunOnDemandButNeverInsideAQuantum) {
    std::int64_t nestedAt = -1;
    Timer t(clock, 1, [&] {
        if (clock.now() != 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        driver.runDue();
        nestedAt = clock.now();
    }, true);
    driver.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // about 2.5 quanta owed
    driver.runDue();
    EXPECT_GE(clock.now(), 2);
    EXPECT_EQ(clock.now(), driver.quantaRun());
    EXPECT_EQ(nestedAt, 1);  // the call inside the first quantum ran nothing
}

// A clock with nothing due sleeps: no wake-up, no quantum. The quanta it slept through are
// passed over at once when input asks, and a timer switched on then counts from real time.
TEST_F(RealTimeDriverTest, AClockWithNothingDueSleepsAndTimersCountFromRealTime) {
    std::int64_t firedAt = -1;
    Timer later(clock, 5 * 1000 / Clock::kQuantaPerSecond, [&] {
        if (firedAt < 0) firedAt = clock.now();
    });
    ASSERT_EQ(later.intervalQuanta(), 5);
    driver.start();
    runEventsFor(100);  // about 6 quanta
    EXPECT_EQ(driver.quantaRun(), 0);

    later.setEnabled(true);
    const std::int64_t enabledAt = clock.now();
    EXPECT_GE(enabledAt, 5);  // caught up before counting
    EXPECT_EQ(enabledAt, driver.quantaRun());
    runEventsFor(200);
    EXPECT_EQ(firedAt, enabledAt + 5);
    EXPECT_EQ(clock.now(), driver.quantaRun());
}
