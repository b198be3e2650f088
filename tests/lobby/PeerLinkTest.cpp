// The lobby's peer link over real sockets on 127.0.0.1.
#include "LobbyFixture.h"
#include "net/FrameBuffer.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

const QString kListening = QStringLiteral("|2|0|0| - Versión: 8");

QByteArray wire(const QString& text) { return cp1252::encode(text); }

// A lobby whose load step has run and whose wsS listens.
struct Opened : TestLobby {
    Opened() {
        open();
        step();
    }
};

// A raw peer attached to the lobby's wsS: its invitation was taken.
std::unique_ptr<QTcpSocket> attach(Opened& lobby) {
    auto peer = rawPeer(lobby.port);
    peer->write(framed(kInvitation));
    EXPECT_TRUE(waitFor([&] { return lobby.wsS()->state() == net::Connected; }, {&lobby}));
    lobby.step();
    lobby.received.clear();
    return peer;
}

TEST(PeerLink, StateLineShowsThePeerAttachedInAndTheConnectionOut) {
    Opened a, b;
    EXPECT_EQ(a.state(), kListening);
    b.lobby->nick().set(QStringLiteral("Juan"));  // b's invitation goes out as wsC connects
    b.wsC()->connectToHost(QStringLiteral("127.0.0.1"), a.port);
    ASSERT_TRUE(waitFor([&] { return b.wsC()->state() == net::Connected; }, {&a, &b}));
    ASSERT_TRUE(waitFor([&] { return a.wsS()->state() == net::Connected; }, {&a, &b}));
    a.step();
    b.step();
    EXPECT_EQ(a.state(), QStringLiteral("|7|0|0| - Versión: 8"));
    EXPECT_EQ(b.state(), QStringLiteral("|2|7|0| - Versión: 8"));
    // Both sides send without delay.
    EXPECT_TRUE(a.wsS()->lowDelayActive());
    EXPECT_TRUE(b.wsC()->lowDelayActive());
}

// A peer that closes the link, on either socket, resets the lobby once; wsS listens again.
TEST(PeerLink, APeerThatClosesResetsTheLobbyExactlyOnce) {
    {
        Opened a;
        auto peer = attach(a);
        peer->disconnectFromHost();
        ASSERT_TRUE(waitFor([&] { return a.state() == kListening; }, {&a}));
        a.step(64);
        EXPECT_EQ(a.peerResets, 1);
        EXPECT_EQ(a.state(), kListening);
    }
    {
        Opened a;
        QTcpServer server;
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        a.wsC()->connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
        ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections() &&
                                         a.wsC()->state() == net::Connected; }, {&a}));
        a.step();
        EXPECT_EQ(a.state(), QStringLiteral("|2|7|0| - Versión: 8"));
        std::unique_ptr<QTcpSocket> other(server.nextPendingConnection());
        other->disconnectFromHost();
        ASSERT_TRUE(waitFor([&] { return a.state() == kListening; }, {&a}));
        a.step(64);
        EXPECT_EQ(a.peerResets, 1);
    }
}

// The watchdog looks after a socket's state changed and rests while nothing changes (an idle
// lobby's clock has nothing due and sleeps); a change still reaches it in the next quantum.
TEST(PeerLink, TheWatchdogRestsWhileNothingChanges) {
    Opened a;
    const Timer& watchdog = a.lobby->link().tmrState;
    a.step(2);
    EXPECT_FALSE(watchdog.enabled());
    auto peer = rawPeer(a.port);
    peer->write(framed(kInvitation));
    ASSERT_TRUE(waitFor([&] { return a.wsS()->state() == net::Connected; }, {}));
    EXPECT_TRUE(watchdog.enabled());
    a.step();
    EXPECT_EQ(a.state(), QStringLiteral("|7|0|0| - Versión: 8"));
    a.step(2);
    EXPECT_FALSE(watchdog.enabled());
    peer->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return a.state() == kListening; }, {&a}));
    EXPECT_EQ(a.peerResets, 1);
}

// Another program holds the port: the error shows in the state line and resets the lobby once,
// not on every quantum.
TEST(PeerLink, APortTakenByAnotherProgramResetsOnce) {
    TestLobby a;
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress(QStringLiteral("127.0.0.1")), a.port));
    a.open();
    a.step(64);
    EXPECT_EQ(a.state(), QStringLiteral("|9|0|0| - Versión: 8"));
    EXPECT_EQ(a.peerResets, 1);
}

TEST(PeerLink, ARequestWhileConnectingOutIsNeverAccepted) {
    Opened a;
    QTcpServer elsewhere;
    elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    bool accepted = false;
    QObject::connect(a.wsS(), &net::Socket::stateChanged, [&](int s) { accepted |= s == net::Connected; });
    a.wsC()->connectToHost(QStringLiteral("127.0.0.1"), elsewhere.serverPort());
    ASSERT_NE(a.wsC()->state(), net::Closed);

    auto intruder = rawPeer(a.port);
    bool dropped = false;
    QObject::connect(intruder.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    ASSERT_TRUE(waitFor([&] { return dropped; }, {&a}));
    a.step(8);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(a.wsS()->state(), net::Listening);
    // Only the newcomer's connection closed: our own goes on.
    EXPECT_EQ(a.peerResets, 0);
    EXPECT_NE(a.wsC()->state(), net::Closed);
}

TEST(PeerLink, MessagesReachTheDispatcherWholeAndInOrder) {
    Opened a;
    auto peer = attach(a);
    // Two messages in one chunk.
    peer->write(wire(QStringLiteral("Þ#10|20ð¶#50ð")));
    ASSERT_TRUE(waitFor([&] { return a.received.size() >= 2; }, {&a}));
    EXPECT_EQ(a.received, (QStringList{QStringLiteral("Þ#10|20"), QStringLiteral("¶#50")}));

    // One message cut by the transport at every byte boundary.
    const QByteArray one = wire(QStringLiteral("Þ#123|456ð"));
    for (int cut = 1; cut < one.size(); ++cut) {
        a.received.clear();
        peer->write(one.left(cut));
        peer->flush();
        QTest::qWait(5);
        a.step();
        EXPECT_TRUE(a.received.isEmpty()) << "cut " << cut;
        peer->write(one.mid(cut));
        ASSERT_TRUE(waitFor([&] { return !a.received.isEmpty(); }, {&a})) << "cut " << cut;
        EXPECT_EQ(a.received, QStringList{QStringLiteral("Þ#123|456")}) << "cut " << cut;
    }
    EXPECT_EQ(a.peerResets, 0);
}

TEST(PeerLink, AFrameWithoutEndIsCutOffAtTheBoundAndTheLinkReset) {
    Opened a;
    auto peer = attach(a);
    bool dropped = false;
    QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    const QByteArray chunk(16 * 1024, 'x');
    for (qsizetype sent = 0; sent <= 4 * net::FrameBuffer::kMaxPending && !dropped; sent += chunk.size()) {
        peer->write(chunk);
        QTest::qWait(1);
    }
    ASSERT_TRUE(waitFor([&] { return dropped && a.state() == kListening; }, {&a}));
    a.step(64);
    EXPECT_EQ(a.peerResets, 1);
    EXPECT_TRUE(a.received.isEmpty());
    // The lobby takes the next peer as usual.
    auto next = attach(a);
    next->write(wire(QStringLiteral("¶#50ð")));
    ASSERT_TRUE(waitFor([&] { return !a.received.isEmpty(); }, {&a}));
    EXPECT_EQ(a.received, QStringList{QStringLiteral("¶#50")});
}

// A piece that comes after a refusal in the same chunk belongs to a closed connection, whether
// the connection was attached already or its invitation came in that chunk.
TEST(PeerLink, PiecesAfterTheConnectionWasDroppedAreNotDispatched) {
    for (const bool attached : {true, false}) {
        Opened a;
        QObject::disconnect(&a.lobby->link(), &PeerLink::pieceArrived, nullptr, nullptr);
        QObject::connect(&a.lobby->link(), &PeerLink::pieceArrived, [&](const QString& piece) {
            if (piece.isEmpty()) return;
            a.received.append(piece);
            if (!attached || piece.startsWith(u"Ð#bad")) a.wsS()->close();  // what a refusal does
        });
        if (attached) {
            auto peer = attach(a);
            peer->write(wire(QStringLiteral("Ð#bad|7|1|1|1ðÐ#good|8|1|1|1ð")));
            ASSERT_TRUE(waitFor([&] { return !a.received.isEmpty(); }, {&a}));
            QTest::qWait(20);
            EXPECT_EQ(a.received, QStringList{QStringLiteral("Ð#bad|7|1|1|1")});
        } else {
            auto peer = rawPeer(a.port);
            peer->write(framed(kInvitation) + framed(QStringLiteral("¶#50")));
            ASSERT_TRUE(waitFor([&] { return !a.received.isEmpty(); }, {&a}));
            QTest::qWait(20);
            EXPECT_EQ(a.received, QStringList{kInvitation});
        }
    }
}

TEST(PeerLink, SendKeepsOneMessageOneFrame) {
    struct Case {
        QString given;
        QString arrives;
    };
    const Case cases[] = {
        {QStringLiteral("±#holaðchau"), QStringLiteral("±#holachau")},
        {QStringLiteral("Ê#ððð"), QStringLiteral("Ê#")},
        {QStringLiteral("±#ñandú ¿sí? €"), QStringLiteral("±#ñandú ¿sí? €")},
        {QStringLiteral("±#漢字 ok"), QStringLiteral("±#?? ok")},  // not in the code page
    };
    Opened a, b;
    b.lobby->nick().set(QStringLiteral("Juan"));  // b's invitation goes out as wsC connects
    b.wsC()->connectToHost(QStringLiteral("127.0.0.1"), a.port);
    ASSERT_TRUE(waitFor([&] { return b.wsC()->state() == net::Connected; }, {&a, &b}));
    ASSERT_TRUE(waitFor([&] { return a.wsS()->state() == net::Connected; }, {&a, &b}));
    for (const Case& c : cases) {
        b.received.clear();
        a.lobby->link().Send(c.given, false);
        ASSERT_TRUE(waitFor([&] { return !b.received.isEmpty(); }, {&a, &b})) << c.given.toStdString();
        QTest::qWait(5);
        EXPECT_EQ(b.received, QStringList{c.arrives}) << c.given.toStdString();
    }
    // And the other way round, over wsC.
    a.received.clear();
    b.lobby->link().Send(QStringLiteral("Þ#1|2ð"), false);
    ASSERT_TRUE(waitFor([&] { return !a.received.isEmpty(); }, {&a, &b}));
    EXPECT_EQ(a.received, QStringList{QStringLiteral("Þ#1|2")});
}

// The warning shows once when the server cannot be reached while the button reads
// "Conectando..."; losing an established server connection shows nothing.
TEST(PeerLink, MasterServerWarningOnlyWhileConnecting) {
    struct Case {
        const char* name;
        bool serverUp;
        MasterSession::State master;
        int boxes;
    };
    const Case cases[] = {
        {"server down while connecting", false, MasterSession::State::Connecting, 1},
        {"server lost after log-in", true, MasterSession::State::LoggedIn, 0},
    };
    for (const Case& c : cases) {
        Opened a;
        QTcpServer server;
        const quint16 port = freePort();
        if (c.serverUp) server.listen(QHostAddress(QStringLiteral("127.0.0.1")), port);
        a.lobby->session().setState(c.master);
        a.wsM()->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (c.serverUp) {
            ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }, {&a})) << c.name;
            a.step(2);
            delete server.nextPendingConnection();
        }
        ASSERT_TRUE(waitFor([&] { return a.peerResets > 0; }, {&a})) << c.name;
        a.step(64);
        QTest::qWait(5);  // the warning opens from the event loop, outside the clock's quantum
        ASSERT_EQ(a.fake.boxes.size(), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_EQ(a.fake.boxes[0].icon, MessageBoxes::Icon::Warning);
            EXPECT_EQ(a.fake.boxes[0].title, QStringLiteral("Zorvan"));
            EXPECT_EQ(a.fake.boxes[0].text,
                      QStringLiteral("El servidor de juego no está activo en este momento. Igualmente "
                                     "podés jugar invitando a alguien por su IP"));
        }
        EXPECT_EQ(a.peerResets, 1) << c.name;
        EXPECT_EQ(a.state(), kListening) << c.name;
        EXPECT_EQ(a.lobby->session().connectButtonCaption(), QStringLiteral("Conectar")) << c.name;
    }
}

// wsC's connection comes up while a peer is attached to wsS: the newer one loses.
TEST(PeerLink, AnOutgoingConnectionLosesToAnAttachedPeer) {
    Opened a, b;
    auto peer = attach(a);
    a.wsC()->connectToHost(QStringLiteral("127.0.0.1"), b.port);
    ASSERT_TRUE(waitFor([&] { return a.peerResets > 0; }, {&a, &b}));
    QTest::qWait(20);
    b.step();
    EXPECT_TRUE(b.received.isEmpty());  // no invitation went out
    EXPECT_EQ(a.wsC()->state(), net::Closed);
    EXPECT_EQ(a.wsS()->state(), net::Connected);
}

}  // namespace
}  // namespace zorvan::testing
