// The router opens the game's port: a home network in three network namespaces, the house (where
// the game, or a small program around its PortMapping, runs), the home router (Debian's miniupnpd between
// two veth pairs, forwarding with nftables) and the internet (one host). The forward appears on
// the router, a connection from the internet reaches the house through it, the router's external
// address is learned, and the forward is gone when the program removes it. Needs root, `ip netns`,
// nftables in the kernel and miniupnpd; skipped, with the reason, otherwise.
#include "GameProcess.h"
#include "NetNamespace.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <ostream>

#include <gtest/gtest.h>

namespace e2e {
namespace {

constexpr const char* kHouseAddress = "192.168.77.2";
constexpr const char* kRouterInside = "192.168.77.1";
// The router's internet side: an address miniupnpd takes for a public one (it refuses to forward
// from a private or reserved one), reachable only inside these namespaces.
constexpr const char* kRouterOutside = "11.77.0.1";
constexpr const char* kInternetHost = "11.77.0.2";

// The three namespaces and their two veth pairs; the router forwards and masquerades, and lets in
// from the internet only what miniupnpd's own chains allow. Removed with the object.
class HomeNetwork {
public:
    HomeNetwork() {
        const qint64 pid = QCoreApplication::applicationPid();
        for (const char* role : {"house", "router", "net"}) spaces_ << QStringLiteral("zorvan-pm-%1-%2").arg(pid).arg(role);
        const QString tag = QString::number(pid % 100000);
        houseEnd_ = QStringLiteral("zpmh") + tag;
        routerInside_ = QStringLiteral("zpmri") + tag;
        routerOutside_ = QStringLiteral("zpmro") + tag;
        netEnd_ = QStringLiteral("zpmn") + tag;
        made_ = ip({"netns", "add", house()}) && ip({"netns", "add", router()}) && ip({"netns", "add", internet()}) &&
                wire(house(), houseEnd_, kHouseAddress, router(), routerInside_, kRouterInside) &&
                wire(router(), routerOutside_, kRouterOutside, internet(), netEnd_, kInternetHost) &&
                ip({"-n", house(), "route", "add", "default", "via", kRouterInside}) &&
                ip({"-n", internet(), "route", "add", "default", "via", kRouterOutside}) &&
                inNamespace(router(), {"sysctl", "-qw", "net.ipv4.ip_forward=1"}) == 0;
        if (!made_) return;
        // The tables and chains miniupnpd fills (its defaults for nftables).
        const QByteArray rules = QStringLiteral(R"(table inet filter {
  chain forward { type filter hook forward priority 0; policy drop;
                  ct state established,related accept; iifname "%1" accept; jump miniupnpd; }
  chain miniupnpd { }
  chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; policy accept;
                      oifname "%2" masquerade; jump postrouting_miniupnpd; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
)").arg(routerInside_, routerOutside_).toUtf8();
        QByteArray said;
        nftables_ = inNamespace(router(), {"nft", "-f", "-"}, &said, rules) == 0;
        nftError_ = QString::fromUtf8(said).trimmed();
    }
    ~HomeNetwork() {
        for (const QString& space : spaces_) ip({"netns", "del", space});
    }

    bool made() const { return made_; }
    bool nftables() const { return nftables_; }
    QString nftError() const { return nftError_; }
    QString house() const { return spaces_[0]; }
    QString router() const { return spaces_[1]; }
    QString internet() const { return spaces_[2]; }
    QString routerInside() const { return routerInside_; }
    QString routerOutside() const { return routerOutside_; }

    // The router's forwards, as nftables lists them: "tcp port 40123 to 192.168.77.2:40123" lines.
    QStringList forwards() const {
        QByteArray listed;
        inNamespace(router(), {"nft", "list", "chain", "inet", "filter", "prerouting_miniupnpd"}, &listed);
        QStringList found;
        for (const QString& line : QString::fromUtf8(listed).split(u'\n'))
            if (line.contains(QStringLiteral("dnat"))) found << line.trimmed();
        return found;
    }

    // A TCP connection from the internet host to the router's outside address.
    bool reachableFromInternet(int port) const {
        return inNamespace(internet(), {"bash", "-c", QStringLiteral("exec 3<>/dev/tcp/%1/%2").arg(kRouterOutside).arg(port)}) ==
               0;
    }

private:
    QStringList spaces_;
    QString houseEnd_, routerInside_, routerOutside_, netEnd_;
    bool made_ = false;
    bool nftables_ = false;
    QString nftError_;
};

// miniupnpd on the router, speaking UPnP-IGD, NAT-PMP or both, in the foreground (-d) so that it
// ends with the object.
class RouterDaemon {
public:
    RouterDaemon(const HomeNetwork& home, bool upnp, bool natpmp) {
        const QString conf = dir_.filePath(QStringLiteral("miniupnpd.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QStringLiteral("ext_ifname=%1\nlistening_ip=%2\nhttp_port=0\nenable_upnp=%3\nenable_natpmp=%4\n"
                               "secure_mode=yes\nuuid=3f1e5d26-7a2b-4c1d-9e8f-0a1b2c3d4e5f\nlease_file=%5\n"
                               "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n")
                    .arg(home.routerOutside(), home.routerInside(), upnp ? "yes" : "no", natpmp ? "yes" : "no",
                         dir_.filePath(QStringLiteral("leases")))
                    .toUtf8());
        f.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("ip"), {"netns", "exec", home.router(), "miniupnpd", "-f", conf, "-d", "-P",
                                              dir_.filePath(QStringLiteral("pid"))});
        // Up when it says it listens for what it speaks.
        const QByteArray ready = natpmp ? "Listening for NAT-PMP" : "HTTP listening";
        QElapsedTimer t;
        t.start();
        while (!log_.contains(ready) && process_.state() != QProcess::NotRunning && t.elapsed() < 10000) {
            process_.waitForReadyRead(200);
            log_ += process_.readAll();
        }
        up_ = log_.contains(ready) && process_.state() == QProcess::Running;
    }
    ~RouterDaemon() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    bool up() const { return up_; }
    QString log() {
        log_ += process_.readAll();
        return QString::fromUtf8(log_);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QByteArray log_;
    bool up_ = false;
};

// The program around PortMapping in the house: it listens on the port, asks the router, says
// "mapped <via> <address> <ms> <lease>", and removes the forward on a line of input ("removed 1").
class Probe {
public:
    Probe(const HomeNetwork& home, int port) {
        process_.start(QStringLiteral("ip"),
                       {"netns", "exec", home.house(), QStringLiteral(ZORVAN_PORTMAP_PROBE), QString::number(port)});
    }
    ~Probe() {
        process_.kill();
        process_.waitForFinished(2000);
    }
    QStringList line() {
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && t.elapsed() < 10000)
            process_.waitForReadyRead(200);
        return QString::fromUtf8(process_.readLine()).trimmed().split(u' ');
    }
    QStringList remove() {
        process_.write("\n");
        return line();
    }

private:
    QProcess process_;
};

// Why this machine cannot run the test, or nothing.
QString missing(const HomeNetwork& home) {
    if (QStandardPaths::findExecutable(QStringLiteral("miniupnpd"), {"/usr/sbin", "/usr/local/sbin"}).isEmpty())
        return QStringLiteral("miniupnpd is not installed (Debian's package miniupnpd)");
    if (!home.made()) return QStringLiteral("network namespaces cannot be made here (needs root and `ip netns`)");
    if (!home.nftables()) return QStringLiteral("nftables is not usable in this kernel or container: ") + home.nftError();
    return {};
}

struct Case {
    const char* name;
    bool upnp, natpmp;  // what the router speaks
    const char* via;    // what the game's port is forwarded with
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RouterPort : public ::testing::TestWithParam<Case> {};

TEST_P(RouterPort, TheForwardAppearsCarriesAConnectionAndGoes) {
    const Case& c = GetParam();
    application();
    HomeNetwork home;
    if (const QString why = missing(home); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    std::unique_ptr<RouterDaemon> daemon;
    if (c.upnp || c.natpmp) {
        daemon = std::make_unique<RouterDaemon>(home, c.upnp, c.natpmp);
        if (!daemon->up()) GTEST_SKIP() << "miniupnpd does not start here: " << daemon->log().toStdString();
    }
    const int port = 20000 + int(QCoreApplication::applicationPid() % 40000);
    ASSERT_FALSE(home.reachableFromInternet(port));

    Probe probe(home, port);
    const QStringList mapped = probe.line();
    ASSERT_EQ(mapped.size(), 5) << mapped.join(u' ').toStdString();
    std::printf("%s: %s after %s ms, lease %s s\n", c.name, qPrintable(mapped.mid(0, 3).join(u' ')), qPrintable(mapped[3]),
                qPrintable(mapped[4]));
    EXPECT_EQ(mapped[1], QString::fromLatin1(c.via));
    if (!daemon) {
        // No router answers: nothing changes, and the program goes on.
        EXPECT_EQ(mapped[2], QStringLiteral("-"));
        EXPECT_FALSE(home.reachableFromInternet(port));
        EXPECT_EQ(probe.remove(), QStringList({"removed", "1"}));
        return;
    }
    EXPECT_EQ(mapped[2], QString::fromLatin1(kRouterOutside));  // the router's external address
    EXPECT_EQ(mapped[4], QStringLiteral("3600"));                // leased, not for ever
    const QString to = QStringLiteral("%1:%2").arg(kHouseAddress).arg(port);
    const QStringList forwards = home.forwards();
    ASSERT_EQ(forwards.size(), 1) << forwards.join(u'|').toStdString() << "\n" << daemon->log().toStdString();
    EXPECT_TRUE(forwards[0].contains(QStringLiteral("dport %1 ").arg(port)) && forwards[0].contains(to))
        << forwards[0].toStdString();
    EXPECT_TRUE(home.reachableFromInternet(port));

    EXPECT_EQ(probe.remove(), QStringList({"removed", "1"}));
    EXPECT_TRUE(home.forwards().isEmpty()) << home.forwards().join(u'|').toStdString();
    EXPECT_FALSE(home.reachableFromInternet(port));
}

INSTANTIATE_TEST_SUITE_P(Routers, RouterPort,
                         ::testing::Values(Case{"UPnP-IGD", true, false, "upnp"}, Case{"NAT-PMP", false, true, "natpmp"},
                                           Case{"UPnP-IGD and NAT-PMP", true, true, "upnp"},
                                           Case{"no router", false, false, "none"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.upnp ? "Upnp" : "") + (info.param.natpmp ? "NatPmp" : "") +
                                    (!info.param.upnp && !info.param.natpmp ? "None" : "");
                         });

// The game itself in the house, with no master server it can reach: its port is forwarded while it
// runs, the address box shows the router's external address (the address service did not answer,
// so the cross says the port could not be checked and the player is listed "+"), and the forward
// is removed when the game is ended by a signal, as by a log-out.
TEST(RouterGame, TheGameForwardsItsPortWhileItRunsAndRemovesItWhenItEnds) {
    application();
    HomeNetwork home;
    if (const QString why = missing(home); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    RouterDaemon daemon(home, true, true);
    if (!daemon.up()) GTEST_SKIP() << "miniupnpd does not start here: " << daemon.log().toStdString();

    GameProcess game;
    ASSERT_TRUE(game.copied());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVAN_DIRVELA_BINARY), game.file(QStringLiteral("Dirvela"))));
    const int port = 20000 + int(QCoreApplication::applicationPid() % 40000);
    QLocalServer control;
    const QString name = QStringLiteral("zorvan-router-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    ASSERT_TRUE(control.listen(name));
    game.setEnv(QStringLiteral("ZORVAN_PORT_MAPPING"), QStringLiteral("1"));
    game.setEnv(QStringLiteral("ZORVAN_BIND_ADDRESS"), QString());
    game.setEnv(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(port));
    game.setEnv(QStringLiteral("ZORVAN_TEST_CONTROL"), control.fullServerName());
    game.runInNamespace(home.house());
    QElapsedTimer started;
    started.start();
    game.start();
    ASSERT_TRUE(game.running());

    QElapsedTimer t;
    t.start();
    while (home.forwards().isEmpty() && t.elapsed() < 15000) QTest::qWait(50);
    ASSERT_EQ(home.forwards().size(), 1) << daemon.log().toStdString();
    std::printf("the forward was on the router %lld ms after the game started\n", started.elapsed());
    EXPECT_TRUE(home.reachableFromInternet(port));

    // (Waiting would wait out its whole time for a connection the event loop has already taken.)
    ASSERT_TRUE(control.hasPendingConnections() || control.waitForNewConnection(15000));
    QLocalSocket* link = control.nextPendingConnection();
    QStringList address;
    t.restart();
    while (t.elapsed() < 20000) {
        link->write("address\n");
        link->flush();
        QElapsedTimer answer;
        answer.start();
        while (!link->canReadLine() && answer.elapsed() < 3000) QTest::qWait(5);
        address = QString::fromUtf8(link->readLine()).trimmed().split(u'\t');
        if (address.value(0) != QStringLiteral("Cargando IP...")) break;
        QTest::qWait(200);
    }
    EXPECT_EQ(address.join(u'|'), QStringLiteral("%1|1|+").arg(kRouterOutside));
    std::printf("the address box showed %s %lld ms after the game started\n", qPrintable(address.value(0)),
                started.elapsed());

    QElapsedTimer ending;
    ending.start();
    EXPECT_TRUE(game.endsOn(SIGTERM, 10000));
    std::printf("the game ended %lld ms after SIGTERM\n", ending.elapsed());
    EXPECT_TRUE(home.forwards().isEmpty()) << home.forwards().join(u'|').toStdString();
    EXPECT_FALSE(home.reachableFromInternet(port));
}

}  // namespace
}  // namespace e2e
