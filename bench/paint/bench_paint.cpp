// Painting one frame of the battle window at full load: 15 + 15 Pum Pum rays, 10 + 10 bichitos,
// golpes, both portal pairs, the cave, both bars animating, chat lines and the title. Every frame
// moves the rays and the cursor as a match does.
//
//   build/bench/paint/bench_paint                   (into an 800 x 600 image)
//   xvfb-run -a build/bench/paint/bench_paint       (also into a real shown window, repaint())
//   build/bench/paint/bench_paint --screenshot=docs/battle.png   (an ordinary match, then exits)
//   build/bench/paint/bench_paint --screenshot-load=FILE          (the full-load frame, then exits)
//
// Counters: median_ms and p99_ms per frame (goal: p99 under 3.9 ms, a quarter of a quantum);
// cpu_median_ms and cpu_p99_ms, the painting thread's own CPU time per frame.
// The pictures are those of assets/res, or of the folder given with --res=FOLDER.
#include "battle/Battle.h"
#include "battle/BattleHost.h"
#include "game/PictureCache.h"
#include "game/frmGame.h"
#include "shared/Pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

using namespace zorvan;

struct QuietHost final : BattleHost {
    void sendToPeer(const QString&) override {}
};

QString resFolder = QStringLiteral(ZORVAN_RES_DIR);


// One battle window with a match open, as the view sees it.
struct Scene {
    Clock clock;
    SharedState state;
    QuietHost host;
    Battle battle{clock, state, host};
    PictureCache pictures{resFolder};
    frmGame view{battle, pictures};
    std::deque<Picture> powers;  // the powers' pictures, bottom to top
    int frame = 0;

    Scene() {
        battle.random().seed(11);
        state.Condiciones = {"200", "30", "1"};
        battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
        clock.advance(64);  // the bars have filled up
    }

    void type(const QString& text) {
        for (QChar c : text) {
            const int code = c.toUpper().unicode();
            if (c == u' ')
                battle.KeyDown(32, 0);
            else
                battle.KeyDown(code, c.isUpper() ? 1 : 0);
        }
    }

    // An ordinary match a few seconds in: the enemy's cursor on the field, a hit taken on each
    // side, chat lines.
    void ordinaria() {
        battle.receivePosition(470, 330);
        battle.receiveChat(QStringLiteral("listo? vamos"));
        type(QStringLiteral("Hola Beto"));
        battle.KeyDown(13, 0);
        type(QStringLiteral("suerte"));
        battle.receiveHealth(163);
        battle.AplicarDanio(24);
        clock.advance(64);
    }

    // Everything a match can show at once.
    void cargaCompleta() {
        ordinaria();
        Field& f = battle.field();
        auto add = [this](const pictures::PictureEntry& entry, double x, double y) {
            Picture& p = powers.emplace_back();
            p.picture = entry.fileName();
            p.move(x, y);
            p.width = entry.widthTwips;
            p.height = entry.heightTwips;
        };
        for (int i = 0; i < 15; ++i) add(pictures::kRayo, 600 + i * 700, 2400 + (i % 5) * 900);
        for (int i = 0; i < 15; ++i) add(pictures::kRayoRemote, 900 + i * 700, 2800 + (i % 5) * 900);
        for (int i = 0; i < 10; ++i) add(pictures::kBichitoFrames[1 + i % 8], 500 + i * 1100, 6600);
        for (int i = 0; i < 10; ++i) add(pictures::kBichitoRemoteFrames[1 + i % 8], 800 + i * 1100, 7300);
        for (int i = 0; i < 4; ++i) add(pictures::kGolpeLocoFrames[i * 4], 1000 + i * 2800, 4300);
        add(pictures::kRayito, 6000, 3000);
        view.painter().setPowerPictures([this](const PictureVisitor& visit) {
            for (const Picture& p : powers) visit(p, MouseRoute::AsField);
        });
        for (auto* portal : {static_cast<Picture*>(&f.imgPortal1), &f.imgPortal2,
                             static_cast<Picture*>(&f.imgPortalRemote1), &f.imgPortalRemote2})
            portal->visible = true;
        f.imgPortal1.move(1500, 4000);
        f.imgPortal2.move(9500, 4000);
        f.imgPortalRemote1.move(3000, 5200);
        f.imgPortalRemote2.move(8000, 5200);
        f.imgCueva.visible = true;
        f.imgCueva.move(4500, 5600);
        f.lblTitle.caption = QStringLiteral("Escondete! (3)");
        battle.barPlayer().setValue(20);  // animating down while the frames are painted
        battle.barRemote().setValue(180);
    }

    // What changes between two frames of a match.
    void step() {
        ++frame;
        for (std::size_t i = 0; i < 30 && i < powers.size(); ++i) {
            Picture& p = powers[i];
            p.left = std::fmod(p.left + (i < 15 ? 150 : -150) + 12000, 12000);
        }
        battle.field().Remote.move(3000 + (frame % 200) * 30, 4000);
    }
};

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

// The thread's own CPU time, ms: on a shared machine the wall time of a frame also holds the
// time other processes had the core.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Measures {
    std::vector<double> ms, cpu;
    Measures() {
        ms.reserve(4096);
        cpu.reserve(4096);
    }
};

void report(benchmark::State& state, Measures& m) {
    if (m.ms.empty()) return;
    state.counters["median_ms"] = percentil(m.ms, 0.5);
    state.counters["p99_ms"] = percentil(m.ms, 0.99);
    state.counters["max_ms"] = *std::max_element(m.ms.begin(), m.ms.end());
    state.counters["cpu_median_ms"] = percentil(m.cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentil(m.cpu, 0.99);
}

// Into an image: the painting alone.
void BM_PaintFrameImage(benchmark::State& state) {
    Scene scene;
    scene.cargaCompleta();
    QImage image(800, 600, QImage::Format_RGB32);
    Measures m;
    for (auto _ : state) {
        scene.step();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        QPainter p(&image);
        scene.view.painter().paint(p, scene.battle, TwipsPerPixel{});
        p.end();
        m.cpu.push_back(cpuMs() - cpu);
        m.ms.push_back(t.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(image.constBits());
    }
    report(state, m);
}
BENCHMARK(BM_PaintFrameImage)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Into the shown window: painting and handing the frame to the display.
void BM_PaintFrameWindow(benchmark::State& state) {
    Scene scene;
    scene.cargaCompleta();
    scene.view.showMatch();
    if (!QTest::qWaitForWindowExposed(&scene.view, 5000)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    Measures m;
    for (auto _ : state) {
        scene.step();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        scene.view.repaint();
        m.cpu.push_back(cpuMs() - cpu);
        m.ms.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    report(state, m);
}

int screenshot(const QString& path, bool full) {
    Scene scene;
    if (full)
        scene.cargaCompleta();
    else
        scene.ordinaria();
    scene.view.afterQuantum();
    const QPixmap shot = scene.view.grab();
    return shot.save(path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--res="))) resFolder = arg.mid(6);
    }
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--screenshot="))) return screenshot(arg.mid(13), false);
        if (arg.startsWith(QStringLiteral("--screenshot-load="))) return screenshot(arg.mid(18), true);
    }
    if (display && QGuiApplication::platformName() != QStringLiteral("offscreen"))
        benchmark::RegisterBenchmark("BM_PaintFrameWindow", BM_PaintFrameWindow)
            ->Iterations(3000)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
