// The real Zorvan program's cost as a player pays it: CPU (the game's and the X server's) and
// resident memory in the lobby, and in an open match with nothing moving and with the pointer
// moving over the field, all with the music and the sound effects off; then the memory of a
// match with the sound on (music off) and with the music on (sound off). Run it on a display
// (an Xvfb: /work/shared/tools/desktop.sh), where painting costs what it costs; the X server is
// found by the display's name. The pointer is moved with xdotool, about 60 moves a second.
//
//   build/bench/program/bench_program [seconds per figure, default 5]
//   ZORVAN_BENCH_GAME=<another Zorvan> build/bench/program/bench_program   (to compare builds)
//
// Lines: figure, value, goal. CPU in % of one core over the measuring time.
#include "../common/RealGame.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using bench::RealGame;

struct Cpu {
    double game = 0;
    double x = 0;
};

// CPU of the game and of the X server over `seconds`, while `during` runs (it may start work).
Cpu measureCpu(qint64 game, qint64 x, double seconds, const std::function<void()>& during = {}) {
    QElapsedTimer wall;
    const std::int64_t g0 = bench::processCpuNs(game);
    const std::int64_t x0 = x ? bench::processCpuNs(x) : 0;
    wall.start();
    if (during) during();
    const qint64 left = qint64(seconds * 1000) - wall.elapsed();
    if (left > 0) QThread::msleep(quint64(left));
    const std::int64_t g1 = bench::processCpuNs(game);
    const std::int64_t x1 = x ? bench::processCpuNs(x) : 0;
    const double ns = double(wall.nsecsElapsed());
    return {100.0 * double(g1 - g0) / ns, 100.0 * double(x1 - x0) / ns};
}

// xdotool moving the pointer in circles over the middle of the screen for `seconds`.
QStringList pointerCircles(double seconds) {
    QStringList args;
    const int moves = int(seconds * 60);
    for (int i = 0; i < moves; ++i) {
        const double a = i * 0.12;
        args << QStringLiteral("mousemove") << QString::number(640 + int(200 * std::cos(a)))
             << QString::number(400 + int(150 * std::sin(a))) << QStringLiteral("sleep") << QStringLiteral("0.016");
    }
    return args;
}

void row(const char* name, double value, const char* unit, const char* goal) {
    std::printf("%-34s %9.2f %-3s  goal %s\n", name, value, unit, goal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    const qint64 x = bench::xServerPid();
    if (!x) std::printf("(no Xvfb on DISPLAY: the game runs offscreen and the X server's CPU is not counted)\n");

    {
        RealGame game(false);
        if (!game.started()) {
            std::printf("the game could not be started\n");
            return 1;
        }
        QThread::msleep(3000);  // the lobby settles (its window shown, its connections tried)
        const Cpu lobby = measureCpu(game.pid(), x, seconds);
        const double lobbyMb = bench::residentMb(game.pid());
        if (!game.openMatch()) {
            std::printf("no match opened\n");
            return 1;
        }
        QThread::msleep(2000);  // the window is shown and framed
        game.drain();
        const Cpu still = measureCpu(game.pid(), x, seconds);
        game.drain();
        QProcess mover;
        const Cpu moving = measureCpu(game.pid(), x, seconds, [&] {
            mover.start(QStringLiteral("xdotool"), pointerCircles(seconds));
            mover.waitForStarted(2000);
        });
        mover.waitForFinished(int(seconds * 1000) + 5000);
        const bool moverRan = mover.exitStatus() == QProcess::NormalExit && mover.exitCode() == 0;
        game.drain();
        const double matchMb = bench::residentMb(game.pid());
        const bool media = bench::maps(game.pid(), "libgst") || bench::maps(game.pid(), "multimedia/");

        row("lobby cpu game+X", lobby.game + lobby.x, "%", "<= 0.5");
        std::printf("  (game %.2f, X %.2f)\n", lobby.game, lobby.x);
        row("match still cpu game+X", still.game + still.x, "%", "<= 2");
        std::printf("  (game %.2f, X %.2f)\n", still.game, still.x);
        row("match pointer moving cpu game+X", moving.game + moving.x, "%", "<= 5");
        std::printf("  (game %.2f, X %.2f)%s\n", moving.game, moving.x, moverRan ? "" : " (xdotool did not run)");
        row("lobby memory", lobbyMb, "MB", "(report)");
        row("match memory, music+sound off", matchMb, "MB", "<= 60");
        std::printf("%-34s %9s      goal no\n", "media back end loaded, both off", media ? "yes" : "no");
    }
    {
        RealGame game(false, true);
        if (game.started() && game.openMatch()) {
            QThread::msleep(3000);
            game.drain();
            row("match memory, sound on music off", bench::residentMb(game.pid()), "MB", "(report)");
        } else {
            std::printf("sound on: no match opened\n");
        }
    }
    {
        RealGame game(true);
        if (game.started() && game.openMatch()) {
            QThread::msleep(3000);
            game.drain();
            row("match memory, music on", bench::residentMb(game.pid()), "MB", "(report)");
        } else {
            std::printf("music on: no match opened\n");
        }
    }
    return 0;
}
