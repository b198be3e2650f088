// The local network's list with real UDP on loopback: two games on two loopback addresses that
// announce to each other's address, and a raw socket that plays a stranger.
#include "LobbyFixture.h"
#include "lobby/LanPlayers.h"
#include "net/LanAnnouncement.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

constexpr int kVersion = 8;
constexpr int kSecond = Clock::kQuantaPerSecond;

// Three loopback addresses of this test process and a UDP port free on the first two.
struct Addresses {
    QHostAddress a, b, stranger;
    quint16 port = 0;
};

Addresses addresses() {
    const int base = 2 + int(QCoreApplication::applicationPid() % 80) * 3;
    Addresses out{QHostAddress(QStringLiteral("127.0.1.%1").arg(base)),
                  QHostAddress(QStringLiteral("127.0.1.%1").arg(base + 1)),
                  QHostAddress(QStringLiteral("127.0.1.%1").arg(base + 2))};
    QUdpSocket probe;
    probe.bind(out.a, 0);
    out.port = probe.localPort();
    return out;
}

bool waitFor(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QTest::qWait(10);
    return done();
}

const LanPlayer* find(const LanPlayers& list, const QString& nick) {
    for (const LanPlayer& p : list.entries())
        if (p.nick == nick) return &p;
    return nullptr;
}

QByteArray announcement(std::uint64_t id, const QString& nick, const QString& score = QStringLiteral("0")) {
    return net::lan::buildAnnouncement({kVersion, id, nick, score, QStringLiteral("+"), 5230});
}

class LanPlayersTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // A game at `self` announcing to `to` (and to itself, which it must ignore).
    std::unique_ptr<LanPlayers> game(const QHostAddress& self, const QHostAddress& to, std::uint64_t id) {
        return std::make_unique<LanPlayers>(clock, kVersion, id, LanPlayers::Network{net.port, self, {to, self}},
                                            [this] { return clock.now() * 1000 / Clock::kQuantaPerSecond; });
    }
    void sendFrom(const QHostAddress& from, const QByteArray& datagram) {
        QUdpSocket s;
        ASSERT_TRUE(s.bind(from, 0));
        ASSERT_EQ(s.writeDatagram(datagram, net.a, net.port), datagram.size());
    }

    Clock clock;
    Addresses net = addresses();
};

TEST_F(LanPlayersTest, TwoGamesListEachOtherAndForgetASilentOneAfter15Seconds) {
    auto ana = game(net.a, net.b, 1);
    auto beto = game(net.b, net.a, 2);
    ASSERT_TRUE(ana->listening() && beto->listening());
    ana->setAnnouncement(QStringLiteral("Ana"), QStringLiteral("4"), QStringLiteral("+"), 5230);
    beto->setAnnouncement(QStringLiteral("Beto"), QStringLiteral("-3"), QStringLiteral("-"), 5231);
    // Nothing goes out before announcing is switched on (a match, the low-consumption mode).
    QTest::qWait(200);
    EXPECT_TRUE(ana->entries().isEmpty());
    ana->setAnnouncing(true);
    beto->setAnnouncing(true);
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Beto")) && find(*beto, QStringLiteral("Ana")); }));
    const LanPlayer& b = *find(*ana, QStringLiteral("Beto"));
    EXPECT_EQ(b.score, QStringLiteral("-3"));
    EXPECT_EQ(b.connectivity, QStringLiteral("-"));
    EXPECT_EQ(b.address, net.b);
    EXPECT_EQ(b.port, 5231);
    // Each heard itself too, and listed only the other.
    EXPECT_EQ(ana->entries().size(), 1);
    EXPECT_EQ(beto->entries().size(), 1);

    // Beto keeps announcing every 5 s while the clock runs: he stays.
    for (int s = 0; s < 20; ++s) {
        clock.advance(kSecond);
        QTest::qWait(20);
    }
    EXPECT_TRUE(find(*ana, QStringLiteral("Beto")));
    // Beto goes into a match: 15 s of silence keep him, the 16th second removes him.
    beto->setAnnouncing(false);
    QTest::qWait(50);
    const int changes = ana->version();
    clock.advance(15 * kSecond);
    EXPECT_TRUE(find(*ana, QStringLiteral("Beto")));
    clock.advance(kSecond);
    EXPECT_FALSE(find(*ana, QStringLiteral("Beto")));
    EXPECT_GT(ana->version(), changes);
}

TEST_F(LanPlayersTest, AChangeGoesOutAtOnceButNotTwiceWithinTheGap) {
    auto ana = game(net.a, net.b, 1);
    auto beto = game(net.b, net.a, 2);
    beto->setAnnouncing(true);
    beto->setAnnouncement(QStringLiteral("Beto"), QStringLiteral("1"), QStringLiteral("+"), 5231);
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Beto")); }));
    clock.advance(2 * kSecond);
    // Later a change is sent at once.
    beto->setAnnouncement(QStringLiteral("Beto"), QStringLiteral("2"), QStringLiteral("+"), 5231);
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Beto"))->score == u"2"; }));
    // The next change within the gap waits until the gap is over.
    beto->setAnnouncement(QStringLiteral("Beto"), QStringLiteral("3"), QStringLiteral("+"), 5231);
    clock.advance(kSecond);
    QTest::qWait(300);
    EXPECT_EQ(find(*ana, QStringLiteral("Beto"))->score, QStringLiteral("2"));
    clock.advance(Clock::quantaForInterval(LanPlayers::kSendGapMs) - kSecond);
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Beto"))->score == u"3"; }));
}

TEST_F(LanPlayersTest, OneDatagramASecondIsReadFromAnAddress) {
    auto ana = game(net.a, net.b, 1);
    sendFrom(net.stranger, announcement(10, QStringLiteral("Uno")));
    sendFrom(net.stranger, announcement(11, QStringLiteral("Dos")));
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Uno")); }));
    QTest::qWait(200);
    EXPECT_FALSE(find(*ana, QStringLiteral("Dos")));
    // Another address is read meanwhile; the first one again after its second.
    sendFrom(net.b, announcement(12, QStringLiteral("Tres")));
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Tres")); }));
    clock.advance(kSecond);
    sendFrom(net.stranger, announcement(11, QStringLiteral("Dos")));
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Dos")); }));
}

TEST_F(LanPlayersTest, RefusedDatagramsAddNothing) {
    auto ana = game(net.a, net.b, 1);
    const QByteArray refused[] = {
        announcement(1, QStringLiteral("Yo")),  // its own id
        net::lan::buildAnnouncement({kVersion + 1, 20, QStringLiteral("Futuro"), QStringLiteral("0"),
                                     QStringLiteral("+"), 5230}),
        announcement(21, QStringLiteral("Largo")) + QByteArray(600, ' '),
        QByteArray("-Aca-#8"),
    };
    // One source per datagram, so the rate limit keeps none of them from being read.
    for (int i = 0; i < 4; ++i) sendFrom(QHostAddress(net.stranger.toIPv4Address() + 256 * (i + 1)), refused[i]);
    sendFrom(net.b, announcement(22, QStringLiteral("Vale")));
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("Vale")); }));
    QTest::qWait(200);
    EXPECT_EQ(ana->entries().size(), 1);
}

TEST_F(LanPlayersTest, AtMost256Entries) {
    auto ana = game(net.a, net.b, 1);
    // 300 games, each from an address of its own (127.0.2.x to 127.0.3.x).
    for (int i = 0; i < 300; ++i) {
        sendFrom(QHostAddress(QHostAddress(QStringLiteral("127.0.2.1")).toIPv4Address() + quint32(i)),
                 announcement(100 + std::uint64_t(i), QStringLiteral("P%1").arg(i)));
        if (i % 50 == 49) QTest::qWait(20);
    }
    waitFor([&] { return ana->entries().size() >= LanPlayers::kMaxEntries; });
    QTest::qWait(300);
    EXPECT_EQ(ana->entries().size(), LanPlayers::kMaxEntries);
    // A listed game is still heard: its change shows.
    clock.advance(kSecond);
    sendFrom(QHostAddress(QStringLiteral("127.0.2.1")), announcement(100, QStringLiteral("P0"), QStringLiteral("9")));
    ASSERT_TRUE(waitFor([&] { return find(*ana, QStringLiteral("P0"))->score == u"9"; }));
}

}  // namespace
}  // namespace zorvan::testing
