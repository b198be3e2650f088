// Three real zorvan-master front servers sharing one hall through a real redis-server on
// loopback, spoken to by raw clients.
#include "master/MasterProcess.h"

#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace zorvan::testing;

namespace {

const QString kOK = QStringLiteral("-OK-#");
const QString kIdentificate = QStringLiteral("-Identificate-#");

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

quint16 freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A redis-server of its own, without persistence, on a loopback port.
class RedisProcess {
public:
    RedisProcess(QString binary, quint16 port) : binary_(std::move(binary)), port_(port) { start(); }
    ~RedisProcess() { stop(); }

    bool start() {
        process_.start(binary_, {QStringLiteral("--port"), QString::number(port_), QStringLiteral("--bind"),
                                 QStringLiteral("127.0.0.1"), QStringLiteral("--save"), QString(),
                                 QStringLiteral("--appendonly"), QStringLiteral("no")});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            RawClient probe(port_);
            if (probe.connected()) return true;
            ::usleep(20000);
        }
        return false;
    }
    void stop() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    quint16 port() const { return port_; }

private:
    QString binary_;
    quint16 port_;
    QProcess process_;
};

void logInAs(RawClient& c, const QString& nick) {
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.frames(1), QStringList{kIdentificate});
    c.sendFrame(logIn(nick));
}

// The nicks of the "-Entro-" frames among `frames`, sorted.
QStringList entered(const QStringList& frames) {
    QStringList nicks;
    for (const QString& f : frames)
        if (f.startsWith(q("-Entro-#"))) nicks.append(f.mid(8).section(QChar(0x2022), 0, 0));
    nicks.sort();
    return nicks;
}

}  // namespace

TEST(SharedHall, ThreeFrontServersShareTheirPlayersAndOutliveRedis) {
    const QString redisBinary = QStandardPaths::findExecutable(QStringLiteral("redis-server"));
    if (redisBinary.isEmpty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis(redisBinary, freeLoopbackPort());
    const QStringList shared{QStringLiteral("--redis"), QStringLiteral("127.0.0.1:%1").arg(redis.port()),
                             QStringLiteral("--redis-prefix"), QStringLiteral("test%1:").arg(::getpid())};
    std::vector<std::unique_ptr<MasterProcess>> front;
    for (int i = 0; i < 3; ++i) {
        front.push_back(std::make_unique<MasterProcess>(shared));
        ASSERT_NE(front.back()->port(), 0);
    }
    for (auto& f : front) ASSERT_TRUE(f->waitForOutput(q("shared hall ready"), 5000));

    // One player on each front server: each sees all three.
    RawClient ana(front[0]->port()), beto(front[1]->port()), caro(front[2]->port());
    RawClient* players[] = {&ana, &beto, &caro};
    const char* nicks[] = {"Ana", "Beto", "Caro"};
    for (int i = 0; i < 3; ++i) {
        logInAs(*players[i], q(nicks[i]));
        // The newcomer: its "-OK-" and everyone so far, itself included; the others: the newcomer.
        const QStringList got = players[i]->frames(2 + i, 3000);
        EXPECT_EQ(got.value(0), kOK);
        QStringList soFar;
        for (int j = 0; j <= i; ++j) soFar.append(q(nicks[j]));
        EXPECT_EQ(entered(got), soFar) << nicks[i];
        for (int j = 0; j < i; ++j) EXPECT_EQ(entered(players[j]->frames(1, 3000)), QStringList{q(nicks[i])}) << nicks[j];
    }

    // A request crosses front servers.
    ana.sendFrame(q("-Pedir-#Caro"));
    EXPECT_EQ(caro.frames(1), QStringList{q("-TePiden-#Ana")});

    // A nick in use on one front server is refused on the others, in any case; two log-ins of
    // one new nick on two front servers at once: one gets in.
    {
        RawClient again(front[1]->port());
        logInAs(again, q("ana"));
        EXPECT_TRUE(again.closedWithin(2000));
        EXPECT_EQ(again.taken(), QStringList{q("-YaHayUno-#")});
        RawClient first(front[1]->port()), second(front[2]->port());
        ASSERT_EQ(first.frames(1), QStringList{kIdentificate});
        ASSERT_EQ(second.frames(1), QStringList{kIdentificate});
        first.sendFrame(logIn(q("Dora")));
        second.sendFrame(logIn(q("Dora")));
        const QStringList answers{first.frames(1).value(0), second.frames(1).value(0)};
        EXPECT_EQ(answers.count(kOK), 1) << answers.join(u' ').toStdString();
        EXPECT_EQ(answers.count(q("-YaHayUno-#")), 1) << answers.join(u' ').toStdString();
    }
    for (RawClient* p : players) p->framesWithin(300);  // Dora came and went

    // A front server that dies: its player leaves every list within 10 s, his nick is free.
    ::kill(pid_t(front[2]->process().processId()), SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_EQ(ana.frames(1, 10000), QStringList{q("-Salio-#Caro")});
    EXPECT_EQ(beto.frames(1, 1000), QStringList{q("-Salio-#Caro")});
    EXPECT_LE(std::chrono::steady_clock::now() - killed, std::chrono::seconds(10));
    bool caroAgain = false;
    for (int attempt = 0; attempt < 12 && !caroAgain; ++attempt) {
        RawClient c(front[0]->port());
        logInAs(c, q("Caro"));
        caroAgain = c.frames(1) == QStringList{kOK};
        if (!caroAgain) ::sleep(1);
    }
    EXPECT_TRUE(caroAgain);
    ana.framesWithin(200);
    beto.framesWithin(200);

    // Redis stops: the players stay, new log-ins are refused with a clear line.
    redis.stop();
    EXPECT_TRUE(front[0]->waitForOutput(q("shared hall lost"), 3000));
    {
        RawClient late(front[0]->port());
        logInAs(late, q("Tarde"));
        EXPECT_TRUE(late.closedWithin(2000));
        EXPECT_EQ(late.taken(), QStringList{});
    }
    EXPECT_TRUE(front[0]->waitForOutput(q("refused 127.0.0.1: the shared hall (Redis) cannot be reached")));
    EXPECT_FALSE(ana.closedWithin(200));
    EXPECT_FALSE(beto.closedWithin(200));

    // Redis is back: both front servers catch up, a log-in on one reaches the other.
    ASSERT_TRUE(redis.start());
    for (int i = 0; i < 2; ++i) {
        MasterProcess& f = *front[std::size_t(i)];
        for (int wait = 0; wait < 100 && f.output().count(q("shared hall ready")) < 2; ++wait) ::usleep(50000);
        EXPECT_EQ(f.output().count(q("shared hall ready")), 2);
    }
    // The players of the dead front server do not come back with the lists.
    EXPECT_EQ(ana.framesWithin(500), QStringList{});
    RawClient eva(front[1]->port());
    logInAs(eva, q("Eva"));
    EXPECT_EQ(eva.frames(1), QStringList{kOK});
    EXPECT_EQ(entered(eva.frames(3, 3000)), (QStringList{q("Ana"), q("Beto"), q("Eva")}));
    EXPECT_EQ(entered(ana.frames(1, 3000)), QStringList{q("Eva")});
}

// A front server that stalls (here: stopped) is dropped once its lease in Redis runs out, and
// listed again once it is back; the front server that stayed well keeps its players listed
// over there, and the nicks' leases are renewed past their first term.
TEST(SharedHall, AStalledFrontServerIsDroppedAndListedAgain) {
    const QString redisBinary = QStandardPaths::findExecutable(QStringLiteral("redis-server"));
    const QString redisCli = QStandardPaths::findExecutable(QStringLiteral("redis-cli"));
    if (redisBinary.isEmpty() || redisCli.isEmpty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis(redisBinary, freeLoopbackPort());
    const QString prefix = QStringLiteral("stall%1:").arg(::getpid());
    const QStringList shared{QStringLiteral("--redis"), QStringLiteral("127.0.0.1:%1").arg(redis.port()),
                             QStringLiteral("--redis-prefix"), prefix};
    MasterProcess well(shared), stalled(shared);
    ASSERT_NE(well.port(), 0);
    ASSERT_NE(stalled.port(), 0);
    ASSERT_TRUE(well.waitForOutput(q("shared hall ready"), 5000));
    ASSERT_TRUE(stalled.waitForOutput(q("shared hall ready"), 5000));
    const auto start = std::chrono::steady_clock::now();

    RawClient ana(well.port()), beto(stalled.port());
    logInAs(ana, q("Ana"));
    EXPECT_EQ(ana.frames(2, 3000), (QStringList{kOK, entro(q("Ana"))}));
    logInAs(beto, q("Beto"));
    EXPECT_EQ(entered(beto.frames(3, 3000)), (QStringList{q("Ana"), q("Beto")}));
    EXPECT_EQ(entered(ana.frames(1, 3000)), QStringList{q("Beto")});

    const auto pid = pid_t(stalled.process().processId());
    ::kill(pid, SIGSTOP);
    EXPECT_EQ(ana.frames(1, 10000), QStringList{q("-Salio-#Beto")});
    ::kill(pid, SIGCONT);
    EXPECT_EQ(entered(ana.frames(1, 5000)), QStringList{q("Beto")});
    // Over there nobody left meanwhile.
    EXPECT_EQ(beto.framesWithin(1500), QStringList{});

    // Past the first term of a nick's lease both nicks are still held in Redis.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(12)) ::usleep(100000);
    for (const char* key : {"ana", "beto"}) {
        QProcess cli;
        cli.start(redisCli, {QStringLiteral("-p"), QString::number(redis.port()), QStringLiteral("PTTL"),
                             prefix + QStringLiteral("nick:") + q(key)});
        ASSERT_TRUE(cli.waitForFinished(5000));
        EXPECT_GT(cli.readAllStandardOutput().trimmed().toLongLong(), 0) << key;
    }
}

// A pairing crosses front servers: the relay is the inviter's front server's, named by its
// --relay-host; a front server without one cannot name its relay to others and refuses.
TEST(SharedHall, APairingReachesAPlayerOnAnotherFrontServer) {
    const QString redisBinary = QStandardPaths::findExecutable(QStringLiteral("redis-server"));
    if (redisBinary.isEmpty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis(redisBinary, freeLoopbackPort());
    const QStringList shared{QStringLiteral("--redis"), QStringLiteral("127.0.0.1:%1").arg(redis.port()),
                             QStringLiteral("--redis-prefix"), QStringLiteral("pair%1:").arg(::getpid()),
                             QStringLiteral("--relay-port"), QStringLiteral("0")};
    MasterProcess named(shared + QStringList{QStringLiteral("--relay-host"), QStringLiteral("127.0.0.1")});
    MasterProcess unnamed(shared);
    for (MasterProcess* f : {&named, &unnamed}) ASSERT_TRUE(f->waitForOutput(q("shared hall ready"), 5000));
    RawClient ana(named.port()), beto(unnamed.port());
    logInAs(ana, q("Ana"));
    ASSERT_TRUE(named.waitForOutput(q("login Ana")));
    logInAs(beto, q("Beto"));
    // Both know each other (Beto's list holds Ana once her front server's announcement arrived).
    auto heard = [](RawClient& c, const QString& nick) {
        for (int i = 0; i < 20; ++i)
            if (entered(c.frames(1, 250)).contains(nick)) return true;
        return false;
    };
    ASSERT_TRUE(heard(ana, q("Beto")));
    beto.framesWithin(300);

    // Ana's front server pairs her with Beto through its own relay.
    ana.sendFrame(q("-Puente-#Beto"));
    auto awaited = [](RawClient& c, const QString& code) {
        for (int i = 0; i < 20; ++i)
            for (const QString& f : c.frames(1, 250))
                if (f.startsWith(code)) return f.mid(code.size());
        return QString();
    };
    const QStringList ready = awaited(ana, q("-PuenteListo-#")).split(QChar(0x2022));
    const QStringList sought = awaited(beto, q("-TeBuscan-#")).split(QChar(0x2022));
    ASSERT_EQ(ready.size(), 4);
    ASSERT_EQ(sought.size(), 4);
    EXPECT_EQ(sought, (QStringList{ready[0], q("127.0.0.1"), QString::number(named.relayPort()), q("Ana")}));
    RawClient a(named.relayPort()), b(named.relayPort());
    a.send(ready[0].toLatin1() + kMarker);
    b.send(sought[0].toLatin1() + kMarker);
    EXPECT_EQ(a.bytes(1, 2000), QByteArray(1, kMarker));
    EXPECT_EQ(b.bytes(1, 2000), QByteArray(1, kMarker));
    EXPECT_TRUE(named.waitForOutput(q("relaying Ana and Beto")));

    // Beto's front server has no name for its relay: his pairing with Ana is refused.
    beto.sendFrame(q("-Puente-#Ana"));
    EXPECT_EQ(awaited(beto, q("-SinPuente-#")), q("Ana"));
}
