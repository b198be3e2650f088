// What strangers and hostile machines cannot do to a lobby: end a match or an invitation by
// connecting, hold the port by saying nothing or by reconnecting without end, or keep a player from inviting when the port
// cannot be listened on; and a message box that cannot stop the clock.
#include "LobbyFixture.h"
#include "shared/Cp1252.h"
#include "shared/RealTimeDriver.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {


// A stranger knocks at A's port (A's wsS listens while A's own wsC carries the link), and at B's
// (B's wsS carries the link, so nobody listens there) and then goes away.
void strangerKnocks(TwoPlayers& p) {
    for (TestLobby* target : {&p.a, &p.b}) {
        auto stranger = rawPeer(target->port, target->address);
        stranger->waitForConnected(200);
        stranger->write(framed(QStringLiteral("Ð#Intruso|8|1|1|1")));
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(2);
            p.a.step();
            p.b.step();
        }
        stranger->abort();
    }
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(2);
        p.a.step();
        p.b.step();
    }
}

TEST(Stranger, AThirdConnectionNeverEndsAnInvitationOrAMatch) {
    TwoPlayers p;
    ASSERT_TRUE(p.invite());
    strangerKnocks(p);
    EXPECT_EQ(p.a.lobby->handshake().outgoing(), Handshake::Outgoing::WaitingAnswer);
    ASSERT_TRUE(p.b.lobby->handshake().invitation());
    EXPECT_EQ(p.b.lobby->handshake().invitation()->nick, QStringLiteral("Ana"));
    EXPECT_EQ(p.a.peerResets + p.b.peerResets, 0);

    p.b.lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(waitFor([&] { return p.a.stub()->isShown() && p.b.stub()->isShown(); }, {&p.a, &p.b}));
    strangerKnocks(p);
    EXPECT_TRUE(p.a.stub()->isShown() && p.b.stub()->isShown());
    EXPECT_EQ(p.a.peerResets + p.b.peerResets, 0);
    // The link still carries the match both ways.
    p.a.received.clear();
    p.b.lobby->link().Send(QStringLiteral("¶#77"), false);
    ASSERT_TRUE(waitFor([&] { return p.a.received.contains(QStringLiteral("¶#77")); }, {&p.a, &p.b}));
}

// A port that cannot be bound (another program holds it, or a port below 1024 for an ordinary
// user) is not a peer: the cross says why, and the player can still invite out.
TEST(Stranger, APortThatCannotBeBoundShowsTheCrossAndStillInvitesOut) {
    const auto [linkA, linkB] = twoMachines();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress(linkA.address), linkA.port));
    TestLobby a({}, {}, linkA);
    TestLobby b({}, {}, linkB);
    for (TestLobby* l : {&a, &b}) {
        l->useDispatcher();
        l->open();
        l->step(64);
    }
    EXPECT_EQ(a.state(), QStringLiteral("|9|0|0| - Versión: 8"));
    EXPECT_TRUE(a.lobby->address().crossShown());
    EXPECT_TRUE(a.lobby->address().crossText().contains(QStringLiteral("(%1)").arg(linkA.port)));
    EXPECT_TRUE(a.lobby->address().crossText().contains(QStringLiteral("El juego no pudo escuchar en ese puerto")));
    EXPECT_FALSE(b.lobby->address().crossShown());

    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->chooseTab(Lobby::Tab::Invitations);
    a.lobby->handshake().setInviteTarget(b.address);
    a.lobby->handshake().cmdEnviar_Click();
    ASSERT_TRUE(waitFor([&] { return b.lobby->handshake().invitation().has_value(); }, {&a, &b}));
    EXPECT_EQ(a.lobby->handshake().outgoing(), Handshake::Outgoing::WaitingAnswer);
    b.lobby->nick().set(QStringLiteral("Beto"));
    b.lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(waitFor([&] { return a.stub()->isShown() && b.stub()->isShown(); }, {&a, &b}));
    EXPECT_EQ(a.stub()->enemy, QStringLiteral("Beto"));
    EXPECT_TRUE(a.lobby->address().crossShown());  // the cross stays for the run
}

TEST(Stranger, ThePortsBelow1024AreExplainedInWords) {
    Link low;
    low.port = 523;
    TestLobby a({}, {}, low);
    a.open();
    if (!a.lobby->link().listenFailed()) GTEST_SKIP() << "this user may listen on port 523";
    EXPECT_TRUE(a.lobby->address().crossText().contains(QStringLiteral("(523)")));
    EXPECT_TRUE(a.lobby->address().crossText().contains(QStringLiteral("puertos menores a 1024")));
}

// A connection that says nothing never takes the port: a real invitation gets in beside it, and
// it is closed after 3 seconds of the game's clock. An invitation on display is never closed for
// its silence.
TEST(Stranger, ASilentConnectionNeverHoldsThePort) {
    TestLobby a;
    a.useDispatcher();
    a.open();
    a.step();
    auto silent = rawPeer(a.port);
    ASSERT_TRUE(waitFor([&] { return a.lobby->link().waitingCount() == 1; }, {}));
    bool dropped = false;
    QObject::connect(silent.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    EXPECT_EQ(a.wsS()->state(), net::Listening);
    a.step(64 * 3 - 4);
    QTest::qWait(20);
    EXPECT_FALSE(dropped);
    a.step(8);
    ASSERT_TRUE(waitFor([&] { return dropped; }, {}));
    EXPECT_EQ(a.lobby->link().waitingCount(), 0);
    EXPECT_EQ(a.wsS()->state(), net::Listening);
    EXPECT_EQ(a.peerResets, 0);  // nothing else of the lobby moved

    auto other = rawPeer(a.port);
    ASSERT_TRUE(waitFor([&] { return a.lobby->link().waitingCount() == 1; }, {}));
    auto player = rawPeer(a.port);
    player->write(framed(QStringLiteral("Ð#Juan|8|1|1|1")));
    ASSERT_TRUE(waitFor([&] { return a.lobby->handshake().invitation().has_value(); }, {&a}));
    EXPECT_EQ(a.lobby->link().waitingCount(), 0);  // the first valid invitation wins
    EXPECT_EQ(a.wsS()->state(), net::Connected);
    // Nobody else gets in while it is on display: the port does not listen.
    auto late = rawPeer(a.port);
    EXPECT_FALSE(late->waitForConnected(300) && waitFor([&] { return a.lobby->link().waitingCount() > 0; }, {&a}, 300));
    a.step(64 * 30);
    EXPECT_TRUE(a.lobby->handshake().invitation().has_value());
    EXPECT_EQ(a.wsS()->state(), net::Connected);
}

// What a waiting connection may send: a refused invitation, anything that is no invitation, or an
// acceptance nobody waits for closes only that connection; the port listens on and the lobby
// does not move.
TEST(Stranger, AWaitingConnectionThatSaysSomethingElseIsClosedAlone) {
    TestLobby a;
    a.useDispatcher();
    a.open();
    a.step();
    for (const QString& piece : {QStringLiteral("Ð#Juan|7|1|1|1"), QStringLiteral("¶#50"), QStringLiteral("Ê#Juan"),
                                 QStringLiteral("basura")}) {
        auto peer = rawPeer(a.port);
        bool dropped = false;
        QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
        peer->write(framed(piece));
        ASSERT_TRUE(waitFor([&] { return dropped; }, {&a})) << piece.toStdString();
        EXPECT_EQ(a.wsS()->state(), net::Listening);
        EXPECT_FALSE(a.lobby->handshake().invitation());
    }
    EXPECT_EQ(a.peerResets, 0);
}

// At most 8 connections wait, at most 2 from one address; the oldest goes first.
TEST(Stranger, AtMostEightWaitAndTwoFromOneAddress) {
    TestLobby a;
    a.open();
    a.step();
    struct Knock {
        std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
        bool dropped = false;
    };
    std::vector<std::unique_ptr<Knock>> knocks;
    auto knock = [&](const QString& from) {
        auto k = std::make_unique<Knock>();
        QObject::connect(k->socket.get(), &QTcpSocket::disconnected, [p = k.get()] { p->dropped = true; });
        k->socket->bind(QHostAddress(from));
        const int before = a.lobby->link().waitingCount();
        k->socket->connectToHost(QHostAddress(a.address), a.port);
        knocks.push_back(std::move(k));
        // Each is taken in before the next knocks, so "oldest" is well defined.
        EXPECT_TRUE(waitFor([&] { return a.lobby->link().waitingCount() > before || knocks.back()->dropped ||
                                         std::any_of(knocks.begin(), knocks.end() - 1, [](auto& k) { return k->dropped; }); },
                            {}));
        QTest::qWait(5);
    };
    const QString one = QStringLiteral("127.0.0.51");
    for (int i = 0; i < 3; ++i) knock(one);
    ASSERT_TRUE(waitFor([&] { return knocks[0]->dropped; }, {}));
    EXPECT_FALSE(knocks[1]->dropped || knocks[2]->dropped);
    EXPECT_EQ(a.lobby->link().waitingCount(), 2);
    for (int i = 0; i < 7; ++i) knock(QStringLiteral("127.0.0.%1").arg(60 + i));
    ASSERT_TRUE(waitFor([&] { return knocks[1]->dropped; }, {}));
    EXPECT_EQ(a.lobby->link().waitingCount(), 8);
    for (std::size_t i = 2; i < knocks.size(); ++i) EXPECT_FALSE(knocks[i]->dropped) << i;
    EXPECT_EQ(a.wsS()->state(), net::Listening);
}

// A stranger reconnecting as soon as it is closed, from several connections at once, while a
// real invitation arrives every half second for 20 seconds: every real invitation is shown (the
// player refuses each at once, so the next can come in).
TEST(Stranger, AReconnectingStrangerKeepsNoInvitationOut) {
    TestLobby a;
    a.useDispatcher();
    a.open();
    a.step();
    a.lobby->nick().set(QStringLiteral("Beto"));
    std::vector<std::unique_ptr<QTcpSocket>> stranger;
    int strangerConnects = 0;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = s.get();
        auto again = [&a, raw, &strangerConnects] {
            raw->abort();
            raw->bind(QHostAddress(QStringLiteral("127.0.0.52")));
            raw->connectToHost(QHostAddress(a.address), a.port);
            ++strangerConnects;
        };
        QObject::connect(raw, &QTcpSocket::disconnected, raw, again, Qt::QueuedConnection);
        QObject::connect(raw, &QTcpSocket::errorOccurred, raw, again, Qt::QueuedConnection);
        again();
        stranger.push_back(std::move(s));
    }
    std::vector<std::unique_ptr<QTcpSocket>> players;
    QStringList shown;
    QElapsedTimer t;
    t.start();
    qint64 nextInvitation = 0;
    while (t.elapsed() < 20'000) {
        if (t.elapsed() >= nextInvitation) {
            nextInvitation += 500;
            auto p = rawPeer(a.port);
            p->write(framed(QStringLiteral("Ð#Real%1|8|1|1|1").arg(players.size())));
            players.push_back(std::move(p));
        }
        QTest::qWait(2);
        a.step();
        if (a.lobby->handshake().invitation()) {
            shown.append(a.lobby->handshake().invitation()->nick);
            a.lobby->handshake().cmdCancelar_Click();
        }
    }
    waitFor([&] { return shown.size() == qsizetype(players.size()); }, {&a}, 1000);
    QStringList sent;
    for (std::size_t i = 0; i < players.size(); ++i) sent.append(QStringLiteral("Real%1").arg(i));
    EXPECT_EQ(shown, sent);
    EXPECT_GT(strangerConnects, 40);  // the stranger kept at it
}

// A box that waits for the player: the clock goes on meanwhile (a timer of one quantum counts).
struct PatientBoxes final : MessageBoxes {
    const int* ticks = nullptr;
    int quantaWhileOpen = -1;
    Answer show(Icon, const QString&, const QString&, bool) override {
        const int before = *ticks;
        QEventLoop player;
        QTimer::singleShot(300, &player, &QEventLoop::quit);
        player.exec();
        quantaWhileOpen = *ticks - before;
        return Answer::Ok;
    }
};

TEST(Stranger, TheClockKeepsTickingWhileTheServerWarningIsOpen) {
    PatientBoxes boxes;
    Platform overrides;
    overrides.boxes = &boxes;
    TestLobby a({}, overrides);
    RealTimeDriver driver(a.clock);
    int ticks = 0;
    Timer everyQuantum(a.clock, 1, [&] { ++ticks; }, true);
    boxes.ticks = &ticks;
    a.open();
    driver.start();
    a.lobby->session().setState(MasterSession::State::Connecting);
    a.wsM()->connectToHost(QStringLiteral("127.0.0.1"), freePort());  // nobody there
    QElapsedTimer t;
    t.start();
    while (boxes.quantaWhileOpen < 0 && t.elapsed() < 5000) QTest::qWait(5);
    driver.stop();
    // 300 ms of the player reading are about 19 quanta; a stopped clock runs none.
    EXPECT_GT(boxes.quantaWhileOpen, 5);
}

}  // namespace
}  // namespace zorvan::testing
