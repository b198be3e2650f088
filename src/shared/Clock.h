#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zorvan {

class Timer;

// The one clock of a program: it advances in quanta of 15.625 ms, 64 a second, the rate every
// speed of the game is written for. Timers due in the same quantum fire in the order they were
// created, so a run is reproducible. Tests step it by hand; the programs drive it with
// RealTimeDriver.
class Clock {
public:
    static constexpr int kQuantaPerSecond = 64;
    static constexpr double kQuantumMs = 1000.0 / kQuantaPerSecond;

    // A timer interval in milliseconds as whole quanta: rounded up, at least one.
    static int quantaForInterval(int ms);

    Clock() = default;
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Runs the given number of quanta, one after the other.
    void advance(int quanta = 1);
    // Quanta run so far; during a quantum, the number of the quantum being run.
    std::int64_t now() const { return now_; }

    // Called after every quantum, when every timer of that quantum has fired (the view repaints).
    void setAfterQuantum(std::function<void()> callback) { afterQuantum_ = std::move(callback); }

private:
    friend class Timer;
    void attach(Timer* timer);
    void detach(Timer* timer);

    std::vector<Timer*> timers_;  // creation order; a destroyed timer leaves a null until compacted
    bool running_ = false;
    bool holes_ = false;
    std::int64_t now_ = 0;
    std::function<void()> afterQuantum_;
};

// A timer of the clock. Its interval is in milliseconds, as the game states it; it fires every
// quantaForInterval(interval) quanta while enabled. Switching it on (or changing its interval)
// starts its count again. It may be switched off, on, or destroyed from inside any tick.
class Timer {
public:
    Timer(Clock& clock, int intervalMs, std::function<void()> onTick, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Off and on again: the count starts over.
    void restart();

    int interval() const { return intervalMs_; }
    void setInterval(int ms);
    int intervalQuanta() const { return quanta_; }

    void setOnTick(std::function<void()> onTick);

private:
    friend class Clock;
    Clock* clock_;
    int intervalMs_;
    int quanta_;
    bool enabled_ = false;
    std::int64_t due_ = 0;
    std::shared_ptr<std::function<void()>> onTick_;
};

}  // namespace zorvan
