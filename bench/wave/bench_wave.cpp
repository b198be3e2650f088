// The Punchi wave at full speed: one frame a quantum, paced by the clock's own 15.625 ms, each
// tick's work being what the view does in that quantum: making the frames ahead ready and
// painting the one due into an 800 x 600 image. Idle, and with every core kept busy by spinning
// threads. Beside it, decoding the due frame in the tick itself, as a picture cache would.
//
//   build/bench/wave/bench_wave                 (pictures of assets/res)
//   build/bench/wave/bench_wave --res=FOLDER
//
// Counters per run of waves: p50_ms, p99_ms, max_ms of the tick's work (wall clock), cpu_p99_ms
// (the painting thread's own CPU time), missed (frames not ready when due, over every wave),
// kept_MB (the most decoded frames held at once). Goal: p99 under 2.3 ms (15% of the quantum)
// even under load, under 32 MB kept, no missed frame.
#include "game/WaveFrames.h"
#include "shared/Clock.h"
#include "shared/Pictures.h"

#include <QDir>
#include <QGuiApplication>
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
constexpr auto kCuentaPrevia = std::chrono::milliseconds(500);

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
            hilos_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!fin_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~Carga() {
        fin_ = true;
        for (auto& t : hilos_) t.join();
    }

private:
    std::atomic<bool> fin_{false};
    std::vector<std::thread> hilos_;
};

struct Muestras {
    std::vector<double> pared;
    std::vector<double> cpu;
    void Agregar(double p, double c) {
        pared.push_back(p);
        cpu.push_back(c);
    }
    static double Percentil(std::vector<double> v, double q) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    }
    void Informar(benchmark::State& state) const {
        state.counters["p50_ms"] = Percentil(pared, 0.5);
        state.counters["p99_ms"] = Percentil(pared, 0.99);
        state.counters["max_ms"] = Percentil(pared, 1.0);
        state.counters["cpu_p99_ms"] = Percentil(cpu, 0.99);
        state.counters["ticks"] = static_cast<double>(pared.size());
    }
};

// Frames from `primero` to `ultimo`, one a quantum on an absolute schedule. The tick's work is
// timed; the rest of the quantum is slept.
template <class Trabajo>
void Recorrer(int primero, int ultimo, Muestras& m, Trabajo&& trabajo) {
    auto siguiente = Reloj::now() + kQuantum;
    for (int n = primero; n <= ultimo; ++n) {
        std::this_thread::sleep_until(siguiente);
        siguiente += kQuantum;
        const auto t0 = Reloj::now();
        const double c0 = cpuMs();
        trabajo(n);
        const double c1 = cpuMs();
        const auto t1 = Reloj::now();
        m.Agregar(std::chrono::duration<double, std::milli>(t1 - t0).count(), c1 - c0);
    }
}

// The wave with frames made ready ahead: the cave's lead, then 65 frames.
void BM_OlaPreparada(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage ventana(800, 600, QImage::Format_RGB32);
    Muestras m;
    int perdidos = 0;
    std::int64_t maximo = 0;
    for (auto _ : state) {
        WaveFrames w(resFolder);
        w.fijar();
        w.preparar(1);
        std::this_thread::sleep_for(kCuentaPrevia);
        Recorrer(1, pictures::kWaveFrameCount, m, [&](int n) {
            {
                QPainter p(&ventana);
                w.pintar(p, n);
            }
            w.preparar(n);
        });
        w.preparar(0);
        perdidos += w.perdidos();
        maximo = std::max(maximo, w.bytesMaximos());
    }
    m.Informar(state);
    state.counters["missed"] = perdidos;
    state.counters["kept_MB"] = static_cast<double>(maximo) / (1 << 20);
}

// The field flash: it starts the quantum after the power that causes it, with only the frames
// kept for the match ready; the rest are made ready as it goes.
void BM_DestelloPreparado(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage ventana(800, 600, QImage::Format_RGB32);
    Muestras m;
    int perdidos = 0;
    std::int64_t maximo = 0;
    for (auto _ : state) {
        WaveFrames w(resFolder);
        w.fijar();
        w.esperar();
        w.preparar(pictures::kFlashFirstFrame);  // the quantum of the power: the flash is due next
        Recorrer(pictures::kFlashFirstFrame, pictures::kWaveFrameCount, m, [&](int n) {
            {
                QPainter p(&ventana);
                w.pintar(p, n);
            }
            w.preparar(n);
        });
        perdidos += w.perdidos();
        maximo = std::max(maximo, w.bytesMaximos());
    }
    m.Informar(state);
    state.counters["missed"] = perdidos;
    state.counters["kept_MB"] = static_cast<double>(maximo) / (1 << 20);
}

// The floor: painting a frame decoded long before, nothing else. What the machine's other work
// adds to a tick of this size shows here.
void BM_SoloPintar(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage ventana(800, 600, QImage::Format_RGB32);
    const QImage cuadro = QImageReader(QDir(resFolder).filePath(pictures::waveFrameFile(1))).read();
    Muestras m;
    for (auto _ : state) {
        Recorrer(1, pictures::kWaveFrameCount, m, [&](int) {
            QPainter p(&ventana);
            p.drawImage(0, 0, cuadro);
        });
    }
    m.Informar(state);
}

// Decoding the due frame inside its own tick.
void BM_OlaDecodificadaEnElTick(benchmark::State& state) {
    Carga carga(state.range(0) != 0);
    QImage ventana(800, 600, QImage::Format_RGB32);
    const QDir carpeta(resFolder);
    Muestras m;
    for (auto _ : state) {
        Recorrer(1, pictures::kWaveFrameCount, m, [&](int n) {
            QImageReader lector(carpeta.filePath(pictures::waveFrameFile(n)));
            const QImage cuadro = lector.read();
            QPainter p(&ventana);
            p.drawImage(0, 0, cuadro);
        });
    }
    m.Informar(state);
}

BENCHMARK(BM_OlaPreparada)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestelloPreparado)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoloPintar)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlaDecodificadaEnElTick)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--res=", 6) == 0)
            resFolder = QString::fromLocal8Bit(argv[i] + 6);
        else
            args.push_back(argv[i]);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
