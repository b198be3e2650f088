// The real-time clock over 10 s of wall time: does it run every quantum real time owes it, how
// late does each quantum run, and what does it cost? The fair floor is a bare 64-a-second kernel
// timer (periodic timerfd) running the same quanta; a 1 ms polling timer is measured the same way
// for comparison. With painting:1 every quantum also does the game's real painting: a battle in
// a match whose enemy cursor moves, its whole frame painted into an 800 x 600 image.
//
//   build/bench/clock/bench_clock
//
// Counters: quanta_run / quanta_owed (should be equal), lateness_median_q / lateness_p99_q /
// lateness_max_q (how far behind its boundary a quantum ran, in quanta; goal p99 < 0.15),
// cpu_pct (CPU time of the process as % of one core; goal <= 1 for the driver without painting).
// Goal against the floor: the driver's lateness p99 and CPU within the bare timer's (+0.05 q, +0.5%).
#include "shared/Clock.h"
#include "shared/RealTimeDriver.h"
#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "field/SharedState.h"
#include "game/FieldPainter.h"
#include "game/PictureCache.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

using zorvan::Clock;

constexpr int kRunMs = 10'000;
constexpr double kQuantumNs = 1e9 / Clock::kQuantaPerSecond;

std::int64_t cpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_usec * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

double percentile(std::vector<std::int64_t> v, double p) {
    if (v.empty()) return 0;
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + i, v.end());
    return v[i] / kQuantumNs;
}

// Runs the event loop for kRunMs after start(), then reports. start() sets the driving going;
// lateness receives how late each quantum ran, in ns; quantaRun says how many ran.
void measure(benchmark::State& state, const std::function<void()>& start, const std::function<void()>& stop,
             const std::vector<std::int64_t>& lateness, const std::function<std::int64_t()>& quantaRun) {
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);

    QElapsedTimer wall;
    const std::int64_t cpuBefore = cpuNs();
    wall.start();
    start();
    end.start(kRunMs);
    loop.exec();
    const std::int64_t wallNs = wall.nsecsElapsed();
    const std::int64_t run = quantaRun();
    stop();
    const std::int64_t cpu = cpuNs() - cpuBefore;

    state.counters["quanta_run"] = double(run);
    state.counters["quanta_owed"] = double(std::int64_t(wallNs / kQuantumNs));
    state.counters["lateness_median_q"] = percentile(lateness, 0.5);
    state.counters["lateness_p99_q"] = percentile(lateness, 0.99);
    state.counters["lateness_max_q"] = percentile(lateness, 1.0);
    state.counters["cpu_pct"] = 100.0 * double(cpu) / double(wallNs);
}

struct QuietHost final : zorvan::BattleHost {
    void sendToPeer(const QString&) override {}
};

// The game's work in a quantum of a match: the battle's own timers on the clock, the enemy's
// cursor moved, and the whole frame painted.
struct PaintingQuanta {
    explicit PaintingQuanta(Clock& c) : clock(c) {
        state.Condiciones = {"200", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    }
    Clock& clock;
    zorvan::SharedState state;
    QuietHost host;
    zorvan::Battle battle{clock, state, host};
    zorvan::PictureCache pictures{QStringLiteral(ZORVAN_RES_DIR)};
    zorvan::FieldPainter painter{pictures};
    QImage image{800, 600, QImage::Format_RGB32};
    int n = 0;
    zorvan::Timer paint{clock, 1, [this] {
                            ++n;
                            battle.receivePosition(100 + n % 600, 100 + n % 400);
                            QPainter p(&image);
                            painter.paint(p, battle, zorvan::TwipsPerPixel{});
                        },
                        true};
};

void BM_RealTimeDriver(benchmark::State& state) {
    for (auto _ : state) {
        Clock clock;
        std::unique_ptr<PaintingQuanta> work;
        if (state.range(0)) work = std::make_unique<PaintingQuanta>(clock);
        zorvan::RealTimeDriver driver(clock);
        std::vector<std::int64_t> lateness;
        lateness.reserve(kRunMs * Clock::kQuantaPerSecond / 1000 + 64);
        // A 1 ms timer fires every quantum: it records how late that quantum came.
        zorvan::Timer probe(clock, 1, [&] { lateness.push_back(driver.lastLatenessNs()); }, true);
        measure(state, [&] { driver.start(); }, [&] { driver.stop(); }, lateness,
                [&] { return driver.quantaRun(); });
    }
}

// The floor: a periodic kernel timer at exactly 64 a second, each expiry one quantum, nothing else.
void BM_BareTimer64Hz(benchmark::State& state) {
    for (auto _ : state) {
        Clock clock;
        std::unique_ptr<PaintingQuanta> work;
        if (state.range(0)) work = std::make_unique<PaintingQuanta>(clock);
        const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QElapsedTimer elapsed;
        std::int64_t run = 0;
        std::int64_t latenessNs = 0;
        std::vector<std::int64_t> lateness;
        lateness.reserve(kRunMs * Clock::kQuantaPerSecond / 1000 + 64);
        zorvan::Timer probe(clock, 1, [&] { lateness.push_back(latenessNs); }, true);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            std::uint64_t expirations = 0;
            if (::read(fd, &expirations, sizeof expirations) != sizeof expirations) return;
            for (std::uint64_t i = 0; i < expirations; ++i) {
                ++run;
                latenessNs = elapsed.nsecsElapsed() - std::int64_t(run * kQuantumNs);
                clock.advance(1);
            }
        });
        measure(
            state,
            [&] {
                elapsed.start();
                itimerspec every{};
                every.it_interval.tv_nsec = std::int64_t(kQuantumNs);
                every.it_value.tv_nsec = std::int64_t(kQuantumNs);
                timerfd_settime(fd, 0, &every, nullptr);
            },
            [&] {
                const itimerspec off{};
                timerfd_settime(fd, 0, &off, nullptr);
            },
            lateness, [&] { return run; });
        ::close(fd);
    }
}

// The alternative we did not take: a 1 ms timer that wakes up and runs whatever quanta are due.
void BM_PollingTimer1ms(benchmark::State& state) {
    for (auto _ : state) {
        Clock clock;
        QElapsedTimer elapsed;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        poll.setInterval(1);
        std::int64_t run = 0;
        std::int64_t latenessNs = 0;
        std::vector<std::int64_t> lateness;
        lateness.reserve(kRunMs * Clock::kQuantaPerSecond / 1000 + 64);
        zorvan::Timer probe(clock, 1, [&] { lateness.push_back(latenessNs); }, true);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const std::int64_t now = elapsed.nsecsElapsed();
            const auto owed = std::int64_t(now / kQuantumNs);
            while (run < owed) {
                ++run;
                latenessNs = elapsed.nsecsElapsed() - std::int64_t(run * kQuantumNs);
                clock.advance(1);
            }
        });
        measure(state, [&] { elapsed.start(); poll.start(); }, [&] { poll.stop(); }, lateness,
                [&] { return run; });
    }
}

BENCHMARK(BM_RealTimeDriver)->ArgName("painting")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareTimer64Hz)->ArgName("painting")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PollingTimer1ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
