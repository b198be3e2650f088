// A game started with a control socket (zorvan-test-game's ZORVAN_TEST_CONTROL), for the
// whole-program tests that drive a lobby and a battle.
#pragma once
#include "e2e/GameProcess.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace e2e {

// A game started with a control socket; state() asks it what its battle window shows.
struct ControlledGame {
    GameProcess process;
    QLocalServer control;
    QLocalSocket* link = nullptr;

    ControlledGame(const QString& nick, const QString& name) {
        process.writeFile(QStringLiteral("nick.dat"), nick.toUtf8() + "\r\n");
        QLocalServer::removeServer(name);
        control.listen(name);
        process.setEnv(QStringLiteral("ZORVAN_TEST_CONTROL"), control.fullServerName());
    }
    bool connected(int limitMs = 15000) {
        if (!control.waitForNewConnection(limitMs)) return false;
        link = control.nextPendingConnection();
        return link != nullptr;
    }
    void say(const QByteArray& command) {
        link->write(command + '\n');
        link->flush();
    }
    // Caption, own health, enemy health and title; {"lobby"} while no battle shows.
    QStringList state() { return ask("state"); }
    // The master session's state number, players listed, relay offered, public address, message line.
    QStringList session() { return ask("session"); }
    // One command and its one-line answer, split at the tabs.
    QStringList ask(const QByteArray& command) {
        link->readAll();
        say(command);
        QElapsedTimer t;
        t.start();
        while (!link->canReadLine() && t.elapsed() < 3000) QTest::qWait(5);
        QString line = QString::fromUtf8(link->readLine());
        if (line.endsWith(u'\n')) line.chop(1);
        return line.split(u'\t');
    }
};

}  // namespace e2e
