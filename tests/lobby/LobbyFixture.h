#pragma once
#include "lobby/FakePlatform.h"
#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "net/Socket.h"
#include "shared/Clock.h"
#include "shared/Cp1252.h"
#include "support/BattleSeatStub.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zorvan::testing {

// The application object, made once for the test process: a core application for the lobby
// model, a widget application where the windows are tested. Each test program defines it.
void ensureApplication();

// A port of 127.0.0.1 free right now (bound to port 0 and read back).
inline quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

// Where a lobby listens and where it invites to: an address of its own, and the port that it
// listens on and connects to. Two lobbies that invite each other by address share the port and
// listen on two loopback addresses, as two machines would.
struct Link {
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 0;  // 0: a port free right now
    quint16 masterPort = 524;  // where the master server listens, on 127.0.0.1
    quint16 lanPort = 0;       // the local network's UDP port; 0: the lobby stays off it
};

// Two loopback addresses of this test process (127.0.0.x, x from the process number) and a port
// free on both.
inline std::pair<Link, Link> twoMachines() {
    const int base = 2 + int(QCoreApplication::applicationPid() % 120) * 2;
    Link a{QStringLiteral("127.0.0.%1").arg(base), 0};
    Link b{QStringLiteral("127.0.0.%1").arg(base + 1), 0};
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer first, second;
        if (!first.listen(QHostAddress(a.address), 0)) continue;
        if (!second.listen(QHostAddress(b.address), first.serverPort())) continue;
        a.port = b.port = first.serverPort();
        break;
    }
    return {a, b};
}

namespace detail {

inline Settings settingsFor(const QString& address, quint16 port, quint16 masterPort, quint16 lanPort) {
    Settings s;
    s.lanPort = lanPort;
    s.peerPort = port;
    s.bindAddress = address;
    s.masterHost = QStringLiteral("127.0.0.1");
    s.masterPort = masterPort;
    return s;
}

inline Platform merged(Platform fake, const Platform& overrides) {
    auto pick = [](auto* own, auto* other) { return other ? other : own; };
    fake.foreground = pick(fake.foreground, overrides.foreground);
    fake.screen = pick(fake.screen, overrides.screen);
    fake.launcher = pick(fake.launcher, overrides.launcher);
    fake.instance = pick(fake.instance, overrides.instance);
    fake.boxes = pick(fake.boxes, overrides.boxes);
    fake.sounds = pick(fake.sounds, overrides.sounds);
    return fake;
}

inline QString makeFolder(std::unique_ptr<QTemporaryDir>& own, const QString& folder) {
    if (!folder.isEmpty()) return folder;
    own = std::make_unique<QTemporaryDir>();
    return own->path();
}

}  // namespace detail

// One lobby model in a program folder of its own (or the given one), listening on 127.0.0.1 at
// a port of its own (or where the link says), with a hand-stepped clock and a recording
// platform. Received peer messages are only recorded where the link reports them, unless
// useDispatcher() hands them on to the lobby's own dispatcher as well (the battle window is the
// lobby's stub unless a factory is set).
struct TestLobby {
    explicit TestLobby(const QString& f = {}, Platform overrides = {}, Link link = {})
        : folder((ensureApplication(), detail::makeFolder(ownDir, f))),
          address(link.address),
          port(link.port ? link.port : freePort()),
          game(folder, detail::settingsFor(address, port, link.masterPort, link.lanPort), clock, detail::merged(fake.services(), overrides)),
          lobby(std::make_unique<Lobby>(game)) {
        lobby->setBattleFactory([](Lobby&) { return std::make_unique<BattleSeatStub>(); });
        // The link reports to the recorder instead of the dispatcher.
        QObject::disconnect(&lobby->link(), &PeerLink::pieceArrived, lobby.get(), nullptr);
        QObject::connect(&lobby->link(), &PeerLink::pieceArrived, [this](const QString& piece) {
            if (!piece.isEmpty()) received.append(piece);
        });
        QObject::connect(lobby.get(), &Lobby::restarted, [this](bool wsMain) { ++(wsMain ? masterResets : peerResets); });
    }
    virtual ~TestLobby() { lobby.reset(); }

    // Pieces are recorded and handed to the lobby's dispatcher.
    void useDispatcher() {
        QObject::connect(&lobby->link(), &PeerLink::pieceArrived, lobby.get(), &Lobby::ProcesarMensaje,
                         Qt::UniqueConnection);
    }
    // Initialisation with the given command line; true when the lobby may open.
    bool initialize(const QString& commandLine = {}) { return lobby->initialize(commandLine); }
    // Initialisation, then the load step (the first quantum).
    virtual void open() {
        initialize();
        step();
    }
    void step(int quanta = 1) { clock.advance(quanta); }
    QString state() const { return lobby->stateLine(); }
    net::Socket* wsS() const { return lobby->link().wsS; }
    net::Socket* wsC() const { return lobby->link().wsC; }
    net::Socket* wsM() const { return lobby->link().wsM; }
    BattleSeatStub* stub() const { return dynamic_cast<BattleSeatStub*>(lobby->battle()); }

    QString file(const QString& name) const { return QDir(folder).filePath(name); }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }

    std::unique_ptr<QTemporaryDir> ownDir;
    QString folder;
    QString address;
    quint16 port;
    Clock clock;
    FakePlatform fake;
    RunContext game;
    std::unique_ptr<Lobby> lobby;
    QStringList received;  // non-empty pieces handed on by the link, in order
    int peerResets = 0;    // Restart(false)
    int masterResets = 0;  // Restart(true)
};

// Runs the event loop and steps the lobbies' clocks until the condition holds (false after
// the time limit).
inline bool waitFor(const std::function<bool()>& condition, std::initializer_list<TestLobby*> lobbies,
                    int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QTest::qWait(2);
        for (TestLobby* l : lobbies) l->step();
    }
    return true;
}

// Two players on two machines (two loopback addresses, one port), each with its dispatcher and
// its nick, Ana and Beto, both pointed at the master server's port.
struct TwoPlayers {
    explicit TwoPlayers(quint16 masterPort = 524)
        : links(twoMachines()), a({}, {}, withMaster(links.first, masterPort)),
          b({}, {}, withMaster(links.second, masterPort)) {
        for (TestLobby* l : {&a, &b}) {
            l->useDispatcher();
            l->open();
            l->step();
        }
        a.lobby->nick().set(QStringLiteral("Ana"));
        b.lobby->nick().set(QStringLiteral("Beto"));
    }
    static Link withMaster(Link link, quint16 masterPort) {
        link.masterPort = masterPort;
        return link;
    }
    // A invites B by address and waits until B shows the invitation.
    bool invite();

    std::pair<Link, Link> links;
    TestLobby a;
    TestLobby b;
};

// An invitation a lobby takes, as a peer that connected in opens with it.
inline const QString kInvitation = QStringLiteral("Ð#Juan|8|1|1|1");
// One message on the wire, frame marker included.
inline QByteArray framed(const QString& text) { return cp1252::encode(text + QChar(0xF0)); }

// A raw peer on a plain socket, connected to a lobby's port.
inline std::unique_ptr<QTcpSocket> rawPeer(quint16 port, const QString& address = QStringLiteral("127.0.0.1")) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress(address), port);
    return s;
}

inline bool TwoPlayers::invite() {
    a.lobby->chooseTab(Lobby::Tab::Invitations);
    a.lobby->handshake().setInviteTarget(b.address);
    a.lobby->handshake().cmdEnviar_Click();
    return waitFor([&] { return a.lobby->handshake().outgoing() == Handshake::Outgoing::WaitingAnswer && b.lobby->handshake().invitation(); },
                   {&a, &b});
}

}  // namespace zorvan::testing
