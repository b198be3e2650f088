#include "shared/RealTimeDriver.h"

#include "shared/Clock.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace zorvan {
namespace {

constexpr std::int64_t kQuantumNs = 1'000'000'000 / Clock::kQuantaPerSecond;  // 15 625 000

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

RealTimeDriver::RealTimeDriver(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    clock_.setPacer(this);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &RealTimeDriver::wake);
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RealTimeDriver::wake);
}

RealTimeDriver::~RealTimeDriver() {
    clock_.setPacer(nullptr);
    notifier_.reset();
    if (timerFd_ >= 0) ::close(timerFd_);
}

std::int64_t RealTimeDriver::elapsedNs() const { return monotonicNs() - startNs_; }

void RealTimeDriver::start() {
    if (running_) return;
    running_ = true;
    run_ = 0;
    forgivenNs_ = 0;
    startNs_ = monotonicNs();
    scheduleNext();
}

void RealTimeDriver::stop() {
    running_ = false;
    armedAt_ = Clock::kNever;
    if (timerFd_ >= 0) {
        const itimerspec off{};
        timerfd_settime(timerFd_, 0, &off, nullptr);
    }
    timer_.stop();
}

std::int64_t RealTimeDriver::quantaOwed() const {
    if (!running_) return run_;
    return (elapsedNs() - forgivenNs_) / kQuantumNs;
}

void RealTimeDriver::wake() {
    if (timerFd_ >= 0) {
        // Drain the expiry count; the descriptor stays readable until then.
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read(timerFd_, &expirations, sizeof expirations);
    }
    if (!running_) return;
    runOwed();
    if (running_) scheduleNext();
}

void RealTimeDriver::runDue() {
    // Input handled inside a quantum (a load step turns the event loop, a message box runs its
    // own) waits for the wake-up, as before: no quantum starts from inside an input handler
    // that a quantum called.
    if (depth_ == 0) runOwed();
}

std::int64_t RealTimeDriver::ownCount(std::int64_t clockQuantum) const {
    if (clockQuantum == Clock::kNever) return Clock::kNever;
    return clockQuantum - (clock_.now() - run_);
}

void RealTimeDriver::skipIdle(std::int64_t target) {
    const std::int64_t idleEnd = std::min(target, ownCount(clock_.nextDue()) - 1);
    if (idleEnd <= run_) return;
    clock_.skipTo(clock_.now() + (idleEnd - run_));
    run_ = idleEnd;
}

// A timer starts counting outside a quantum: "now" is brought up to real time first, so that
// it counts from the quantum real time is in, however long the clock slept.
void RealTimeDriver::catchUp() {
    if (running_ && depth_ == 0) skipIdle(quantaOwed());
}

// ...and the wake-up comes in time for it.
void RealTimeDriver::dueAt(std::int64_t quantum) {
    if (!running_ || depth_ > 0) return;
    const std::int64_t own = std::max(run_ + 1, ownCount(quantum));
    if (own < armedAt_) arm(own);
}

void RealTimeDriver::runOwed() {
    if (!running_) return;
    // Every message that arrives asks first: nothing owed is the common answer.
    const std::int64_t target = quantaOwed();
    if (target <= run_) return;
    skipIdle(target);
    std::int64_t owed = target - run_;
    if (owed <= 0) return;
    if (owed > kMaxCatchUp) {
        // A stall: run a few and move the schedule on, instead of racing to catch up.
        forgivenNs_ += (owed - kMaxCatchUp) * kQuantumNs;
        owed = kMaxCatchUp;
    }
    ++depth_;
    for (std::int64_t i = 0; i < owed && running_; ++i) {
        ++run_;
        lastLatenessNs_ = elapsedNs() - forgivenNs_ - run_ * kQuantumNs;
        clock_.advance(1);
    }
    --depth_;
}

void RealTimeDriver::scheduleNext() {
    const std::int64_t due = ownCount(clock_.nextDue());
    if (due == Clock::kNever) {
        // Nothing is due: no wake-up until a timer is switched on (dueAt) or input arrives.
        armedAt_ = Clock::kNever;
        if (timerFd_ >= 0) {
            const itimerspec off{};
            timerfd_settime(timerFd_, 0, &off, nullptr);
        }
        timer_.stop();
        return;
    }
    arm(std::max(run_ + 1, due));
}

void RealTimeDriver::arm(std::int64_t quantum) {
    armedAt_ = quantum;
    const std::int64_t nextNs = quantum * kQuantumNs + forgivenNs_;
    if (timerFd_ >= 0) {
        // Armed at the boundary itself; a boundary already past fires at once.
        const std::int64_t at = startNs_ + nextNs;
        itimerspec when{};
        when.it_value.tv_sec = at / 1'000'000'000;
        when.it_value.tv_nsec = at % 1'000'000'000;
        if (timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &when, nullptr) == 0) return;
    }
    const std::int64_t waitNs = std::max<std::int64_t>(0, nextNs - elapsedNs());
    // Round up to the timer's millisecond resolution, so we never wake before the boundary.
    timer_.start(std::chrono::milliseconds((waitNs + 999'999) / 1'000'000));
}

}  // namespace zorvan
