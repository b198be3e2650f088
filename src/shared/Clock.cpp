/*
 * Runs every timer of a program from one count of quanta. A Timer attaches itself to its Clock
 * when built and detaches when destroyed. advance() fires the due timers of each quantum in attach
 * order and then calls the after-quantum callback. Switching a timer on, or changing its interval,
 * first asks the pacer to catch up and then reports the new due quantum.
 */
#include "shared/Clock.h"

#include <algorithm>

namespace zorvan {

// For example, 1000 ms gives (64000 + 999) / 1000 = 64 quanta, 16 ms gives 2, and 10 ms gives 1.
int Clock::quantaForInterval(int ms) {
    if (ms <= 0) return 1;
    // ceil(ms * 64 / 1000) in integers
    return std::max(1, (ms * kQuantaPerSecond + 999) / 1000);
}

// Timers that outlive the clock lose their pointer, so their destructors no longer detach.
Clock::~Clock() {
    for (Timer* t : timers_)
        if (t) t->clock_ = nullptr;
}

void Clock::attach(Timer* timer) { timers_.push_back(timer); }

void Clock::detach(Timer* timer) {
    auto it = std::find(timers_.begin(), timers_.end(), timer);
    if (it == timers_.end()) return;
    if (running_) {
        *it = nullptr;  // the quantum in progress skips it; compacted afterwards
        holes_ = true;
    } else {
        timers_.erase(it);
    }
}

void Clock::advance(int quanta) {
    for (int q = 0; q < quanta; ++q) {
        ++now_;
        running_ = true;
        // Timers created during this quantum are appended; index-based iteration sees them,
        // but their first due quantum lies in the future, so they do not fire now.
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            Timer* t = timers_[i];
            if (!t || !t->enabled_ || t->due_ > now_) continue;
            // The next due quantum counts from this one, so a timer that is late after skipTo
            // fires once, not once per missed interval.
            t->due_ = now_ + t->quanta_;
            auto tick = t->onTick_;  // keeps the handler alive if it destroys its own timer
            if (tick && *tick) (*tick)();
        }
        running_ = false;
        if (holes_) {
            std::erase(timers_, nullptr);
            holes_ = false;
        }
        if (afterQuantum_) afterQuantum_();
    }
}

std::int64_t Clock::nextDue() const {
    std::int64_t first = kNever;
    for (const Timer* t : timers_)
        if (t && t->enabled_) first = std::min(first, t->due_);
    return first;
}

void Clock::skipTo(std::int64_t quantum) { now_ = std::max(now_, quantum); }

Timer::Timer(Clock& clock, int intervalMs, std::function<void()> onTick, bool enabled)
    : clock_(&clock),
      intervalMs_(intervalMs),
      quanta_(Clock::quantaForInterval(intervalMs)),
      onTick_(std::make_shared<std::function<void()>>(std::move(onTick))) {
    clock.attach(this);
    setEnabled(enabled);
}

Timer::~Timer() {
    if (clock_) clock_->detach(this);
}

void Timer::setEnabled(bool on) {
    // Only a change from off to on resets the count; enabling a timer that is already on keeps its
    // due quantum.
    if (on && !enabled_ && clock_) {
        clock_->catchUp();
        due_ = clock_->now() + quanta_;
        enabled_ = true;
        clock_->dueAt(due_);
        return;
    }
    enabled_ = on;
}

void Timer::restart() {
    setEnabled(false);
    setEnabled(true);
}

void Timer::setInterval(int ms) {
    intervalMs_ = ms;
    quanta_ = Clock::quantaForInterval(ms);
    if (!clock_) return;
    clock_->catchUp();
    due_ = clock_->now() + quanta_;
    // The count restarts even while the timer is off, but the pacer hears of it only when the
    // timer is on.
    if (enabled_) clock_->dueAt(due_);
}

void Timer::setOnTick(std::function<void()> onTick) {
    onTick_ = std::make_shared<std::function<void()>>(std::move(onTick));
}

}  // namespace zorvan
