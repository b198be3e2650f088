/*
 * Builds the harness the lobby tests run on: one QApplication per process, free loopback ports,
 * and TestLobby, which joins a Juego to a temporary or given folder, a hand-stepped Clock and a
 * FakePlatform, then puts an frmMain on top. Time moves only through step() and waitFor(), and
 * waitFor() also pumps the Qt event loop, so socket traffic and clock quanta advance together.
 */
#include "LobbyFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace zorvan::testing {

// The statics are set up once; argc and argv stay static because QApplication keeps references to
// them for its whole life, and no second application is made if one already exists.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_game";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

// The probe server closes on return, so the port is only known to be free at that moment.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

namespace {

Settings settingsFor(const QString& address, quint16 port) {
    Settings s;
    s.peerPort = port;
    s.bindAddress = address;
    s.masterHost = QStringLiteral("127.0.0.1");
    return s;
}

// Each override pointer that is not null replaces the fake's service; a null one keeps the fake.
Platform merged(Platform fake, const Platform& overrides) {
    auto pick = [](auto* own, auto* other) { return other ? other : own; };
    fake.foreground = pick(fake.foreground, overrides.foreground);
    fake.screen = pick(fake.screen, overrides.screen);
    fake.launcher = pick(fake.launcher, overrides.launcher);
    fake.instance = pick(fake.instance, overrides.instance);
    fake.boxes = pick(fake.boxes, overrides.boxes);
    return fake;
}

// ownDir is declared before folder, so it already exists when the initializer list calls this and
// can take the new directory.
QString makeFolder(std::unique_ptr<QTemporaryDir>& own, const QString& folder) {
    if (!folder.isEmpty()) return folder;
    own = std::make_unique<QTemporaryDir>();
    return own->path();
}

}  // namespace

std::pair<Enlace, Enlace> twoMachines() {
    const int base = 2 + int(QCoreApplication::applicationPid() % 120) * 2;
    Enlace a{QStringLiteral("127.0.0.%1").arg(base), 0};
    Enlace b{QStringLiteral("127.0.0.%1").arg(base + 1), 0};
    // The second address must take the first one's port; after 50 failed tries the port stays 0,
    // and each TestLobby then picks its own free port.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer first, second;
        if (!first.listen(QHostAddress(a.address), 0)) continue;
        if (!second.listen(QHostAddress(b.address), first.serverPort())) continue;
        a.port = b.port = first.serverPort();
        break;
    }
    return {a, b};
}

// Members initialise in declaration order, so clock and fake exist before juego uses them; port 0
// turns into freePort().
TestLobby::TestLobby(const QString& f, Platform overrides, Enlace enlace)
    : folder((ensureApplication(), makeFolder(ownDir, f))),
      address(enlace.address),
      port(enlace.port ? enlace.port : freePort()),
      juego(folder, settingsFor(address, port), clock, merged(fake.services(), overrides)),
      main(std::make_unique<frmMain>(juego)) {
    main->ProcesarMensaje = [this](const QString& piece) {
        if (!piece.isEmpty()) received.append(piece);
    };
    QObject::connect(main.get(), &frmMain::restarted, [this](bool wsMain) { ++(wsMain ? masterResets : peerResets); });
}

// The window goes first, while the Juego, clock and fake it was built on still exist.
TestLobby::~TestLobby() { main.reset(); }

void TestLobby::usarJuego() {
    main->ProcesarMensaje = [this](const QString& piece) {
        if (!piece.isEmpty()) received.append(piece);
        main->DespacharMensaje(piece);
    };
    main->UsarBatallaDelJuego();
}

bool TestLobby::inicializar(const QString& lineaDeComandos) { return main->Inicializar(lineaDeComandos); }

void TestLobby::abrir() {
    inicializar();
    main->show();
    step();
}

void TestLobby::step(int quanta) { clock.advance(quanta); }

QString TestLobby::state() const { return main->lblState->text(); }

QString TestLobby::file(const QString& name) const { return QDir(folder).filePath(name); }

QByteArray TestLobby::readFile(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestLobby::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The condition is tested before any waiting, so a condition that already holds returns at once;
// each round waits about 2 ms and then steps every lobby by one quantum.
bool waitFor(const std::function<bool()>& condition, std::initializer_list<TestLobby*> lobbies, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QTest::qWait(2);
        for (TestLobby* l : lobbies) l->step();
    }
    return true;
}

// The connect is asynchronous and the socket may not be connected yet; callers wait for the
// lobby's side.
std::unique_ptr<QTcpSocket> rawPeer(quint16 port) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return s;
}

}  // namespace zorvan::testing
