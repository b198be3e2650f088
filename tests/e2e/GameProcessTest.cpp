// The built Zorvan program, started from a program folder of its own, with a raw peer.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

namespace {

using e2e::GameProcess;

TEST(GameProcess, StartsListensAndKeepsOnePeer) {
    GameProcess game;
    ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
    game.writeFile(QStringLiteral("nick.dat"), "P\xE9p\xE9\r\n");
    game.writeFile(QStringLiteral("updater.dat"), "x");
    game.writeFile(QStringLiteral("Bot-2"), "x");
    game.start();

    auto peer = game.connectWhenListening();
    ASSERT_NE(peer, nullptr) << "the game never listened";
    bool dropped = false;
    QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });

    // The load step ran: the nick came back filtered, the leftovers are gone.
    EXPECT_EQ(game.readFile(QStringLiteral("nick.dat")), QByteArray("Pepe\r\n"));
    EXPECT_FALSE(QFile::exists(game.file(QStringLiteral("updater.dat"))));
    EXPECT_FALSE(QFile::exists(game.file(QStringLiteral("Bot-2"))));

    // The connection is kept once its invitation is on display, also after messages the lobby
    // does not know yet.
    peer->write("\xD0#Peer|8|1|1|1\xF0\xDE#10|20\xF0 \xF0");
    QTest::qWait(500);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(game.running());

    // While that peer stays, nobody else gets in.
    auto second = game.connectPeer();
    EXPECT_FALSE(second->waitForConnected(1000));

    // When it leaves, the game listens again.
    peer->disconnectFromHost();
    auto third = game.connectWhenListening(5000);
    ASSERT_NE(third, nullptr);
    QTest::qWait(300);
    EXPECT_EQ(third->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(game.running());
}

// An invitation from a raw peer: the same version is shown (the connection stays), another is
// refused (the game closes the connection). A frame the transport cut in two is still one.
TEST(GameProcess, AnInvitationStaysOnlyWithTheSameVersionEvenCutInTwo) {
    struct Case {
        const char* name;
        QList<QByteArray> sends;
        bool kept;
    };
    const Case cases[] = {
        {"version 8", {"\xD0#Peer|8|2|4|2\xF0"}, true},
        {"version 7", {"\xD0#Peer|7|2|4|2\xF0"}, false},
        // Either half alone would be refused: "Ð#Peer|8|" has three fields.
        {"version 8 in two sends", {"\xD0#Peer|8|", "2|4|2\xF0"}, true},
        {"version 7 in two sends", {"\xD0#Pe", "er|7|2|4|2\xF0"}, false},
    };
    GameProcess game;
    ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
    game.start();
    for (const Case& c : cases) {
        auto peer = game.connectWhenListening();
        ASSERT_NE(peer, nullptr) << c.name;
        // Accepted, not just queued by the kernel: give the game a moment to take it.
        QTest::qWait(200);
        bool dropped = false;
        QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
        for (const QByteArray& part : c.sends) {
            peer->write(part);
            peer->waitForBytesWritten(1000);
            QTest::qWait(150);
        }
        QElapsedTimer t;
        t.start();
        while (!dropped && t.elapsed() < 1500) QTest::qWait(20);
        EXPECT_EQ(dropped, !c.kept) << c.name;
        EXPECT_TRUE(game.running()) << c.name;
        peer->abort();
    }
}

}  // namespace
