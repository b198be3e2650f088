#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace zorvan {

class Clock;

// Drives a Clock from real time on an absolute schedule: quantum n is due at n * 15.625 ms after
// start. Each wake-up runs the quanta owed (at most kMaxCatchUp, so a stall cannot snowball: the
// rest is forgiven and the schedule moves on from now) and sets a one-shot wake-up at the next
// quantum's boundary, so the rate stays exactly 64 a second without polling. The wake-up is a
// kernel timer armed at the boundary itself (to the nanosecond), watched by the event loop; where
// none can be had, a precise QTimer rounded up to the next millisecond takes its place.
class RealTimeDriver : public QObject {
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

private:
    void wake();
    void scheduleNext();
    std::int64_t elapsedNs() const;

    Clock& clock_;
    int timerFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;                 // only where the kernel timer is missing
    bool running_ = false;
    std::int64_t startNs_ = 0;     // the monotonic clock at start
    std::int64_t run_ = 0;         // quanta run since start
    std::int64_t forgivenNs_ = 0;  // time skipped after stalls
    std::int64_t lastLatenessNs_ = 0;
};

}  // namespace zorvan
