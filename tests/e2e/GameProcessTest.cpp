// The built Zorvan program, started from a program folder of its own, with a raw peer.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A copy of the game in a temporary program folder, listening on a loopback address and port
// of its own, on the offscreen platform with a 1024 x 768 screen.
class GameProcess {
public:
    GameProcess() {
        application();
        const QString built = QStringLiteral(ZORVAN_GAME_BINARY);
        program_ = QDir(dir_.path()).filePath(QStringLiteral("Zorvan"));
        copied_ = QFile::copy(built, program_);
        const QString screen = QDir(dir_.path()).filePath(QStringLiteral("screen.json"));
        QFile json(screen);
        if (json.open(QIODevice::WriteOnly))
            json.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        address_ = QStringLiteral("127.0.0.%1").arg(2 + QCoreApplication::applicationPid() % 200);
        QTcpServer probe;
        probe.listen(QHostAddress(address_), 0);
        port_ = probe.serverPort();
        probe.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
        env.insert(QStringLiteral("ZORVAN_BIND_ADDRESS"), address_);
        env.insert(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(port_));
        env.insert(QStringLiteral("ZORVAN_MASTER_HOST"), QStringLiteral("127.0.0.1"));
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(dir_.path());
        process_.setProgram(program_);
    }
    ~GameProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool copied() const { return copied_; }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void start() { process_.start(); }
    bool running() const { return process_.state() == QProcess::Running; }

    // A raw peer; connected once the game accepts it.
    std::unique_ptr<QTcpSocket> connectPeer() const {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress(address_), port_);
        return s;
    }
    // Tries until the game listens (it starts listening in its load step).
    std::unique_ptr<QTcpSocket> connectWhenListening(int limitMs = 15000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            auto s = connectPeer();
            if (s->waitForConnected(1000)) return s;
            QTest::qWait(50);
        }
        return nullptr;
    }

private:
    QTemporaryDir dir_;
    QString program_;
    bool copied_ = false;
    QString address_;
    quint16 port_ = 0;
    QProcess process_;
};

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

    // The connection is kept, also after messages the lobby does not know yet.
    peer->write("\xDE#10|20\xF0 \xF0");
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
