// Two games that cannot reach each other meet through the master server's relay: each game in a
// network namespace of its own, joined by a veth pair to the master server's namespace only (which
// forwards nothing), so neither game port can be reached from the other game. They log in, one
// invites the other from the list, and the match runs through the relay to a result and a new
// match. Beside it, a pair on loopback still connects directly. The namespaces need root; that
// test is skipped otherwise.
#include "e2e/ControlledGame.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace e2e {
namespace {

// The master server's namespace and one namespace per game, each game's joined only to the
// master server's by a veth pair of its own (10.214.<n>.0/24 and 10.215.<n>.0/24).
class StarOfHouses {
public:
    StarOfHouses() {
        const qint64 pid = QCoreApplication::applicationPid();
        const int n = int(pid % 250) + 1;
        const QString tag = QString::number(pid % 100000);
        master_ = QStringLiteral("zorvan-relay-%1-m").arg(pid);
        made_ = ip({"netns", "add", master_});
        for (int i = 0; i < 2 && made_; ++i) {
            const QString house = QStringLiteral("zorvan-relay-%1-%2").arg(pid).arg(i);
            const QString near = QStringLiteral("zr%1m%2").arg(tag).arg(i), far = QStringLiteral("zr%1g%2").arg(tag).arg(i);
            const QString net = QStringLiteral("10.%1.%2.").arg(214 + i).arg(n);
            houses_.append(house);
            serverAddress_.append(net + u'1');
            gameAddress_.append(net + u'2');
            made_ = ip({"netns", "add", house}) && wire(master_, near, net + u'1', house, far, net + u'2');
        }
    }
    ~StarOfHouses() {
        for (const QString& h : houses_) ip({"netns", "del", h});
        ip({"netns", "del", master_});
    }
    bool made() const { return made_; }
    QString master() const { return master_; }
    QString house(int i) const { return houses_.value(i); }
    // The game's address, and the master server's address as that game reaches it.
    QString gameAddress(int i) const { return gameAddress_.value(i); }
    QString serverAddress(int i) const { return serverAddress_.value(i); }

private:
    QString master_;
    QStringList houses_, serverAddress_, gameAddress_;
    bool made_ = false;
};

// zorvan-master as a process (in a namespace when one is given), its log in a file.
class MasterServerProcess {
public:
    MasterServerProcess(const QStringList& arguments, const QString& house = {}) {
        log_.open();
        process_.setStandardOutputFile(log_.fileName());
        if (house.isEmpty()) {
            process_.start(QStringLiteral(ZORVAN_MASTER_BINARY), arguments);
        } else {
            process_.start(QStringLiteral("ip"),
                           QStringList{QStringLiteral("netns"), QStringLiteral("exec"), house, QStringLiteral(ZORVAN_MASTER_BINARY)} +
                               arguments);
        }
        process_.waitForStarted(5000);
    }
    ~MasterServerProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString log() {
        QFile f(log_.fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The port a line "<what> on ... port N" names, once it was written.
    quint16 port(const QString& what) {
        const QRegularExpression line(what + QStringLiteral(" on \\S+( \\S+)? port (\\d+)"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const auto m = line.match(log());
            if (m.hasMatch()) return quint16(m.captured(2).toUInt());
            QTest::qWait(50);
        }
        return 0;
    }

private:
    QTemporaryFile log_;
    QProcess process_;
};

bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QTest::qWait(100);
    return done();
}

constexpr int kLoggedIn = 2;  // MasterSession::State::LoggedIn

// The address report Dirvela would write: the public address, and whether the port is closed.
QByteArray addressReport(const QString& address, bool open) {
    return "your service on <b>" + address.toUtf8() + "</b>" + (open ? "" : " Error: closed");
}

// Writes the report until the game has read it (its load step removes an early one).
bool reportAddress(ControlledGame& g, const QString& address, bool open) {
    return waitFor([&] {
        if (g.session().value(3) == address) return true;
        g.process.writeFile(QStringLiteral("ip.dat"), addressReport(address, open));
        return false;
    }, 15000);
}

// Both log in and list each other; the relay's offer is known to both.
bool logInBoth(ControlledGame& a, ControlledGame& b, bool relay) {
    a.say("connect");
    b.say("connect");
    return waitFor([&] {
        const QStringList sa = a.session(), sb = b.session();
        return sa.value(0).toInt() == kLoggedIn && sb.value(0).toInt() == kLoggedIn && sa.value(1) == "2" &&
               sb.value(1) == "2" && sa.value(2) == (relay ? "1" : "0") && sb.value(2) == (relay ? "1" : "0");
    }, 15000);
}

bool bothInBattle(ControlledGame& a, ControlledGame& b) {
    return waitFor([&] { return a.state().value(0) != "lobby" && b.state().value(0) != "lobby"; }, 20000);
}

TEST(Relay, TwoGamesThatCannotReachEachOtherPlayThroughTheMasterServer) {
    StarOfHouses houses;
    if (!houses.made()) GTEST_SKIP() << "network namespaces cannot be made here (needs root and `ip netns`)";
    MasterServerProcess server({QStringLiteral("--port"), QStringLiteral("524"), QStringLiteral("--discovery-port"),
                                QStringLiteral("off"), QStringLiteral("--relay-port"), QStringLiteral("526")},
                               houses.master());
    ASSERT_EQ(server.port(QStringLiteral("relay")), 526) << server.log().toStdString();

    const qint64 pid = QCoreApplication::applicationPid();
    ControlledGame ana(QStringLiteral("Ana"), QStringLiteral("zorvan-relay-a-%1").arg(pid));
    ControlledGame beto(QStringLiteral("Beto"), QStringLiteral("zorvan-relay-b-%1").arg(pid));
    ASSERT_TRUE(ana.process.copied() && beto.process.copied());
    const QString port = QString::number(ana.process.port());
    int i = 0;
    for (ControlledGame* g : {&ana, &beto}) {
        g->process.setEnv(QStringLiteral("ZORVAN_BIND_ADDRESS"), houses.gameAddress(i));
        g->process.setEnv(QStringLiteral("ZORVAN_PEER_PORT"), port);
        g->process.setEnv(QStringLiteral("ZORVAN_MASTER_HOST"), houses.serverAddress(i));
        g->process.setEnv(QStringLiteral("ZORVAN_MASTER_PORT"), QStringLiteral("524"));
        g->process.runInNamespace(houses.house(i++));
    }
    beto.process.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    ana.process.start();
    beto.process.start();
    ASSERT_TRUE(ana.connected() && beto.connected());
    // Beto's port cannot be reached from outside: he is listed "-".
    ASSERT_TRUE(reportAddress(ana, houses.gameAddress(0), true));
    ASSERT_TRUE(reportAddress(beto, houses.gameAddress(1), false));
    ASSERT_TRUE(logInBoth(ana, beto, true)) << server.log().toStdString();

    // Ana invites Beto from the list; Beto's game accepts; the match runs through the relay.
    ana.say("invite-listed Beto");
    ASSERT_TRUE(bothInBattle(ana, beto)) << server.log().toStdString();
    EXPECT_TRUE(server.log().contains(QStringLiteral("pairing Ana with Beto through the relay")));
    EXPECT_TRUE(server.log().contains(QStringLiteral("relaying Ana and Beto")));
    EXPECT_EQ(ana.state().value(0), QStringLiteral("Zorvan: Ana [0] Vs Beto [0]"));  // the title as ever

    // A result: Beto loses; both screens say so, then a new match starts on both.
    beto.say("hit 100");
    ASSERT_TRUE(waitFor([&] { return ana.state().value(3).startsWith(QStringLiteral("Ganaste :)")); }, 5000));
    EXPECT_TRUE(beto.state().value(3).startsWith(QStringLiteral("Perdiste :(")));
    ASSERT_TRUE(waitFor([&] { return ana.state().value(3).isEmpty() && beto.state().value(3).isEmpty(); }, 10000));
    EXPECT_EQ(ana.state().value(0), QStringLiteral("Zorvan: Ana [1] Vs Beto [0]"));
    // The new match is played over the same relayed link: Ana's hit shows on Beto's screen.
    ana.say("hit 30");
    EXPECT_TRUE(waitFor([&] { return beto.state().value(2) == "70"; }, 5000)) << beto.state().join(u'|').toStdString();
    EXPECT_TRUE(server.log().contains(QStringLiteral("(1 matches)")));
}

TEST(Relay, APairOnLoopbackStillConnectsDirectly) {
    MasterServerProcess server({QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                QStringLiteral("0"), QStringLiteral("--discovery-port"), QStringLiteral("off"),
                                QStringLiteral("--relay-port"), QStringLiteral("0")});
    const quint16 masterPort = server.port(QStringLiteral("master server"));
    ASSERT_NE(masterPort, 0);
    ASSERT_NE(server.port(QStringLiteral("relay")), 0);
    const qint64 pid = QCoreApplication::applicationPid();
    ControlledGame ana(QStringLiteral("Ana"), QStringLiteral("zorvan-direct-a-%1").arg(pid));
    ControlledGame beto(QStringLiteral("Beto"), QStringLiteral("zorvan-direct-b-%1").arg(pid));
    ASSERT_TRUE(ana.process.copied() && beto.process.copied());
    // Two loopback addresses on one port.
    const QString anaAddress = QStringLiteral("127.0.0.%1").arg(beto.process.address().section(u'.', 3).toInt() + 1);
    ana.process.setEnv(QStringLiteral("ZORVAN_BIND_ADDRESS"), anaAddress);
    ana.process.setEnv(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(beto.process.port()));
    for (ControlledGame* g : {&ana, &beto}) g->process.setEnv(QStringLiteral("ZORVAN_MASTER_PORT"), QString::number(masterPort));
    beto.process.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    ana.process.start();
    beto.process.start();
    ASSERT_TRUE(ana.connected() && beto.connected());
    ASSERT_TRUE(reportAddress(ana, anaAddress, true));
    ASSERT_TRUE(reportAddress(beto, beto.process.address(), true));
    ASSERT_TRUE(logInBoth(ana, beto, true)) << server.log().toStdString();

    ana.say("invite-listed Beto");
    ASSERT_TRUE(bothInBattle(ana, beto)) << server.log().toStdString();
    EXPECT_FALSE(server.log().contains(QStringLiteral("pairing"))) << server.log().toStdString();
}

}  // namespace
}  // namespace e2e
