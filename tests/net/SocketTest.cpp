// The socket adapter on its own, over real sockets on 127.0.0.1: what it owns once a connection
// is established (the descriptor, read and written directly) and the edges of that path.
#include "net/FrameBuffer.h"
#include "net/ProgramTurn.h"
#include "net/Socket.h"
#include "shared/Clock.h"
#include "shared/RealTimeDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <functional>
#include <memory>

namespace zorvan::net {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_net";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool waitFor(const std::function<bool()>& condition, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

quint16 freePort() {
    QTcpServer probe;
    probe.listen(kLoopback, 0);
    return probe.serverPort();
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

QByteArray frame(const char* text) { return QByteArray(text) + FrameBuffer::kMarker; }

// A Socket listening on a port of its own that accepts the first request, with what it received.
struct Listening {
    Listening() {
        ensureApplication();
        socket.setLowDelay(true);
        QObject::connect(&socket, &Socket::connectionRequest, [this] {
            if (acceptRequests) socket.accept();
        });
        QObject::connect(&socket, &Socket::dataArrival, [this] { received += socket.takeFrames(); });
        QObject::connect(&socket, &Socket::stateChanged, [this](int s) { states.append(s); });
        socket.listen(kLoopback, port);
    }
    std::unique_ptr<QTcpSocket> peer() {
        auto p = std::make_unique<QTcpSocket>();
        p->connectToHost(kLoopback, port);
        return p;
    }
    quint16 port = freePort();
    bool acceptRequests = true;
    Socket socket;
    QList<QString> received;
    QList<int> states;
};

// More than the kernel takes at once, sent while the peer does not read, arrives whole and in
// order, followed by what was sent after it; and the peer's frames come back the other way.
TEST(Socket, ABacklogIsSentInOrderWhenThePeerReadsAgain) {
    Listening a;
    auto peer = a.peer();
    ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
    EXPECT_TRUE(a.socket.lowDelayActive());
    peer->setReadBufferSize(1);  // the peer reads (almost) nothing for now

    QByteArray big(8 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < big.size(); i += 4096) big[i] = char('a' + (i / 4096) % 26);
    a.socket.sendBytes(big);
    a.socket.sendMessage(QStringLiteral("Þ#1|2"));
    QCoreApplication::processEvents();

    peer->setReadBufferSize(0);
    const QByteArray expected = big + frame("\xDE#1|2");
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += peer->readAll();
        return got.size() >= expected.size();
    }, 20000));
    EXPECT_TRUE(got == expected);

    peer->write(frame("\xB1#hola") + frame("\xB6#50"));
    ASSERT_TRUE(waitFor([&] { return a.received.size() >= 2; }));
    EXPECT_EQ(a.received, (QList<QString>{QStringLiteral("±#hola"), QStringLiteral("¶#50")}));
    EXPECT_EQ(a.socket.state(), Connected);
}

// A peer that never reads cannot make the sender keep its backlog without end: past the bound
// the link is broken (9, latched), the backlog is dropped and sending does nothing more.
TEST(Socket, APeerThatNeverReadsBreaksTheLinkAtTheBound) {
    Listening a;
    auto peer = a.peer();
    ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
    peer->setReadBufferSize(1);

    const QByteArray chunk(1024 * 1024, 'x');
    for (int i = 0; i < 64 && a.socket.state() == Connected; ++i) {
        a.socket.sendBytes(chunk);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(a.socket.state(), Error);
    a.socket.sendMessage(QStringLiteral("Þ#1|2"));
    EXPECT_EQ(a.socket.state(), Error);
}

// However the peer goes away, the link reads as closed by the other end (8), after the frames
// that came before; the state stays 8 until close(), and sending meanwhile does nothing.
TEST(Socket, APeerThatGoesAwayLeavesItsFramesThenEight) {
    struct Case {
        const char* name;
        bool beforeAccept;  // the peer sends and leaves while its request still waits
        bool reset;         // the peer's system answers with a reset instead of an orderly close
    };
    const Case cases[] = {
        {"orderly close", false, false},
        {"reset", false, true},
        {"sent and left before the request was taken", true, false},
    };
    for (const Case& c : cases) {
        Listening a;
        a.acceptRequests = !c.beforeAccept;
        auto peer = a.peer();
        ASSERT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::ConnectedState; })) << c.name;
        peer->write(frame("\xDE#1|2") + frame("\xDE#3|4") + "cut");
        peer->flush();
        if (!c.beforeAccept) {
            ASSERT_TRUE(waitFor([&] { return a.received.size() >= 2; })) << c.name;
        }
        if (c.reset) {
            const linger now{1, 0};
            ::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            peer->abort();
        } else {
            peer->disconnectFromHost();
        }
        if (c.beforeAccept) {
            ASSERT_TRUE(waitFor([&] { return a.states.contains(ConnectionPending); })) << c.name;
            QThread::msleep(20);
            a.socket.accept();
        }
        ASSERT_TRUE(waitFor([&] { return a.socket.state() == Closing; })) << c.name;
        EXPECT_EQ(a.received, (QList<QString>{QStringLiteral("Þ#1|2"), QStringLiteral("Þ#3|4")})) << c.name;
        a.socket.sendMessage(QStringLiteral("Þ#5|6"));
        QCoreApplication::processEvents();
        EXPECT_EQ(a.socket.state(), Closing) << c.name;
        EXPECT_EQ(a.states.count(Closing), 1) << c.name;
        a.socket.close();
        EXPECT_EQ(a.socket.state(), Closed) << c.name;
    }
}

// An outgoing connection: a message sent from the connected() handler goes out, and what the
// other end sends the moment it accepts arrives too.
TEST(Socket, AnOutgoingConnectionSendsAndReceivesFromItsFirstMoment) {
    ensureApplication();
    QTcpServer server;
    ASSERT_TRUE(server.listen(kLoopback, 0));
    std::unique_ptr<QTcpSocket> other;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        other.reset(server.nextPendingConnection());
        other->write(frame("\xD0#hola|8|1|1|1"));
        other->flush();
    });
    Socket c;
    c.setLowDelay(true);
    QList<int> states;
    QList<QString> received;
    QObject::connect(&c, &Socket::stateChanged, [&](int s) { states.append(s); });
    QObject::connect(&c, &Socket::connected, [&] { c.sendMessage(QStringLiteral("Ð#yo|8|1|1|1")); });
    QObject::connect(&c, &Socket::dataArrival, [&] { received += c.takeFrames(); });
    c.connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());

    ASSERT_TRUE(waitFor([&] { return !received.isEmpty() && other && other->bytesAvailable() > 0; }));
    EXPECT_EQ(received, QList<QString>{QStringLiteral("Ð#hola|8|1|1|1")});
    EXPECT_EQ(other->readAll(), frame("\xD0#yo|8|1|1|1"));
    EXPECT_EQ(states.first(), ResolvingHost);
    EXPECT_EQ(states.last(), Connected);
    EXPECT_TRUE(c.lowDelayActive());
    EXPECT_EQ(c.peerAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.localAddress(), QStringLiteral("127.0.0.1"));
}

// Every connection's descriptor is closed exactly once, by whoever ends it: close(), a refused
// request, an overflowing peer, the destructor. The peer sees the end, and no descriptor stays
// open behind.
TEST(Socket, EveryWayOfEndingALinkClosesItsDescriptor) {
    ensureApplication();
    QCoreApplication::processEvents();
    const int before = openDescriptors();
    const auto ends = [](QTcpSocket* peer) {
        auto ended = std::make_shared<bool>(false);
        QObject::connect(peer, &QTcpSocket::disconnected, [ended] { *ended = true; });
        return ended;
    };
    for (int round = 0; round < 3; ++round) {
        {
            Listening a;
            int requests = 0;
            QObject::connect(&a.socket, &Socket::connectionRequest, [&] { ++requests; });
            auto first = a.peer();
            ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
            auto firstEnded = ends(first.get());
            a.socket.close();
            ASSERT_TRUE(waitFor([&] { return *firstEnded; }));

            a.acceptRequests = false;  // refused by close() while it waits
            a.socket.listen(kLoopback, a.port);
            auto waiting = a.peer();
            ASSERT_TRUE(waitFor([&] { return requests == 2; }));
            auto waitingEnded = ends(waiting.get());
            a.socket.close();
            ASSERT_TRUE(waitFor([&] { return *waitingEnded; }));

            a.acceptRequests = true;
            a.socket.listen(kLoopback, a.port);
            auto flooding = a.peer();
            ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
            auto floodingEnded = ends(flooding.get());
            flooding->write(QByteArray(FrameBuffer::kMaxPending + 1, 'x'));
            ASSERT_TRUE(waitFor([&] { return a.socket.state() == Error && *floodingEnded; }));
            a.socket.close();
        }
        {
            QTcpServer server;
            ASSERT_TRUE(server.listen(kLoopback, 0));
            auto in = std::make_unique<Listening>();
            auto peer = in->peer();
            auto out = std::make_unique<Socket>();
            out->connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
            ASSERT_TRUE(waitFor([&] {
                return in->socket.state() == Connected && out->state() == Connected && server.hasPendingConnections();
            }));
            std::unique_ptr<QTcpSocket> other(server.nextPendingConnection());
            QCoreApplication::processEvents();  // the outgoing link settles
            auto peerEnded = ends(peer.get());
            auto otherEnded = ends(other.get());
            in.reset();
            out.reset();
            ASSERT_TRUE(waitFor([&] { return *peerEnded && *otherEnded; }));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace zorvan::net

namespace zorvan::net {
namespace {

// A flood is handed over a bounded piece at a time, whole frames in order, and the quanta that
// came due while the program was busy run before each piece is handled: however fast frames
// come, the clock is never kept from its quanta.
TEST(Socket, AFloodIsHandedOverInBoundedPiecesAfterTheDueQuanta) {
    Listening a;
    auto peer = a.peer();
    ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
    // The clock's wake-up is watched after the link's arrivals: when both are ready at once, the
    // event loop turns to the link first.
    Clock clock;
    RealTimeDriver driver(clock);
    ProgramTurn turn(driver);
    qsizetype seen = 0;
    qsizetype largestPiece = 0;
    std::int64_t mostBehind = 0;
    // After the fixture's handler, which took the piece's frames.
    QObject::connect(&a.socket, &Socket::dataArrival, [&] {
        largestPiece = std::max(largestPiece, a.received.size() - seen);
        seen = a.received.size();
        mostBehind = std::max(mostBehind, driver.quantaOwed() - driver.quantaRun());
        QThread::msleep(40);  // a costly piece: more than two quanta come due meanwhile
    });

    constexpr int kFrames = 20000;
    QByteArray flood;
    QList<QString> expected;
    for (int i = 0; i < kFrames; ++i) {
        expected.append(QString::number(i));
        flood += QByteArray::number(i) + FrameBuffer::kMarker;
    }
    driver.start();
    peer->write(flood);
    ASSERT_TRUE(waitFor([&] {
        peer->flush();
        return a.received.size() >= kFrames;
    }, 20000));
    EXPECT_EQ(a.received, expected);
    EXPECT_GT(seen, largestPiece);  // it came in several pieces
    EXPECT_LE(largestPiece, 8 * 1024);
    // A boundary may pass between the quanta and the handler; never two.
    EXPECT_LE(mostBehind, 1);
}

// Before a paint, the program's turn reads what the sockets hold without waiting for a turn of
// the event loop, and runs the quanta that came due before the frames are handled.
TEST(Socket, BeforeAPaintTheTurnReadsTheSocketsAfterTheDueQuanta) {
    ensureApplication();
    Clock clock;
    RealTimeDriver driver(clock);
    ProgramTurn turn(driver);
    int ticks = 0;
    Timer everyQuantum(clock, 1, [&] { ++ticks; }, true);
    Listening a;  // made after the turn: it joins it
    auto peer = a.peer();
    ASSERT_TRUE(waitFor([&] { return a.socket.state() == Connected; }));
    int ticksAtArrival = -1;
    QObject::connect(&a.socket, &Socket::dataArrival, [&] { ticksAtArrival = ticks; });

    driver.start();
    peer->write(frame("hello"));
    ASSERT_TRUE(peer->waitForBytesWritten(1000));
    QThread::msleep(40);  // more than two quanta come due; the event loop does not turn
    ASSERT_TRUE(a.received.isEmpty());
    ASSERT_EQ(ticks, 0);
    turn.beforePaint();
    EXPECT_EQ(a.received, QList<QString>{QStringLiteral("hello")});
    EXPECT_GE(ticksAtArrival, 2);
    // A socket with nothing waiting is passed over.
    turn.beforePaint();
    EXPECT_EQ(a.received.size(), 1);
}

}  // namespace
}  // namespace zorvan::net
