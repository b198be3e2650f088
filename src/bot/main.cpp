// The computer opponent. Started by the game with one argument "D|H|T|L" (level, health code,
// interval code, low-consumption mode); connects to the game on this machine, invites it, plays
// for as long as the connection lives and ends with it. It shows nothing and writes nothing.
#include "bot/BotLink.h"
#include "bot/CommandLine.h"
#include "net/ProgramTurn.h"
#include "net/Socket.h"
#include "shared/Clock.h"
#include "shared/CoreServices.h"
#include "shared/RealTimeDriver.h"
#include "shared/Settings.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    zorvan::net::chooseEventDispatcher();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZV-Bot"));

    zorvan::LockFileInstance instance(QStringLiteral("Bot"));
    if (!instance.claim(zorvan::localFilesFolder(zorvan::programFolder()))) return 0;

    // The command line as one string: several arguments never make a valid one.
    const std::optional<zorvan::bot::BotArguments> arguments =
        zorvan::bot::readBotArguments(QCoreApplication::arguments().mid(1).join(u' '));
    if (!arguments) return 0;

    // The game listens on its peer port; where it is bound to one address, the Bot finds it there.
    const zorvan::Settings settings = zorvan::Settings::fromEnvironment();
    const QString host = settings.bindAddress.isEmpty() || settings.bindAddress == u"0.0.0.0"
                             ? QStringLiteral("127.0.0.1")
                             : settings.bindAddress;

    zorvan::Clock clock;
    zorvan::RealTimeDriver driver(clock);
    // The order of the program's turn (quanta, then the link); before the link's socket is made.
    zorvan::net::ProgramTurn turn(driver);
    zorvan::bot::BotLink link(clock, *arguments, host, static_cast<quint16>(settings.peerPort));
    QObject::connect(&link, &zorvan::bot::BotLink::finished, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    driver.start();
    link.start();
    return app.exec();
}
