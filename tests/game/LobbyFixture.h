#pragma once
#include "FakePlatform.h"
#include "game/Juego.h"
#include "game/frmMain.h"
#include "shared/Clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include <ostream>

class QTcpSocket;

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zorvan::testing {

// The application object the widgets need, made once for the test process.
void ensureApplication();

// A port of 127.0.0.1 free right now (bound to port 0 and read back).
quint16 freePort();

// Where a lobby listens and where it invites to: an address of its own, and the port that it
// listens on and connects to. Two lobbies that invite each other by address share the port and
// listen on two loopback addresses, as two machines would.
struct Enlace {
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 0;  // 0: a port free right now
};

// Two loopback addresses of this test process (127.0.0.x, x from the process number) and a port
// free on both.
std::pair<Enlace, Enlace> twoMachines();

// One lobby in a program folder of its own (or the given one), listening on 127.0.0.1 at a
// port of its own (or where the link says), with a hand-stepped clock and a recording platform.
// ProcesarMensaje only records, unless usarJuego() gives the lobby the game's dispatcher and
// battle window.
struct TestLobby {
    explicit TestLobby(const QString& folder = {}, Platform overrides = {}, Enlace enlace = {});
    ~TestLobby();

    // The whole game: the real dispatcher (pieces are still recorded in received) and the
    // game's battle window, made by the load step. Call before abrir().
    void usarJuego();

    // Window initialisation with the given command line; true when the lobby may open.
    bool inicializar(const QString& lineaDeComandos = {});
    // Initialisation, then the load step (the first quantum).
    void abrir();
    void step(int quanta = 1);
    QString state() const;
    QString file(const QString& name) const;
    QByteArray readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    std::unique_ptr<QTemporaryDir> ownDir;
    QString folder;
    QString address;
    quint16 port;
    Clock clock;
    FakePlatform fake;
    Juego juego;
    std::unique_ptr<frmMain> main;
    QStringList received;  // non-empty pieces handed to ProcesarMensaje, in order
    int peerResets = 0;    // Restart(false)
    int masterResets = 0;  // Restart(true)
};

// Runs the event loop and steps the lobbies' clocks until the condition holds (false after
// the time limit).
bool waitFor(const std::function<bool()>& condition, std::initializer_list<TestLobby*> lobbies,
             int limitMs = 5000);

// A raw peer on a plain socket, connected to a lobby's port.
std::unique_ptr<QTcpSocket> rawPeer(quint16 port);

}  // namespace zorvan::testing
