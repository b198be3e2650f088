// The lobby's part in the local network: when it announces itself, and the double click on a
// game of "Red local", which invites straight to the address and port the announcement gave.
#include "LobbyFixture.h"
#include "net/LanAnnouncement.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

struct Opened : TestLobby {
    explicit Opened(Link link) : TestLobby({}, {}, link) {
        useDispatcher();
        open();
        step();
    }
};

TEST(LocalNetworkLobby, ADoubleClickInvitesWhereTheGameWasHeardAndAMatchStopsTheAnnouncements) {
    auto [linkA, linkB] = twoMachines();
    linkA.lanPort = freeUdpPort();
    Opened a(linkA), b(linkB);
    a.lobby->nick().set(QStringLiteral("Ana"));
    b.lobby->nick().set(QStringLiteral("Beto"));
    ASSERT_TRUE(a.lobby->lan());
    EXPECT_TRUE(a.lobby->lan()->announcing());
    EXPECT_FALSE(b.lobby->lan());  // no port for the local network: off it

    // Beto's game announces itself from his address (to Ana's port directly, on loopback).
    QUdpSocket beto;
    ASSERT_TRUE(beto.bind(QHostAddress(b.address), 0));
    const QByteArray datagram = net::lan::buildAnnouncement(
        {a.game.VersionJuego, 77, QStringLiteral("Beto"), QStringLiteral("3"), QStringLiteral("-"), b.port});
    beto.writeDatagram(datagram, QHostAddress(QStringLiteral("127.0.0.1")), linkA.lanPort);
    ASSERT_TRUE(waitFor([&] { return a.lobby->lan()->entries().size() == 1; }, {&a}));

    // A "-" (not reachable from outside) does not keep a game of the same network from an invitation.
    a.lobby->lsvLan_DblClick(0);
    EXPECT_EQ(a.lobby->tab(), Lobby::Tab::Invitations);
    EXPECT_EQ(a.lobby->handshake().inviteTarget(), b.address);
    ASSERT_TRUE(waitFor([&] { return b.lobby->handshake().invitation().has_value(); }, {&a, &b}));
    EXPECT_EQ(b.lobby->handshake().invitation()->nick, QStringLiteral("Ana"));
    b.lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(waitFor([&] { return a.stub()->isShown(); }, {&a, &b}));
    EXPECT_FALSE(a.lobby->lan()->announcing());

    // The match ends (Beto closes his window): Ana is back in the lobby and announces again.
    b.lobby->battleWindowClosed();
    ASSERT_TRUE(waitFor([&] { return a.lobby->lobbyShown(); }, {&a, &b}));
    EXPECT_TRUE(a.lobby->lan()->announcing());
}

TEST(LocalNetworkLobby, TheLowConsumptionModeDoesNotAnnounce) {
    Link link;
    link.lanPort = freeUdpPort();
    TestLobby low({}, {}, link);
    ASSERT_TRUE(low.initialize(QStringLiteral("low")));
    low.step();
    low.lobby->nick().set(QStringLiteral("Ana"));
    ASSERT_TRUE(low.lobby->lan());
    EXPECT_FALSE(low.lobby->lan()->announcing());
}

}  // namespace
}  // namespace zorvan::testing
