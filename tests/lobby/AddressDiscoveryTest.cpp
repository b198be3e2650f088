// The whole address check: a lobby starts the real Dirvela from its program folder, Dirvela asks
// the real master server's discovery service, the service connects back to the lobby's port, and
// the lobby shows what the report says, then logs in to the master with that address.
#include "LobbyFixture.h"
#include "master/MasterProcess.h"
#include "net/LocalAddress.h"
#include "shared/CoreServices.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// A lobby whose load step starts the real Dirvela, which reads the same settings from the
// environment (as the game's side programs do).
struct CheckedLobby {
    CoreLauncher launcher;
    std::unique_ptr<TestLobby> lobby;

    CheckedLobby(quint16 masterPort, quint16 discoveryPort, quint16 checkedPort = 0) {
        Platform real;
        real.launcher = &launcher;
        Link link;
        link.masterPort = masterPort;
        link.port = freePort();
        lobby = std::make_unique<TestLobby>(QString(), real, link);
        QFile::copy(QStringLiteral(ZORVAN_DIRVELA_BINARY), lobby->file(QStringLiteral("Dirvela")));
        qputenv("ZORVAN_MASTER_HOST", "127.0.0.1");
        qputenv("ZORVAN_DISCOVERY_PORT", QByteArray::number(discoveryPort));
        qputenv("ZORVAN_PEER_PORT", QByteArray::number(checkedPort ? checkedPort : link.port));
        qputenv("ZORVAN_BIND_ADDRESS", link.address.toLatin1());
        lobby->useDispatcher();
        lobby->open();
    }
    ~CheckedLobby() {
        for (const char* v : {"ZORVAN_MASTER_HOST", "ZORVAN_DISCOVERY_PORT", "ZORVAN_PEER_PORT", "ZORVAN_BIND_ADDRESS"})
            qunsetenv(v);
    }
    Lobby& model() { return *lobby->lobby; }
    bool reportRead() {
        return waitFor([&] { return model().address().publicAddress() != QStringLiteral("Cargando IP..."); }, {lobby.get()},
                       15000);
    }
};

TEST(AddressDiscovery, AReachablePortShowsTheAddressWithoutTheCrossAndLogsIn) {
    MasterProcess server({QStringLiteral("--discovery-interval-ms"), QStringLiteral("0"),
                          QStringLiteral("--discovery-check-timeout-ms"), QStringLiteral("1000")});
    ASSERT_NE(server.discoveryPort(), 0);
    CheckedLobby a(server.port(), server.discoveryPort());
    ASSERT_TRUE(a.reportRead());
    EXPECT_EQ(a.model().address().publicAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(a.model().address().crossShown());
    // The service's connection back came and went: the lobby listens and waits as before.
    a.lobby->step(8);
    EXPECT_EQ(a.lobby->wsS()->state(), net::Listening);
    EXPECT_EQ(a.lobby->state(), QStringLiteral("|2|0|0| - Versión: 8"));
    EXPECT_FALSE(a.model().handshake().invitation());
    EXPECT_TRUE(a.lobby->received.isEmpty());

    // With the address known, the master server takes the log-in.
    a.model().nick().set(QStringLiteral("Ana"));
    a.model().session().cmdConectar_Click();
    ASSERT_TRUE(waitFor([&] { return a.model().session().players.size() == 1; }, {a.lobby.get()}));
    EXPECT_EQ(a.model().session().players.entries()[0].publicAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a.model().session().players.entries()[0].connectivity, QStringLiteral("+"));
}

TEST(AddressDiscovery, AClosedPortShowsTheCross) {
    MasterProcess server({QStringLiteral("--discovery-interval-ms"), QStringLiteral("0"),
                          QStringLiteral("--discovery-check-timeout-ms"), QStringLiteral("1000")});
    CheckedLobby a(server.port(), server.discoveryPort(), freePort());
    ASSERT_TRUE(a.reportRead());
    EXPECT_EQ(a.model().address().publicAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(a.model().address().crossShown());
}

// The discovery service does not answer (the game asks a port where nothing listens): the port
// cannot be checked. The cross says so, and the master server lists the player as invitable
// ("+"): unknown is not closed.
TEST(AddressDiscovery, NoServiceShowsTheUncheckedCrossAndListsThePlayerInvitable) {
    MasterProcess server;
    CheckedLobby a(server.port(), freePort());
    ASSERT_TRUE(a.reportRead());
    EXPECT_EQ(a.model().address().publicAddress(), QStringLiteral("127.0.0.1"));  // the address the game is bound to
    EXPECT_TRUE(a.model().address().crossShown());
    EXPECT_EQ(a.model().address().crossText(),
              QStringLiteral("No se pudo comprobar si el puerto %1 está abierto (el servidor de direcciones no responde).")
                  .arg(a.lobby->port));

    a.model().nick().set(QStringLiteral("Ana"));
    a.model().session().cmdConectar_Click();
    ASSERT_TRUE(waitFor([&] { return a.model().session().players.size() == 1; }, {a.lobby.get()}));
    EXPECT_EQ(a.model().session().players.entries()[0].connectivity, QStringLiteral("+"));
}

}  // namespace
}  // namespace zorvan::testing
