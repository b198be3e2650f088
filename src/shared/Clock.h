#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace zorvan {

class Timer;

// The one clock of a program: it advances in quanta of 15.625 ms, 64 a second, the rate every
// speed of the game is written for. Timers due in the same quantum fire in the order they were
// created, so a run is reproducible. Tests step it by hand; the programs drive it with
// RealTimeDriver, which passes over the quanta in which no timer is due (an idle lobby sleeps
// instead of waking 64 times a second).
class Clock {
public:
    static constexpr int kQuantaPerSecond = 64;
    static constexpr double kQuantumMs = 1000.0 / kQuantaPerSecond;
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    // What paces the clock in real time. A timer that starts counting outside a quantum counts
    // from "now": the pacer is first asked to bring "now" up to real time (passing over idle
    // quanta, never running one), then told the quantum the timer is due in, to wake in time.
    class Pacer {
    public:
        virtual void catchUp() = 0;
        virtual void dueAt(std::int64_t quantum) = 0;

    protected:
        ~Pacer() = default;
    };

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

    // Called after every quantum run, when every timer of that quantum has fired (the view
    // repaints). Quanta passed over by skipTo() have none: nothing ran in them.
    void setAfterQuantum(std::function<void()> callback) { afterQuantum_ = std::move(callback); }

    // The first quantum in which an enabled timer is due; kNever when none is.
    std::int64_t nextDue() const;
    // Moves the count on to `quantum` at once, running nothing: for quanta in which no timer is
    // due (before nextDue()).
    void skipTo(std::int64_t quantum);
    void setPacer(Pacer* pacer) { pacer_ = pacer; }

private:
    friend class Timer;
    void attach(Timer* timer);
    void detach(Timer* timer);
    void catchUp() const {
        if (pacer_ && !running_) pacer_->catchUp();
    }
    void dueAt(std::int64_t quantum) const {
        if (pacer_ && !running_) pacer_->dueAt(quantum);
    }

    std::vector<Timer*> timers_;  // creation order; a destroyed timer leaves a null until compacted
    bool running_ = false;
    bool holes_ = false;
    std::int64_t now_ = 0;
    std::function<void()> afterQuantum_;
    Pacer* pacer_ = nullptr;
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
