#include "shared/RealTimeDriver.h"

#include "shared/Clock.h"

#include <algorithm>
#include <chrono>

namespace zorvan {
namespace {
constexpr std::int64_t kQuantumNs = 1'000'000'000 / Clock::kQuantaPerSecond;  // 15 625 000
}

RealTimeDriver::RealTimeDriver(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RealTimeDriver::wake);
}

void RealTimeDriver::start() {
    if (running_) return;
    running_ = true;
    run_ = 0;
    forgivenNs_ = 0;
    elapsed_.start();
    scheduleNext();
}

void RealTimeDriver::stop() {
    running_ = false;
    timer_.stop();
}

std::int64_t RealTimeDriver::quantaOwed() const {
    if (!running_) return run_;
    return (elapsed_.nsecsElapsed() - forgivenNs_) / kQuantumNs;
}

void RealTimeDriver::wake() {
    if (!running_) return;
    std::int64_t owed = quantaOwed() - run_;
    if (owed > kMaxCatchUp) {
        // A stall: run a few and move the schedule on, instead of racing to catch up.
        forgivenNs_ += (owed - kMaxCatchUp) * kQuantumNs;
        owed = kMaxCatchUp;
    }
    for (std::int64_t i = 0; i < owed && running_; ++i) {
        ++run_;
        lastLatenessNs_ = elapsed_.nsecsElapsed() - forgivenNs_ - run_ * kQuantumNs;
        clock_.advance(1);
    }
    if (running_) scheduleNext();
}

void RealTimeDriver::scheduleNext() {
    const std::int64_t nextNs = (run_ + 1) * kQuantumNs + forgivenNs_;
    const std::int64_t waitNs = std::max<std::int64_t>(0, nextNs - elapsed_.nsecsElapsed());
    // Round up to the timer's millisecond resolution, so we never wake before the boundary.
    timer_.start(std::chrono::milliseconds((waitNs + 999'999) / 1'000'000));
}

}  // namespace zorvan
