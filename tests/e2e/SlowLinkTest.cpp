// Two real games through a delaying proxy (100 ms each way, 20 ms of jitter, and now and then
// a hold of 300-600 ms, as a lost segment's retransmission does): both players lose at once,
// a health report crosses a defeat, and a normal win follows. Both screens agree on the score
// line after every match end and on both players' health a second after every event.
//
// The hits are given through the games' test control socket: it calls the same damage step a
// power's hit on the own cursor calls (the health report goes out, then the defeat), without
// steering real pointers into rays.
#include "e2e/ControlledGame.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

using e2e::ControlledGame;
using e2e::GameProcess;

// Forwards every connection made to it to the target, each direction delayed, in order.
class DelayingProxy {
public:
    DelayingProxy(const QString& address, quint16 port, const QString& target) : target_(target), port_(port) {
        ok_ = server_.listen(QHostAddress(address), port);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { take(); });
        QObject::connect(&tick_, &QTimer::timeout, [this] { forward(); });
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.start(1);
        clock_.start();
    }
    bool listening() const { return ok_; }

private:
    struct Direction {
        QTcpSocket* from = nullptr;
        QTcpSocket* to = nullptr;
        std::deque<std::pair<qint64, QByteArray>> queue;
        qint64 lastDue = 0;
        qint64 holdUntil = 0;
        qint64 nextHold = 0;
    };

    void take() {
        QTcpSocket* in = server_.nextPendingConnection();
        auto* out = new QTcpSocket(in);
        out->connectToHost(QHostAddress(target_), port_);
        in->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        out->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (auto [from, to] : {std::pair{in, out}, std::pair{out, in}}) {
            auto& d = directions_.emplace_back(std::make_unique<Direction>());
            d->from = from;
            d->to = to;
            d->nextHold = clock_.elapsed() + holdGap(random_);
            Direction* raw = d.get();
            QObject::connect(from, &QTcpSocket::readyRead, [this, raw] { receive(*raw); });
            QObject::connect(from, &QTcpSocket::disconnected, [raw] { raw->to->disconnectFromHost(); });
        }
    }

    void receive(Direction& d) {
        const qint64 now = clock_.elapsed();
        if (now >= d.nextHold) {
            d.holdUntil = now + std::uniform_int_distribution<int>(300, 600)(random_);
            d.nextHold = now + holdGap(random_);
        }
        const qint64 due = std::max({d.lastDue, now + 100 + std::uniform_int_distribution<int>(-20, 20)(random_),
                                     d.holdUntil});
        d.lastDue = due;
        d.queue.emplace_back(due, d.from->readAll());
    }

    void forward() {
        const qint64 now = clock_.elapsed();
        for (auto& d : directions_) {
            if (d->to->state() != QAbstractSocket::ConnectedState) continue;
            while (!d->queue.empty() && d->queue.front().first <= now) {
                d->to->write(d->queue.front().second);
                d->queue.pop_front();
            }
        }
    }

    std::uniform_int_distribution<int> holdGap{2000, 4000};
    QTcpServer server_;
    QString target_;
    quint16 port_;
    bool ok_ = false;
    QTimer tick_;
    QElapsedTimer clock_;
    std::mt19937 random_{25};
    std::vector<std::unique_ptr<Direction>> directions_;
};

// The two score lines are each other's mirror and both screens show the same two healths.
void expectAgreement(ControlledGame& a, ControlledGame& b, const QString& captionA, const QString& captionB) {
    const QStringList sa = a.state();
    const QStringList sb = b.state();
    ASSERT_EQ(sa.size(), 4) << sa.join(u'|').toStdString();
    ASSERT_EQ(sb.size(), 4) << sb.join(u'|').toStdString();
    EXPECT_EQ(sa[0], captionA);
    EXPECT_EQ(sb[0], captionB);
    EXPECT_EQ(sa[1], sb[2]) << "Ana's health on both screens";
    EXPECT_EQ(sa[2], sb[1]) << "Beto's health on both screens";
}

QString title(ControlledGame& g) { return g.state().value(3); }

TEST(SlowLink, BothScreensAgreeOnEveryResultAndHealth) {
    ControlledGame a(QStringLiteral("Ana"), QStringLiteral("zorvan-slow-a-%1").arg(QCoreApplication::applicationPid()));
    ControlledGame b(QStringLiteral("Beto"), QStringLiteral("zorvan-slow-b-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(a.process.copied() && b.process.copied()) << "no built Zorvan to copy";
    // Three loopback addresses on one port: B's game, A's game and the proxy in front of B.
    const int base = b.process.address().section(u'.', 3).toInt();
    const QString addressA = QStringLiteral("127.0.0.%1").arg(base + 1);
    const QString proxyAddress = QStringLiteral("127.0.0.%1").arg(base + 2);
    a.process.setEnv(QStringLiteral("ZORVAN_BIND_ADDRESS"), addressA);
    a.process.setEnv(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(b.process.port()));
    b.process.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    DelayingProxy proxy(proxyAddress, b.process.port(), b.process.address());
    ASSERT_TRUE(proxy.listening());
    a.process.start();
    b.process.start();
    ASSERT_TRUE(a.connected() && b.connected());

    // A invites B through the proxy; B accepts.
    QTest::qWait(1500);  // both games have listened and settled
    a.say("invite " + proxyAddress.toUtf8());
    QElapsedTimer t;
    t.start();
    while ((a.state().value(0) == "lobby" || b.state().value(0) == "lobby") && t.elapsed() < 15000) QTest::qWait(50);
    expectAgreement(a, b, "Zorvan: Ana [0] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [0]");

    // 1. Both lose at once: one draw on both sides.
    a.say("hit 100");
    b.say("hit 100");
    QTest::qWait(1000);
    expectAgreement(a, b, "Zorvan: Ana [0] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [0]");
    EXPECT_TRUE(title(a).startsWith("Empate :| - Partida nueva en ")) << title(a).toStdString();
    EXPECT_TRUE(title(b).startsWith("Empate :| - Partida nueva en ")) << title(b).toStdString();
    QTest::qWait(6000);
    expectAgreement(a, b, "Zorvan: Ana [0] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [0]");
    EXPECT_EQ(title(a), "");
    EXPECT_EQ(title(b), "");

    // 2. Ana's report of a hit crosses Beto's defeat: Beto's screen shows it in its countdown.
    a.say("hit 30");
    b.say("hit 100");
    QTest::qWait(1000);
    expectAgreement(a, b, "Zorvan: Ana [1] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [1]");
    EXPECT_EQ(a.state().value(1), "70");
    QTest::qWait(6000);

    // 3. A normal win keeps +1 for the winner on both sides.
    b.say("hit 40");
    QTest::qWait(1000);
    expectAgreement(a, b, "Zorvan: Ana [1] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [1]");
    b.say("hit 100");
    QTest::qWait(1000);
    expectAgreement(a, b, "Zorvan: Ana [2] Vs Beto [0]", "Zorvan: Beto [0] Vs Ana [2]");
    EXPECT_TRUE(title(a).startsWith("Ganaste :)")) << title(a).toStdString();
    EXPECT_TRUE(title(b).startsWith("Perdiste :(")) << title(b).toStdString();
}

}  // namespace
