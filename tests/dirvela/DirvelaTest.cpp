// Dirvela as the game starts it: from a program folder of its own, no arguments, the settings in
// the environment, against a real discovery service on loopback.
#include "master/MasterProcess.h"
#include "net/LocalAddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace zorvan::testing;

namespace {

// Runs Dirvela from `folder`; returns its report, read the way the lobby reads files.
QString runDirvela(const QTemporaryDir& folder, quint16 servicePort, quint16 gamePort, const QString& bind = {}) {
    const QString program = folder.filePath(QStringLiteral("Dirvela"));
    if (!QFile::exists(program)) QFile::copy(QStringLiteral(ZORVAN_DIRVELA_BINARY), program);
    QFile::remove(folder.filePath(QStringLiteral("ip.dat")));
    QProcess dirvela;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORVAN_MASTER_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZORVAN_DISCOVERY_PORT"), QString::number(servicePort));
    env.insert(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(gamePort));
    if (!bind.isEmpty()) env.insert(QStringLiteral("ZORVAN_BIND_ADDRESS"), bind);
    dirvela.setProcessEnvironment(env);
    dirvela.setWorkingDirectory(QDir::tempPath());  // the report goes beside the program, not here
    dirvela.start(program, {});
    EXPECT_TRUE(dirvela.waitForFinished(10000));
    QFile report(folder.filePath(QStringLiteral("ip.dat")));
    if (!report.open(QIODevice::ReadOnly)) return QStringLiteral("(no report)");
    return QString::fromLatin1(report.readAll());
}

}  // namespace

TEST(Dirvela, ReportsTheAddressAndWhetherTheGamePortCanBeReached) {
    MasterProcess server({QStringLiteral("--discovery-interval-ms"), QStringLiteral("0"),
                          QStringLiteral("--discovery-check-timeout-ms"), QStringLiteral("1000")});
    ASSERT_NE(server.discoveryPort(), 0);
    QTemporaryDir folder;

    QTcpServer game;
    ASSERT_TRUE(game.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    quint16 closedPort = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        closedPort = gone.serverPort();
    }
    quint16 noService = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        noService = gone.serverPort();
    }

    struct Case {
        const char* name;
        quint16 service;
        quint16 gamePort;
        QString report;
    };
    const QString local = zorvan::net::localNetworkAddress();
    const Case cases[] = {
        {"port reachable", server.discoveryPort(), game.serverPort(), QStringLiteral("your service on <b>127.0.0.1</b>\r\n")},
        {"port closed", server.discoveryPort(), closedPort,
         QStringLiteral("your service on <b>127.0.0.1</b>\r\nError: port %1 of this computer cannot be reached from the "
                        "internet\r\n")
             .arg(closedPort)},
        {"no service", noService, game.serverPort(),
         QStringLiteral("your service on <b>%1</b>\r\nUnchecked: the address service 127.0.0.1 port %2 could not be "
                        "reached; this is the address on the local network\r\n")
             .arg(local)
             .arg(noService)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runDirvela(folder, c.service, c.gamePort).toStdString(), c.report.toStdString());
        // Nothing but the report is left in the folder.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("Dirvela"), QStringLiteral("ip.dat")}));
    }
}

// A game bound to one address of the machine (two copies on one machine): the question leaves
// from that address, so the service checks the port there and reports that address.
TEST(Dirvela, AGameBoundToOneAddressIsCheckedThere) {
    MasterProcess server({QStringLiteral("--discovery-interval-ms"), QStringLiteral("0"),
                          QStringLiteral("--discovery-check-timeout-ms"), QStringLiteral("1000")});
    ASSERT_NE(server.discoveryPort(), 0);
    QTemporaryDir folder;
    const QString bound = QStringLiteral("127.0.0.%1").arg(2 + QCoreApplication::applicationPid() % 200);
    QTcpServer game;
    ASSERT_TRUE(game.listen(QHostAddress(bound)));
    EXPECT_EQ(runDirvela(folder, server.discoveryPort(), game.serverPort(), bound).toStdString(),
              QStringLiteral("your service on <b>%1</b>\r\n").arg(bound).toStdString());
}
