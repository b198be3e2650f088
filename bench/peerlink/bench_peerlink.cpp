// The round trip of a position message ("Þ#x|y") and its one-blank reply (" ") between two
// processes on 127.0.0.1, through the game's socket adapter on both ends, beside two bare POSIX
// sockets (TCP_NODELAY) doing the same in the same run. Both ends idle between messages: one
// message every 8 ms, as a moving mouse makes them. The echoing side is a child process of this
// same program. The adapter's ends run in the event loop as the game's do, with the event
// dispatcher the game chooses (net::chooseEventDispatcher; QT_NO_GLIB= with an empty value keeps
// glib's, for comparison); the label names the one used.
//
//   build/bench/peerlink/bench_peerlink
//
// Counters, in microseconds: socket_median_us / socket_p99_us / socket_max_us, the same for bare_,
// socket_extra_us = socket median - bare median; and median_ratio = socket median / bare median.
// Goals: ratio <= 1.5, socket p99 < 1560 (a tenth of a quantum), no round trip over 10000. The
// machine's load shows in every figure, the bare sockets' included: compare figures of one run.
//
// BM_GameRoundTrip: the echoing side is the real Zorvan program in an open match (see there);
// game_* and bare_* as above, median_ratio and p99_ratio against the bare echo, three runs and
// their median. Goals: median ratio <= 1.3, p99 ratio <= 2.
#include "../common/RealGame.h"
#include "net/FrameBuffer.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using zorvan::net::Socket;

constexpr int kSamplesPerSide = 1500;
constexpr int kBlock = 100;  // the two kinds take turns in blocks, so both see the same machine
constexpr int kIdleMs = 8;
constexpr timespec kPause{0, kIdleMs * 1'000'000L};
constexpr char kEchoSocket[] = "--echo-socket";
constexpr char kEchoBare[] = "--echo-bare";
const QHostAddress kLoopback(QHostAddress::LocalHost);

quint16 freePort() {
    QTcpServer probe;
    probe.listen(kLoopback, 0);
    return probe.serverPort();
}

QString position(int i) { return QStringLiteral("Þ#%1|%2").arg(100 + i % 600).arg(50 + i % 450); }

void idle() {
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- The echoing side, in the child process ------------------------------------------------

int echoWithSocket(quint16 port) {
    Socket server;
    server.setLowDelay(true);
    QObject::connect(&server, &Socket::connectionRequest, [&] { server.accept(); });
    QObject::connect(&server, &Socket::dataArrival, [&] {
        for (const QString& frame : server.takeFrames())
            if (frame.startsWith(u'Þ')) server.sendMessage(QStringLiteral(" "));
    });
    QObject::connect(&server, &Socket::stateChanged, [](int s) {
        if (s == zorvan::net::Closing || s == zorvan::net::Error) QCoreApplication::quit();
    });
    server.listen(kLoopback, port);
    return QCoreApplication::exec();
}

int echoBare(quint16 port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0) return 1;
    const int peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[4096];
    const char reply[] = {' ', zorvan::net::FrameBuffer::kMarker};
    for (;;) {
        const ssize_t n = ::read(peer, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == zorvan::net::FrameBuffer::kMarker) ::write(peer, reply, sizeof reply);
    }
    ::close(peer);
    return 0;
}

// ---- The measuring side --------------------------------------------------------------------

class Echo {
public:
    Echo(const char* mode, quint16 port) {
        child_.setProgram(QCoreApplication::applicationFilePath());
        child_.setArguments({QString::fromLatin1(mode), QString::number(port)});
        child_.setProcessChannelMode(QProcess::ForwardedChannels);
        child_.start();
        child_.waitForStarted();
    }
    ~Echo() {
        if (!child_.waitForFinished(2000)) child_.kill();
        child_.waitForFinished(2000);
    }

private:
    QProcess child_;
};

// The measuring end of the adapter's link, driven from the event loop as the game drives its
// own: a timer sends the next position 8 ms after the last reply, the reply is handled where
// data arrives. Only the round trip is timed: from just before sending (the message already
// built) to the reply's handler.
class SocketSide {
public:
    explicit SocketSide(quint16 port) {
        client_.setLowDelay(true);
        for (int tries = 0; tries < 200 && client_.state() != zorvan::net::Connected; ++tries) {
            client_.connectToHost(QStringLiteral("127.0.0.1"), port);
            QEventLoop loop;
            QObject::connect(&client_, &Socket::stateChanged, &loop, [&](int s) {
                if (s == zorvan::net::Connected || s == zorvan::net::Error) loop.quit();
            });
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
            loop.exec();
            if (client_.state() != zorvan::net::Connected) QThread::msleep(10);
        }
        next_.setSingleShot(true);
        next_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&next_, &QTimer::timeout, [this] { send(); });
        giveUp_.setSingleShot(true);
        QObject::connect(&giveUp_, &QTimer::timeout, [this] {
            ++lost_;
            done();
        });
        QObject::connect(&client_, &Socket::dataArrival, [this] {
            for (const QString& frame : client_.takeFrames())
                if (frame == u" " && waiting_) {
                    const qint64 ns = t_.nsecsElapsed();
                    waiting_ = false;
                    samples_->push_back(ns);
                    done();
                }
        });
    }
    bool ready() const { return client_.state() == zorvan::net::Connected && client_.lowDelayActive(); }

    // Runs `count` round trips, each followed by 8 ms of idling, appending their times in
    // nanoseconds; returns how many got no reply within a second.
    int run(int first, int count, std::vector<qint64>& samples) {
        samples_ = &samples;
        index_ = first;
        left_ = count;
        lost_ = 0;
        QEventLoop loop;
        loop_ = &loop;
        send();
        loop.exec();
        loop_ = nullptr;
        return lost_;
    }
    void close() { client_.close(); }

private:
    void send() {
        const QString message = position(index_++);
        giveUp_.start(1000);
        waiting_ = true;
        t_.start();
        client_.sendMessage(message);
    }
    void done() {
        giveUp_.stop();
        waiting_ = false;
        if (--left_ > 0) next_.start(kIdleMs);
        else loop_->quit();
    }

    Socket client_;
    QTimer next_;
    QTimer giveUp_;
    QElapsedTimer t_;
    bool waiting_ = false;
    QEventLoop* loop_ = nullptr;
    std::vector<qint64>* samples_ = nullptr;
    int index_ = 0;
    int left_ = 0;
    int lost_ = 0;
};

// The bare end of a round trip: the same blocking client that measures the game below.
bool connectBare(bench::PeerSocket& bare, quint16 port) {
    for (int tries = 0; tries < 200 && !bare.connectTo(port); ++tries) QThread::msleep(10);
    return bare.open();
}

QByteArray framed(int i) {
    QByteArray message = zorvan::cp1252::encode(position(i));
    message.append(zorvan::net::FrameBuffer::kMarker);
    return message;
}

double percentileUs(std::vector<qint64> v, double p) {
    if (v.empty()) return 0;
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end());
    return double(v[i]) / 1000.0;
}

void BM_PositionRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        const quint16 socketPort = freePort();
        const quint16 barePort = freePort();
        Echo socketEcho(kEchoSocket, socketPort);
        Echo bareEcho(kEchoBare, barePort);
        SocketSide socket(socketPort);
        bench::PeerSocket bare;
        if (!socket.ready() || !connectBare(bare, barePort)) {
            state.SkipWithError("the echoing children could not be reached");
            return;
        }
        std::vector<qint64> socketNs, bareNs;
        socketNs.reserve(kSamplesPerSide);
        bareNs.reserve(kSamplesPerSide);
        int lost = 0;
        for (int block = 0; block < kSamplesPerSide / kBlock; ++block) {
            lost += socket.run(block * kBlock, kBlock, socketNs);
            idle();
            for (int i = 0; i < kBlock; ++i) {
                const qint64 ns = bare.roundTrip(framed(block * kBlock + i));
                if (ns < 0) ++lost;
                else bareNs.push_back(ns);
                nanosleep(&kPause, nullptr);
            }
        }
        socket.close();
        state.counters["socket_median_us"] = percentileUs(socketNs, 0.5);
        state.counters["socket_p99_us"] = percentileUs(socketNs, 0.99);
        state.counters["socket_max_us"] = percentileUs(socketNs, 1.0);
        state.counters["bare_median_us"] = percentileUs(bareNs, 0.5);
        state.counters["bare_p99_us"] = percentileUs(bareNs, 0.99);
        state.counters["bare_max_us"] = percentileUs(bareNs, 1.0);
        // What the two event-loop ends add to the bare round trip. Both figures swing with how
        // awake the cores are: a core woken from deep sleep runs the ends' code with cold caches.
        state.counters["socket_extra_us"] = percentileUs(socketNs, 0.5) - percentileUs(bareNs, 0.5);
        state.counters["median_ratio"] = percentileUs(socketNs, 0.5) / std::max(0.001, percentileUs(bareNs, 0.5));
        state.counters["lost"] = lost;
        const QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
        state.SetLabel(dispatcher && dispatcher->inherits("QEventDispatcherGlib") ? "glib event loop" : "Qt's own event loop");
    }
}

// Three runs and their median, as for the game below.
BENCHMARK(BM_PositionRoundTrip)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same round trip with the real Zorvan program answering, in an open match with its window
// shown and painted (on the display of the environment, an Xvfb for the true cost; offscreen
// without one), beside the bare echo in the same run. The measuring side is one and the same
// plain blocking client for both (bench::PeerSocket), so the difference is the game's own. The
// enemy cursor moves with every position, so the game paints as it does in a match.
void BM_GameRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        bench::RealGame game;
        if (!game.started() || !game.openMatch()) {
            state.SkipWithError("no match opened with the game");
            return;
        }
        const quint16 barePort = freePort();
        Echo bareEcho(kEchoBare, barePort);
        bench::PeerSocket bare;
        if (!connectBare(bare, barePort)) {
            state.SkipWithError("the bare echo could not be reached");
            return;
        }
        QThread::msleep(1500);  // the match window is shown
        game.drain();
        std::vector<qint64> gameNs, bareNs;
        int lost = 0;
        // The two take turns in blocks, so both see the same machine.
        for (int block = 0; block < kSamplesPerSide / kBlock; ++block) {
            for (bench::PeerSocket* far : {&game.peer(), &bare}) {
                std::vector<qint64>& samples = far == &bare ? bareNs : gameNs;
                for (int i = 0; i < kBlock; ++i) {
                    const qint64 ns = far->roundTrip(framed(block * kBlock + i));
                    if (ns < 0) ++lost;
                    else samples.push_back(ns);
                    nanosleep(&kPause, nullptr);
                }
            }
        }
        state.counters["game_median_us"] = percentileUs(gameNs, 0.5);
        state.counters["game_p99_us"] = percentileUs(gameNs, 0.99);
        state.counters["game_max_us"] = percentileUs(gameNs, 1.0);
        state.counters["bare_median_us"] = percentileUs(bareNs, 0.5);
        state.counters["bare_p99_us"] = percentileUs(bareNs, 0.99);
        state.counters["median_ratio"] = percentileUs(gameNs, 0.5) / std::max(0.001, percentileUs(bareNs, 0.5));
        state.counters["p99_ratio"] = percentileUs(gameNs, 0.99) / std::max(0.001, percentileUs(bareNs, 0.99));
        state.counters["lost"] = lost;
        state.SetLabel(qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "on the display");
    }
}

// Three runs, each against a new game: a machine's state (how deeply its cores sleep) swings
// the figures of one run; the table takes the median of the three.
BENCHMARK(BM_GameRoundTrip)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    zorvan::net::chooseEventDispatcher();
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kEchoSocket) == 0) return echoWithSocket(quint16(std::atoi(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], kEchoBare) == 0) return echoBare(quint16(std::atoi(argv[2])));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
