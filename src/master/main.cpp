// zorvan-master: the master server (log-ins, the player list, invitation requests) and the
// address-discovery service, headless, for whoever hosts it.
#include "BuildSettings.h"
#include "master/DiscoveryService.h"
#include "master/MasterServer.h"
#include "net/Protocol.h"
#include "net/Socket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace zorvan::master;

void logLine(const QString& line) {
    const QString stamped = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + line + u'\n';
    std::fputs(stamped.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Every connection is a file descriptor: take all the system allows this process.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// SIGTERM and SIGINT reach the event loop through a socket pair: a signal handler may only
// write a byte, the loop does the stopping.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &byte, 1);
}

bool catchStopSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// A port number 0..65535 (0: any free port) or a count within its range.
bool readNumber(const QString& text, qint64 min, qint64 max, qint64& out) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    raiseOpenFileLimit();
    // Qt's own dispatcher: with thousands of sockets a turn of glib's loop costs twice as much.
    zorvan::net::chooseEventDispatcher();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvan-master"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Zorvan master server: players log in, see each other and ask each other for "
        "invitations. It also runs the address-discovery service that tells a player his public "
        "address and whether his game port can be reached."));
    parser.addHelpOption();
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (default: every interface)."),
                                  QStringLiteral("address"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port of the master server (default 524; 0: any free port)."),
                                  QStringLiteral("port"), QString::number(zorvan::build::kMasterPort));
    const QCommandLineOption discoveryPort(
        QStringLiteral("discovery-port"),
        QStringLiteral("Port of the address-discovery service (default 525; 0: any free port; off: no service)."),
        QStringLiteral("port"), QString::number(zorvan::build::kDiscoveryPort));
    const QCommandLineOption maxClients(QStringLiteral("max-clients"), QStringLiteral("Connections at once (default 10000)."),
                                        QStringLiteral("count"), QStringLiteral("10000"));
    const QCommandLineOption maxPerAddress(QStringLiteral("max-per-address"),
                                           QStringLiteral("Connections at once from one address (default 16)."),
                                           QStringLiteral("count"), QStringLiteral("16"));
    const QCommandLineOption redis(QStringLiteral("redis"),
                                   QStringLiteral("Share the players with other front servers through the Redis server "
                                                  "at host:port (default: this server alone)."),
                                   QStringLiteral("host:port"));
    const QCommandLineOption redisPrefix(QStringLiteral("redis-prefix"),
                                         QStringLiteral("Prefix of every Redis key and channel (default zorvan:)."),
                                         QStringLiteral("prefix"), QStringLiteral("zorvan:"));
    // Limits in milliseconds and bytes, for tests; hidden from --help.
    QCommandLineOption logInTimeout(QStringLiteral("login-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("10000"));
    QCommandLineOption maxBacklog(QStringLiteral("max-backlog"), {}, QStringLiteral("bytes"), QString::number(256 * 1024));
    QCommandLineOption sendBuffer(QStringLiteral("kernel-send-buffer"), {}, QStringLiteral("bytes"), QString::number(64 * 1024));
    QCommandLineOption requestTimeout(QStringLiteral("discovery-request-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("5000"));
    QCommandLineOption checkTimeout(QStringLiteral("discovery-check-timeout-ms"), {}, QStringLiteral("ms"), QStringLiteral("3000"));
    QCommandLineOption interval(QStringLiteral("discovery-interval-ms"), {}, QStringLiteral("ms"), QStringLiteral("5000"));
    QCommandLineOption refusalLines(QStringLiteral("refusal-lines-per-second"), {}, QStringLiteral("count"), QStringLiteral("10"));
    for (QCommandLineOption* hidden : {&logInTimeout, &maxBacklog, &sendBuffer, &requestTimeout, &checkTimeout, &interval, &refusalLines})
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({bind, port, discoveryPort, maxClients, maxPerAddress, redis, redisPrefix, logInTimeout, maxBacklog, sendBuffer, requestTimeout,
                       checkTimeout, interval, refusalLines});
    parser.process(app);

    auto fail = [](const QString& message) {
        std::fprintf(stderr, "zorvan-master: %s\n", message.toUtf8().constData());
        return 2;
    };
    QHostAddress address = QHostAddress::Any;
    if (parser.isSet(bind) && !address.setAddress(parser.value(bind))) return fail(QStringLiteral("--bind needs an IP address"));
    qint64 masterPort = 0, servicePort = -1, clients = 0, perAddress = 0, loginMs = 0, backlog = 0, kernelBuffer = 0, requestMs = 0,
           checkMs = 0, intervalMs = 0, refusalsPerSecond = 0;
    if (!readNumber(parser.value(port), 0, 65535, masterPort)) return fail(QStringLiteral("--port needs 0..65535"));
    if (parser.value(discoveryPort) != u"off" && !readNumber(parser.value(discoveryPort), 0, 65535, servicePort))
        return fail(QStringLiteral("--discovery-port needs 0..65535 or off"));
    if (!readNumber(parser.value(maxClients), 1, 1000000, clients)) return fail(QStringLiteral("--max-clients needs 1..1000000"));
    if (!readNumber(parser.value(maxPerAddress), 1, 1000000, perAddress))
        return fail(QStringLiteral("--max-per-address needs 1..1000000"));
    if (!readNumber(parser.value(logInTimeout), 1, 3600000, loginMs) || !readNumber(parser.value(maxBacklog), 0, 1 << 30, backlog) ||
        !readNumber(parser.value(sendBuffer), 0, 1 << 30, kernelBuffer) ||
        !readNumber(parser.value(requestTimeout), 1, 3600000, requestMs) ||
        !readNumber(parser.value(checkTimeout), 1, 3600000, checkMs) || !readNumber(parser.value(interval), 0, 3600000, intervalMs) ||
        !readNumber(parser.value(refusalLines), 0, 1000000, refusalsPerSecond))
        return fail(QStringLiteral("a limit is out of range"));

    Limits limits;
    limits.maxClients = int(clients);
    limits.maxPerAddress = int(perAddress);
    limits.logInTimeoutMs = loginMs;
    limits.maxBacklog = backlog;
    limits.kernelSendBuffer = int(kernelBuffer);
    limits.refusalLinesPerSecond = int(refusalsPerSecond);
    MasterServer master(limits, zorvan::net::kGameVersion, logLine);
    if (parser.isSet(redis)) {
        const QString value = parser.value(redis);
        const qsizetype colon = value.lastIndexOf(u':');
        qint64 redisPort = 0;
        if (colon <= 0 || !readNumber(value.mid(colon + 1), 1, 65535, redisPort))
            return fail(QStringLiteral("--redis needs host:port"));
        master.shareThrough({value.left(colon), quint16(redisPort), parser.value(redisPrefix)});
    }
    if (!master.start(address, quint16(masterPort))) return fail(QStringLiteral("cannot listen: %1").arg(master.errorString()));
    const QString where = parser.isSet(bind) ? address.toString() : QStringLiteral("every interface");
    logLine(QStringLiteral("master server on %1 port %2").arg(where).arg(master.serverPort()));

    DiscoveryLimits discoveryLimits;
    discoveryLimits.requestTimeoutMs = requestMs;
    discoveryLimits.checkTimeoutMs = checkMs;
    discoveryLimits.intervalMs = intervalMs;
    DiscoveryService discovery(discoveryLimits, logLine);
    if (servicePort >= 0) {
        if (!discovery.start(address, quint16(servicePort)))
            return fail(QStringLiteral("cannot listen for discovery: %1").arg(discovery.errorString()));
        logLine(QStringLiteral("discovery service on %1 port %2").arg(where).arg(discovery.port()));
    }

    if (!catchStopSignals()) return fail(QStringLiteral("cannot catch SIGTERM"));
    QSocketNotifier stopNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        stopNotifier.setEnabled(false);
        master.stop();
        discovery.stop();
        logLine(QStringLiteral("stopped (%1 players were logged in)").arg(master.hall().players()));
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
