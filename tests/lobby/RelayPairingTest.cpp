// Two lobbies and the real master server with its relay, in this process on loopback: a player
// who cannot take connections is invited through the relay, and a direct invitation that fails
// goes through it too. The relayed connection is an incoming one on the invited side, with every
// rule of the link.
#include "LobbyFixture.h"
#include "lobby/Texts.h"
#include "master/MasterServer.h"
#include "master/Relay.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Master = MasterSession::State;

struct RelayedPlayers {
    const bool application = (ensureApplication(), true);  // before the server's sockets
    QStringList log;
    master::Relay relay{master::RelayLimits{}, [this](const QString& line) { log.append(line); }};
    master::MasterServer server{master::Limits{}, 8, [this](const QString& line) { log.append(line); }};
    quint16 port = 0;
    std::unique_ptr<TwoPlayers> players;

    RelayedPlayers() {
        EXPECT_TRUE(relay.start(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        server.offerRelay(&relay);
        port = freePort();
        EXPECT_TRUE(server.start(QHostAddress(QStringLiteral("127.0.0.1")), port));
        players = std::make_unique<TwoPlayers>(port);
        for (TestLobby* l : {&a(), &b()}) l->lobby->address().setPublicAddress(l->address);
    }
    TestLobby& a() { return players->a; }
    TestLobby& b() { return players->b; }
    bool wait(const std::function<bool()>& done, int ms = 8000) { return waitFor(done, {&a(), &b()}, ms); }
    bool logInBoth() {
        for (TestLobby* l : {&a(), &b()}) {
            l->lobby->session().cmdConectar_Click();
            if (!wait([&] { return l->lobby->session().state() == Master::LoggedIn; })) return false;
        }
        return wait([&] { return a().lobby->session().players.size() == 2 && b().lobby->session().players.size() == 2; }) &&
               wait([&] { return a().lobby->relay().available() && b().lobby->relay().available(); });
    }
    int row(TestLobby& l, const QString& nick) {
        const auto& e = l.lobby->session().players.entries();
        for (int i = 0; i < e.size(); ++i)
            if (e[i].nick == nick) return i;
        return -1;
    }
    // Beto accepts the invitation on display; both battles open, over the relay.
    void acceptAndPlay() {
        ASSERT_TRUE(wait([&] { return b().lobby->handshake().invitation().has_value(); })) << log.join(u'\n').toStdString();
        EXPECT_EQ(b().lobby->handshake().invitation()->nick, QStringLiteral("Ana"));
        b().lobby->handshake().cmdAceptar_Click();
        ASSERT_TRUE(wait([&] { return a().stub()->isShown() && b().stub()->isShown(); }));
        EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("relaying Ana and Beto")));
        // Both connected out to the relay; on Beto's side it is the incoming connection of wsS.
        EXPECT_EQ(a().wsC()->state(), net::Connected);
        EXPECT_EQ(b().wsS()->state(), net::Connected);
        EXPECT_TRUE(a().lobby->link().relayedOut());
        EXPECT_EQ(relay.matches(), 1);
        // The link carries the match's messages both ways.
        a().lobby->sendToPeer(QStringLiteral("±#hola"));
        EXPECT_TRUE(wait([&] { return b().received.contains(QStringLiteral("±#hola")); }));
        // Ana closes her battle window: Beto's side sees the relayed connection end.
        a().lobby->battleWindowClosed();
        EXPECT_TRUE(wait([&] { return !b().stub()->isShown(); }));
        EXPECT_TRUE(wait([&] { return relay.matches() == 0; }));
        EXPECT_EQ(b().wsS()->state(), net::Listening);
    }
};

TEST(RelayPairing, APlayerWhoCannotTakeConnectionsIsInvitedThroughTheServer) {
    RelayedPlayers p;
    p.b().lobby->address().markPortClosed();  // Beto is listed "-"
    ASSERT_TRUE(p.logInBoth());
    const int beto = p.row(p.a(), QStringLiteral("Beto"));
    ASSERT_EQ(p.a().lobby->session().players.entries()[beto].connectivity, QStringLiteral("-"));

    p.a().lobby->session().lsvUsers_Click(beto);
    ASSERT_TRUE(p.a().lobby->session().mnInvitarEnabled());
    p.a().lobby->session().mnInvitar_Click();
    // No direct attempt: the pairing starts at once, and the message line says so.
    EXPECT_TRUE(p.a().lobby->handshake().relayed());
    EXPECT_EQ(p.a().lobby->notice().text(), texts::kConnectingThroughServer.toString());
    EXPECT_EQ(p.a().lobby->handshake().inviteButtonCaption(), texts::kConnecting.toString());
    // Beto, who cannot take connections, may ask for an invitation too.
    p.b().lobby->session().lsvUsers_Click(p.row(p.b(), QStringLiteral("Ana")));
    EXPECT_TRUE(p.b().lobby->session().mnPedirEnabled());
    p.acceptAndPlay();
}

TEST(RelayPairing, ADirectInvitationThatFailsGoesThroughTheServer) {
    RelayedPlayers p;
    ASSERT_TRUE(p.logInBoth());
    // Beto is listed "+" but nothing answers on his port.
    p.b().wsS()->close();
    p.a().lobby->session().lsvUsers_Click(p.row(p.a(), QStringLiteral("Beto")));
    p.a().lobby->session().mnInvitar_Click();
    EXPECT_FALSE(p.a().lobby->handshake().relayed());
    ASSERT_TRUE(p.wait([&] { return p.a().lobby->handshake().relayed(); }));
    EXPECT_EQ(p.a().lobby->notice().text(), texts::kConnectingThroughServer.toString());
    p.acceptAndPlay();
}

TEST(RelayPairing, ARefusedPairingIsSaidOnTheMessageLine) {
    RelayedPlayers p;
    p.b().lobby->address().markPortClosed();
    ASSERT_TRUE(p.logInBoth());
    // Beto is in a pairing of his own already (with a third player): the server refuses.
    ASSERT_FALSE(p.relay.issue(QStringLiteral("Beto"), QStringLiteral("Carla")).isEmpty());
    p.a().lobby->session().lsvUsers_Click(p.row(p.a(), QStringLiteral("Beto")));
    p.a().lobby->session().mnInvitar_Click();
    ASSERT_TRUE(p.wait([&] { return p.a().lobby->handshake().outgoing() == Handshake::Outgoing::None; }));
    EXPECT_EQ(p.a().lobby->notice().text(), QStringLiteral("No se pudo conectar con Beto por el servidor."));
    EXPECT_EQ(p.a().lobby->session().state(), Master::LoggedIn);
}

// The invite button cancels a pairing as it cancels a connection under way: the server's answer
// that follows finds nothing to pair, and the other player is never invited.
TEST(RelayPairing, ThePairingCanBeCancelled) {
    RelayedPlayers p;
    p.b().lobby->address().markPortClosed();
    ASSERT_TRUE(p.logInBoth());
    p.a().lobby->session().lsvUsers_Click(p.row(p.a(), QStringLiteral("Beto")));
    p.a().lobby->session().mnInvitar_Click();
    ASSERT_TRUE(p.a().lobby->handshake().relayed());
    // While it pairs, the list offers nothing more.
    p.a().lobby->session().lsvUsers_Click(p.row(p.a(), QStringLiteral("Beto")));
    EXPECT_FALSE(p.a().lobby->session().mnInvitarEnabled());
    p.a().lobby->handshake().cmdEnviar_Click();
    EXPECT_EQ(p.a().lobby->handshake().outgoing(), Handshake::Outgoing::None);
    EXPECT_FALSE(p.wait([&] { return p.b().lobby->handshake().invitation().has_value() || p.a().wsC()->state() != net::Closed; }, 1000));
    EXPECT_EQ(p.a().lobby->session().state(), Master::LoggedIn);
}

// A game that cannot listen on its port at all (another program holds it; the same path as a
// port below 1024 refused to an ordinary user) is listed "-" and still invited through the relay;
// after the match it is back where it was, unable to listen.
TEST(RelayPairing, AGameThatCannotListenIsStillInvitedThroughTheServer) {
    RelayedPlayers p;
    p.b().wsS()->close();
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(p.b().address), p.b().port));
    p.b().lobby->link().listen();
    ASSERT_TRUE(p.b().lobby->link().listenFailed());
    p.b().lobby->address().markPortClosed();
    ASSERT_TRUE(p.logInBoth());
    p.a().lobby->session().lsvUsers_Click(p.row(p.a(), QStringLiteral("Beto")));
    ASSERT_TRUE(p.a().lobby->session().mnInvitarEnabled());
    p.a().lobby->session().mnInvitar_Click();
    ASSERT_TRUE(p.wait([&] { return p.b().lobby->handshake().invitation().has_value(); }));
    p.b().lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(p.wait([&] { return p.a().stub()->isShown() && p.b().stub()->isShown(); }));
    EXPECT_FALSE(p.b().lobby->link().listenFailed());  // the relayed connection is its peer now
    p.b().lobby->battleWindowClosed();
    EXPECT_TRUE(p.wait([&] { return !p.a().stub()->isShown(); }));
    EXPECT_TRUE(p.b().lobby->link().listenFailed());
    EXPECT_EQ(p.b().lobby->handshake().outgoing(), Handshake::Outgoing::None);
}

}  // namespace
}  // namespace zorvan::testing
