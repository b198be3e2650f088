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

class QTcpSocket;

namespace zorvan::testing {

// The application object the widgets need, made once for the test process.
void ensureApplication();

// A port of 127.0.0.1 free right now (bound to port 0 and read back).
quint16 freePort();

// One lobby in a program folder of its own (or the given one), listening on 127.0.0.1 at a
// port of its own, with a hand-stepped clock and a recording platform.
struct TestLobby {
    explicit TestLobby(const QString& folder = {}, Platform overrides = {});
    ~TestLobby();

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
