#pragma once
#include "shared/Clock.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace zorvan {

// Drives a Clock from real time on an absolute schedule: quantum n is due at n * 15.625 ms after
// start. Each wake-up runs the quanta owed (at most kMaxCatchUp, so a stall cannot snowball: the
// rest is forgiven and the schedule moves on from now) and sets a one-shot wake-up at the
// boundary of the next quantum in which a timer is due, so the rate stays exactly 64 a second
// without polling, and a clock with nothing due (an idle lobby) sleeps. Quanta in which no timer
// is due are passed over at once (Clock::skipTo). The wake-up is a kernel timer armed at the
// boundary itself (to the nanosecond), watched by the event loop; where none can be had, a
// precise QTimer rounded up to the next millisecond takes its place.
class RealTimeDriver : public QObject, private Clock::Pacer {
    Q_OBJECT
public:
    static constexpr int kMaxCatchUp = 4;

    explicit RealTimeDriver(Clock& clock, QObject* parent = nullptr);
    ~RealTimeDriver() override;

    void start();
    void stop();
    bool running() const { return running_; }

    // Quanta owed by real time since start (forgiven quanta included in neither count).
    std::int64_t quantaOwed() const;
    std::int64_t quantaRun() const { return run_; }
    // How late the last quantum ran behind its boundary, in nanoseconds.
    std::int64_t lastLatenessNs() const { return lastLatenessNs_; }
    // Real time since start, in nanoseconds, time forgiven after stalls included.
    std::int64_t elapsedNs() const;
    std::int64_t forgivenNs() const { return forgivenNs_; }

    // Runs the quanta that are due now, without waiting for the wake-up. Input handlers call it
    // (through the program's turn, net::ProgramTurn) before work of their own, so that no amount
    // of arriving input can keep the clock from its quanta. Nothing happens while a quantum runs.
    void runDue();

private:
    void wake();
    void runOwed();
    void scheduleNext();
    void arm(std::int64_t quantum);
    // Passes over the quanta up to `target` (this driver's count) in which no timer is due.
    void skipIdle(std::int64_t target);
    // A quantum of the clock in this driver's count.
    std::int64_t ownCount(std::int64_t clockQuantum) const;
    void catchUp() override;
    void dueAt(std::int64_t quantum) override;

    Clock& clock_;
    int timerFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;                 // only where the kernel timer is missing
    bool running_ = false;
    std::int64_t startNs_ = 0;     // the monotonic clock at start
    std::int64_t run_ = 0;         // quanta run since start
    std::int64_t forgivenNs_ = 0;  // time skipped after stalls
    std::int64_t lastLatenessNs_ = 0;
    std::int64_t armedAt_ = 0;     // the quantum the wake-up is set for; Clock::kNever when none
    int depth_ = 0;                // quanta running now (a message box inside one runs more)
};

}  // namespace zorvan
