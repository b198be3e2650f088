#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zorvan::testing {

// The real Bot program, copied into a program folder of its own (one copy runs per folder), and
// started there with the game's peer port and address in its environment.
struct BotFolder {
    BotFolder() { QFile::copy(QStringLiteral(ZORVAN_BOT_BINARY), program()); }
    QString program() const { return QDir(dir.path()).filePath(QStringLiteral("Bot")); }
    // The folder's files: the Bot must never write one.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QProcess> start(const QStringList& arguments, quint16 port,
                                    const QString& address = QStringLiteral("127.0.0.1")) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(port));
        env.insert(QStringLiteral("ZORVAN_BIND_ADDRESS"), address);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(program(), arguments);
        p->waitForStarted(5000);
        return p;
    }

    QTemporaryDir dir;
};

inline void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(3000);
}

}  // namespace zorvan::testing
