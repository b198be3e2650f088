// What strangers and hostile machines cannot do to a lobby: end a match or an invitation by
// connecting, hold the port by saying nothing, or keep a player from inviting when the port
// cannot be listened on; and a message box that cannot stop the clock.
#include "LobbyFixture.h"
#include "shared/Cp1252.h"
#include "shared/RealTimeDriver.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

QByteArray wire(const QString& text) { return cp1252::encode(text + QChar(0xF0)); }

// A stranger knocks at A's port (A's wsS listens while A's own wsC carries the link), and at B's
// (B's wsS carries the link, so nobody listens there) and then goes away.
void strangerKnocks(TwoPlayers& p) {
    for (TestLobby* target : {&p.a, &p.b}) {
        auto stranger = rawPeer(target->port, target->address);
        stranger->waitForConnected(200);
        stranger->write(wire(QStringLiteral("Ð#Intruso|8|1|1|1")));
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

    a.lobby->setNick(QStringLiteral("Ana"));
    a.lobby->chooseTab(Lobby::Tab::Invitations);
    a.lobby->handshake().setInviteTarget(b.address);
    a.lobby->handshake().cmdEnviar_Click();
    ASSERT_TRUE(waitFor([&] { return b.lobby->handshake().invitation().has_value(); }, {&a, &b}));
    EXPECT_EQ(a.lobby->handshake().outgoing(), Handshake::Outgoing::WaitingAnswer);
    b.lobby->setNick(QStringLiteral("Beto"));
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

// A connection that says nothing is closed after 10 seconds of the game's clock, and the port
// then takes a real invitation; an invitation on display is never closed for its silence.
TEST(Stranger, ASilentConnectionLetsGoOfThePortAfterTenSeconds) {
    TestLobby a;
    a.useDispatcher();
    a.open();
    a.step();
    auto silent = rawPeer(a.port);
    ASSERT_TRUE(waitFor([&] { return a.wsS()->state() == net::Connected; }, {&a}));
    bool dropped = false;
    QObject::connect(silent.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    a.step(64 * 10 - 8);
    QTest::qWait(20);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(a.wsS()->state(), net::Connected);
    a.step(16);
    ASSERT_TRUE(waitFor([&] { return dropped; }, {&a}));
    EXPECT_EQ(a.wsS()->state(), net::Listening);
    EXPECT_EQ(a.peerResets, 0);  // nothing else of the lobby moved

    auto player = rawPeer(a.port);
    ASSERT_TRUE(waitFor([&] { return a.wsS()->state() == net::Connected; }, {&a}));
    player->write(wire(QStringLiteral("Ð#Juan|8|1|1|1")));
    ASSERT_TRUE(waitFor([&] { return a.lobby->handshake().invitation().has_value(); }, {&a}));
    a.step(64 * 30);
    EXPECT_TRUE(a.lobby->handshake().invitation().has_value());
    EXPECT_EQ(a.wsS()->state(), net::Connected);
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
