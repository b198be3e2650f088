// From an event to the sound a player hears: a left press with Pum Pum in slot 1 on the battle
// window, to the shot's samples in the sound server's mix.
//
// Method. The battle window of the game (frmGame over a battle with the clock stepped by hand)
// takes a real mouse press; its host stamps the time of the play call and hands it to the game's
// effects player (QtSoundEffects, the generated "#res" effects), so the path is the program's own:
// event, launch, play call, Qt Multimedia, PulseAudio. The sound server is one of this program's
// own: `pulseaudio` with a null sink and nothing else, on a socket in a temporary folder (nothing
// of the machine's sound is touched). `parec` records the sink's monitor in 2 ms fragments; a
// thread reads them and stamps each arrival. The latency of a shot is the arrival of the first
// fragment holding a sample louder than -40 dBFS, minus the event: an upper bound, as the
// recording's own fragment is counted in it. Each shot waits for 300 ms of silence first; the
// first three are left out (the server wakes its sink). The machine should be idle.
//
//   build/bench/sound/bench_sound [shots, default 40]
//
// Without pulseaudio and parec (apt-get install pulseaudio pulseaudio-utils) only the event to
// the play call is measured. Lines: figure, value, unit, goal (the format of bench/run-all.sh).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <csignal>
#include <functional>
#include <unistd.h>

#include "battle/Battle.h"
#include "game/PictureCache.h"
#include "game/SoundEffects.h"
#include "game/frmGame.h"
#include "shared/Pictures.h"

namespace {

using namespace zorvan;
using Steady = std::chrono::steady_clock;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

// -40 dBFS of 16-bit samples.
constexpr int kLoud = 328;

// A PulseAudio server of this program's own, with one null sink, and parec on its monitor.
class SoundServer {
public:
    SoundServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            return;
        const QString dir = dir_.path();
        socket_ = dir + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir);
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=bench rate=44100"),
                       QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
        if (!server_.waitForStarted(5000)) return;
        for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i) QThread::msleep(50);
        if (!QFileInfo::exists(socket_)) return;
        // Qt Multimedia of this process speaks to it.
        qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
        ok_ = true;
    }
    ~SoundServer() {
        stop_ = true;
        if (recorder_) {
            ::kill(recorderPid_, SIGTERM);
            reader_.join();
            ::pclose(recorder_);
        }
        server_.terminate();
        server_.waitForFinished(3000);
    }

    bool ok() const { return ok_; }

    bool record() {
        const QByteArray command = "exec parec --server=unix:" + socket_.toLocal8Bit() +
                                   " --device=bench.monitor --format=s16le --rate=44100 --channels=1"
                                   " --latency-msec=2 --raw 2>/dev/null & echo $!; wait";
        recorder_ = ::popen(command.constData(), "r");
        if (!recorder_) return false;
        char line[32] = {};
        if (!std::fgets(line, sizeof line, recorder_)) return false;
        recorderPid_ = std::atoi(line);
        reader_ = std::thread([this] { read(); });
        return true;
    }

    // The next loud fragment to arrive is stamped (onset(); 0 until then).
    void arm() {
        onset_ = 0;
        armed_ = true;
    }
    std::int64_t onset() const { return onset_.load(); }
    std::int64_t quietSince() const { return quietSince_.load(); }

private:
    void read() {
        std::vector<std::int16_t> samples(4096);
        const int fd = ::fileno(recorder_);
        while (!stop_) {
            const ssize_t n = ::read(fd, samples.data(), samples.size() * sizeof(std::int16_t));
            if (n <= 0) break;
            const std::int64_t at = nowNs();
            const auto end = samples.begin() + n / 2;
            const bool loud = std::any_of(samples.begin(), end, [](std::int16_t s) { return std::abs(s) > kLoud; });
            if (!loud) {
                if (quietSince_ == 0) quietSince_ = at;
                continue;
            }
            quietSince_ = 0;
            if (armed_.exchange(false)) onset_ = at;
        }
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess server_;
    bool ok_ = false;
    FILE* recorder_ = nullptr;
    pid_t recorderPid_ = 0;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> armed_{false};
    std::atomic<std::int64_t> onset_{0};
    std::atomic<std::int64_t> quietSince_{0};
};

// The game's host of the battle, as far as sound goes: the switch on, each play stamped and
// handed to the effects.
struct SoundHost final : BattleHost {
    QtSoundEffects* effects = nullptr;
    std::int64_t lastCall = 0;
    void sendToPeer(const QString&) override {}
    bool startMatchSound() override { return true; }
    void playSound(Sound sound) override {
        lastCall = nowNs();
        if (effects) effects->play(sound);
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void row(const char* name, double value, const char* unit, const char* goal) {
    std::printf("%-34s %9.3f %-3s  goal %s\n", name, value, unit, goal);
}

void wait(int ms, const std::function<bool()>& until = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(until && until())) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

}  // namespace

int main(int argc, char** argv) {
    const int shots = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
    SoundServer server;  // before the application: Qt Multimedia reads PULSE_SERVER once
    QApplication app(argc, argv);
    if (!server.ok()) std::printf("(no pulseaudio and parec: only the event to the play call is measured)\n");

    QtSoundEffects effects;
    if (server.ok()) {
        effects.load(QStringLiteral(ZORVAN_RES_DIR));
        if (!server.record()) std::printf("(parec did not start)\n");
        wait(1500);  // the effects are decoded
    }

    Clock clock;
    SharedState state;
    SoundHost host;
    host.effects = &effects;
    Battle battle{clock, state, host};
    PictureCache pictures(QStringLiteral(ZORVAN_RES_DIR));
    frmGame view{battle, pictures};
    state.Condiciones = {"300", "30", "1"};
    battle.AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
    battle.ElegirPoderes("0");  // Pum Pum in slot 1
    view.afterQuantum();
    view.show();
    const QPoint at(400, 400);
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);

    std::vector<double> toCall, toSound;
    int silent = 0;
    for (int i = 0; i < shots + 3; ++i) {
        // The rays of the last shot leave the field; the sound of the last shot ends.
        clock.advance(64);
        view.afterQuantum();
        if (server.ok()) wait(3000, [&] { return server.quietSince() && nowNs() - server.quietSince() > 300'000'000; });
        if (server.ok()) server.arm();
        host.lastCall = 0;
        const std::int64_t event = nowNs();
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        if (host.lastCall == 0) {
            std::printf("the press launched nothing\n");
            return 1;
        }
        if (server.ok()) wait(500, [&] { return server.onset() != 0; });
        if (i < 3) continue;
        toCall.push_back(double(host.lastCall - event) / 1e6);
        if (!server.ok()) continue;
        if (server.onset() == 0)
            ++silent;
        else
            toSound.push_back(double(server.onset() - event) / 1e6);
    }

    row("event to play call p50", percentile(toCall, 0.5), "ms", "(report)");
    row("event to play call p99", percentile(toCall, 0.99), "ms", "<= 1");
    if (server.ok()) {
        row("event to sound p50", percentile(toSound, 0.5), "ms", "(report)");
        row("event to sound p99", percentile(toSound, 0.99), "ms", "<= 30");
        std::printf("%-34s %9d      goal 0\n", "shots not heard", silent);
    }
    return 0;
}
