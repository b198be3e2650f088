// The Punchi wave at full speed: one frame a quantum, paced by the clock's own 15.625 ms, each
// tick's work being what the view does in that quantum: making the frames ahead ready and
// painting the one due into an 800 x 600 image. Idle, and with every core kept busy by spinning
// threads. Beside it, decoding the due frame in the tick itself, as a picture cache would.
//
//   build/bench/wave/bench_wave                 (pictures of assets/res)
//   build/bench/wave/bench_wave --res=FOLDER
//   build/bench/wave/bench_wave --screenshot-cave=docs/cave-wave.png --screenshot-portals=docs/portals.png
//       (the battle window with a cave in the middle of its wave, and with both pairs of
//       portals, a ray through the enemy's pair and a jump's flash; then exits)
//
// Counters per run of waves: p50_ms, p99_ms, max_ms of the tick's work (wall clock), cpu_p99_ms
// (the painting thread's own CPU time), missed (frames not ready when due, over every wave),
// kept_MB (the most decoded frames held at once); for the wave also the p99 of the tick's two
// parts, painting the frame (paint_p99_ms) and asking for the frames ahead (ahead_p99_ms).
// Goal: p99 under 2.3 ms (15% of the quantum) even under load, under 32 MB kept, no missed frame.
// On a shared machine compare the wave with BM_PaintOnly, the same painting with nothing else.
// BM_WaveWholeFrame: the whole frame of each quantum (battle, view, paint and flush to the
// window), the same goals, and late (quanta over 15.625 ms) none.
#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "game/PictureCache.h"
#include "game/QtPlatform.h"
#include "game/WaveFrames.h"
#include "game/frmGame.h"
#include "powers/Powers.h"
#include "shared/Clock.h"
#include "shared/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace zorvan;
using Reloj = std::chrono::steady_clock;

QString resFolder = QStringLiteral(ZORVAN_RES_DIR);

constexpr auto kQuantum = std::chrono::nanoseconds(15'625'000);
// The wave's first frames are made ready while its cave waits three seconds; here far less.
constexpr auto kCountBefore = std::chrono::milliseconds(500);

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every core spinning while it lives.
class Carga {
public:
    explicit Carga(bool activa) {
        if (!activa) return;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~Carga() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct Samples {
    std::vector<double> pared;
    std::vector<double> cpu;
    void add(double p, double c) {
        pared.push_back(p);
        cpu.push_back(c);
    }
    static double Percentil(std::vector<double> v, double q) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    }
    void Report(benchmark::State& state) const {
        state.counters["p50_ms"] = Percentil(pared, 0.5);
        state.counters["p99_ms"] = Percentil(pared, 0.99);
        state.counters["max_ms"] = Percentil(pared, 1.0);
        state.counters["cpu_p99_ms"] = Percentil(cpu, 0.99);
        state.counters["ticks"] = static_cast<double>(pared.size());
    }
};

// Frames from `first` to `last`, one a quantum on an absolute schedule. The tick's work is
// timed; the rest of the quantum is slept.
template <class Work>
void Walk(int first, int last, Samples& m, Work&& work) {
    auto next = Reloj::now() + kQuantum;
    for (int n = first; n <= last; ++n) {
        std::this_thread::sleep_until(next);
        next += kQuantum;
        const auto t0 = Reloj::now();
        const double c0 = cpuMs();
        work(n);
        const double c1 = cpuMs();
        const auto t1 = Reloj::now();
        m.add(std::chrono::duration<double, std::milli>(t1 - t0).count(), c1 - c0);
    }
}

// The wave with frames made ready ahead: the cave's lead, then 65 frames.
void BM_WavePrepared(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage shot(800, 600, QImage::Format_RGB32);
    Samples m;
    std::vector<double> pintura, adelante;  // the tick's two parts
    int misses = 0;
    std::int64_t maximo = 0;
    for (auto _ : state) {
        WaveFrames w(resFolder);
        w.pinFlashFrames();
        w.prepare(1);
        std::this_thread::sleep_for(kCountBefore);
        Walk(1, pictures::kWaveFrameCount, m, [&](int n) {
            const auto t0 = Reloj::now();
            {
                QPainter p(&shot);
                w.paint(p, n);
            }
            const auto t1 = Reloj::now();
            w.prepare(n);
            pintura.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            adelante.push_back(std::chrono::duration<double, std::milli>(Reloj::now() - t1).count());
        });
        w.prepare(0);
        misses += w.misses();
        maximo = std::max(maximo, w.peakBytes());
    }
    m.Report(state);
    state.counters["missed"] = misses;
    state.counters["kept_MB"] = static_cast<double>(maximo) / (1 << 20);
    state.counters["paint_p99_ms"] = Samples::Percentil(pintura, 0.99);
    state.counters["ahead_p99_ms"] = Samples::Percentil(adelante, 0.99);
}

// The field flash: it starts the quantum after the power that causes it, with only the frames
// kept for the match ready; the rest are made ready as it goes.
void BM_FlashPrepared(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage shot(800, 600, QImage::Format_RGB32);
    Samples m;
    int misses = 0;
    std::int64_t maximo = 0;
    for (auto _ : state) {
        WaveFrames w(resFolder);
        w.pinFlashFrames();
        w.waitIdle();
        w.prepare(pictures::kFlashFirstFrame);  // the quantum of the power: the flash is due next
        Walk(pictures::kFlashFirstFrame, pictures::kWaveFrameCount, m, [&](int n) {
            {
                QPainter p(&shot);
                w.paint(p, n);
            }
            w.prepare(n);
        });
        misses += w.misses();
        maximo = std::max(maximo, w.peakBytes());
    }
    m.Report(state);
    state.counters["missed"] = misses;
    state.counters["kept_MB"] = static_cast<double>(maximo) / (1 << 20);
}

// The floor: painting frames decoded long before (a dozen in turn, as the wave's are), nothing
// else. What the machine's other work adds to a tick of this size shows here.
void BM_PaintOnly(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage shot(800, 600, QImage::Format_RGB32);
    std::vector<QImage> frames;
    for (int n = 1; n <= 13; ++n)
        frames.push_back(QImageReader(QDir(resFolder).filePath(pictures::waveFrameFile(n))).read());
    Samples m;
    for (auto _ : state) {
        Walk(1, pictures::kWaveFrameCount, m, [&](int n) {
            QPainter p(&shot);
            p.drawImage(0, 0, frames[static_cast<std::size_t>(n) % frames.size()]);
        });
    }
    m.Report(state);
}

// Decoding the due frame inside its own tick.
void BM_WaveDecodedInTheTick(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage shot(800, 600, QImage::Format_RGB32);
    const QDir carpeta(resFolder);
    Samples m;
    for (auto _ : state) {
        Walk(1, pictures::kWaveFrameCount, m, [&](int n) {
            QImageReader reader(carpeta.filePath(pictures::waveFrameFile(n)));
            const QImage frame = reader.read();
            QPainter p(&shot);
            p.drawImage(0, 0, frame);
        });
    }
    m.Report(state);
}

BENCHMARK(BM_WavePrepared)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlashPrepared)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnly)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveDecodedInTheTick)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

// ---- Screenshots ---------------------------------------------------------------------------------

struct SilentHost final : BattleHost {
    void sendToPeer(const QString&) override {}
};

// One battle window over one battle, as the game composes them; the enemy's messages are
// played straight into the battle.
struct BenchWindow {
    Clock clock;
    SharedState state;
    SilentHost host;
    Battle battle{clock, state, host};
    PictureCache pictures{resFolder};
    WaveFrames frames{resFolder};
    frmGame view{battle, pictures};

    BenchWindow() {
        battle.random().seed(5);
        state.Condiciones = {"100", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
        view.painter().setWaveFrames(&frames);
        view.painter().setPowerPictures([this](const PictureVisitor& visit) { battle.powers().visitPictures(visit); });
        battle.ElegirPoderes(QStringLiteral("0"), QStringLiteral("2"));
        clock.advance(64);
    }
    // The enemy's launch at a field point in pixels.
    void enemyLaunch(double x, double y, int group, int button) {
        battle.RecibirAtaque(net::AttackMessage{x, y, group, button, {}, button >= 4 ? 2 : 0});
    }
    int save(const QString& ruta) {
        view.afterQuantum();
        const int frame = WaveFrames::frameNumber(battle.field().frmGame.Picture);
        if (frame > 0) frames.prepare(frame);
        frames.waitIdle();
        return view.grab().save(ruta) ? 0 : 1;
    }
};

// The whole frame of a quantum during the enemy's Punchi, as the game does it: the battle's
// quantum (powers, the cave, the wave's frame chosen), the view following it, and the window
// painted (field, powers, the wave's frame, bars and texts) and flushed to the screen (a real
// window on the display when there is one). From the launch through the cave's three seconds
// and the 65 frames of the wave. missed: frames not ready when due, over every frame of every
// run; late: quanta whose whole work took longer than the quantum.
void BM_WaveWholeFrame(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    Samples m;
    int misses = 0;
    int late = 0;
    for (auto _ : state) {
        BenchWindow v;
        v.view.showMatch();
        QCoreApplication::processEvents();
        v.battle.receivePosition(560, 150);
        v.enemyLaunch(400, 300, 2, 4);
        const int quanta = 192 + pictures::kWaveFrameCount + 8;
        auto siguiente = Reloj::now() + kQuantum;
        for (int q = 0; q < quanta; ++q) {
            std::this_thread::sleep_until(siguiente);
            siguiente += kQuantum;
            const auto t0 = Reloj::now();
            const double c0 = cpuMs();
            v.clock.advance(1);
            v.view.afterQuantum();
            QCoreApplication::processEvents();  // the paint and its flush
            const double c1 = cpuMs();
            const auto t1 = Reloj::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            m.add(ms, c1 - c0);
            if (t1 - t0 > kQuantum) ++late;
        }
        misses += v.frames.misses();
        v.view.hide();
    }
    m.Report(state);
    state.counters["missed"] = misses;
    state.counters["late"] = late;
}

BENCHMARK(BM_WaveWholeFrame)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The enemy's Punchi: the cave on the middle of the field, this player hidden in it, the wave
// a third of the way through.
int caveShot(const QString& ruta) {
    BenchWindow v;
    v.battle.receivePosition(560, 150);
    v.enemyLaunch(400, 300, 2, 4);
    const Picture& sensor = v.battle.field().imgCuevaSensor;
    v.battle.MandarPos(static_cast<float>(sensor.left + 200), static_cast<float>(sensor.top + 150));
    v.battle.receivePosition(520, 170);
    v.clock.advance(192 + 22);
    return v.save(ruta);
}

// Both pairs of portals: this player's (blue and orange, one flashing after a jump) and the
// enemy's, with an enemy ray that has just come out of the enemy's portal 2.
int portalsShot(const QString& ruta) {
    BenchWindow v;
    Battle& b = v.battle;
    b.imgPoderExtraMouseDown();  // invisibility -> portal
    b.receivePosition(600, 420);
    b.MandarPos(2250, 2400);
    b.KeyDown(112, 0);
    b.Atacar2(2);
    b.MandarPos(9600, 2700);
    b.KeyDown(112, 0);
    b.Atacar2(3);
    v.enemyLaunch(150, 390, 1, 5);
    v.enemyLaunch(520, 330, 1, 5);
    v.enemyLaunch(360, 395, 0, 1);  // a Pum Pum ray flying left into the enemy's portal 1
    b.receivePosition(600, 420);
    v.clock.advance(66);
    b.MandarPos(4000, 4000);
    b.powers().portal().MouseMove(WhichPortal::Portal1, 2250, 2400);
    b.MandarPos(9650, 2800, true);
    v.clock.advance(4);  // the jump's flash half open
    return v.save(ruta);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    QString cave, portales;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--res=", 6) == 0)
            resFolder = QString::fromLocal8Bit(argv[i] + 6);
        else if (std::strncmp(argv[i], "--screenshot-cave=", 18) == 0)
            cave = QString::fromLocal8Bit(argv[i] + 18);
        else if (std::strncmp(argv[i], "--screenshot-portals=", 21) == 0)
            portales = QString::fromLocal8Bit(argv[i] + 21);
        else
            args.push_back(argv[i]);
    }
    // On a display the whole-frame run paints a real window; without one, offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && (qEnvironmentVariableIsEmpty("DISPLAY") || !cave.isEmpty() || !portales.isEmpty()))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (!cave.isEmpty() || !portales.isEmpty()) {
        int failures = 0;
        if (!cave.isEmpty()) failures += caveShot(cave);
        if (!portales.isEmpty()) failures += portalsShot(portales);
        return failures;
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
