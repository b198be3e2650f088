// The invitation handshake against raw peers: what an invited lobby shows or refuses, the Bot's
// invitation, the acceptance on the inviting side, and inviting by a nick of the player list.
#include "LobbyFixture.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorvan::testing {
namespace {

const QString kEnviar = QStringLiteral("Enviar invitación");
const QString kEsperando = QStringLiteral("Esperando respuesta...");


// A lobby with its dispatcher, opened, its wsS listening.
struct Opened : TestLobby {
    explicit Opened(Link link = {}) : TestLobby({}, {}, link) {
        useDispatcher();
        open();
        step();
    }
    bool matchOpen() const { return stub()->isShown(); }
};

// A raw peer whose connection waits beside the lobby's listening wsS for its first message, with
// a flag for the lobby closing it.
struct Peer {
    std::unique_ptr<QTcpSocket> socket;
    bool dropped = false;
    QByteArray got;

    explicit Peer(TestLobby& lobby, const QString& from = QStringLiteral("127.0.0.1"))
        : socket(std::make_unique<QTcpSocket>()) {
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [this] { dropped = true; });
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { got += socket->readAll(); });
        socket->bind(QHostAddress(from));
        socket->connectToHost(QHostAddress(lobby.address), lobby.port);
        EXPECT_TRUE(waitFor([&] { return lobby.lobby->link().waitingCount() == 1; }, {&lobby}));
        lobby.step();
    }
    void send(const QString& text) {
        socket->write(framed(text));
        socket->flush();
    }
};

// Runs the lobby for a while (a refusal or its absence has had time to show).
void settle(TestLobby& l, int rounds = 30) {
    for (int i = 0; i < rounds; ++i) {
        QTest::qWait(2);
        l.step();
    }
}

TEST(Invitation, WhatTheInvitedLobbyShowsOrRefuses) {
    struct Case {
        const char* name;
        QString piece;
        std::function<void(TestLobby&)> setUp;  // the invited lobby's state
        QString shows;                          // the inviter shown, or empty: refused
    };
    const auto waitingForBot = [](TestLobby& l) { l.lobby->single().tmrEsperarBot.setEnabled(true); };
    const auto lowConsumption = [](TestLobby& l) { l.game.state.BajoConsumo = true; };
    const Case cases[] = {
        {"version 8", QStringLiteral("Ð#Juan|8|1|1|1"), {}, QStringLiteral("Juan")},
        {"version 7", QStringLiteral("Ð#Juan|7|1|1|1"), {}, {}},
        {"version not a number", QStringLiteral("Ð#Juan|ocho|1|1|1"), {}, {}},
        {"health code 4", QStringLiteral("Ð#Juan|8|4|1|1"), {}, {}},
        {"interval code 5", QStringLiteral("Ð#Juan|8|1|5|1"), {}, {}},
        {"extras code 3", QStringLiteral("Ð#Juan|8|1|1|3"), {}, {}},
        {"health code 0", QStringLiteral("Ð#Juan|8|0|1|1"), {}, {}},
        {"four fields", QStringLiteral("Ð#Juan|8|1|1"), {}, {}},
        {"six fields", QStringLiteral("Ð#Juan|8|1|1|1|1"), {}, {}},
        {"no nick", QStringLiteral("Ð#|8|1|1|1"), {}, {}},
        {"low-consumption mode", QStringLiteral("Ð#Juan|8|1|1|1"), lowConsumption, {}},
        {"waiting for the Bot, a human", QStringLiteral("Ð#Juan|8|1|1|1"), waitingForBot, {}},
        {"the Bot after the wait ran out", QStringLiteral("Ð#&BOT&|8|1|1|1"), {}, QStringLiteral("&BOT&")},
        {"the Bot after the wait, low-consumption", QStringLiteral("Ð#&BOT&|8|1|1|1"), lowConsumption, {}},
    };
    for (const Case& c : cases) {
        Opened b;
        b.lobby->chkSingle_Click(true);  // an invitation leaves this tab
        if (c.setUp) c.setUp(b);
        Peer peer(b);
        peer.send(c.piece);
        settle(b);
        if (c.shows.isEmpty()) {
            EXPECT_TRUE(peer.dropped) << c.name;
            EXPECT_EQ(b.wsS()->state(), net::Listening) << c.name;
            EXPECT_TRUE(!b.lobby->handshake().invitation()) << c.name;
                        EXPECT_TRUE(b.lobby->singlePlayer()) << c.name;
        } else {
            EXPECT_FALSE(peer.dropped) << c.name;
            EXPECT_EQ(b.wsS()->state(), net::Connected) << c.name;
            EXPECT_EQ(b.lobby->handshake().invitation()->nick, c.shows) << c.name;
                        EXPECT_FALSE(b.lobby->singlePlayer()) << c.name;
            EXPECT_EQ(b.lobby->tab(), Lobby::Tab::Invitations) << c.name;
            EXPECT_EQ(b.lobby->handshake().invitation()->conditions, QStringLiteral("Vida: 100 | Cambio: 30segs (Poderes extra activados)"))
                << c.name;
        }
        EXPECT_FALSE(b.matchOpen()) << c.name;
    }
}

// The Bot's invitation, while the lobby waits for it, is accepted without asking.
TEST(Invitation, TheBotsInvitationIsAcceptedAtOnceAndMarksTheMatch) {
    Opened b;
    b.lobby->nick().set(QStringLiteral("Ana"));
    b.lobby->chkSingle_Click(true);
    b.lobby->single().tmrEsperarBot.setEnabled(true);
    EXPECT_FALSE(b.lobby->single().singlePlayerPreferencesOpen());  // shut while the Bot is awaited

    Peer bot(b);
    bot.send(QStringLiteral("Ð#&BOT&|8|2|2|1"));
    ASSERT_TRUE(waitFor([&] { return b.matchOpen(); }, {&b}));
    EXPECT_FALSE(b.lobby->single().tmrEsperarBot.enabled());
    EXPECT_FALSE(b.lobby->handshake().invitation());
    EXPECT_TRUE(b.stub()->bot);
    EXPECT_EQ(b.game.state.Condiciones, (std::array<QString, 3>{"200", "20", "1"}));
    EXPECT_EQ(b.stub()->own, QStringLiteral("Ana"));
    EXPECT_EQ(b.stub()->enemy, QStringLiteral("Bot"));
    EXPECT_FALSE(b.lobby->lobbyShown());
    ASSERT_TRUE(waitFor([&] { return bot.got.contains(framed(QStringLiteral("Ê#Ana"))); }, {&b}));

    // The Bot leaves: the lobby comes back with the single-player tab still on.
    bot.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return !b.matchOpen() && b.lobby->lobbyShown(); }, {&b}));
    EXPECT_TRUE(b.lobby->singlePlayer());
}

// The inviting side: what an answer does while it waits, and what it does when it does not wait.
TEST(Invitation, TheInviterOpensOnlyOnANamedAcceptanceWhileWaiting) {
    struct Case {
        const char* name;
        QString answer;
        QString opens;  // the enemy's nick in the score line, or empty: the connection closes
    };
    const Case cases[] = {
        {"an acceptance", QStringLiteral("Ê#Zed"), QStringLiteral("Zed")},
        {"an empty acceptance", QStringLiteral("Ê#"), {}},
        {"a nick with the field separator", QStringLiteral("Ê#Ze|d"), QStringLiteral("Ze|d")},
        {"an invitation of another version instead", QStringLiteral("Ð#Zed|7|1|1|1"), {}},
    };
    for (const Case& c : cases) {
        const auto [linkA, linkB] = twoMachines();
        Opened a(linkA);
        QTcpServer b;
        ASSERT_TRUE(b.listen(QHostAddress(linkB.address), linkB.port));
        a.lobby->nick().set(QStringLiteral("Ana"));
        a.lobby->choosePreference(net::ConditionGroup::MaxHealth, 3);
        a.lobby->choosePreference(net::ConditionGroup::AttackInterval, 3);
        a.lobby->chooseTab(Lobby::Tab::Invitations);
        a.lobby->handshake().setInviteTarget(linkB.address);
        a.lobby->handshake().cmdEnviar_Click();
        ASSERT_TRUE(waitFor([&] { return b.hasPendingConnections() && a.lobby->handshake().inviteButtonCaption() == kEsperando; }, {&a}))
            << c.name;
        std::unique_ptr<QTcpSocket> peer(b.nextPendingConnection());
        ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0; }, {&a})) << c.name;
        EXPECT_EQ(peer->readAll(), framed(QStringLiteral("Ð#Ana|8|3|3|1"))) << c.name;
        bool dropped = false;
        QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
        peer->write(framed(c.answer));
        settle(a);
        if (c.opens.isEmpty()) {
            EXPECT_TRUE(dropped) << c.name;
            EXPECT_FALSE(a.matchOpen()) << c.name;
            EXPECT_EQ(a.lobby->handshake().inviteButtonCaption(), kEnviar) << c.name;
            EXPECT_EQ(a.lobby->handshake().outgoing(), Handshake::Outgoing::None) << c.name;
        } else {
            EXPECT_FALSE(dropped) << c.name;
            ASSERT_TRUE(a.matchOpen()) << c.name;
            EXPECT_EQ(a.stub()->own, QStringLiteral("Ana")) << c.name;
            EXPECT_EQ(a.stub()->enemy, c.opens) << c.name;
            EXPECT_EQ(a.game.state.Condiciones, (std::array<QString, 3>{"300", "10", "1"})) << c.name;
            EXPECT_FALSE(a.lobby->lobbyShown()) << c.name;
            EXPECT_FALSE(a.stub()->bot) << c.name;
        }
    }
}

// An acceptance nobody waits for, from a peer attached to the listening socket, ends that
// connection: the lobby listens again.
TEST(Invitation, AnAcceptanceNobodyWaitsForClosesItsConnection) {
    Opened a;
    Peer peer(a);
    peer.send(QStringLiteral("Ê#Zed"));
    ASSERT_TRUE(waitFor([&] { return peer.dropped; }, {&a}));
    settle(a, 4);
    EXPECT_EQ(a.wsS()->state(), net::Listening);
    EXPECT_FALSE(a.matchOpen());
}

// Battle messages while the lobby is shown (with the invitation on display) are ignored, and the
// link stays.
TEST(Invitation, BattleMessagesWhileTheLobbyIsShownAreIgnored) {
    Opened a;
    Peer peer(a);
    peer.send(kInvitation);
    peer.send(QStringLiteral("Þ#10|20"));
    peer.send(QStringLiteral("¶#0"));
    peer.send(QStringLiteral("±#hola"));
    peer.send(QStringLiteral("Ð#Juan#|8|1|1|1"));  // two "#": not a message at all
    settle(a);
    EXPECT_FALSE(peer.dropped);
    EXPECT_TRUE(peer.got.isEmpty());  // no SpaceReply either
    EXPECT_EQ(a.lobby->handshake().invitation()->nick, QStringLiteral("Juan"));
    EXPECT_EQ(a.received.size(), 5);
}

// Inviting a player of the list by "{nick}": only a listed player who takes connections, never
// oneself, only while on the master server; behind one router the network address is used.
TEST(Invitation, ByNickThroughThePlayerList) {
    const auto [linkA, linkB] = twoMachines();
    struct Case {
        const char* name;
        QString target;
        QString nick;
        bool loggedIn;
        bool invites;
    };
    const QString ana = QStringLiteral("Ana");
    const Case cases[] = {
        {"listed, takes connections", QStringLiteral("{Beto}"), ana, true, true},
        {"behind the same router", QStringLiteral("{Caro}"), ana, true, true},
        {"cannot take connections", QStringLiteral("{Juan}"), ana, true, false},
        {"first entry of a twice-listed nick cannot", QStringLiteral("{Dani}"), ana, true, false},
        {"not listed", QStringLiteral("{Nadie}"), ana, true, false},
        {"oneself", QStringLiteral("{Ana}"), ana, true, false},
        {"not on the master server", QStringLiteral("{Beto}"), ana, false, false},
        {"no nick of one's own", QStringLiteral("{Beto}"), QString(), true, false},
    };
    for (const Case& c : cases) {
        Opened a(linkA);
        QTcpServer b;
        ASSERT_TRUE(b.listen(QHostAddress(linkB.address), linkB.port)) << c.name;
        Lobby& w = *a.lobby;
        w.nick().set(c.nick);
        w.address().setPublicAddress(QStringLiteral("200.1.2.3"));
        w.session().setState(c.loggedIn ? MasterSession::State::LoggedIn : MasterSession::State::Offline);
        w.session().players.add({QStringLiteral("Juan"), QStringLiteral("0"), QStringLiteral("-"), linkB.address + "|" + linkB.address});
        w.session().players.add({QStringLiteral("Dani"), QStringLiteral("0"), QStringLiteral("-"), linkB.address + "|" + linkB.address});
        w.session().players.add({QStringLiteral("Dani"), QStringLiteral("0"), QStringLiteral("+"), linkB.address + "|" + linkB.address});
        w.session().players.add({QStringLiteral("Beto"), QStringLiteral("5"), QStringLiteral("+"), linkB.address + "|10.255.255.1"});
        w.session().players.add({QStringLiteral("Caro"), QStringLiteral("3"), QStringLiteral("+"), "200.1.2.3|" + linkB.address});
        w.session().players.add({QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("+"), linkB.address + "|" + linkB.address});
        w.chooseTab(Lobby::Tab::Invitations);
        w.handshake().setInviteTarget(c.target);
        w.handshake().cmdEnviar_Click();
        if (c.invites) {
            ASSERT_TRUE(waitFor([&] { return b.hasPendingConnections(); }, {&a})) << c.name;
            std::unique_ptr<QTcpSocket> peer(b.nextPendingConnection());
            ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0; }, {&a})) << c.name;
            EXPECT_EQ(peer->readAll(), framed(QStringLiteral("Ð#Ana|8|1|1|1"))) << c.name;
            EXPECT_EQ(w.handshake().inviteButtonCaption(), kEsperando) << c.name;
        } else {
            settle(a, 10);
            EXPECT_FALSE(b.hasPendingConnections()) << c.name;
            EXPECT_EQ(a.wsC()->state(), net::Closed) << c.name;
            EXPECT_EQ(w.handshake().inviteButtonCaption(), kEnviar) << c.name;
            EXPECT_TRUE(w.handshake().inviteTargetEditable()) << c.name;
            EXPECT_EQ(w.nick().timer().enabled(), c.nick.isEmpty()) << c.name;
        }
    }
}

// By address the nick box is filtered first; an empty result, or an empty target, invites no one.
TEST(Invitation, ByAddressNeedsANickAndATarget) {
    struct Case {
        const char* name;
        QString nick;
        QString target;
        bool redFlash;
    };
    const Case cases[] = {
        {"no nick", QString(), QStringLiteral("127.0.0.1"), true},
        {"a nick the filter empties", QStringLiteral("#|ð"), QStringLiteral("127.0.0.1"), true},
        {"no target", QStringLiteral("Ana"), QString(), false},
    };
    for (const Case& c : cases) {
        Opened a;
        a.lobby->nick().set(c.nick);
        a.lobby->chooseTab(Lobby::Tab::Invitations);
        a.lobby->handshake().setInviteTarget(c.target);
        a.lobby->handshake().cmdEnviar_Click();
        EXPECT_EQ(a.lobby->handshake().inviteButtonCaption(), kEnviar) << c.name;
        EXPECT_EQ(a.wsC()->state(), net::Closed) << c.name;
        EXPECT_EQ(a.lobby->nick().timer().enabled(), c.redFlash) << c.name;
    }
    // Low-consumption mode refuses invitations, not inviting.
    Opened a;
    a.game.state.BajoConsumo = true;
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->chooseTab(Lobby::Tab::Invitations);
    a.lobby->handshake().setInviteTarget(QStringLiteral("127.0.0.1"));
    a.lobby->handshake().cmdEnviar_Click();
    EXPECT_EQ(a.lobby->handshake().inviteButtonCaption(), QStringLiteral("Conectando..."));
}

// A peer that leaves while its invitation is on display takes the box down with it.
TEST(Invitation, TheBoxGoesWhenTheInviterLeaves) {
    Opened b;
    b.lobby->nick().set(QStringLiteral("Beto"));
    Peer peer(b);
    peer.send(QStringLiteral("Ð#Juan|8|3|2|2"));
    ASSERT_TRUE(waitFor([&] { return b.lobby->handshake().invitation().has_value(); }, {&b}));
    EXPECT_EQ(b.lobby->handshake().invitation()->conditions, QStringLiteral("Vida: 300 | Cambio: 20segs (Poderes extra desactivados)"));
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return !b.lobby->handshake().invitation(); }, {&b}));
    EXPECT_TRUE(!b.lobby->handshake().invitation());
    settle(b, 4);
    EXPECT_EQ(b.wsS()->state(), net::Listening);
}

}  // namespace
}  // namespace zorvan::testing
