// The real game against a long run of broken peers: random bytes, frames cut short, malformed
// and refused messages, connections closed or reset mid-frame. Afterwards it still takes a
// real invitation and plays, and holds no more memory than before the run.
#include "e2e/GameProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

using e2e::GameProcess;
using e2e::RawPeer;

constexpr int kSessions = 2000;

// Resident memory of a process in kB, from /proc; -1 when it cannot be read.
qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// What one broken peer sends: one of a few shapes, with random parts.
QByteArray garbage(std::mt19937& random) {
    auto bytes = [&](int n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b) c = char(random() & 0xFF);
        return b;
    };
    std::uniform_int_distribution<int> length(1, 3000);
    switch (random() % 6) {
    case 0: return bytes(length(random));                                      // noise
    case 1: return "\xD0#" + bytes(length(random) % 200) + '\xF0';            // a broken invitation
    case 2: return "\xD0#Peer|7|2|4|2\xF0";                                   // a refused version
    case 3: return "\xD0#Peer|8|2|";                                          // an invitation cut short
    case 4: return "\xDE#10|20\xF0\xB1#hola\xF0\xB6#50\xF0 \xF0" + bytes(5);   // battle messages in the lobby
    default: return QByteArray(length(random), '\xF0');                       // empty frames
    }
}

// Plays a little of a match: positions are answered with one blank each.
bool playsAMatch(const GameProcess& game) {
    RawPeer peer;
    if (!e2e::openMatch(game, peer)) return false;
    if (!peer.send("\xDE#100|100\xF0\xDE#110|120\xF0\xDE#130|140\xF0")) return false;
    return peer.receive(3000, " \xF0 \xF0 \xF0").contains(" \xF0 \xF0 \xF0");
}

TEST(Stress, TwoThousandBrokenPeersLeaveTheGamePlayableAndItsMemoryWhereItWas) {
    GameProcess game;
    ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
    game.writeFile(QStringLiteral("nick.dat"), "Host\r\n");
    game.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    game.start();

    // One match first, so that what a match loads once is in the starting figure.
    ASSERT_TRUE(playsAMatch(game)) << "no match before the run";
    QTest::qWait(500);
    const qint64 before = residentKb(game.pid());
    ASSERT_GT(before, 0);

    std::mt19937 random(17);
    int sessions = 0;
    for (int i = 0; i < kSessions; ++i) {
        RawPeer peer;
        if (!peer.connectWhenListening(game, 5000)) break;
        peer.send(garbage(random));
        // Half of them say they are done and wait until the game has read it all and closed
        // its end; the others close in order or reset at once, often before the game took them.
        switch (random() % 4) {
        case 0:
        case 1:
            ::shutdown(peer.fd(), SHUT_WR);
            peer.receive(1000, {}, 1 << 16);
            peer.close();
            break;
        case 2: peer.reset(); break;
        default: peer.close(); break;
        }
        ++sessions;
    }
    EXPECT_EQ(sessions, kSessions);
    ASSERT_TRUE(game.running());

    EXPECT_TRUE(playsAMatch(game)) << "no match after the run";
    QTest::qWait(500);
    const qint64 after = residentKb(game.pid());
    std::printf("resident memory: %lld kB before %d broken peers, %lld kB after\n",
                static_cast<long long>(before), sessions, static_cast<long long>(after));
    EXPECT_LE(after - before, 5 * 1024);
}

}  // namespace
