// Two games on a local network of their own: two network namespaces joined by a veth pair. Each
// lists the other under "Red local", a double click opens the match, and a game that ended is
// forgotten. Needs the right to make namespaces (root); skipped otherwise.
#include "GameProcess.h"
#include "NetNamespace.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <tuple>

#include <gtest/gtest.h>

namespace e2e {
namespace {

// Two namespaces, each with one end of a veth pair addressed in 10.213.<n>.0/24; removed again
// with the object (the pair goes with them).
class TwoHouses {
public:
    TwoHouses() {
        const qint64 pid = QCoreApplication::applicationPid();
        const int n = int(pid % 250) + 1;
        a_ = QStringLiteral("zorvan-lan-%1-a").arg(pid);
        b_ = QStringLiteral("zorvan-lan-%1-b").arg(pid);
        const QString va = QStringLiteral("zlan%1a").arg(pid % 100000);
        const QString vb = QStringLiteral("zlan%1b").arg(pid % 100000);
        addressA_ = QStringLiteral("10.213.%1.1").arg(n);
        addressB_ = QStringLiteral("10.213.%1.2").arg(n);
        made_ = ip({"netns", "add", a_}) && ip({"netns", "add", b_}) && wire(a_, va, addressA_, b_, vb, addressB_);
    }
    ~TwoHouses() {
        ip({"netns", "del", a_});
        ip({"netns", "del", b_});
    }
    bool made() const { return made_; }
    QString a() const { return a_; }
    QString b() const { return b_; }
    QString addressA() const { return addressA_; }
    QString addressB() const { return addressB_; }

private:
    QString a_, b_, addressA_, addressB_;
    bool made_ = false;
};

// The game's report of "Red local" (ZORVAN_TEST_LAN_REPORT).
struct Report {
    bool match = false;
    QStringList lines;  // "nick address"
    bool exists = false;
};

Report report(const GameProcess& game) {
    const QByteArray text = game.readFile(QStringLiteral("lan.txt"));
    Report r;
    r.exists = !text.isEmpty();
    const QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& l : lines) {
        if (l.startsWith(u"match ")) r.match = l == u"match 1";
        else r.lines << l;
    }
    return r;
}

bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QTest::qWait(100);
    return done();
}

TEST(LocalNetwork, TwoGamesFindEachOtherPlayAndForgetAnEndedOne) {
    TwoHouses houses;
    if (!houses.made()) GTEST_SKIP() << "network namespaces cannot be made here (needs root and `ip netns`)";

    GameProcess ana, beto;
    ASSERT_TRUE(ana.copied() && beto.copied());
    const QString port = QString::number(ana.port());
    for (auto [game, nick, address, house] : {std::tuple{&ana, "Ana", houses.addressA(), houses.a()},
                                             std::tuple{&beto, "Beto", houses.addressB(), houses.b()}}) {
        game->writeFile(QStringLiteral("nick.dat"), QByteArray(nick) + "\r\n");
        game->setEnv(QStringLiteral("ZORVAN_BIND_ADDRESS"), address);
        game->setEnv(QStringLiteral("ZORVAN_PEER_PORT"), port);
        game->setEnv(QStringLiteral("ZORVAN_LAN_PORT"), port);
        game->setEnv(QStringLiteral("ZORVAN_TEST_LAN_REPORT"), game->file(QStringLiteral("lan.txt")));
        game->runInNamespace(house);
    }
    ana.setEnv(QStringLiteral("ZORVAN_TEST_LAN_INVITE"), ana.file(QStringLiteral("invite.txt")));
    beto.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    ana.start();
    beto.start();
    ASSERT_TRUE(ana.running() && beto.running());

    // Both lobbies are up (their first reports are written), then each hears the other within 6 s.
    ASSERT_TRUE(waitFor([&] { return report(ana).exists && report(beto).exists; }, 30000));
    QElapsedTimer heard;
    heard.start();
    ASSERT_TRUE(waitFor([&] {
        return report(ana).lines.contains(QStringLiteral("Beto ") + houses.addressB()) &&
               report(beto).lines.contains(QStringLiteral("Ana ") + houses.addressA());
    }, 6000)) << "Ana: " << report(ana).lines.join(u'|').toStdString()
              << " Beto: " << report(beto).lines.join(u'|').toStdString();
    std::printf("each listed the other after %lld ms\n", heard.elapsed());
    EXPECT_EQ(report(ana).lines.size(), 1);  // her own announcements are not listed

    // Ana double clicks Beto: the invitation goes to where he was heard, and he accepts.
    ana.writeFile(QStringLiteral("invite.txt"), "Beto");
    ASSERT_TRUE(waitFor([&] { return report(ana).match && report(beto).match; }, 20000));

    // Beto's game ends: Ana forgets him once he has been silent for 15 s.
    QElapsedTimer gone;
    gone.start();
    ::kill(pid_t(beto.pid()), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return !report(ana).lines.contains(QStringLiteral("Beto ") + houses.addressB()); }, 25000));
    std::printf("Beto left Ana's list %lld ms after his game ended\n", gone.elapsed());
    EXPECT_LE(gone.elapsed(), 17500);
}

}  // namespace
}  // namespace e2e
