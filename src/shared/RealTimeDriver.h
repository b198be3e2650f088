#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

namespace zorvan {

class Clock;

// Drives a Clock from real time on an absolute schedule: quantum n is due at n * 15.625 ms after
// start. Each wake-up runs the quanta owed (at most kMaxCatchUp, so a stall cannot snowball: the
// rest is forgiven and the schedule moves on from now) and aims a single-shot precise timer at the
// next quantum's boundary, so the rate stays exactly 64 a second without polling.
class RealTimeDriver : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCatchUp = 4;

    explicit RealTimeDriver(Clock& clock, QObject* parent = nullptr);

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

    Clock& clock_;
    QElapsedTimer elapsed_;
    QTimer timer_;
    bool running_ = false;
    std::int64_t run_ = 0;       // quanta run since start
    std::int64_t forgivenNs_ = 0;  // time skipped after stalls
    std::int64_t lastLatenessNs_ = 0;
};

}  // namespace zorvan
